// The engine-specific part of the data folder class: reading and changing the structure of the
// tables of a SQLite database, and writing snapshots of single tables.

#include "registers/datafolder.h"

#include "registers/database.h"
#include "registers/schemaversion.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <algorithm>

namespace zul {

namespace {

// Numbers the connections that snapshotTable opens. Qt names connections process-wide, so each
// snapshot needs a distinct name. The atomic increment keeps names distinct even when two threads
// take a snapshot at once.
QAtomicInt s_snapshotCounter;

// Makes an identifier safe to put in SQL by doubling its quotes, e.g. my"t becomes "my""t".
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Lists the quoted column names in stored order. Both the rebuild and the snapshot put this list
// beside a SELECT list built in the same order, so the two must not be reordered separately.
QString nameList(const QList<StoredColumn> &cols)
{
    QStringList names;
    for (const StoredColumn &c : cols)
        names << quoted(c.name);
    return names.join(QStringLiteral(", "));
}

// A table as the database holds it: its stored name, its CREATE statement, those of its indexes
// and triggers in the order they were made, and its columns.
struct TableDefinition {
    QString name;
    QString create;
    QStringList dependents;
    QList<StoredColumn> columns;
};

// Resolves the requested name case-insensitively first, so later queries use the stored spelling.
// An empty name with an empty lookup error means the table is missing; an empty name with an error
// means the lookup failed. Indexes made implicitly for UNIQUE or PRIMARY KEY constraints have no
// sql and are skipped, because re-running the CREATE TABLE text remakes them.
bool readDefinition(const QSqlDatabase &db, const QString &requested, TableDefinition *out, QString *error)
{
    QString lookup;
    out->name = DataFolder::storedTableName(db, requested, &lookup);
    if (out->name.isEmpty()) {
        *error = lookup.isEmpty() ? QStringLiteral("A tabela %1 não existe.").arg(requested) : lookup;
        return false;
    }
    const auto own = selectBound(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                 {out->name}, error);
    const auto others = selectBound(db,
                                    QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                   "AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"),
                                    {out->name}, error);
    const auto cols = DataFolder::columns(db, out->name, error);
    if (!own || own->isEmpty() || !others || !cols)
        return false;
    out->create = own->first().value(0).toString();
    out->dependents.clear();
    for (const QSqlRecord &r : *others)
        out->dependents << r.value(0).toString();
    out->columns = *cols;
    return true;
}

// Decided from the CREATE text alone. Tables without a rowid cannot carry their row ids into a
// copy, so callers treat them apart.
bool hasRowId(const QString &create) { return !create.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive); }

} // namespace

// For example, "varchar(5)" gives text, while "BIGINT" and "POINT" (which contains INT) do not. An
// empty declared type also gives false.
bool StoredColumn::isText() const
{
    // The engine's own affinity rules: "INT" anywhere wins, then "CHAR", "CLOB" or "TEXT".
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return false;
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
}

// The LIKE excludes the engine's own tables such as sqlite_sequence. ESCAPE is needed because "_"
// alone is a LIKE wildcard.
std::optional<QStringList> DataFolder::tableNames(const QSqlDatabase &db, QString *error)
{
    const auto rows = selectBound(db,
                                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                                  {}, error);
    if (!rows)
        return std::nullopt;
    QStringList out;
    for (const QSqlRecord &r : *rows)
        out << r.value(0).toString();
    return out;
}

// For example, "produtos" finds a table stored as "Produtos". A missing table and a failed lookup
// both return empty; only *error tells them apart.
QString DataFolder::storedTableName(const QSqlDatabase &db, const QString &table, QString *error)
{
    const auto rows = selectBound(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table},
        error);
    return rows && !rows->isEmpty() ? rows->first().value(0).toString() : QString();
}

std::optional<QList<StoredColumn>> DataFolder::columns(const QSqlDatabase &db, const QString &table, QString *error)
{
    const auto rows = selectBound(
        db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
        {table}, error);
    if (!rows)
        return std::nullopt;
    QList<StoredColumn> out;
    for (const QSqlRecord &r : *rows) {
        StoredColumn c;
        c.name = r.value(0).toString();
        c.declaredType = r.value(1).toString();
        c.notNull = r.value(2).toInt() != 0;
        if (!r.value(3).isNull())
            c.defaultValue = r.value(3).toString();
        c.primaryKeyPosition = r.value(4).toInt();
        out << c;
    }
    return out;
}

// No DEFAULT or NOT NULL clause is added, which is why existing rows get NULL.
bool DataFolder::addColumn(const QSqlDatabase &db, const QString &table, const QString &column, schema::ColType type,
                           QString *error)
{
    return execBound(db,
                     QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(table), quoted(column), schema::sqlType(type)),
                     {}, error);
}

// Builds the new CREATE text from the stored column list, not from the old CREATE text. Columns
// keep their types, NOT NULL and defaults, and the key is rebuilt from the pk positions; only the
// target column becomes TEXT.
bool DataFolder::convertColumnToText(const QSqlDatabase &db, const QString &tableName, const QString &column,
                                     QString *error)
{
    TableDefinition def;
    if (!readDefinition(db, tableName, &def, error))
        return false;
    const QString &table = def.name;
    if (!hasRowId(def.create)) {
        *error = QStringLiteral("A tabela %1 não pode ser reconstruída (não tem rowid).").arg(table);
        return false;
    }

    QStringList defs, selected;
    QList<std::pair<int, QString>> key;
    bool found = false;
    // The target column is matched without regard to case, as table names are.
    for (const StoredColumn &c : def.columns) {
        const bool target = c.name.compare(column, Qt::CaseInsensitive) == 0;
        found = found || target;
        QString columnDef = quoted(c.name) + QLatin1Char(' ') + (target ? QStringLiteral("TEXT") : c.declaredType);
        if (c.notNull)
            columnDef += QStringLiteral(" NOT NULL");
        if (c.defaultValue.isValid())
            columnDef += QStringLiteral(" DEFAULT ") + c.defaultValue.toString();
        defs << columnDef.trimmed();
        // Positions are sorted below, so a key stored as (2,"b"),(1,"a") becomes PRIMARY KEY ("a",
        // "b").
        if (c.primaryKeyPosition > 0)
            key.append({c.primaryKeyPosition, quoted(c.name)});
        // A whole number kept as a floating value would otherwise come out as "45.0".
        selected << (target ? QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
                                             "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE CAST(%1 AS TEXT) END")
                                  .arg(quoted(c.name))
                            : quoted(c.name));
    }
    if (!found) {
        *error = QStringLiteral("A tabela %1 não tem a coluna %2.").arg(table, column);
        return false;
    }
    if (!key.isEmpty()) {
        std::sort(key.begin(), key.end());
        QStringList names;
        for (const auto &k : key)
            names << k.second;
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(names.join(QStringLiteral(", ")));
    }

    // The new table is filled under a name of its own, then takes the old one's place; the row
    // ids go along, so every order by insertion stays as it was.
    const QString rebuilt = table + QStringLiteral("_reconstruida");
    // The temporary name must be free. Because the check ignores case, "T_RECONSTRUIDA" also
    // blocks it.
    if (!storedTableName(db, rebuilt, error).isEmpty()) {
        *error = QStringLiteral("A tabela %1 já existe.").arg(rebuilt);
        return false;
    }
    // The order matters. The copy takes the rowid along, so 45.0 becomes "45", 45.5 becomes
    // "45.5", and NULL stays NULL. Dropping the old table drops its indexes and triggers. After
    // the rename, their saved CREATE texts, which name the table, attach to the new one. Any
    // failure returns at once, and the caller's transaction undoes the finished steps.
    if (!execBound(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(rebuilt), defs.join(QStringLiteral(", "))), {},
                   error)
        || !execBound(db,
                      QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4 ORDER BY rowid")
                          .arg(quoted(rebuilt), nameList(def.columns), selected.join(QStringLiteral(", ")), quoted(table)),
                      {}, error)
        || !execBound(db, QStringLiteral("DROP TABLE %1").arg(quoted(table)), {}, error)
        || !execBound(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(rebuilt), quoted(table)), {}, error))
        return false;
    for (const QString &sql : def.dependents)
        if (!execBound(db, sql, {}, error))
            return false;
    return true;
}

// Builds the structure in a fresh file through a connection of its own, so the unqualified CREATE
// texts land there. It then attaches that file to the source connection and copies the rows
// across. ATTACH cannot run inside a transaction, hence the rule in the declaration.
bool DataFolder::snapshotTable(const QSqlDatabase &db, const QString &tableName, const QString &file, QString *error)
{
    TableDefinition def;
    if (!readDefinition(db, tableName, &def, error))
        return false;
    const QString &table = def.name;

    // The copy is built beside its final name and replaces the previous copy only when complete.
    const QString partial = file + QStringLiteral(".parcial");
    QFile::remove(partial);
    const QString connection = QStringLiteral("snapshot-%1").arg(s_snapshotCounter.fetchAndAddRelaxed(1));
    bool made = false;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        copy.setDatabaseName(partial);
        if (!copy.open()) {
            *error = copy.lastError().text();
        } else {
            // The structure of a file that is not yet the copy needs no wait for the disk; the rows
            // below are written with the engine's usual care.
            made = execBound(copy, QStringLiteral("PRAGMA synchronous=OFF"), {}, error)
                   && execBound(copy, QStringLiteral("BEGIN"), {}, error) && execBound(copy, def.create, {}, error);
            for (int i = 0; made && i < def.dependents.size(); ++i)
                made = execBound(copy, def.dependents[i], {}, error);
            // Makes the version-stamp tables in the copy, so the stamp row can be inserted into it
            // below.
            SchemaVersionStore stamps(copy);
            if (made && !stamps.createTables()) {
                *error = stamps.errorString();
                made = false;
            }
            // A failure after BEGIN issues no rollback; the partial file is deleted instead.
            made = made && execBound(copy, QStringLiteral("COMMIT"), {}, error);
            copy.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!made) {
        QFile::remove(partial);
        return false;
    }

    if (!execBound(db, QStringLiteral("ATTACH DATABASE ? AS copia"), {partial}, error)) {
        QFile::remove(partial);
        return false;
    }
    const QString names = nameList(def.columns);
    const bool rowId = hasRowId(def.create);
    // For a rowid table this reads, e.g., INSERT INTO copia."T" (rowid, "a") SELECT rowid, "a"
    // FROM main."T" ORDER BY rowid. Tables without a rowid get neither the rowid nor the ORDER BY.
    bool copied = execBound(db,
                            QStringLiteral("INSERT INTO copia.%1 (%2%3) SELECT %2%3 FROM main.%1%4")
                                .arg(quoted(table), rowId ? QStringLiteral("rowid, ") : QString(), names,
                                     rowId ? QStringLiteral(" ORDER BY rowid") : QString()),
                            {}, error);
    QString ignored;
    // The stamp is copied only when the source has a version table; a failed lookup counts as
    // none. lower() also finds stamps recorded in another case.
    if (copied && !storedTableName(db, QLatin1String(schema::kVersionTable), &ignored).isEmpty()) {
        const QString stamps = quoted(QLatin1String(schema::kVersionTable));
        copied = execBound(db,
                           QStringLiteral("INSERT INTO copia.%1 (Tabela, VersaoMaior, VersaoMenor) SELECT Tabela, "
                                          "VersaoMaior, VersaoMenor FROM main.%1 WHERE lower(Tabela) = lower(?)")
                               .arg(stamps),
                           {table}, error);
    }
    // The detach is tried even after a failed copy, so the source connection is not left with
    // copia attached. Its error is kept only when there is no earlier one.
    QString detachError;
    const bool detached = execBound(db, QStringLiteral("DETACH DATABASE copia"), {}, &detachError);
    if (copied && !detached)
        *error = detachError;
    if (!copied || !detached) {
        QFile::remove(partial);
        return false;
    }
    // The old copy is removed first because QFile::rename does not overwrite an existing file.
    if (QFile::exists(file) && !QFile::remove(file)) {
        *error = QStringLiteral("Não foi possível substituir a cópia %1.").arg(file);
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, file)) {
        *error = QStringLiteral("Não foi possível gravar a cópia %1.").arg(file);
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace zul
