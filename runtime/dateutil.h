#pragma once
// Date functions. Dates and times are calendar values as the user typed them: only date() and
// time() of a QDateTime are read, and results are local date-times. Texts use the Brazilian
// order fixed here (day/month/year, "/" and ":"), never the system locale.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zul {

class Dialogs;

// The last day of the month of `Data`; the time of day of `Data` is kept.
QDateTime UltimoDiadoMes(const QDateTime &Data);
QDate UltimoDiadoMes(const QDate &Data);

// True when DtInicio <= Data <= UltimoDiadoMes(DtInicio).
bool DatanoMesAno(const QDateTime &DtInicio, const QDateTime &Data);
bool DatanoMesAno(const QDate &DtInicio, const QDate &Data);

// Reads "d/m/y" with an optional " h:m" or " h:m:s". A year of one or two digits falls in the
// hundred years starting 50 years before the current one; a missing year is the current year.
// Returns false for anything else or for a day that does not exist.
bool LerDataHora(const QString &text, QDateTime *out);

// True when `Text` reads as a date; otherwise shows the error "Data Inválida !" and returns false.
bool TestaData(const QString &Text, Dialogs &dialogs);

// Minutes of the system's standard bias (UTC minus local standard time; 180 in Brasília).
int BiasPadrao();

// Seconds since 1970-01-01 of the calendar value `dt`, plus the bias: the UTC instant of a local
// standard time.
qint64 DateTimeToUTC(const QDateTime &dt, int biasMinutes);
qint64 DateTimeToUTC(const QDateTime &dt);
// The inverse: the local calendar value of `utc` seconds since 1970-01-01.
QDateTime UTCToDateTime(qint64 utc, int biasMinutes);
QDateTime UTCToDateTime(qint64 utc);

// Reads the date and time of an ISO 8601 text by position ("2004-02-29T10:20:30...": year,
// month, day, hour, minute, second); whatever follows (fraction, zone) is ignored. An invalid
// QDateTime, and *ok false, when the fields do not make a date and time.
QDateTime UTCFormatToDateTime(const QString &utc, bool *ok = nullptr);

} // namespace zul
