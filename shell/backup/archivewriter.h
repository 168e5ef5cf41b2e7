#pragma once
// Writes a data archive: a standard zip file, every entry deflated at the highest level, names
// with "/". Progress follows the bytes read; a cancel is honoured between entries.

#include "shell/backup/runcontrol.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zul {

struct ArchiveSource {
    QString entry; // "Dados/zul.db"
    QString file;  // the file on disk
};

// The files under `folder`, recursively, as entries `prefix` + "/" + their relative path, in name
// order. Files whose relative path or name matches one of `excluded` (wildcards, any letter case)
// are left out, as are files `skip` accepts. Anything in the folder that is not a readable
// regular file (a broken link, a device) is an error: a backup must not silently miss a file.
bool collectArchiveSources(const QString &folder, const QString &prefix, const QStringList &excluded,
                           const std::function<bool(const QString &relative)> &skip, QList<ArchiveSource> *out,
                           QString *error);

// Writes `sources` into `zipFile` (created or truncated). On anything but Done the file is
// incomplete and the caller removes it.
StepResult writeArchive(const QString &zipFile, const QList<ArchiveSource> &sources, const RunControl &control,
                        QString *error);

} // namespace zul
