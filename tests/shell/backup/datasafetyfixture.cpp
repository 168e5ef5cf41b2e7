/*
 * Builds zip archives entry by entry with QuaZip, lists the entry names of an existing archive,
 * and turns every row of a SQL table into a sorted text line so that tests can compare contents.
 * writeCraftedArchive stops at the first entry it cannot open and returns false. tableDump and
 * archiveEntryNames never fail outright: they return whatever they gathered, which is an empty
 * list when the query or the open fails.
 */
#include "datasafetyfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace zultest {

bool writeCraftedArchive(const QString &file, const QList<CraftedEntry> &entries)
{
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const CraftedEntry &e : entries) {
        QuaZipNewInfo info(e.name);
        if (e.link)
            info.externalAttr = quint32(0120777) << 16; // a symbolic link, as Unix zip tools store it
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return false;
        out.write(e.content);
        out.close();
    }
    zip.close();
    // Errors that only show up while the central directory is written come out here; 0 means none.
    return zip.getZipError() == 0;
}

QStringList tableDump(const QSqlDatabase &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    // A table name cannot be a bound value, so it is quoted into the text. If exec fails, next()
    // returns false and the dump is empty.
    q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    while (q.next()) {
        QStringList fields;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            fields << (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
        out << fields.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the order SELECT happens to return rows in.
    out.sort();
    return out;
}

QStringList archiveEntryNames(const QString &file)
{
    QuaZip zip(file);
    QStringList out;
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile())
        out << zip.getCurrentFileName();
    return out;
}

} // namespace zultest
