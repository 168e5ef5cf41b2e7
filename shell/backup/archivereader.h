#pragma once
// Reads a data archive back into a staging folder. Every entry name is checked before anything
// is written (see archiveentryname.h); links are refused; each file is created new, so two
// entries that name the same file, or a name that would reach outside the folder, stop the run.

#include "shell/backup/archiveentryname.h"
#include "shell/backup/runcontrol.h"

#include <QList>
#include <QString>
#include <optional>

namespace zul {

struct ArchiveEntryInfo {
    ArchiveEntryName name;
    qint64 size = 0;
};

// The entries of `zipFile` in their plain form; nullopt when the archive cannot be read or holds
// one entry that is not acceptable.
std::optional<QList<ArchiveEntryInfo>> readArchiveEntries(const QString &zipFile, QString *error);

// Extracts every entry into `staging` (an existing, empty folder): "Dados/..." into
// staging/Dados, "Arquivos/..." into staging/Arquivos.
StepResult extractArchive(const QString &zipFile, const QString &staging, const RunControl &control, QString *error);

} // namespace zul
