#pragma once
// Display masks of the identification numbers, and the formatter that lays a stored number
// (digits only) into its mask for display.
//
// A mask has three parts separated by ";": the pattern ("9"/"0" digit, "a"/"A" letter or digit,
// "l"/"L" letter, "c"/"C" any character, "#" digit or sign, "\" makes the next character literal,
// ">" and "<" switch to upper and lower case, "!" is ignored; anything else is a literal), "0"
// when the stored value leaves the literals out ("1" when it keeps them), and the character
// shown for a position the value does not fill.

#include <QString>

namespace zul {

inline constexpr const char *kMascaraIE = "99.999.999-9;0; ";
inline constexpr const char *kMascaraCNPJ = "99.999.999/9999-99;0; ";
inline constexpr const char *kMascaraCPF = "999.999.999-99;0; ";
inline constexpr const char *kMascaraOutra = "aaaaaaaaaaaaaaaaaa;0; ";

// The mask of a registration kind: "IE", "CNPJ", "CPF"; any other kind gets the 18-character
// free mask.
QString MascaraDesteConTipo(const QString &ConTipo);
// The CNPJ mask for "CNPJ", the CPF mask for "CPF", an empty text otherwise.
QString MascaraCPFCNPJ(const QString &Tipo);

// Lays `valor` into `mascara`: "12345678000195" with the CNPJ mask gives "12.345.678/0001-95".
// Positions the value does not reach show the mask's blank character; characters beyond the
// pattern are dropped. An empty value gives an empty text (nothing to show, not a row of dots).
QString FormatarComMascara(const QString &valor, const QString &mascara);

} // namespace zul
