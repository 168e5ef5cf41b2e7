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

// Display of stored identification numbers where a mask placeholder must never be printed (a
// receipt, a listing): the value is laid into its mask only when it fills it exactly, and is
// otherwise shown as stored, trimmed, so an odd value is seen as it is rather than disguised.
QString FormatarSeCompleto(const QString &valor, const QString &mascara);
// A CNPJ (14 digits) or CPF (11 digits) with its mask; anything else as stored.
QString FormatarCPFCNPJ(const QString &valor);
// A postal code of 8 digits as "78000-000"; anything else as stored.
QString FormatarCEP(const QString &valor);
// A telephone with its area code: "(65) 3322-1100" (8 digits), "(65) 99876-5432" (9 digits),
// "(65) 322-1100" (the 7 digits older numbers had). A 10- or 11-digit number stored without a
// separate area code carries it in its first two digits. Without an area code the number alone;
// anything that is not digits, or of another length, as stored.
QString FormatarTelefone(const QString &ddd, const QString &numero);

// A registration typed as it is shown ("28.100.002", "12.345.678/0001-") as the stored digits
// ("28100002", "123456780001"), so a search finds it masked or bare. A text with anything but
// digits, the masks' separators (". - /") and spaces is returned trimmed but otherwise as typed.
QString InscricaoDigitada(const QString &texto);

} // namespace zul
