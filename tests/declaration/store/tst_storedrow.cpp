// Rows read for the validation run: column names found as SQLite finds them (exactly, else
// ignoring case), a column the row lacks reads as an invalid, null value and ignores writes, and
// the rows of one statement keep their own values while sharing the names.

#include "declaration/store/storedrow.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zul;

// Runs the StoredRow checks against one in-memory SQLite table that initTestCase creates and that
// every test slot reads again with its own query.
class TstStoredRow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lookup_data();
    void lookup();
    void rowsOfOneStatement();

private:
    // This is a named connection, so it leaves Qt's default connection alone. It is opened once
    // and shared by every slot.
    QSqlDatabase m_db;
};

void TstStoredRow::initTestCase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("storedrow"));
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    // Columns 0 to 3 are Codigo, codigo2, Valor and Nome. The name codigo2 starts with Codigo, and
    // Valor is NULL in the row with Codigo 1.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (Codigo INTEGER, codigo2 TEXT, Valor INTEGER, Nome TEXT)")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (1, 'a', NULL, 'Um'), (2, 'b', 250, 'Dois')")));
}

void TstStoredRow::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("exact") << "Nome" << 3 << QVariant(QStringLiteral("Um"));
    QTest::newRow("other case") << "NOME" << 3 << QVariant(QStringLiteral("Um"));
    // Looking up "Codigo" must return index 0, never 1, even though codigo2 matches it as a
    // prefix.
    QTest::newRow("prefix of another column is not it") << "Codigo" << 0 << QVariant(1);
    QTest::newRow("null value") << "Valor" << 2 << QVariant();
    QTest::newRow("missing column") << "Total" << -1 << QVariant();
}

void TstStoredRow::lookup()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    QSqlQuery q(m_db);
    // Ordering by Codigo makes the first row the one with Codigo 1, Valor NULL and Nome 'Um'.
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM T ORDER BY Codigo")));
    const QList<StoredRow> rows = StoredRow::readAll(q);
    QCOMPARE(rows.size(), 2);
    const StoredRow &row = rows.first();
    QCOMPARE(row.indexOf(QStringView(name)), index);
    // Both lookup overloads must agree, and so must the QString overloads that the value and
    // isNull calls use.
    QCOMPARE(row.indexOf(QLatin1String(name.toLatin1())), index);
    QCOMPARE(row.value(name).isNull(), value.isNull());
    if (!value.isNull())
        QCOMPARE(row.value(name).toString(), value.toString());
    QCOMPARE(row.isNull(name), value.isNull());
    // A present column that holds NULL reads as null yet valid. Only "Total", with index -1, reads
    // as invalid.
    QCOMPARE(row.value(name).isValid(), index >= 0);
    // Writing a column the row lacks changes nothing.
    StoredRow copy = row;
    copy.setValue(name, QStringLiteral("novo"));
    QCOMPARE(copy.value(name).toString(), index >= 0 ? QStringLiteral("novo") : QString());
    // The write to "Total" leaves the copy with its 4 columns and an empty value.
    QCOMPARE(copy.count(), 4);
}

void TstStoredRow::rowsOfOneStatement()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM T ORDER BY Codigo")));
    QList<StoredRow> rows = StoredRow::readAll(q);
    QCOMPARE(rows.size(), 2);
    // Only row 0 changes to 99. Row 1 keeps its own 250 although both rows came from the same
    // statement.
    rows[0].setValue(QStringLiteral("Valor"), 99);
    QCOMPARE(rows[0].value("Valor").toInt(), 99);
    QCOMPARE(rows[1].value("Valor").toInt(), 250);
    // fieldName returns the name as the table stores it, with its lower case kept.
    QCOMPARE(rows[1].fieldName(1), QStringLiteral("codigo2"));
    QVERIFY(StoredRow().isEmpty());
    QVERIFY(!StoredRow().value("Nome").isValid());
}

QTEST_MAIN(TstStoredRow)
#include "tst_storedrow.moc"
