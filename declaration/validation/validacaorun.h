#pragma once
// The validation run over one or more declarations: applies the rule groups chosen by the
// taxpayer's regime, periodicity and bookkeeping, writes the report lines, and sets each
// declaration's status ("N" when nothing counted was found, "?" otherwise or in single mode).

#include "declaration/store/declarationkey.h"
#include "declaration/validation/validacao.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <atomic>
#include <functional>

namespace zul {

class Clock;
class MessageCatalogue;

struct ValidationProgress {
    int index = 0; // declarations done before this one
    int count = 0;
    QString inscricaoMascarada;
    QString section;
    int verified = 0;
    int errors = 0;
};

struct ValidationResult {
    QStringList report;
    int verified = 0;
    int withErrors = 0;
    int totalErrors = 0;
    // Per declaration, in run order: its key, findings and the status written.
    struct Item {
        DeclarationKey key;
        QList<Finding> findings;
        QString status;
        QString failure; // a database failure that kept its status from being written
    };
    QList<Item> items;
    bool failed = false; // a failure made at least one declaration keep its old status
    bool cancelled = false; // the user stopped the run between two declarations
    int notReached = 0;     // declarations left untouched by the stop
    // The run window enables "&Imprimir" and "&Gerar ZIV" from these.
    bool canPrint() const { return totalErrors != 0; }
    bool anyPassed() const { return verified != withErrors; }
};

class ValidationRun
{
public:
    ValidationRun(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock &clock);

    // Single mode (the entry screen's check): reports only; the status is set to "?" whatever
    // the outcome.
    void setSingleMode(bool single) { m_single = single; }
    // Called before each declaration and whenever the section being checked changes.
    std::function<void(const ValidationProgress &)> onProgress;
    // Called once per declaration reached, with its findings, status and any failure.
    std::function<void(const ValidationResult::Item &)> onItem;
    // Whether the result keeps the report lines and every declaration's item (the window shows
    // them); a batch turns it off and takes them from onLine and onItem, so memory stays flat.
    void setKeepResults(bool keep) { m_keep = keep; }
    // Called with every report line as it is written.
    std::function<void(const QString &)> onLine;
    // Where a group shows a message the user confirms before the run goes on (an issued invoice
    // with an unknown kind of receiver); used on the thread the run works on. None: not shown.
    Dialogs *dialogs = nullptr;
    // Checked before each declaration; when set the run ends there, the earlier declarations
    // validated and the later ones untouched.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    ValidationResult run(const QList<DeclarationKey> &keys);

    // The rule groups of one declaration in their order (the context's key must be set).
    static void validarZIV(ValidationContext &c);

    // The identification line of a declaration in the report.
    static QString identificationLine(const DeclarationKey &key, const QString &nome, const QString &tipoDescricao);
    static QString ruleLine() { return QString(91, QLatin1Char('=')); }

private:
    void write(ValidationResult &r, const QString &line);
    void addItem(ValidationResult &r, const ValidationResult::Item &item);

    QSqlDatabase m_db;
    const MessageCatalogue &m_catalogue;
    const Clock &m_clock;
    bool m_single = false;
    const std::atomic<bool> *m_cancel = nullptr;
    bool m_keep = true;
};

// The declarations the selection screen lists: neither validated nor generated, with the
// taxpayer's name and the type's description, in key order; a search text keeps those whose
// registration (byInscricao) or name begins with it.
struct ValidationCandidate {
    DeclarationKey key;
    QString nome;
    QString tipoDescricao;
    QString gerada;
};
// A failed read sets *error (when given) instead of passing for an empty list.
QList<ValidationCandidate> validationCandidates(const QSqlDatabase &db, const QString &prefix = QString(),
                                                bool byInscricao = false, QString *error = nullptr);

} // namespace zul
