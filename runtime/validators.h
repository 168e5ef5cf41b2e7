#pragma once
// Check-digit validators for the identification numbers the forms carry, and the e-mail and
// state-code checks. Every validator takes the number as bare characters (masks already
// stripped with RemoveMascara) and only answers: a character that is not a digit where a digit
// is needed, or a wrong length, makes the number invalid. Nothing here throws.

#include <QString>

namespace zul {

// Home-state registration: the 7 characters after the "28" prefix of a 9-digit registration
// (the caller checks the length and the prefix). The prefix contributes the constant 82.
bool ChkINSC(const QString &inscricao);

// CPF: the empty text is accepted; otherwise exactly 11 digits with both check digits right.
// A number of one repeated digit passes; callers that must refuse it test that themselves.
bool ChkCPF(const QString &VarCPF);

// CNPJ: the empty text is accepted; otherwise exactly 14 digits with both check digits right.
bool ChkCNPJ(const QString &VarCGC);

// Accountants' council registration in its 10-character stored form: council state (2 letters),
// six digits, registration type letter, check digit. TipoCRC is the one-digit kind that enters
// the computation ("1" for a person), so the same number can be valid for one kind only.
bool ChkCRC(const QString &Numero, const QString &TipoCRC);

// Company registry number (NIRE): 11 digits, the last one a check digit.
bool ChkNIRE(const QString &VarNIRE);

// A plausible e-mail address: at least two characters before the first "@", at least three
// after it, a "." somewhere after it, no space, no "." at either end or next to the "@", and at
// least 7 characters in all.
bool ChkEmail(const QString &VarEmail);

// One of the 27 state codes, upper case ("QV" is the home state).
bool ChkUF(const QString &UF);

} // namespace zul
