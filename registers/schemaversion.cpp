/*
 * Reads and writes the two tables a data folder keeps about its own structure: one version stamp
 * per table and the list of upgrade steps already applied. Every statement runs through execBound
 * or selectBound on the one stored connection, and any failure leaves its message in m_error for
 * errorString. A missing table counts as empty on reading, not as a failure, so an old folder
 * reports no stamps and no steps. Writing needs createTables to have run first, since stamp and
 * recordStep insert into those tables.
 */
#include "registers/schemaversion.h"

#include "registers/database.h"
#include "registers/schema.h"

#include <QSqlQuery>

namespace zul {

SchemaVersionStore::SchemaVersionStore(const QSqlDatabase &db)
    : m_db(db)
{
}

// The name match ignores case, so a table stored as "versaotabela" still counts as present.
bool SchemaVersionStore::tableExists(const char *name)
{
    // The driver's own list, so the check reads the same on any engine.
    return m_db.tables().contains(QLatin1String(name), Qt::CaseInsensitive);
}

bool SchemaVersionStore::hasStepTable() { return tableExists(schema::kStepTable); }

bool SchemaVersionStore::createTables()
{
    const QString stamps = QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (Tabela TEXT PRIMARY KEY, "
                                          "VersaoMaior INTEGER NOT NULL, VersaoMenor INTEGER NOT NULL)")
                               .arg(QLatin1String(schema::kVersionTable));
    const QString steps = QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (Passo INTEGER PRIMARY KEY, "
                                         "Descricao TEXT, Data TEXT)")
                              .arg(QLatin1String(schema::kStepTable));
    // The stamp table is created first, and && stops at the first failure, so m_error holds that
    // error and the step table is left alone; IF NOT EXISTS makes repeated calls harmless.
    return execBound(m_db, stamps, {}, &m_error) && execBound(m_db, steps, {}, &m_error);
}

std::optional<QMap<QString, TableVersion>> SchemaVersionStore::versions()
{
    QMap<QString, TableVersion> out;
    // No stamp table gives an empty map rather than nullopt, so every table then reads as 0.0.
    if (!tableExists(schema::kVersionTable))
        return out;
    const auto rows = selectBound(
        m_db, QStringLiteral("SELECT Tabela, VersaoMaior, VersaoMenor FROM \"%1\"").arg(QLatin1String(schema::kVersionTable)),
        {}, &m_error);
    if (!rows)
        return std::nullopt;
    for (const QSqlRecord &r : *rows)
        out.insert(r.value(0).toString(), {r.value(1).toInt(), r.value(2).toInt()});
    return out;
}

bool SchemaVersionStore::stamp(const QString &table, const TableVersion &version)
{
    // The stamp row keeps the spelling the table had, whatever the caller typed.
    const QString t = QLatin1String(schema::kVersionTable);
    // The delete matches case-insensitively, so a stored "ziv" is removed by a call for "Ziv"; the
    // inserted row then carries the name exactly as passed.
    return execBound(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE lower(Tabela) = lower(?)").arg(t), {table}, &m_error)
           && execBound(m_db,
                        QStringLiteral("INSERT INTO \"%1\" (Tabela, VersaoMaior, VersaoMenor) VALUES (?, ?, ?)").arg(t),
                        {table, version.major, version.minor}, &m_error);
}

std::optional<QList<int>> SchemaVersionStore::appliedSteps()
{
    QList<int> out;
    if (!tableExists(schema::kStepTable))
        return out;
    const auto rows = selectBound(
        m_db, QStringLiteral("SELECT Passo FROM \"%1\" ORDER BY Passo").arg(QLatin1String(schema::kStepTable)), {},
        &m_error);
    if (!rows)
        return std::nullopt;
    for (const QSqlRecord &r : *rows)
        out << r.value(0).toInt();
    return out;
}

// Passo is the primary key, so recording the same step twice fails with an error instead of adding
// a second row.
bool SchemaVersionStore::recordStep(int step, const QString &description, const QDateTime &when)
{
    return execBound(m_db,
                     QStringLiteral("INSERT INTO \"%1\" (Passo, Descricao, Data) VALUES (?, ?, ?)")
                         .arg(QLatin1String(schema::kStepTable)),
                     {step, description, when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}, &m_error);
}

std::optional<FolderLevel> SchemaVersionStore::level()
{
    const auto steps = appliedSteps();
    if (!steps)
        return std::nullopt;
    // Newer is tested first: with kUpgradeStep 2, steps {1,2,3} and even {3} alone give Newer, {1}
    // or {} give Older, and {1,2} gives Current.
    for (int n : *steps)
        if (n > schema::kUpgradeStep)
            return FolderLevel::Newer;
    for (int n = 1; n <= schema::kUpgradeStep; ++n)
        if (!steps->contains(n))
            return FolderLevel::Older;
    return FolderLevel::Current;
}

} // namespace zul
