#pragma once
// The statements of a restore: reading a table of the archive's database and merging its rows
// into the live table of the same name by the live table's row key. A row with the same key is
// replaced field by field; other live rows stay; live columns the archive lacks keep their values
// (or a new row's defaults); archive columns the live table lacks are ignored.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zul {

class RestoreStore
{
public:
    RestoreStore(const QSqlDatabase &archive, const QSqlDatabase &live);

    enum class Merge { Merged, NoKey, KeyNotInArchive, Failed };

    // Merges the archive's table `table` into the live table `liveTable`. *rows receives the
    // number of rows taken from the archive.
    Merge mergeTable(const QString &table, const QString &liveTable, qint64 *rows);

    // The live table's key columns after mergeTable() (for messages).
    QStringList keyColumns() const { return m_key; }
    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_archive;
    QSqlDatabase m_live;
    QStringList m_key;
    QString m_error;
};

} // namespace zul
