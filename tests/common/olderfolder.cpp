/*
 * Turns a current database into the shape an earlier release left, and dumps databases for
 * before-and-after comparison. makeOlder works inside one transaction. For each of four tables it
 * calls rebuild to drop the columns columnsAddedSince lists, with the record number column
 * retyped, kept or dropped as asked. It then optionally creates the DUQ module tables, rewrites
 * every version stamp and drops the step table, and any failure rolls all of it back. rebuild
 * copies each table under a temporary name, keeping rowids, then swaps it in and recreates the
 * indexes. dumpDatabase and stampOf read the result back.
 */
#include "olderfolder.h"

#include "registers/database.h"
#include "registers/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zultest {

namespace {

// Columns of `table` from `first` to `last` inclusive, in schema order.
QStringList range(const zul::schema::Table &table, const char *first, const char *last)
{
    // `in` turns on at `first` and stays on, so a missing `first` gives an empty list. A null or
    // never-found `last` runs to the table's end: range(t, "Resp_DDDFAX", nullptr) is that column
    // and every later one.
    QStringList out;
    bool in = false;
    for (const zul::schema::Column &c : table.columns) {
        in = in || qstrcmp(c.name, first) == 0;
        if (in)
            out << QLatin1String(c.name);
        if (in && last && qstrcmp(c.name, last) == 0)
            break;
    }
    return out;
}

// The most columns the engine lets a table have.
int columnLimit()
{
    // Own connection name, so the probe never touches the connection the test uses.
    const QString connection = QStringLiteral("column-limit-probe");
    int low = 100, high = 40000; // low fits, high does not
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        probe.setDatabaseName(QStringLiteral(":memory:"));
        probe.open();
        // Binary search keeping the invariant that `low` columns are accepted and `high` are
        // refused. It stops when the two are adjacent, making `low` the largest accepted count.
        while (high - low > 1) {
            const int n = (low + high) / 2;
            QStringList cols;
            for (int i = 0; i < n; ++i)
                cols << QStringLiteral("c%1").arg(i);
            QSqlQuery q(probe);
            if (q.exec(QStringLiteral("CREATE TABLE t (%1)").arg(cols.join(QLatin1Char(','))))) {
                low = n;
                // The table is dropped so the next, wider probe can reuse the name.
                q.exec(QStringLiteral("DROP TABLE t"));
            } else {
                high = n;
            }
        }
        probe.close();
    }
    // removeDatabase comes after the inner block has destroyed `probe`, as Qt expects no live
    // handle to a connection being removed.
    QSqlDatabase::removeDatabase(connection);
    return low;
}

// Rebuilds a table of the schema without `dropped`, with some declared types changed and extra
// columns at the end, keeping the rows.
bool rebuild(const QSqlDatabase &db, const zul::schema::Table &table, const QStringList &dropped,
             const QMap<QString, QString> &types, const QStringList &extra, QString *error)
{
    QStringList defs, kept;
    for (const zul::schema::Column &c : table.columns) {
        const QString name = QLatin1String(c.name);
        if (dropped.contains(name))
            continue;
        // A type from `types` replaces the schema's SQL type, and a required column keeps NOT
        // NULL.
        defs << QStringLiteral("\"%1\" %2%3")
                    .arg(name, types.value(name, zul::schema::sqlType(c.type)),
                         c.required ? QStringLiteral(" NOT NULL") : QString());
        kept << QStringLiteral("\"%1\"").arg(name);
    }
    // Extra columns get no copied data, so every existing row holds NULL there.
    for (const QString &e : extra)
        defs << QStringLiteral("\"%1\" TEXT").arg(e);
    const QString name = QLatin1String(table.name);
    // Rowids are copied explicitly, so dumps keyed by rowid still line up after the rebuild.
    const QString copy = QStringLiteral("INSERT INTO \"%1_velha\" (rowid, %2) SELECT rowid, %2 FROM \"%1\" ORDER BY rowid")
                             .arg(name, kept.join(QStringLiteral(", ")));
    // Order matters: the copy must be created and filled before the original is dropped, and the
    // rename must come last so the table ends under its own name.
    for (const QString &sql : {QStringLiteral("CREATE TABLE \"%1_velha\" (%2)").arg(name, defs.join(QStringLiteral(", "))),
                               copy, QStringLiteral("DROP TABLE \"%1\"").arg(name),
                               QStringLiteral("ALTER TABLE \"%1_velha\" RENAME TO \"%1\"").arg(name)})
        if (!zul::execBound(db, sql, {}, error))
            return false;
    const QStringList statements = zul::schema::createStatements(table);
    // Statement 0 creates the table. The rest are the indexes, which went away with the dropped
    // original.
    for (int i = 1; i < statements.size(); ++i) // the indexes
        if (!zul::execBound(db, statements[i], {}, error))
            return false;
    return true;
}

} // namespace

QStringList columnsAddedSince(const QString &table)
{
    const zul::schema::Table *t = zul::schema::findTable(table);
    // An unknown table has no added columns.
    if (!t)
        return {};
    if (table == QLatin1String("Contribuinte"))
        return range(*t, "Con_FormaEntrega", "Con_TipoCPFCNPJ") + range(*t, "Con_Incentivo_Fiscal", nullptr);
    if (table == QLatin1String("Responsavel"))
        return range(*t, "Resp_DDDFAX", nullptr);
    if (table == QLatin1String("Entrega"))
        return range(*t, "ResultadoProcessamento", nullptr);
    if (table == QLatin1String("Ziv"))
        return {QStringLiteral("DAEQV")};
    return {};
}

bool makeOlder(const QSqlDatabase &db, const OlderFolder &how, QString *error)
{
    if (!zul::execBound(db, QStringLiteral("BEGIN"), {}, error))
        return false;
    // Rolls back and yields false, so every failure path is `return fail()` and the folder is left
    // as it was.
    auto fail = [&] {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    for (const char *name : {"Contribuinte", "Responsavel", "Entrega", "Ziv"}) {
        const zul::schema::Table *table = zul::schema::findTable(QLatin1String(name));
        QStringList dropped = columnsAddedSince(QLatin1String(name));
        QMap<QString, QString> types;
        QStringList extra;
        // Integer keeps Con_NumeroCPR retyped as INTEGER, Text keeps it with the schema's type,
        // and Absent leaves it in `dropped`.
        if (qstrcmp(name, "Contribuinte") == 0) {
            if (how.numeroCpr == OlderFolder::NumeroCpr::Integer)
                types.insert(QStringLiteral("Con_NumeroCPR"), QStringLiteral("INTEGER"));
            if (how.numeroCpr != OlderFolder::NumeroCpr::Absent)
                dropped.removeAll(QStringLiteral("Con_NumeroCPR"));
        }
        if (qstrcmp(name, "Entrega") == 0 && how.entregaAtColumnLimit) {
            // Leaves the table one column short of the limit. Example: with a limit of 2000 and 55
            // kept columns, room is 1944 and the table ends with 1999 columns.
            const int room = columnLimit() - int(table->columns.size() - dropped.size()) - 1;
            for (int i = 0; i < room; ++i)
                extra << QStringLiteral("Extra_%1").arg(i, 4, 10, QLatin1Char('0'));
        }
        if (!rebuild(db, *table, dropped, types, extra, error))
            return fail();
    }
    if (how.duq
        && (!zul::execBound(db, QStringLiteral("CREATE TABLE Duq (DUQ_Inscricao TEXT, DUQ_Ano TEXT, DUQ_Total REAL)"),
                            {}, error)
            || !zul::execBound(db, QStringLiteral("INSERT INTO Duq VALUES ('285000017', '2004', 1234.5)"), {}, error)))
        return fail();
    if (how.bovinos
        && (!zul::execBound(db, QStringLiteral("CREATE TABLE Bovinos (DUQ_Inscricao TEXT, BOV_Cabecas INTEGER)"), {},
                            error)
            || !zul::execBound(db, QStringLiteral("INSERT INTO Bovinos VALUES ('285000017', 40)"), {}, error)))
        return fail();
    // Every stamp row gets the chosen version, whatever table it names.
    const QString stamps = QLatin1String(zul::schema::kVersionTable);
    if (!zul::execBound(db, QStringLiteral("UPDATE \"%1\" SET VersaoMaior = ?, VersaoMenor = ?").arg(stamps),
                        {how.version.major, how.version.minor}, error))
        return fail();
    // Each sibling table created above gets its own stamp row (name, major, minor).
    for (const char *sibling : {"Duq", "Bovinos"})
        if ((qstrcmp(sibling, "Duq") == 0 ? how.duq : how.bovinos)
            && !zul::execBound(db, QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?)").arg(stamps),
                               {QLatin1String(sibling), how.version.major, how.version.minor}, error))
            return fail();
    // Dropping the step table leaves no upgrade step recorded.
    if (!zul::execBound(db, QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(zul::schema::kStepTable)), {},
                        error))
        return fail();
    // A failed COMMIT still rolls back and returns false.
    return zul::execBound(db, QStringLiteral("COMMIT"), {}, error) || fail();
}

QStringList dumpDatabase(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery objects(db);
    // Ordered by type and name so two dumps of equal databases list their objects identically.
    // Index definitions are included as well as tables.
    objects.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList tables;
    while (objects.next()) {
        out << objects.value(0).toString() + QLatin1Char(' ') + objects.value(1).toString() + QStringLiteral(": ")
                   + objects.value(2).toString();
        if (objects.value(0).toString() == QLatin1String("table"))
            tables << objects.value(1).toString();
    }
    for (const QString &t : tables) {
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        // quote() shows the stored type: 123 and '123' differ.
        QSqlQuery cols(db);
        // Columns in declaration order (cid), so each row's cells keep a fixed order.
        cols.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(t));
        QStringList quoted;
        while (cols.next())
            quoted << QStringLiteral("quote(\"%1\")").arg(cols.value(0).toString());
        // Each row becomes one string of quoted cells joined by "|", prefixed with its rowid.
        rows.exec(QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid")
                      .arg(quoted.join(QStringLiteral(" || '|' || ")), t));
        while (rows.next())
            out << t + QLatin1Char('#') + rows.value(0).toString() + QLatin1Char(' ') + rows.value(1).toString();
    }
    return out;
}

QString stampOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT VersaoMaior, VersaoMenor FROM \"%1\" WHERE Tabela = ?")
                  .arg(QLatin1String(zul::schema::kVersionTable)));
    q.addBindValue(table);
    // "none" both when the query fails and when the table has no stamp row. A stamp of major 1 and
    // minor 2 gives "1.2".
    if (!q.exec() || !q.next())
        return QStringLiteral("none");
    return QStringLiteral("%1.%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
}

} // namespace zultest
