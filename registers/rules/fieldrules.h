#pragma once
// Checks that several registers share: reading a typed field, padding an identification number
// with leading zeros, comparing digit strings by value without ever converting them to a machine
// integer (a long or non-digit input can neither overflow nor throw), the postal code against its
// municipality's range, the area code and number pairs of telephones, and the refusal of a
// character the delivery files (Windows-1252) cannot carry.

#include "registers/municipiostore.h"
#include "runtime/rule.h"

#include <QString>

namespace zul::cadastro {

// The field's text, trimmed; an absent or NULL field is "".
QString texto(const Row &row, const QString &field);
inline QString texto(const Row &row, const char *field) { return texto(row, QLatin1String(field)); }
bool vazio(const Row &row, const char *field);

// `digits` with zeros added in front up to `size` characters (a longer text is left as it is).
QString zeros(const QString &digits, int size);

// Compares two digit strings by value ("0285" equals "285"): <0, 0 or >0. False in *ok (result
// 0) when either is empty or holds anything but digits.
int compararNumeros(const QString &a, const QString &b, bool *ok = nullptr);
// True when `numero` is a digit string whose value exceeds `limite`; any other text is not.
bool numeroAcimaDe(const QString &numero, const QString &limite);

// The first character of `text` that Windows-1252 cannot carry; a null QChar when there is none.
QChar caractereIntransmissivel(const QString &text);
// The refusal of a text field of `row` holding such a character (the first such field in the
// row's order), with a message naming the character; nothing when every text is representable.
RuleResult recusarIntransmissivel(const Row &row);

// Messages of one postal-code check: the code too short, its municipality missing, the code
// outside the municipality's range. The field the focus goes to for each.
struct MensagensCEP {
    int curto;
    int semMunicipio;
    int foraDaFaixa;
    QString campoCEP;
    QString campoMunicipio;
};
// A filled postal code against the range of the municipality `codigo`: shorter than 8 digits ->
// `curto`; no municipality -> `semMunicipio`; a municipality whose range is empty -> 1407 with
// its name twice; outside the range (compared by value) -> `foraDaFaixa`. An empty code passes.
RuleResult checarCEP(MunicipioStore &municipios, const QString &cep, const QVariant &codigo, const MensagensCEP &m);

// Messages of a telephone pair: number missing while the area code is filled, area code missing
// while the number is filled, area code shorter than 2, number shorter than 7. The length checks
// apply to filled fields only, so a record without a telephone passes.
struct MensagensFone {
    int foneVazio;
    int dddVazio;
    int dddCurto;
    int foneCurto;
    QString focoDddVazio; // the field focused for `dddVazio` (empty: the focus stays)
};
RuleResult checarFone(const Row &row, const QString &campoDdd, const QString &campoFone, const MensagensFone &m);

// A municipality chosen (or cleared) in `campoMunicipio`: the state goes into `campoUF`; when the
// municipality's range is a single postal code, that code goes into `campoCEP` and the field is
// locked, otherwise the code is emptied and the field unlocked. Clearing the municipality empties
// both. `campoCEP` may be empty (a register without a postal code).
FieldChange aplicarMunicipio(MunicipioStore &municipios, Row &row, const QString &campoMunicipio,
                             const QString &campoUF, const QString &campoCEP);

// The number a kind's padding turns `numero` into: "CNPJ" to 14 and "CPF" to 11 digits, from a
// single character up; other kinds are left as they are. The padded number is what is stored, so
// it is also what a duplicate probe must look for.
QString numeroArmazenado(const QString &tipo, const QString &numero);

// The check digits of an identification number of kind `tipo` in `campo` (not empty): a
// nine-character "IE" needs the prefix "28" (53) and its check digit (54), other lengths are not
// tested; "CNPJ" and "CPF" are padded (written back into the row) and tested (55 / 23), and so is
// any other length. With `cpfZerosInvalido` a CPF of eleven zeros is refused too.
RuleResult checarIdentificacao(Row &row, const QString &tipo, const QString &campo, bool cpfZerosInvalido = false);

// The message of an empty identification number of kind `tipo`: "IE" 34, "CNPJ" 35, "CPF" 15,
// any other (other registrations) 495.
int mensagemNumeroVazio(const QString &tipo);

// A person's CPF in `campo`: empty -> `vazio`; eleven zeros or failing its check digits once
// padded to 11 -> 23. The padded number is written back.
RuleResult checarCPF(Row &row, const QString &campo, int vazio);

// The refusal of an engine failure on save: message 33 with the engine's text kept for the log.
Refusal falhaDeGravacao(const QString &detail);

} // namespace zul::cadastro
