/*
 * Merges one archive table into its live counterpart by the live table's row key. Archive rows
 * whose key matches live rows update all of those rows, and the others are inserted. mergeTable
 * reads the key and the shared columns, then loads every live key once into a hash of rowids. It
 * then streams the archive rows through one prepared UPDATE and one prepared INSERT. m_key keeps
 * the key used, for keyColumns().
 */
#include "shell/backup/restorestore.h"

#include "registers/database.h"
#include "registers/datafolder.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zul {

namespace {

// Quotes an SQL identifier by doubling each double quote and wrapping the name in double quotes:
// a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

RestoreStore::RestoreStore(const QSqlDatabase &archive, const QSqlDatabase &live)
    : m_archive(archive)
    , m_live(live)
{
}

RestoreStore::Merge RestoreStore::mergeTable(const QString &table, const QString &liveTable, qint64 *rows)
{
    *rows = 0;
    m_error.clear();
    // A failure to read the key is Failed; an empty key means the live table has none.
    const auto key = DataFolder::rowKey(m_live, liveTable, &m_error);
    if (!key)
        return Merge::Failed;
    m_key = *key;
    // An empty table of the archive gives nothing to any table, keyed or not.
    {
        QSqlQuery any(m_archive);
        if (!any.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(table)))) {
            m_error = any.lastError().text();
            return Merge::Failed;
        }
        // An empty archive table is Merged with zero rows before the key is judged, so it never
        // yields NoKey.
        if (!any.next())
            return Merge::Merged;
    }
    // The delivery queue keeps no key of its own, but a queue row stands for one generated file:
    // the declaration export writes it by its file name, and it comes back the same way.
    if (m_key.isEmpty() && liveTable.compare(QLatin1String("Entrega"), Qt::CaseInsensitive) == 0)
        m_key = QStringList{QStringLiteral("Arquivo")};
    if (m_key.isEmpty())
        return Merge::NoKey;
    const auto liveCols = DataFolder::columns(m_live, liveTable, &m_error);
    const auto archiveCols = DataFolder::columns(m_archive, table, &m_error);
    if (!liveCols || !archiveCols)
        return Merge::Failed;

    // The columns both tables have, named as each one stores them.
    QStringList liveNames, archiveNames;
    // Pairs the columns by name without letter case, in live column order, keeping each side's own
    // spelling. Columns that only one side has are left out.
    for (const StoredColumn &l : *liveCols)
        for (const StoredColumn &a : *archiveCols)
            if (l.name.compare(a.name, Qt::CaseInsensitive) == 0) {
                liveNames << l.name;
                archiveNames << a.name;
                break;
            }
    QList<int> keyAt;
    for (const QString &k : m_key) {
        int at = -1;
        // Each key column must be a shared column. keyAt holds its position there, which is also
        // its position in each archive row read below.
        for (int i = 0; i < liveNames.size() && at < 0; ++i)
            if (liveNames[i].compare(k, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            return Merge::KeyNotInArchive;
        keyAt << at;
    }

    QStringList selected, inserted, assignments, placeholders, keyCols;
    for (const QString &a : archiveNames)
        selected << quoted(a);
    for (const QString &l : liveNames) {
        inserted << quoted(l);
        assignments << quoted(l) + QStringLiteral(" = ?");
        placeholders << QStringLiteral("?");
    }
    for (const QString &k : m_key)
        keyCols << quoted(k);

    // The live rows by key, read once: the queue's file name has no index, and a lookup per
    // archive row would read the whole table each time.
    auto keyText = [](const QList<QVariant> &values) {
        // Joins a key's values with the 0x1f separator into one hash key; a null is written as the
        // 0x01 character, so it is told apart from text values.
        QStringList parts;
        for (const QVariant &v : values)
            parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
        return parts.join(QChar(0x1f));
    };
    // Each key maps to every live rowid that holds it, since the key need not be unique.
    QHash<QString, QList<qint64>> liveRows;
    {
        QSqlQuery keys(m_live);
        keys.setForwardOnly(true);
        if (!keys.exec(QStringLiteral("SELECT rowid, %1 FROM %2").arg(keyCols.join(QStringLiteral(", ")), quoted(liveTable)))) {
            m_error = keys.lastError().text();
            return Merge::Failed;
        }
        while (keys.next()) {
            QList<QVariant> values;
            for (int i = 0; i < m_key.size(); ++i)
                values << keys.value(i + 1);
            liveRows[keyText(values)] << keys.value(0).toLongLong();
        }
        if (keys.lastError().isValid()) {
            m_error = keys.lastError().text();
            return Merge::Failed;
        }
    }

    QSqlQuery read(m_archive);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), quoted(table)))) {
        m_error = read.lastError().text();
        return Merge::Failed;
    }
    QSqlQuery update(m_live);
    QSqlQuery insert(m_live);
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(quoted(liveTable), assignments.join(QStringLiteral(", "))))
        || !insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(liveTable), inserted.join(QStringLiteral(", ")),
                                    placeholders.join(QStringLiteral(", "))))) {
        m_error = update.lastError().isValid() ? update.lastError().text() : insert.lastError().text();
        return Merge::Failed;
    }
    while (read.next()) {
        const QSqlRecord row = read.record();
        QList<QVariant> keyValues;
        for (int at : keyAt)
            keyValues << row.value(at);
        const QString key = keyText(keyValues);
        const auto found = liveRows.constFind(key);
        if (found != liveRows.cend()) {
            // A matched key updates every live row that has it, binding the shared columns in pair
            // order and then the rowid.
            for (qint64 rowid : *found) {
                for (int i = 0; i < row.count(); ++i)
                    update.addBindValue(row.value(i));
                update.addBindValue(rowid);
                if (!update.exec()) {
                    m_error = update.lastError().text();
                    return Merge::Failed;
                }
            }
        } else {
            for (int i = 0; i < row.count(); ++i)
                insert.addBindValue(row.value(i));
            if (!insert.exec()) {
                m_error = insert.lastError().text();
                return Merge::Failed;
            }
            // The new rowid joins the hash, so a later archive row with the same key updates this
            // row instead of inserting again.
            liveRows[key] << insert.lastInsertId().toLongLong();
        }
        // Counts archive rows handled, whether updated or inserted, not the live rows they
        // touched.
        ++*rows;
    }
    // A read error ends the loop early; checking here turns it into Failed instead of a short
    // Merged.
    if (read.lastError().isValid()) {
        m_error = read.lastError().text();
        return Merge::Failed;
    }
    return Merge::Merged;
}

} // namespace zul
