#pragma once
// Exact amounts and rates. An amount is a count of cents (qint64); a rate is a count of hundredths
// of a percent (17 % is 1700). Text happens only at the edges, always with the Brazilian
// conventions fixed here (comma decimals, dot thousands), never with the system locale.

#include <QString>
#include <QtGlobal>

namespace zul {

using Cents = qint64;
using RateHundredths = qint64;
// Products of amounts and rates (cents × hundredths × 10000) overflow 64 bits long before an
// amount does; they are computed in 128 bits.
__extension__ typedef __int128 WideCents;

namespace money {

// "1.234.567,89" (the "###,###,##0.00" display). Negative amounts carry a leading "-".
QString formatBR(Cents value);
// "1234567,89": comma decimals, no thousands separator (what an edit box holds).
QString formatEdit(Cents value);
// "1234567.89": dot decimals, for data files and logs.
QString formatPlain(Cents value);

// Reads an amount typed with the Brazilian conventions: optional sign, dot thousands
// separators, a comma and up to two decimals ("1.234,5", "-0,01", "12"). More than two decimals,
// stray characters or an empty text give ok=false.
Cents parseBR(const QString &text, bool *ok);
// Reads "1234.56" (dot decimals, at most two). Empty text gives ok=false.
Cents parsePlain(const QString &text, bool *ok);

// amount × rate, rounded half away from zero to the cent: cents × hundredths / 10000.
Cents applyRate(Cents amount, RateHundredths rate);

// Rates: "17,00" and "17.00".
QString formatRate(RateHundredths rate);
RateHundredths parseRate(const QString &text, bool *ok); // accepts "17", "17,5", "17.50"

// The amount rounded to two decimals from a floating value (imports of foreign data only).
Cents fromDouble(double value);
double toDouble(Cents value);

} // namespace money
} // namespace zul
