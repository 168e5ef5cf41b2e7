// The engine-specific part of backups, verify and repair: whole-database copies, row keys, the
// engine's own integrity check and the rebuild of a damaged database from the rows still readable.

#include "registers/datafolder.h"

#include "registers/database.h"

#include <QFile>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace zul {

namespace {

QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString quotedText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// How many ids past the last readable row the salvage probes when the end of the table cannot be
// read either: enough for any page of rows, bounded so a wrecked table does not run for ever.
constexpr qint64 kProbeBeyond = 100000;

} // namespace

bool DataFolder::snapshotDatabase(const QSqlDatabase &db, const QString &file, QString *error)
{
    if (QFile::exists(file)) {
        *error = QStringLiteral("O arquivo %1 já existe.").arg(file);
        return false;
    }
    // The engine writes the copy from one read transaction: a consistent picture of every table,
    // whatever other programs write meanwhile.
    if (!execBound(db, QStringLiteral("VACUUM INTO ?"), {file}, error)) {
        QFile::remove(file);
        return false;
    }
    return true;
}

std::optional<QStringList> DataFolder::rowKey(const QSqlDatabase &db, const QString &table, QString *error)
{
    const auto cols = columns(db, table, error);
    if (!cols)
        return std::nullopt;
    QList<std::pair<int, QString>> pk;
    for (const StoredColumn &c : *cols)
        if (c.primaryKeyPosition > 0)
            pk.append({c.primaryKeyPosition, c.name});
    std::sort(pk.begin(), pk.end());
    QStringList out;
    for (const auto &p : pk)
        out << p.second;
    if (!out.isEmpty())
        return out;

    // No declared key: the first unique index made for the table stands for it.
    const auto indexes = selectBound(db,
                                     QStringLiteral("SELECT m.name FROM sqlite_master m JOIN pragma_index_list(?) l "
                                                    "ON l.name = m.name WHERE m.type = 'index' AND l.\"unique\" = 1 "
                                                    "ORDER BY m.rowid LIMIT 1"),
                                     {table}, error);
    if (!indexes)
        return std::nullopt;
    if (indexes->isEmpty())
        return out;
    const auto keyCols = selectBound(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                     {indexes->first().value(0).toString()}, error);
    if (!keyCols)
        return std::nullopt;
    for (const QSqlRecord &r : *keyCols)
        out << r.value(0).toString();
    return out;
}

std::optional<QStringList> DataFolder::checkTable(const QSqlDatabase &db, const QString &table, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(quotedText(table)))) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QStringList problems;
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    return problems;
}

bool DataFolder::reindexTable(const QSqlDatabase &db, const QString &table, QString *error)
{
    return execBound(db, QStringLiteral("REINDEX %1").arg(quotedName(table)), {}, error);
}

bool DataFolder::rebuildInto(const QSqlDatabase &db, const QString &file, const QStringList &damaged,
                             QMap<QString, qint64> *lost, QString *error)
{
    QFile::remove(file);
    const auto objects = selectBound(db,
                                     QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                    "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                    "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END, rowid"),
                                     {}, error);
    if (!objects)
        return false;
    if (!execBound(db, QStringLiteral("ATTACH DATABASE ? AS reconstrucao"), {file}, error))
        return false;

    bool ok = true;
    // The new file is filled by statements run in the old one's connection; each object's CREATE
    // text names it unqualified, so the schema to create it in is chosen by prefixing its name.
    auto createIn = [&](const QString &type, const QString &sql) {
        QString text = sql;
        const QString keyword = type == QLatin1String("table")   ? QStringLiteral("TABLE")
                                : type == QLatin1String("index") ? QStringLiteral("INDEX")
                                : type == QLatin1String("view")  ? QStringLiteral("VIEW")
                                                                 : QStringLiteral("TRIGGER");
        const int at = text.indexOf(keyword, 0, Qt::CaseInsensitive);
        if (at < 0) {
            *error = QStringLiteral("Definição não reconhecida: %1").arg(sql);
            return false;
        }
        int nameStart = at + keyword.size();
        static const QRegularExpression ifNotExists(QStringLiteral("^\\s+IF\\s+NOT\\s+EXISTS"),
                                                    QRegularExpression::CaseInsensitiveOption);
        const auto m = ifNotExists.match(text.mid(nameStart));
        if (m.hasMatch())
            nameStart += m.capturedLength();
        while (nameStart < text.size() && text.at(nameStart).isSpace())
            ++nameStart;
        text.insert(nameStart, QStringLiteral("reconstrucao."));
        return execBound(db, text, {}, error);
    };

    // The new file is a scratch file until it is put in place, so it is written without a
    // journal; a failed read of a damaged row then costs only that row's statement.
    ok = execBound(db, QStringLiteral("PRAGMA reconstrucao.journal_mode=OFF"), {}, error)
         && execBound(db, QStringLiteral("PRAGMA reconstrucao.synchronous=OFF"), {}, error);
    for (const QSqlRecord &o : *objects) {
        if (!ok)
            break;
        if (o.value(0).toString() == QLatin1String("table"))
            ok = createIn(QStringLiteral("table"), o.value(3).toString());
    }
    for (const QSqlRecord &o : *objects) {
        if (!ok || o.value(0).toString() != QLatin1String("table"))
            continue;
        const QString table = o.value(1).toString();
        const QString target = QStringLiteral("reconstrucao.") + quotedName(table);
        const QString source = QStringLiteral("main.") + quotedName(table);
        const bool rowId = !o.value(3).toString().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
        if (!damaged.contains(table, Qt::CaseInsensitive) || !rowId) {
            ok = execBound(db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source), {}, error);
            continue;
        }
        // A damaged table: the ids that can be listed, then every id up to the last one, each row
        // fetched alone, so that a bad page costs only its own rows.
        qint64 lastId = 0;
        {
            QSqlQuery ids(db);
            ids.setForwardOnly(true);
            if (ids.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(source)))
                while (ids.next())
                    lastId = qMax(lastId, ids.value(0).toLongLong());
        }
        qint64 maxId = lastId + kProbeBeyond;
        {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(source)) && q.next() && !q.value(0).isNull())
                maxId = q.value(0).toLongLong();
        }
        QSqlQuery copy(db);
        copy.prepare(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE rowid = ?").arg(target, source));
        qint64 missing = 0;
        for (qint64 id = 1; id <= maxId; ++id) {
            copy.addBindValue(id);
            if (!copy.exec())
                ++missing;
        }
        // A damaged page may answer a lookup with nothing rather than an error; the table's own
        // count (kept in the pages above it) tells how many rows it had.
        qint64 had = -1, copied = 0;
        {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(source)) && q.next())
                had = q.value(0).toLongLong();
            QSqlQuery c(db);
            if (c.exec(QStringLiteral("SELECT count(*) FROM %1").arg(target)) && c.next())
                copied = c.value(0).toLongLong();
        }
        if (lost)
            lost->insert(table, qMax(missing, had - copied));
    }
    for (const QSqlRecord &o : *objects) {
        if (!ok || o.value(0).toString() == QLatin1String("table"))
            continue;
        ok = createIn(o.value(0).toString(), o.value(3).toString());
    }
    QString detachError;
    if (!execBound(db, QStringLiteral("DETACH DATABASE reconstrucao"), {}, &detachError) && ok) {
        *error = detachError;
        ok = false;
    }
    if (ok) {
        // On disk before it takes the old file's place.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            *error = QStringLiteral("Não foi possível gravar %1 no disco.").arg(file);
    }
    if (!ok)
        QFile::remove(file);
    return ok;
}

} // namespace zul
