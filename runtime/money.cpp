/*
 * Formats and parses amounts held as integer cents, and applies rates held in hundredths of a
 * percent. One formatter and one parser, given the decimal and grouping characters, serve the
 * Brazilian, editing and plain styles. applyRate multiplies in WideCents and rounds the result.
 */
#include "runtime/money.h"

#include <cmath>
#include <limits>

namespace zul::money {

static QString digitsWithDecimals(Cents value, QChar decimal, QChar thousands)
{
    const bool negative = value < 0;
    // Work on the unsigned magnitude so that the smallest qint64 still formats.
    quint64 mag = negative ? quint64(0) - quint64(value) : quint64(value);
    const quint64 units = mag / 100;
    const quint64 frac = mag % 100;
    QString intPart = QString::number(units);
    if (!thousands.isNull()) {
        // Groups run from the right: 1234567 units becomes "1.234.567".
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousands);
    }
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += intPart;
    out += decimal;
    // The fraction always has two digits, so -5 cents gives "-0,05".
    out += QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
    return out;
}

QString formatBR(Cents value) { return digitsWithDecimals(value, QLatin1Char(','), QLatin1Char('.')); }
QString formatEdit(Cents value) { return digitsWithDecimals(value, QLatin1Char(','), QChar()); }
QString formatPlain(Cents value) { return digitsWithDecimals(value, QLatin1Char('.'), QChar()); }

// Parses sign, integer digits (with optional grouping char) and up to `maxDecimals` decimals
// after `decimal`, giving the value scaled by 100.
static qint64 parseScaled(const QString &input, QChar decimal, QChar grouping, bool *ok)
{
    *ok = false;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    quint64 units = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            units = units * 10 + quint64(c.unicode() - '0');
            // Integer parts above qint64 max/100 fail, and the result is 0.
            if (units > quint64(std::numeric_limits<qint64>::max() / 100))
                return 0;
            ++digits;
        } else if (!grouping.isNull() && c == grouping) {
            continue;
        } else {
            break;
        }
    }
    quint64 frac = 0;
    int fracDigits = 0;
    if (i < text.size()) {
        // Anything after the integer part other than the decimal character fails, as in "12a".
        if (text[i] != decimal)
            return 0;
        ++i;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!(c.isDigit() && c.unicode() < 128))
                return 0;
            // A third decimal fails rather than rounding: "1,234" in parseBR fails.
            if (fracDigits == 2)
                return 0;
            frac = frac * 10 + quint64(c.unicode() - '0');
            ++fracDigits;
        }
    }
    // A sign or decimal character with no digits, such as "-" or ",", fails.
    if (digits == 0 && fracDigits == 0)
        return 0;
    // A single decimal counts as tenths: "1,5" gives 150.
    if (fracDigits == 1)
        frac *= 10;
    const qint64 v = qint64(units * 100 + frac);
    *ok = true;
    return negative ? -v : v;
}

Cents parseBR(const QString &text, bool *ok)
{
    bool dummy;
    // The local flag lets callers pass a null ok.
    return parseScaled(text, QLatin1Char(','), QLatin1Char('.'), ok ? ok : &dummy);
}

Cents parsePlain(const QString &text, bool *ok)
{
    bool dummy;
    return parseScaled(text, QLatin1Char('.'), QChar(), ok ? ok : &dummy);
}

Cents applyRate(Cents amount, RateHundredths rate)
{
    // cents × hundredths of a percent / 10000, rounded half away from zero. A 128-bit product keeps the
    // product exact for any amount the declaration can hold.
    const WideCents p = WideCents(amount) * WideCents(rate);
    const WideCents q = p / 10000;
    const WideCents r = p % 10000;
    WideCents result = q;
    // Examples: 100 cents at 50 (0,50%) gives 5000/10000, remainder 5000, so 1 cent. -100 cents
    // gives -1 cent, because division truncates toward zero and the remainder keeps the sign.
    if (r * 2 >= 10000)
        result += 1;
    else if (r * 2 <= -10000)
        result -= 1;
    return Cents(result);
}

// A rate of 150 shows as "1,50".
QString formatRate(RateHundredths rate) { return formatEdit(rate); }

RateHundredths parseRate(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    // Accepts "1,5" and "1.5" alike. Grouping is not accepted, since "1.234,5" becomes "1.234.5"
    // and fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return parsePlain(t, ok);
}

// llround rounds half away from zero: 0.125 gives 13 cents.
Cents fromDouble(double value) { return Cents(std::llround(value * 100.0)); }
double toDouble(Cents value) { return double(value) / 100.0; }

} // namespace zul::money
