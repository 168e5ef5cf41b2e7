#pragma once
// The import run: reads delivery files and the accounting systems' text files and stores what
// they hold, with the log lines the screens show and zulctl prints.
//
// Each declaration is stored whole or not at all: its header, every row of its sections and the
// taxpayer, accountant and representative a delivery file brings go into the store in one
// transaction, which a refusal, a line that cannot be read or a cancel rolls back. A declaration
// is its header line ("00") and the lines after it up to the next header; a delivery file holds
// one. A taxpayer file stores line by line, so a stop keeps the taxpayers before it.

#include "declaration/import/importrecords.h"
#include "declaration/import/importstop.h"
#include "declaration/store/declarationkey.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace zul {

class Clock;

struct ImportProgress {
    int fileIndex = 0; // files done before this one
    int fileCount = 0;
    QString fileName;
    int lineIndex = 0; // lines read of this file
    int lineCount = 0;
};

struct ImportFileResult {
    QString path;
    ImportKind kind = ImportKind::Unknown;
    bool ok = false;        // every line read and everything stored
    bool cancelled = false; // stopped by the user; the declaration being read was dropped
    QStringList log;
    std::optional<ImportStop> stop;
    QList<DeclarationKey> declarations; // headers stored, in file order
    int taxpayers = 0;                  // taxpayers stored from a taxpayer file
};

class ImportRun
{
public:
    // `clock` gives the current year of the header checks; the system clock when null.
    explicit ImportRun(const QSqlDatabase &db, const Clock *clock = nullptr);

    // Checked before every line; when set the run drops the declaration being read and ends.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // Whether a file that stops ends the run (the screens) or the next file is imported (batch
    // work). On by default.
    void setStopOnFailure(bool stop) { m_stopOnFailure = stop; }
    // Every log line as it is made, and the progress between lines.
    std::function<void(const QString &path, const QString &line)> onLog;
    std::function<void(const ImportProgress &)> onProgress;

    // One file; `kind` Unknown recognises it by its content.
    ImportFileResult importFile(const QString &path, ImportKind kind = ImportKind::Unknown);
    // Several files in order. Files not reached (after a cancel or a stop) are not in the list.
    QList<ImportFileResult> run(const QStringList &paths, ImportKind kind = ImportKind::Unknown);

private:
    ImportFileResult importOne(const QString &path, ImportKind kind, int index, int count);
    void log(ImportFileResult &r, const QString &line);
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    QSqlDatabase m_db;
    const Clock *m_clock;
    const std::atomic<bool> *m_cancel = nullptr;
    bool m_stopOnFailure = true;
};

inline constexpr const char *kInicioImportacao = "Iniciando processo de importação !";
inline constexpr const char *kFimImportacao = "Término do processo de importação !";

} // namespace zul
