#pragma once
// A backup of the installation: the data folder and the generated files packed into one archive
// "BakZUL" + date + ".zip" in a chosen folder. The database goes in as a snapshot the engine
// writes from one read transaction, never as a copy of the live file. The archive is written
// under a temporary name beside its final one and takes the place of an older archive of the same
// day only when it is complete, so a failed or cancelled backup leaves the older one as it was.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/runcontrol.h"

#include <QDate>
#include <QString>

namespace zul {

class BackupRun
{
public:
    enum class Outcome {
        Written,   // the archive is in place
        Empty,     // the archive came out empty; nothing replaced
        InUse,     // another program holds the data folder
        Exists,    // an archive of that name is there and replacing it was not allowed
        Cancelled, // stopped by the user; nothing replaced
        Failed,    // see errorString(); nothing replaced
    };

    // "BakZUL20240305.zip".
    static QString archiveName(const QDate &day);
    // The archive's full name in `folder`, with one "/" between them.
    static QString archivePath(const QString &folder, const QDate &day);
    // The catalogue message that reports an outcome (9, 8, 523, 462, 10, 11).
    static int message(Outcome outcome);
    // The name of the optional file of patterns left out of the archive.
    static constexpr const char *kConfigName = "Backup.Conf";

    // Packs into `folder` (created when missing). `replace` allows an archive of the same name to
    // be replaced.
    Outcome run(const DataSafetyFolders &folders, const QString &folder, const QDate &day, bool replace,
                const RunControl &control);

    QString archiveFile() const { return m_archive; }
    QString errorString() const { return m_error; }

private:
    QString m_archive;
    QString m_error;
};

// The file "Backup.Conf" of the data folder in whatever letter case it was written; empty when
// there is none.
QString backupConfigFile(const QString &dirDados);

} // namespace zul
