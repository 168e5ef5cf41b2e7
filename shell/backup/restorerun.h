#pragma once
// The restore of a backup (or of a declaration export) into the live installation.
//
// The whole run holds the data folder exclusively. The archive is checked entry by entry and
// extracted into a staging folder of its own under the backup folder; its tables are compared
// with the live ones ((major, minor) of each table's stamp: a live table older than the archive's
// stops the run before anything is written); a snapshot of the live database is written to the
// backup folder; then every table both databases hold is merged by the live table's row key, and
// the archive's files that the files folder does not hold yet are copied, all as one unit: a
// failure anywhere leaves the live rows and files as they were. The staging folder is removed at
// the end, whatever happened.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/runcontrol.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zul {

class RestoreRun
{
public:
    enum class Outcome {
        Restored,  // merged and copied
        InUse,     // another program holds the data folder; nothing done
        Newer,     // a table of the archive is newer than the live one; nothing written
        Cancelled, // stopped by the user; nothing written
        Failed,    // see errorString(); nothing written
    };

    // Something the user is told about one table without stopping the restore.
    struct Note {
        int message = -1; // catalogue number (1312), -1 for a text of its own
        QString table;
        QString text;
    };

    // The catalogue messages that report an outcome, in the order they are shown.
    static QList<int> messages(Outcome outcome);

    Outcome run(const DataSafetyFolders &folders, const QString &archive, const RunControl &control);

    QString errorString() const { return m_error; }
    QList<Note> notes() const { return m_notes; }
    // The copy of the live database written before the merge.
    QString safetyCopy() const { return m_safetyCopy; }
    QStringList tablesMerged() const { return m_tables; }
    qint64 rowsMerged() const { return m_rows; }
    int filesCopied() const { return m_filesCopied; }
    int filesKept() const { return m_filesKept; }

private:
    Outcome fail(const QString &error);

    QString m_error;
    QList<Note> m_notes;
    QString m_safetyCopy;
    QStringList m_tables;
    qint64 m_rows = 0;
    int m_filesCopied = 0;
    int m_filesKept = 0;
};

} // namespace zul
