/*
 * Implements the text and number helpers declared in textutil.h. Number formatting goes through a
 * private Decimal that keeps a value as digit strings: parseDecimal fills it from text, SemDizima
 * fills it from a double's 15-significant-digit scientific form, and formatFixed rounds and prints
 * it, with incrementDigits carrying the rounding. The three StrZero overloads all end in the bool
 * one, which parses, formats and then pads on the left. The remaining helpers are independent
 * single-pass scans over the string.
 */
#include "runtime/textutil.h"

#include <algorithm>
#include <cmath>

namespace zul {

// Compares raw UTF-16 codes, so tabs, newlines and other control characters are removed along with
// spaces, while a non-breaking space (160) stays.
QString AllTrim(const QString &Dados)
{
    qsizetype begin = 0;
    qsizetype end = Dados.size();
    while (begin < end && Dados[begin].unicode() <= 32)
        ++begin;
    while (end > begin && Dados[end - 1].unicode() <= 32)
        --end;
    return Dados.mid(begin, end - begin);
}

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A decimal number held as its digits, so that rounding and formatting are exact.
struct Decimal {
    bool negative = false;
    QString intDigits;  // without sign, may be empty
    QString fracDigits; // may be empty
};

// Sign, digits and at most one decimal separator ("," or "."), with at least one digit.
bool parseDecimal(const QString &text, Decimal *out)
{
    // Only the ends are trimmed; a blank inside, as in "1 000", fails the loop below.
    const QString t = text.trimmed();
    Decimal d;
    qsizetype i = 0;
    // A lone sign, as in "-", gets past here but then fails the digit check below.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool separatorSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c))
            (separatorSeen ? d.fracDigits : d.intDigits) += c;
        else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separatorSeen)
            separatorSeen = true;
        else
            return false;
    }
    // Rejects "," and an empty text, which have no digits; "5," and ",5" are accepted.
    if (d.intDigits.isEmpty() && d.fracDigits.isEmpty())
        return false;
    *out = d;
    return true;
}

// Adds one unit in the last place of a digit string; may grow it by one digit ("99" -> "100").
QString incrementDigits(QString digits)
{
    // Walks from the last digit, turning each 9 into 0 until a digit below 9 takes the carry:
    // "129" becomes "130".
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // Every digit was 9, or the string was empty, so the carry becomes a new leading 1; an empty
    // string gives "1".
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return digits;
}

// Fixed notation with `decimals` decimals and "." as point, rounded half away from zero.
QString formatFixed(const Decimal &d, int decimals)
{
    decimals = std::max(decimals, 0);
    QString frac = d.fracDigits;
    bool roundUp = false;
    // Only the first dropped digit decides the rounding, and it is exact because no digits were
    // lost before it: "12.345" to 2 decimals sees the 5 and rounds up to "12.35".
    if (frac.size() > decimals) {
        roundUp = frac[decimals].unicode() >= u'5';
        frac.truncate(decimals);
    } else {
        frac += QString(decimals - frac.size(), QLatin1Char('0'));
    }
    // Joining the integer and fraction digits lets one carry cross the point: 9.995 to 2 decimals
    // gives "999", then "1000", which is split back into "10" and "00".
    QString all = d.intDigits + frac;
    if (roundUp)
        all = incrementDigits(all);
    QString intPart = all.left(all.size() - decimals);
    frac = all.right(decimals);
    qsizetype firstSignificant = 0;
    // Strips leading zeros but always keeps the last integer digit, so "007" becomes "7" and "0"
    // stays.
    while (firstSignificant < intPart.size() - 1 && intPart[firstSignificant] == QLatin1Char('0'))
        ++firstSignificant;
    intPart = intPart.mid(firstSignificant);
    // Reached when the input had no integer digits and no carry reached them, as in ",25".
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // The sign test looks at the rounded digits, so "-0,001" to 2 decimals gives "0.00" and not
    // "-0.00".
    const bool zero = std::all_of(all.cbegin(), all.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    QString text = (d.negative && !zero) ? QStringLiteral("-") + intPart : intPart;
    if (decimals > 0)
        text += QLatin1Char('.') + frac;
    return text;
}

} // namespace

bool StrZero(const QString &Num, int Zeros, int Deci, QString *out)
{
    Decimal d;
    if (!parseDecimal(Num.isEmpty() ? QStringLiteral("0") : Num, &d))
        return false;
    // A negative Deci is treated as 0 by formatFixed; a Zeros of 0 or less, or a text already that
    // long, leaves the result unpadded.
    const QString text = formatFixed(d, Deci);
    *out = text.size() < Zeros ? QString(Zeros - text.size(), QLatin1Char('0')) + text : text;
    return true;
}

QString StrZero(const QString &Num, int Zeros, int Deci)
{
    QString out;
    return StrZero(Num, Zeros, Deci, &out) ? out : QString();
}

// QString::number writes no grouping or decimals, so every qint64 parses here.
QString StrZero(qint64 Num, int Zeros) { return StrZero(QString::number(Num), Zeros, 0); }

QString StrSpc(const QString &Num, int Tam)
{
    if (Tam <= 0)
        return QString();
    if (Num.size() > Tam)
        return Num.left(Tam);
    return Num + QString(Tam - Num.size(), QLatin1Char(' '));
}

QString RemoveMascara(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (isAsciiDigit(c))
            out += c;
    }
    return out;
}

QString RemoveCaracter(const QString &c, const QString &s)
{
    if (c.size() != 1)
        return s;
    QString out = s;
    // QString::remove with a QChar drops every occurrence, case-sensitively.
    out.remove(c[0]);
    return out;
}

QString RemoveCaracteresEspeciais(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (isAsciiDigit(c) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            out += c;
    }
    return out;
}

bool IsNumber(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

QString GetToken(QString &InTxt, const QString &SpaceChar)
{
    qsizetype i = 0;
    // An empty SpaceChar matches nothing, so the whole text becomes the token.
    while (i < InTxt.size() && !SpaceChar.contains(InTxt[i]))
        ++i;
    const QString token = InTxt.left(i);
    // Steps past the separator that ended the token; when none was found, min keeps the position
    // at the end, so the whole text is removed.
    qsizetype rest = std::min(i + 1, InTxt.size());
    while (rest < InTxt.size() && SpaceChar.contains(InTxt[rest]))
        ++rest;
    InTxt.remove(0, rest);
    return token;
}

QString GetXMLToken(const QString &Texto, const QString &Token)
{
    const QString open = QLatin1Char('<') + Token + QLatin1Char('>');
    const QString close = QStringLiteral("</") + Token + QLatin1Char('>');
    // Tags are matched literally, so an opening tag with attributes or other spacing is not found.
    const qsizetype start = Texto.indexOf(open);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = Texto.indexOf(close, from);
    if (end < 0)
        return QString();
    return Texto.mid(from, end - from);
}

double SemDizima(double valor)
{
    if (!std::isfinite(valor))
        return valor;
    // 15 significant digits in scientific notation: "d.dddddddddddddde[+-]x".
    const QString sci = QString::number(std::fabs(valor), 'e', 14);
    // With 14 decimals the mantissa always has 15 digits; dropping the point at index 1 joins them
    // into one string: 2.675 gives "267500000000000" with exponent 0.
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    const QString mantissa = sci.left(1) + sci.mid(2, e - 2);
    const int exponent = sci.mid(e + 1).toInt();
    Decimal d;
    d.negative = valor < 0;
    // Places the decimal point within the mantissa: an exponent of -3 gives pointAt -2, so two
    // zeros go before the digits, and an exponent of 20 pads zeros after them.
    const int pointAt = exponent + 1; // digits of the mantissa before the decimal point
    if (pointAt <= 0) {
        d.fracDigits = QString(-pointAt, QLatin1Char('0')) + mantissa;
    } else if (pointAt >= mantissa.size()) {
        d.intDigits = mantissa + QString(pointAt - mantissa.size(), QLatin1Char('0'));
    } else {
        d.intDigits = mantissa.left(pointAt);
        d.fracDigits = mantissa.mid(pointAt);
    }
    return formatFixed(d, 2).toDouble();
}

// A NaN fails the comparison and gives 0.
double minzero(double Valor) { return Valor >= 0 ? Valor : 0; }

} // namespace zul
