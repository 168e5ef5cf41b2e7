#pragma once
// The generation run: turns validated declarations (status "N") into what the taxpayer hands to
// the authority. Per declaration, in order: the delivery file, status "G" with the generation
// time and version, the receipt beside the file, the check that both files are there, and the
// row in the delivery queue. A step that fails leaves the declaration as it was: status "N",
// no queue row, and the folder's files of that name as they were before.
//
// The run shows nothing itself: the catalogue messages it would show (504 for a declaration
// that could not be generated, 485 at the end) come back in the result with the reason of
// every failure, for the screen or the command line to show.

#include "declaration/file/zivfilewriter.h"
#include "declaration/store/declarationkey.h"
#include "queue/entregastore.h"
#include "runtime/money.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace zul {

class Clock;
class MessageCatalogue;

struct GenerationProgress {
    enum class Step { Inicio, Arquivo, Situacao, Protocolo, Fila };
    int index = 0; // declarations done before this one
    int count = 0;
    DeclarationKey key;
    Step step = Step::Inicio;
    QString text; // what the status bar shows
};

struct GenerationItem {
    DeclarationKey key;
    QString nome;
    QString fileName;    // "G1234561.C08"
    QString receiptName; // "P1234561.C08"
    QString checksum;
    QDateTime generatedAt;
    bool generated = false; // files written, status "G", queued
    TDMEntrega::Inclusao inclusao = TDMEntrega::Inclusao::Falhou;
    QString status;  // the declaration's status as the run last saw it ("" when it does not exist)
    QString failure; // why it was not generated
    // The failure lies in the declaration's own data (the file or receipt cannot be made from
    // it), as opposed to the folder, the database or another program.
    bool declarationFault = false;
};

struct GenerationMessage {
    int number = 0; // 0: not from the catalogue, `text` is the whole message
    QString text;   // composed "N - text"
    bool error = false;
};

struct GenerationResult {
    QList<GenerationItem> items;     // the declarations the run reached, in run order (unless not kept)
    int reached = 0;                 // declarations the run reached
    int generated = 0;               // of which generated
    QList<DeclarationKey> skipped;   // not reached: the run stopped or was cancelled before them
    QList<GenerationMessage> messages;
    QStringList cleared; // files of interrupted runs removed before this one started
    QString runError;    // why the run did not start at all (another generation holds the folder)
    bool stopped = false;   // a failure ended the run early
    bool cancelled = false; // the user stopped the run between two declarations
    int generatedCount() const;
    bool allGenerated() const; // every declaration asked for was generated
};

class GenerationRun
{
public:
    // `clock` gives each declaration's generation time and the queueing time; the system clock
    // when null.
    GenerationRun(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock *clock = nullptr);

    // The folder the files are written to; DirArquivos unless set.
    void setFolder(const QString &folder) { m_folder = folder; }
    // The version text written into the files, the declaration and the queue ("2.1.1.0").
    void setVersion(const QString &version) { m_version = version; }
    // Whether the first declaration that cannot be generated ends the run (the selection
    // screen) or the run goes on with the next one (batch work). On by default.
    void setStopOnFailure(bool stop) { m_stopOnFailure = stop; }
    // The lock file that keeps generation to one run per data folder (dados/geracao.lock); with
    // none set, the run takes no lock and clears no leftovers.
    void setLockFile(const QString &path) { m_lockFile = path; }
    static QString lockFileOf(const QString &dirDados) { return dirDados + QStringLiteral("geracao.lock"); }
    // Checked between declarations; when set the run ends there.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // Called at the start of each declaration and of each of its steps.
    std::function<void(const GenerationProgress &)> onProgress;
    // Called once per declaration reached, generated or not, as soon as it is done.
    std::function<void(const GenerationItem &)> onItem;
    // Whether the result lists every declaration reached (the screen shows them); a batch over
    // thousands turns it off and takes each one from onItem, so memory stays flat.
    void setKeepItems(bool keep) { m_keepItems = keep; }

    GenerationResult run(const QList<DeclarationKey> &keys);

private:
    bool generate(GenerationItem &item, int index, int count);
    void clearInterruptedFiles(const QString &folder, QStringList *cleared);
    void progress(int index, int count, const DeclarationKey &key, GenerationProgress::Step step);

    QSqlDatabase m_db;
    const MessageCatalogue &m_catalogue;
    const Clock *m_clock;
    QString m_folder;
    QString m_version;
    // One writer for the run, so its statements are prepared once.
    std::unique_ptr<ZivFileWriter> m_writer;
    QString m_lockFile;
    bool m_stopOnFailure = true;
    bool m_keepItems = true;
    const std::atomic<bool> *m_cancel = nullptr;
};

// The declarations that can be generated (status "N") with the taxpayer's name and the type's
// description, in key order. A declaration whose taxpayer or type is missing is listed too,
// with those texts empty, so that its failure is seen rather than the declaration skipped.
struct GenerationCandidate {
    DeclarationKey key;
    QString nome;
    QString tipoDescricao;
};
bool generationCandidates(const QSqlDatabase &db, QList<GenerationCandidate> *out, QString *error);

} // namespace zul
