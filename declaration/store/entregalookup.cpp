/*
 * Wraps the queue store TDMEntrega for one declaration: each call builds a fresh store on the
 * shared connection, finds the row by registration, reference and type text, and keeps the store's
 * error text for errorString().
 */
#include "declaration/store/entregalookup.h"

#include "queue/entregastore.h"

namespace zul {

EntregaLookup::EntregaLookup(const QSqlDatabase &db)
    : m_db(db)
{
}

QueueState EntregaLookup::state(const DeclarationKey &key)
{
    TDMEntrega queue(m_db);
    const std::optional<EntregaRow> row = queue.localizarDeclaracao(key.inscricao, key.referencia(), key.tipoText());
    m_error = queue.errorString();
    if (!row)
        return {};
    return {true, row->Data_Copia.isValid(), row->Data_Entrega.isValid()};
}

bool EntregaLookup::remove(const DeclarationKey &key)
{
    TDMEntrega queue(m_db);
    const std::optional<EntregaRow> row = queue.localizarDeclaracao(key.inscricao, key.referencia(), key.tipoText());
    if (row && !queue.excluir(*row)) {
        m_error = queue.errorString();
        return false;
    }
    // No row and no error counts as removed; a lookup that failed returns false with its text.
    m_error = queue.errorString();
    return m_error.isEmpty();
}

} // namespace zul
