/*
 * Builds the validation selection dialog on the shared tick-list dialog. A loader closure reads
 * the candidate declarations for the base dialog's search, and the action button runs the
 * validation window over the ticked keys. When that window closes, the list is read again. A
 * request from the run window to leave the program is passed on as this dialog's own result.
 */
#include "declaration/ui/sel_validaziv.h"

#include "declaration/ui/validarziv.h"
#include "declaration/validation/validacaorun.h"
#include "runtime/dialogs.h"
#include "runtime/ui/windowgeometry.h"

namespace zul {

namespace {

// The closure keeps its own copy of the connection handle, so it can be called on every reload
// after the constructor has returned.
ZivTickList::Loader candidates(const QSqlDatabase &db)
{
    return [db](const QString &prefix, bool byInscricao, QList<ZivTickRow> *rows, QString *error) {
        // The rows are cleared first, so a failed read leaves the list empty rather than holding
        // stale rows.
        rows->clear();
        QString why;
        const QList<ValidationCandidate> found = validationCandidates(db, prefix, byInscricao, &why);
        // Failure is signalled only by a non-empty reason. An empty result with no reason is a
        // valid, empty list.
        if (!why.isEmpty()) {
            // The caller may pass no error slot; the reason is then dropped, but false is still
            // returned.
            if (error)
                *error = why;
            return false;
        }
        for (const ValidationCandidate &c : found)
            rows->append({c.key, c.nome, c.tipoDescricao});
        return true;
    };
}

} // namespace

TSel_ValidaZIV::TSel_ValidaZIV(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                               const QString &dirArquivos, bool entryScreenOpen, QWidget *parent)
    : ZivSelectionDialog(QStringLiteral("Seleção de ZIVs para Validação"),
                         QStringLiteral("Selecione uma ou mais ZIVs para validação."), candidates(db), dialogs,
                         QStringLiteral("&Validar ZIV"), [this] { validar(); }, parent)
    , m_db(db)
    , m_dirDados(dirDados)
    , m_dirArquivos(dirArquivos)
    , m_entryScreenOpen(entryScreenOpen)
{
    KeepGeometry(this, QStringLiteral("TSel_ValidaZIV"));
    // The base dialog was given the loader but is filled only here, after the geometry has been
    // restored.
    list()->reload();
}

void TSel_ValidaZIV::validar()
{
    const QList<DeclarationKey> keys = list()->tickedKeys();
    if (keys.isEmpty()) {
        m_dialogs.MsgErroBD(1101);
        return;
    }
    int result = 0;
    {
        // The window lives in its own block, so it is destroyed before the list is read again.
        TValidarZIV window(m_db, m_dialogs, m_dirDados, m_dirArquivos, keys, m_entryScreenOpen, this);
        result = window.exec();
    }
    // The validated declarations leave the list; what is left is read anew.
    list()->reload();
    // Only this result closes the selection screen as well, with its own exit code, so the caller
    // sees the request to leave. Any other result keeps the screen open on the refreshed list.
    if (result == TValidarZIV::kSairDoSistema)
        done(kSairDoSistema);
}

} // namespace zul
