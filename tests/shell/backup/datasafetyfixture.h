#pragma once
// Helpers of the backup, restore and repair tests: the folders of a test installation, archives
// written entry by entry, and table contents to compare.

#include "shell/backup/datasafetyfolders.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zultest {

// The folders of an installation rooted at `root` (ending in "/").
inline zul::DataSafetyFolders foldersAt(const QString &root)
{
    return {root, root + QStringLiteral("dados/"), root + QStringLiteral("arquivos/"), root + QStringLiteral("backup/"),
            root + QStringLiteral("temp/")};
}

struct CraftedEntry {
    QString name;
    QByteArray content;
    bool link = false;
};

// Writes a zip archive holding exactly these entries, names as given.
bool writeCraftedArchive(const QString &file, const QList<CraftedEntry> &entries);

// Every row of a table as text lines ("a|b|c"), sorted: equal lists mean equal contents.
QStringList tableDump(const QSqlDatabase &db, const QString &table);

// The names of the entries of a zip archive, in archive order.
QStringList archiveEntryNames(const QString &file);

} // namespace zultest

Q_DECLARE_METATYPE(zultest::CraftedEntry)
