#pragma once
// The life of one declaration around its entry screen: what opening it leads to (edit, read-only,
// which question) by its status and its place in the delivery queue, what deleting it asks, and
// the removal of its generated files. The decisions are pure functions of the status, the type
// and the queue; DeclarationLifecycle asks the questions through the injected Dialogs and does
// the work on the data folder.

#include "declaration/store/declarationkey.h"
#include "declaration/store/entregalookup.h"
#include "runtime/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zul {

// What opening a declaration leads to.
struct OpenDecision {
    enum class Kind {
        Edit,     // opened for editing without a word
        ReadOnly, // information `message`, then opened read-only
        Ask,      // question `message`: Yes edits, No opens read-only
    };
    Kind kind = Kind::Edit;
    int message = 0;
    // Yes first removes the queue row and the generated files.
    bool removeGeneratedOnYes = false;

    bool operator==(const OpenDecision &) const = default;
};
// `gerada` is Ziv_Gerada, `tipo` the declaration's type.
OpenDecision decideOpen(const QString &gerada, int tipo, const QueueState &queue);

// What deleting a declaration asks, and whether Yes also removes the queue row and the files
// (after the declaration itself was deleted).
struct DeleteDecision {
    int question = 0;
    bool removeGenerated = false;

    bool operator==(const DeleteDecision &) const = default;
};
DeleteDecision decideDelete(const QString &gerada, const QueueState &queue);

// The delivery and receipt files of a declaration in `dirArquivos`. The names are built only from
// a registration of nine digits, a four-digit year, a last month from 01 to 12 and a type from 1
// to 4, so that no stored value can point outside the folder; anything else is refused (*why).
bool generatedFilePaths(const DeclarationKey &key, const QString &dirArquivos, QStringList *paths,
                        QString *why = nullptr);

// What a question about `key` acts on, in words a user recognises: "ZIV de 28.100.002-0, ano
// 2004, meses 01 a 12, Normal".
QString declarationTarget(const DeclarationKey &key);

class DeclarationLifecycle
{
public:
    DeclarationLifecycle(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirArquivos);

    enum class Opening { Edit, ReadOnly, Failed };
    // Reads the status and the queue afresh, tells or asks what they call for, and for Yes to the
    // questions on a copied, retifying or queued declaration removes its queue row and files
    // before editing starts. Failed when the declaration is gone or cannot be read.
    Opening open(const DeclarationKey &key);

    enum class Deletion { Deleted, Declined, Failed };
    // Asks the status's question; Yes deletes the declaration with all its sections as one unit
    // and, only when that succeeded and the declaration was generated and queued, then its
    // queue row and its files. A failure of that last step leaves a note in errorString() but the
    // declaration stays deleted.
    Deletion remove(const DeclarationKey &key);

    // Deletes the queue row, then the delivery and receipt files if present. False (with
    // errorString()) when a step failed or the file names were refused; later steps still run.
    bool removeGeneratedFiles(const DeclarationKey &key);

    QString errorString() const { return m_error; }

private:
    // The declaration's status and its place in the queue, read afresh.
    bool readState(const DeclarationKey &key, QString *gerada, QueueState *state);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QString m_dirArquivos;
    QString m_error;
};

} // namespace zul
