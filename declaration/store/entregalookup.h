#pragma once
// What the declaration list needs from the delivery queue "Entrega": where a declaration stands
// in it, and removing its row. The queue's own store (TDMEntrega) finds the row by registration,
// reference and type without regard to case; every call reads afresh, so a row the shell wrote a
// moment ago is seen.

#include "declaration/store/declarationkey.h"

#include <QSqlDatabase>
#include <QString>

namespace zul {

// Where a declaration stands in the delivery queue.
struct QueueState {
    bool exists = false;    // a row for the declaration is queued
    bool copied = false;    // its Data_Copia is set
    bool delivered = false; // its Data_Entrega is set

    bool operator==(const QueueState &) const = default;
};

class EntregaLookup
{
public:
    explicit EntregaLookup(const QSqlDatabase &db);

    // The state of the declaration's row (Inscricao, Referencia "2004 - 00/03", Motivo = type
    // code); an empty state when there is none or the queue cannot be read (errorString()).
    QueueState state(const DeclarationKey &key);

    // Deletes the declaration's row. True also when there was none.
    bool remove(const DeclarationKey &key);

    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
