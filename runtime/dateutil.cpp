/*
 * Provides date helpers: the last day of a month, a same-month test, parsing typed
 * "day/month[/year] [h:m[:s]]" text, and conversion between local fields and epoch seconds using
 * the zone's standard offset. `TestaData` and `UTCFormatToDateTime` both go through `LerDataHora`.
 */
#include "runtime/dateutil.h"

#include "runtime/dialogs.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace zul {

QDate UltimoDiadoMes(const QDate &Data)
{
    // An invalid date is returned unchanged.
    if (!Data.isValid())
        return Data;
    return QDate(Data.year(), Data.month(), Data.daysInMonth());
}

QDateTime UltimoDiadoMes(const QDateTime &Data)
{
    QDateTime last = Data;
    last.setDate(UltimoDiadoMes(Data.date()));
    return last;
}

bool DatanoMesAno(const QDateTime &DtInicio, const QDateTime &Data)
{
    // True when Data falls from DtInicio to the end of DtInicio's month. The end keeps DtInicio's
    // time of day, since `UltimoDiadoMes` changes only the date.
    return DtInicio <= Data && Data <= UltimoDiadoMes(DtInicio);
}

bool DatanoMesAno(const QDate &DtInicio, const QDate &Data)
{
    return DtInicio <= Data && Data <= UltimoDiadoMes(DtInicio);
}

bool LerDataHora(const QString &text, QDateTime *out)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})(?:/(\d{1,4}))?(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int currentYear = QDate::currentDate().year();
    int year = currentYear;
    // Without a year the current one is used. Years of three or four digits are taken as written.
    if (m.hasCaptured(3)) {
        year = m.captured(3).toInt();
        if (m.capturedLength(3) <= 2) {
            // Two-digit years: the window of a hundred years that starts 50 years ago.
            const int windowStart = currentYear - 50;
            // With windowStart at 1975 the base is 1900: "80" gives 1980, and "74" gives 1974,
            // which is below the start, so it becomes 2074.
            year += windowStart / 100 * 100;
            if (year < windowStart)
                year += 100;
        }
    }
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4))
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    // Impossible days such as 31/02, year 0 and times such as 25:00 all fail.
    if (!date.isValid() || year < 1 || !time.isValid())
        return false;
    if (out)
        *out = QDateTime(date, time);
    return true;
}

bool TestaData(const QString &Text, Dialogs &dialogs)
{
    if (LerDataHora(Text, nullptr))
        return true;
    dialogs.MsgErro(QStringLiteral("Data Inválida !"));
    return false;
}

int BiasPadrao()
{
    // The standard offset ignores daylight saving. A zone at UTC-3 has an offset of -10800 s,
    // which gives a bias of 180 minutes.
    const int offsetSeconds =
        QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
    return -offsetSeconds / 60;
}

qint64 DateTimeToUTC(const QDateTime &dt, int biasMinutes)
{
    // The fields are read as if they were UTC, then the bias is added: 12:00 at bias 180 becomes
    // 15:00 UTC.
    return QDateTime(dt.date(), dt.time(), QTimeZone::utc()).toSecsSinceEpoch()
           + qint64(biasMinutes) * 60;
}

qint64 DateTimeToUTC(const QDateTime &dt) { return DateTimeToUTC(dt, BiasPadrao()); }

QDateTime UTCToDateTime(qint64 utc, int biasMinutes)
{
    // This undoes `DateTimeToUTC`. The bias is subtracted and the resulting fields are returned as
    // local time.
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(utc - qint64(biasMinutes) * 60, QTimeZone::utc());
    return QDateTime(fields.date(), fields.time());
}

QDateTime UTCToDateTime(qint64 utc) { return UTCToDateTime(utc, BiasPadrao()); }

QDateTime UTCFormatToDateTime(const QString &utc, bool *ok)
{
    // Fields are taken by position from "YYYY-MM-DD?HH:MM:SS" and rearranged into the "DD/MM/YYYY
    // HH:MM:SS" form that `LerDataHora` reads. A shorter or misaligned string does not match, and
    // an invalid QDateTime is returned.
    const QString text = utc.mid(8, 2) + QLatin1Char('/') + utc.mid(5, 2) + QLatin1Char('/') + utc.mid(0, 4)
                         + QLatin1Char(' ') + utc.mid(11, 2) + QLatin1Char(':') + utc.mid(14, 2)
                         + QLatin1Char(':') + utc.mid(17, 2);
    QDateTime result;
    const bool read = LerDataHora(text, &result);
    if (ok)
        *ok = read;
    return read ? result : QDateTime();
}

} // namespace zul
