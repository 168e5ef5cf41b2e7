// Amounts in cents: storage in SQLite, sums, Brazilian text and rate rounding.

#include "runtime/money.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

// QtTest runs initTestCase once and then init before every test slot, so each test starts with
// table t empty and no rows leak into another test's SELECT or SUM.
class TstMoney : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        // A named connection leaves Qt's default connection untouched, and ":memory:" keeps the
        // database in RAM only while m_db stays open.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("money"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_db.open());
        QSqlQuery q(m_db);
        // SQLite INTEGER holds a signed 64-bit value, which is wide enough for the 13-digit amount
        // stored below.
        QVERIFY2(q.exec(QStringLiteral("CREATE TABLE t (v INTEGER)")), qPrintable(q.lastError().text()));
    }
    void init() { QSqlQuery(m_db).exec(QStringLiteral("DELETE FROM t")); }

    void largestAmountRoundTrips()
    {
        const Cents amount = 9999999999999; // 99.999.999.999,99
        QSqlQuery q(m_db);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)")));
        q.addBindValue(amount);
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral("SELECT v FROM t")) && q.next());
        QCOMPARE(q.value(0).toLongLong(), amount);
        QCOMPARE(money::formatBR(q.value(0).toLongLong()), QStringLiteral("99.999.999.999,99"));
    }

    void thousandDimesMakeOneHundred()
    {
        bool ok = false;
        const Cents dime = money::parseBR(QStringLiteral("0,10"), &ok);
        QVERIFY(ok);
        QSqlQuery q(m_db);
        // One transaction holds all 1000 inserts, and it must commit before SUM reads them.
        QVERIFY(m_db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)")));
        Cents sum = 0;
        for (int i = 0; i < 1000; ++i) {
            q.addBindValue(dime);
            QVERIFY(q.exec());
            sum += dime;
        }
        QVERIFY(m_db.commit());
        QVERIFY(q.exec(QStringLiteral("SELECT SUM(v) FROM t")) && q.next());
        // Both the database SUM and the running total must be 1000 × 10 = 10000 cents, which
        // prints as 100,00 with no thousands dot.
        QCOMPARE(money::formatBR(q.value(0).toLongLong()), QStringLiteral("100,00"));
        QCOMPARE(money::formatBR(sum), QStringLiteral("100,00"));
    }

    void formatBR_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << qint64(123456) << "1.234,56";
        QTest::newRow("one cent") << qint64(1) << "0,01";
        QTest::newRow("zero") << qint64(0) << "0,00";
        // The minus sign goes in front of the whole text, before any thousands dot.
        QTest::newRow("negative") << qint64(-123456) << "-1.234,56";
        QTest::newRow("negative cent") << qint64(-1) << "-0,01";
        QTest::newRow("millions") << qint64(123456789) << "1.234.567,89";
    }
    void formatBR()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(money::formatBR(cents), text);
        bool ok = false;
        // Each formatted text must parse back to the same cents, so formatBR and parseBR stay
        // inverse over these rows.
        QCOMPARE(money::parseBR(text, &ok), cents);
        QVERIFY(ok);
    }

    void parseBR_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("cents");
        // A single decimal digit counts as tens of cents, so 1.234,5 is 1234 and 50 cents, or
        // 123450.
        QTest::newRow("one decimal") << "1.234,5" << true << qint64(123450);
        // A number without a comma is whole units, so 12 becomes 1200 cents.
        QTest::newRow("integer") << "12" << true << qint64(1200);
        QTest::newRow("negative") << "-0,01" << true << qint64(-1);
        QTest::newRow("three decimals") << "1,234" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }
    void parseBR()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, cents);
        // ok starts as the opposite of the expected result, so the row passes only if parseBR
        // actually writes ok.
        bool ok = !valid;
        const Cents value = money::parseBR(text, &ok);
        QCOMPARE(ok, valid);
        // Invalid rows carry 0 only as filler, and their value is never compared.
        if (valid)
            QCOMPARE(value, cents);
    }

    void applyRate_data()
    {
        QTest::addColumn<qint64>("amount");
        // Rates are in hundredths of a percent: 1700 is the 17% of the comment below, and 1200 is
        // 12%.
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("expected");
        // 17% of 0,50 is 8,5 cents: the half cent goes away from zero.
        QTest::newRow("half up") << qint64(50) << qint64(1700) << qint64(9);
        // Halves round away from zero on the negative side too, so -8,5 cents gives -9.
        QTest::newRow("half down negative") << qint64(-50) << qint64(1700) << qint64(-9);
        // 17% of 0,29 is 4,93 cents; 12% of 0,37 is 4,44 cents.
        QTest::newRow("above half") << qint64(29) << qint64(1700) << qint64(5);
        QTest::newRow("below half") << qint64(37) << qint64(1200) << qint64(4);
        QTest::newRow("below half negative") << qint64(-37) << qint64(1200) << qint64(-4);
        // 10000 × 1700 / 10000 is exactly 1700, so no rounding is involved.
        QTest::newRow("exact") << qint64(10000) << qint64(1700) << qint64(1700);
        // 9999999999999 × 1700 is about 1,7e16, still under the qint64 limit of about 9,2e18; the
        // exact 1699999999999,83 cents rounds up to 1700000000000.
        QTest::newRow("largest amount") << qint64(9999999999999) << qint64(1700) << qint64(1700000000000);
    }
    void applyRate()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, rate);
        QFETCH(qint64, expected);
        QCOMPARE(money::applyRate(amount, rate), expected);
    }
};

QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
