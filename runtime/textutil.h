#pragma once
// Text and number helpers: trimming, the fixed-width fields of the delivery files (StrZero,
// StrSpc), character filters, tokens. Numbers in text use the Brazilian convention fixed here
// (comma decimals; a dot is accepted too), never the system locale. Positions count from 0 as
// usual in Qt; nothing here throws.

#include <QString>

namespace zul {

// Removes leading and trailing characters whose code is 32 or less.
QString AllTrim(const QString &Dados);

// The number `Num` written with `Deci` decimals and "." as decimal point, prefixed with "0"
// until it is `Zeros` characters long; a longer text is returned unchanged. An empty `Num` counts
// as "0". `Num` is read exactly (no binary floating point): an optional sign, digits, and at most
// one decimal separator, "," or "."; surrounding blanks are ignored. Rounding to `Deci` decimals
// is half away from zero; a value that rounds to zero carries no sign.
// A minus sign stays in front of the digits and the zeros go in front of it: "-12" in 5 places is
// "00-12", -5 in 3 places "0-5" (the delivery files have always been written that way).
// Returns false, leaving *out untouched, when `Num` is not a number.
bool StrZero(const QString &Num, int Zeros, int Deci, QString *out);
// The same; a `Num` that is not a number gives an empty string, which no valid call produces.
QString StrZero(const QString &Num, int Zeros, int Deci);
// An integer in `Zeros` places without decimals.
QString StrZero(qint64 Num, int Zeros);

// The first `Tam` characters of `Num`, or `Num` padded on the right with spaces to `Tam`.
QString StrSpc(const QString &Num, int Tam);

// Keeps only the characters "0" to "9", in order (strips display masks).
QString RemoveMascara(const QString &s);
// `s` without every occurrence of the one-character text `c`; a longer or empty `c` removes
// nothing.
QString RemoveCaracter(const QString &c, const QString &s);
// Keeps only "0"-"9", "A"-"Z" and "a"-"z".
QString RemoveCaracteresEspeciais(const QString &s);
// True for a non-empty text made only of "0"-"9".
bool IsNumber(const QString &s);

// Takes the first token off `InTxt`: the text up to the first character found in `SpaceChar`
// (or to the end). That text and its separator are removed from `InTxt`, and so are any further
// separators that follow. "A;;B" with ";" gives "A" and leaves "B".
QString GetToken(QString &InTxt, const QString &SpaceChar);

// The text between the first "<Token>" and the first "</Token>" after it; empty when either is
// missing.
QString GetXMLToken(const QString &Texto, const QString &Token);

// The value rounded to two decimals the way a written amount is: to 15 significant digits first
// (so that 2.675 stays 2.675 rather than its binary neighbour), then half away from zero.
double SemDizima(double valor);
// `Valor` when 0 or more, else 0.
double minzero(double Valor);

} // namespace zul
