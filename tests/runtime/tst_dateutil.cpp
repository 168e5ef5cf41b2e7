// Date functions: end of month, the Brazilian date text, UTC seconds.

#include "runtime/dateutil.h"
#include "runtime/scripteddialogs.h"

#include <QtTest>

using namespace zul;

class TstDateUtil : public QObject
{
    Q_OBJECT

private slots:
    void ultimoDiadoMes_data();
    void ultimoDiadoMes();
    void ultimoDiadoMesKeepsTime();
    void datanoMesAno_data();
    void datanoMesAno();
    void lerDataHora_data();
    void lerDataHora();
    void testaData();
    void utcSeconds_data();
    void utcSeconds();
    void utcFormat_data();
    void utcFormat();
};

// 2004 is a leap year and 2003 is not, so February ends on the 29th and the 28th respectively. The
// 2004-01 row checks that a last day maps to itself.
void TstDateUtil::ultimoDiadoMes_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("last");
    for (int day : {1, 15, 28, 29})
        QTest::addRow("2004-02-%02d", day) << QDate(2004, 2, day) << QDate(2004, 2, 29);
    QTest::newRow("2003-02") << QDate(2003, 2, 10) << QDate(2003, 2, 28);
    QTest::newRow("2004-01") << QDate(2004, 1, 31) << QDate(2004, 1, 31);
    QTest::newRow("2004-04") << QDate(2004, 4, 1) << QDate(2004, 4, 30);
    QTest::newRow("2004-12") << QDate(2004, 12, 5) << QDate(2004, 12, 31);
}

void TstDateUtil::ultimoDiadoMes()
{
    QFETCH(QDate, date);
    QFETCH(QDate, last);
    QCOMPARE(UltimoDiadoMes(date), last);
}

// The DateTime overload keeps the time of day. DatanoMesAno's upper bound is the month's last day
// at the start's time, so 13:45:10 on the 29th is inside and 13:45:11 is not.
void TstDateUtil::ultimoDiadoMesKeepsTime()
{
    const QDateTime dt(QDate(2004, 2, 10), QTime(13, 45, 10));
    QCOMPARE(UltimoDiadoMes(dt), QDateTime(QDate(2004, 2, 29), QTime(13, 45, 10)));
    // The end of the month carries the start's time of day.
    QVERIFY(DatanoMesAno(dt, QDateTime(QDate(2004, 2, 29), QTime(13, 45, 10))));
    QVERIFY(!DatanoMesAno(dt, QDateTime(QDate(2004, 2, 29), QTime(13, 45, 11))));
}

void TstDateUtil::datanoMesAno_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("inside");
    QTest::newRow("same day") << QDate(2004, 2, 10) << QDate(2004, 2, 10) << true;
    QTest::newRow("last day") << QDate(2004, 2, 1) << QDate(2004, 2, 29) << true;
    QTest::newRow("before start") << QDate(2004, 2, 10) << QDate(2004, 2, 9) << false;
    // The range starts at start itself: the day before is outside, as is the first of the next
    // month.
    QTest::newRow("next month") << QDate(2004, 2, 1) << QDate(2004, 3, 1) << false;
}

void TstDateUtil::datanoMesAno()
{
    QFETCH(QDate, start);
    QFETCH(QDate, date);
    QFETCH(bool, inside);
    QCOMPARE(DatanoMesAno(start, date), inside);
}

// Text is read as day/month/year. Fields may be one digit, a two-digit year such as "04" reads as
// 2004, and surrounding spaces are allowed. An invalid QDateTime in the value column marks input
// that must be refused.
void TstDateUtil::lerDataHora_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value"); // invalid: refused
    QTest::newRow("date") << "29/02/2004" << QDateTime(QDate(2004, 2, 29), QTime(0, 0));
    QTest::newRow("short fields") << "1/2/2004" << QDateTime(QDate(2004, 2, 1), QTime(0, 0));
    QTest::newRow("two-digit year") << "01/02/04" << QDateTime(QDate(2004, 2, 1), QTime(0, 0));
    QTest::newRow("with time") << "29/02/2004 10:20" << QDateTime(QDate(2004, 2, 29), QTime(10, 20));
    QTest::newRow("with seconds") << " 29/02/2004 10:20:30 " << QDateTime(QDate(2004, 2, 29), QTime(10, 20, 30));
    QTest::newRow("no such day") << "30/02/2004" << QDateTime();
    QTest::newRow("month first") << "12/31/2004" << QDateTime();
    QTest::newRow("bad hour") << "29/02/2004 24:00" << QDateTime();
    QTest::newRow("ISO") << "2004-02-29" << QDateTime();
    QTest::newRow("empty mask") << "  /  /    " << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TstDateUtil::lerDataHora()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QDateTime read;
    // The return value must match acceptance, and read is compared only for accepted text.
    QCOMPARE(LerDataHora(text, &read), value.isValid());
    if (value.isValid())
        QCOMPARE(read, value);
}

// A valid date shows nothing. An invalid one shows exactly one Error dialog with an Ok button and
// a fixed text.
void TstDateUtil::testaData()
{
    ScriptedDialogs dialogs;
    QVERIFY(TestaData("29/02/2004", dialogs));
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(!TestaData("30/02/2004", dialogs));
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().text, QStringLiteral("Data Inválida !"));
    QCOMPARE(dialogs.shown().first().kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown().first().buttons, Dialogs::Buttons::Ok);
}

// The bias is in minutes and positive west of Greenwich: UTC = local + bias × 60. For example, 180
// turns local midnight on 1970-01-01 into 10800. A bias of -120 turns 03:46:40 into 01:46:40 UTC,
// which is 1000000000.
void TstDateUtil::utcSeconds_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<int>("bias");
    QTest::addColumn<qint64>("utc");
    QTest::newRow("epoch in Brasília") << QDateTime(QDate(1970, 1, 1), QTime(0, 0)) << 180 << qint64(10800);
    QTest::newRow("epoch at UTC") << QDateTime(QDate(1970, 1, 1), QTime(0, 0)) << 0 << qint64(0);
    QTest::newRow("2004-02-29 10:20:30 -03") << QDateTime(QDate(2004, 2, 29), QTime(10, 20, 30)) << 180
                                             << qint64(1078060830);
    QTest::newRow("east of Greenwich") << QDateTime(QDate(2001, 9, 9), QTime(3, 46, 40)) << -120
                                       << qint64(1000000000);
}

void TstDateUtil::utcSeconds()
{
    QFETCH(QDateTime, local);
    QFETCH(int, bias);
    QFETCH(qint64, utc);
    QCOMPARE(DateTimeToUTC(local, bias), utc);
    QCOMPARE(UTCToDateTime(utc, bias), local);
    // The round trip with the default bias must give back the local time, whatever the default
    // bias is.
    QCOMPARE(UTCToDateTime(DateTimeToUTC(local)), local);
}

void TstDateUtil::utcFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");
    // The "-03:00" suffix is not applied: the result is the written clock time.
    QTest::newRow("with zone") << "2004-02-29T10:20:30-03:00" << QDateTime(QDate(2004, 2, 29), QTime(10, 20, 30));
    QTest::newRow("plain") << "2010-12-01T00:00:59" << QDateTime(QDate(2010, 12, 1), QTime(0, 0, 59));
    QTest::newRow("no such day") << "2004-02-30T10:20:30" << QDateTime();
    QTest::newRow("date only") << "2004-02-29" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

// ok starts at the opposite of the expected result, so the comparison proves the function actually
// wrote it.
void TstDateUtil::utcFormat()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    bool ok = !value.isValid();
    QCOMPARE(UTCFormatToDateTime(text, &ok), value);
    QCOMPARE(ok, value.isValid());
}

QTEST_GUILESS_MAIN(TstDateUtil)
#include "tst_dateutil.moc"
