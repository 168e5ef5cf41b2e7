#pragma once
// The declaration export: the chosen taxpayers' declarations with everything that belongs to them
// (section rows, the taxpayer, accountant and representative rows, the delivery and receipt files
// of generated declarations and their queue rows) written into one archive that the restore of
// another installation reads back. The rows go into a new database made from the table structure;
// the archive is written under a temporary name and replaces an older one only once complete.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/runcontrol.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zul {

struct ExportRequest {
    QStringList taxpayers; // registrations, in the order they were ticked
    QString folder;        // where the archive goes
    QString name;          // the archive's name as typed (".zip" is added when missing)
    bool replace = false;  // an archive of that name may be replaced
};

class ExportRun
{
public:
    enum class Outcome {
        Written,       // the archive is in place
        Empty,         // the archive came out empty
        NothingTicked, // no taxpayer chosen
        NoName,        // the name is blank
        BadName,       // the name would put the archive outside the chosen folder
        Exists,        // an archive of that name is there and replacing it was not allowed
        Cancelled,     // stopped by the user while packing
        Failed,        // preparing, copying or packing failed; see errorString()
    };

    // The catalogue messages that report an outcome, in the order they are shown; BadName has a
    // text of its own (errorString()).
    static QList<int> messages(Outcome outcome, bool packing);
    // The archive's file name for a typed name: trimmed, ".zip" added when missing; empty when
    // the name is blank or would leave the folder ("/", "\", "..").
    static QString archiveFileName(const QString &typed, QString *why);

    Outcome run(const DataSafetyFolders &folders, const ExportRequest &request, const RunControl &control);

    QString archiveFile() const { return m_archive; }
    QString errorString() const { return m_error; }
    // True when the failure happened while the archive was written (messages 10/11 before 1271).
    bool failedWhilePacking() const { return m_packing; }
    int declarations() const { return m_declarations; }
    int files() const { return m_files; }
    int queueRows() const { return m_queueRows; }

private:
    QString m_archive;
    QString m_error;
    bool m_packing = false;
    int m_declarations = 0;
    int m_files = 0;
    int m_queueRows = 0;
};

} // namespace zul
