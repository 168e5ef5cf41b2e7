/*
 * Converts values to and from the fixed-width fields of a declaration file in the Windows-1252
 * code page. encode picks a writer by Kind: text is padded with spaces, numbers go through
 * StrZero, amounts in hundredths are rounded to at most fifteen significant digits, and dates are
 * written day, month, then four-digit year. decode reverses each Kind; numbers, amounts and signed
 * amounts share decodeNumberText. On failure encode returns false, sets an error text and leaves
 * *out unchanged, while decode sets *ok to false and returns a null QVariant.
 */
#include "declaration/file/fixedwidth.h"

#include "runtime/textutil.h"
#include "runtime/win1252.h"

#include <cmath>

namespace zul::fixedwidth {

namespace {

// Double, Float and strings are not counted here; callers handle them separately.
bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Invalid values, null values and whitespace-only strings count as empty. For example, "  " is
// empty, but "0" is not.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

bool hasControlCharacter(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 32)
            return true;
    return false;
}

QString shown(const QVariant &v) { return v.toString(); }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool allDigits(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Empty values give 0 and integers pass through unchanged. A double counts only when it is a whole
// number, so 1250.0 gives 1250 and 12.5 fails. Strings must parse as integers, so "12.50" fails.
bool hundredths(const QVariant &v, Cents *out, QString *error)
{
    if (isEmptyValue(v)) {
        *out = 0;
        return true;
    }
    if (isIntegerType(v)) {
        *out = v.toLongLong();
        return true;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The 9.0e18 bound keeps the cast within qint64, whose largest value is about 9.22e18.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
            *out = static_cast<Cents>(d);
            return true;
        }
    } else {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok) {
            *out = n;
            return true;
        }
    }
    *error = QStringLiteral("valor \"%1\" não é um valor em centésimos").arg(shown(v));
    return false;
}

// --- Writing ---------------------------------------------------------------------------------

QByteArray text(const QString &value, int n, bool *lossless)
{
    // Encode first and cut bytes afterwards: a character outside the code page's plane takes two
    // UTF-16 units but one byte, and cutting units would misplace the padding.
    QByteArray bytes = toWindows1252(value, lossless);
    // A width of zero or less gives an empty field, whatever the value.
    if (n <= 0)
        return QByteArray();
    // The field is cut or padded in bytes. For example, "ABC" with n = 5 becomes "ABC" followed by
    // two spaces.
    if (bytes.size() > n)
        bytes.truncate(n);
    else
        bytes.append(QByteArray(n - bytes.size(), ' '));
    return bytes;
}

QByteArray number(qint64 value, int n) { return StrZero(value, n).toLatin1(); }

bool number(const QString &value, int n, QByteArray *out)
{
    const QString t = value.trimmed();
    QString s;
    // Blank text is passed to StrZero as "0". The call fails when StrZero refuses the text.
    if (!StrZero(t.isEmpty() ? QStringLiteral("0") : t, n, 0, &s))
        return false;
    *out = s.toLatin1();
    return true;
}

QString fifteenDigits(Cents hundredths)
{
    // The magnitude in unsigned arithmetic: the most negative value has no positive twin.
    const quint64 magnitude = hundredths < 0 ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    QString digits = QString::number(magnitude);
    // Up to 15 digits are returned unchanged. The sign is always dropped and added back by the
    // callers.
    if (digits.size() <= 15)
        return digits;
    // Longer values keep 15 digits, rounded half up on the 16th, and the dropped positions are
    // filled with zeros. For example, 1234567890123456789 keeps 123456789012345; its 16th digit,
    // 6, rounds that up to 123456789012346, and four zeros give 1234567890123460000.
    const qsizetype dropped = digits.size() - 15;
    const bool up = digits[15].unicode() >= u'5';
    QString kept = digits.left(15);
    if (up) {
        qsizetype i = kept.size() - 1;
        // The carry turns trailing nines into zeros. If every kept digit is 9, a leading 1 is
        // added, one digit longer.
        for (; i >= 0 && kept[i] == QLatin1Char('9'); --i)
            kept[i] = QLatin1Char('0');
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    return kept + QString(dropped, QLatin1Char('0'));
}

QByteArray amount(Cents hundredths, int n)
{
    const QString digits = fifteenDigits(hundredths);
    QString s;
    // For negatives, the minus sign goes in front of the digits before StrZero formats them to
    // width n.
    StrZero(hundredths < 0 ? QStringLiteral("-") + digits : digits, n, 0, &s);
    return s.toLatin1();
}

QByteArray signedAmount(Cents hundredths, int n)
{
    QString s;
    StrZero(fifteenDigits(hundredths), n, 0, &s);
    // The sign byte is either "-" or "0" and is added in front of the n-wide digits. That is why
    // encode passes width - 1.
    return (hundredths < 0 ? QByteArray("-") : QByteArray("0")) + s.toLatin1();
}

QByteArray date(const QDate &value)
{
    // An invalid date is written as the kEmptyDate constant.
    if (!value.isValid())
        return QByteArray(kEmptyDate);
    return (twoDigits(value.day()) + twoDigits(value.month())
            + QStringLiteral("%1").arg(value.year(), 4, 10, QLatin1Char('0')))
        .toLatin1();
}

QByteArray dateTime(const QDateTime &value)
{
    // An invalid date-time is written as the empty date plus time 000000, 15 bytes in all: 8 for
    // the date, a space and 6 for the time.
    const QTime t = value.isValid() ? value.time() : QTime(0, 0);
    return date(value.isValid() ? value.date() : QDate()) + ' '
        + (twoDigits(t.hour()) + twoDigits(t.minute()) + twoDigits(t.second())).toLatin1();
}

bool encode(Kind kind, int width, const QVariant &value, QByteArray *out, QString *error)
{
    switch (kind) {
    case Kind::Literal:
        *out = toWindows1252(value.toString());
        return true;
    case Kind::Text:
    case Kind::Raw: {
        // For Text, a blank value becomes an empty string, which text() then pads with spaces. Raw
        // writes whatever toString returns, with no padding.
        const QString s = isEmptyValue(value) && kind == Kind::Text ? QString() : value.toString();
        // Control characters are rejected because a tab or newline would break the fixed layout of
        // the line.
        if (hasControlCharacter(s)) {
            *error = QStringLiteral("texto \"%1\" contém caractere de controle (quebra de linha, tabulação)")
                         .arg(s.simplified());
            return false;
        }
        *out = kind == Kind::Text ? text(s, width) : toWindows1252(s);
        return true;
    }
    case Kind::Number: {
        // A null integer falls through to the string path, where it is treated as empty and
        // written as "0".
        if (isIntegerType(value) && !value.isNull()) {
            *out = number(value.toLongLong(), width);
            return true;
        }
        QString s = isEmptyValue(value) ? QString() : value.toString();
        // A double is written with up to 15 significant digits. For example, 42.0 gives "42".
        if (value.typeId() == QMetaType::Double && !value.isNull())
            s = QString::number(value.toDouble(), 'g', 15);
        if (!number(s, width, out)) {
            *error = QStringLiteral("valor \"%1\" não é um número").arg(s);
            return false;
        }
        return true;
    }
    case Kind::Amount:
    case Kind::Rate:
    case Kind::Signed: {
        Cents c = 0;
        if (!hundredths(value, &c, error))
            return false;
        *out = kind == Kind::Signed ? signedAmount(c, width - 1) : amount(c, width);
        return true;
    }
    case Kind::Date: {
        QDate d;
        // Only the first 10 characters of a date string are parsed. An empty value leaves d
        // invalid, which writes the empty date.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            d = value.toDate();
        } else if (!isEmptyValue(value)) {
            d = QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
            if (!d.isValid()) {
                *error = QStringLiteral("data \"%1\" inválida").arg(shown(value));
                return false;
            }
        }
        *out = date(d);
        return true;
    }
    case Kind::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime) {
            dt = value.toDateTime();
        } else if (value.typeId() == QMetaType::QDate) {
            // A bare date becomes a date-time at midnight.
            dt = value.toDate().startOfDay();
        } else if (!isEmptyValue(value)) {
            dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid()) {
                *error = QStringLiteral("data e hora \"%1\" inválida").arg(shown(value));
                return false;
            }
        }
        *out = dateTime(dt);
        return true;
    }
    }
    *error = QStringLiteral("formato de campo desconhecido");
    return false;
}

// --- Reading ---------------------------------------------------------------------------------

QString decodeText(const QByteArray &field)
{
    // Only trailing spaces are removed; leading spaces are kept.
    qsizetype end = field.size();
    while (end > 0 && field[end - 1] == ' ')
        --end;
    return fromWindows1252(field.left(end));
}

bool decodeNumberText(const QByteArray &field, QString *out)
{
    // Leading zeros are skipped before the sign. For example, "000-123" gives "-123", "0000" gives
    // "0", and an empty field or a lone "-" fails.
    qsizetype i = 0;
    while (i < field.size() && field[i] == '0')
        ++i;
    bool negative = false;
    if (i < field.size() && field[i] == '-') {
        negative = true;
        ++i;
        if (i == field.size())
            return false;
    }
    QByteArray digits = field.mid(i);
    if (digits.isEmpty()) {
        if (i == 0)
            return false; // an empty field
        *out = QStringLiteral("0");
        return true;
    }
    if (!allDigits(digits))
        return false;
    qsizetype z = 0;
    // Zeros are stripped but at least one digit is kept. For example, "-000" reduces to "0", and
    // the sign is dropped, giving "0" rather than "-0".
    while (z < digits.size() - 1 && digits[z] == '0')
        ++z;
    digits = digits.mid(z);
    if (digits == "0")
        negative = false;
    *out = (negative ? QStringLiteral("-") : QString()) + QString::fromLatin1(digits);
    return true;
}

bool decodeNumber(const QByteArray &field, qint64 *out)
{
    QString t;
    if (!decodeNumberText(field, &t))
        return false;
    bool ok = false;
    // A value too large for qint64 fails here.
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        *out = n;
    return ok;
}

bool decodeAmount(const QByteArray &field, Cents *out) { return decodeNumber(field, out); }

bool decodeSigned(const QByteArray &field, Cents *out)
{
    // The first byte is the sign: "-", "0", "+" or a space. The rest may not contain another "-".
    // For example, "-00150" gives -150, and "0-0150" fails.
    if (field.size() < 2)
        return false;
    const char sign = field[0];
    if (sign != '-' && sign != '0' && sign != '+' && sign != ' ')
        return false;
    const QByteArray rest = field.mid(1);
    if (rest.contains('-'))
        return false;
    Cents c = 0;
    if (!decodeNumber(rest, &c))
        return false;
    *out = sign == '-' ? -c : c;
    return true;
}

bool decodeDate(const QByteArray &field, QDate *out)
{
    // kEmptyDate, "00000000" and a blank field all give a null date. This is accepted only when
    // the field is exactly 8 bytes long.
    if (field == kEmptyDate || field == "00000000" || field.trimmed().isEmpty()) {
        *out = QDate();
        return field.size() == 8;
    }
    if (field.size() != 8 || !allDigits(field))
        return false;
    // The order is day, month, year. A date that does not exist, such as day 31 of month 2, fails.
    const QDate d(field.mid(4, 4).toInt(), field.mid(2, 2).toInt(), field.left(2).toInt());
    if (!d.isValid())
        return false;
    *out = d;
    return true;
}

bool decodeDateTime(const QByteArray &field, QDateTime *out)
{
    if (field.size() != 15 || field[8] != ' ')
        return false;
    QDate d;
    const QByteArray t = field.mid(9);
    if (!decodeDate(field.left(8), &d) || !allDigits(t))
        return false;
    const QTime time(t.left(2).toInt(), t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    if (!time.isValid())
        return false;
    *out = d.isValid() ? QDateTime(d, time) : QDateTime();
    return true;
}

QVariant decode(Kind kind, const QByteArray &field, bool textTarget, bool *ok)
{
    *ok = false;
    switch (kind) {
    case Kind::Text:
        *ok = true;
        return decodeText(field);
    case Kind::Raw:
    case Kind::Literal:
        *ok = true;
        return fromWindows1252(field);
    case Kind::Number: {
        QString t;
        if (!decodeNumberText(field, &t))
            return QVariant();
        // For a text target the normalized digits are kept as text. For example, "000123" gives
        // "123", and the value is not limited to the qint64 range.
        if (textTarget) {
            *ok = true;
            return t;
        }
        const qlonglong n = t.toLongLong(ok);
        return *ok ? QVariant(n) : QVariant();
    }
    case Kind::Amount:
    case Kind::Rate: {
        Cents c = 0;
        *ok = decodeAmount(field, &c);
        return *ok ? QVariant(qlonglong(c)) : QVariant();
    }
    case Kind::Signed: {
        Cents c = 0;
        *ok = decodeSigned(field, &c);
        return *ok ? QVariant(qlonglong(c)) : QVariant();
    }
    case Kind::Date: {
        QDate d;
        *ok = decodeDate(field, &d);
        return *ok ? QVariant(d) : QVariant();
    }
    case Kind::DateTime: {
        QDateTime dt;
        *ok = decodeDateTime(field, &dt);
        return *ok ? QVariant(dt) : QVariant();
    }
    }
    return QVariant();
}

} // namespace zul::fixedwidth
