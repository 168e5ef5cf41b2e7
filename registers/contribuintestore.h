#pragma once
// The store of table "Contribuinte" (taxpayers, and senders/receivers seen through the same
// table) with what a saved taxpayer drags along: the address holder's row in "Endereco", the
// status of its declarations that must be validated again, and the kind of identification that
// invoices of table "nota" carry for a sender/receiver. A save writes all of it in ONE
// transaction: either every row is written or none is.
//
// Tables of sibling modules ("nota", "Duq", "Npr_Movimento", "Nox12", "Nox13") exist only in
// some data folders; where one is missing its step or probe is skipped. Failures return
// false / nullopt and leave the engine's text in errorString().

#include "registers/registertable.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

// all(), find(), exists() and remove() come from RegisterTable: taxpayers by number.
class ContribuinteStore : public RegisterTable
{
public:
    explicit ContribuinteStore(const QSqlDatabase &db);

    // Everything one save writes.
    struct Save {
        Row row;                        // the taxpayer as checked
        std::optional<QString> original; // the stored number it replaces; empty = insert
        std::optional<Row> endereco;    // the address holder's row to insert or replace (by End_CPF)
        bool resetStatus = true;        // validated declarations of the number go back to "?"
        // A sender/receiver whose kind changed: the invoices that name it take the new kind.
        bool atualizarNotas = false;
    };
    // Writes `save` in one transaction (nested in the caller's when one is open). A unique index
    // refuses a duplicate number even when a probe raced with another program.
    bool save(const Save &save);

    // Whether any declaration, invoice or record of the sibling modules names the number.
    // `remDest` limits the probe to the tables a sender/receiver appears in (invoices, "Duq",
    // "ZIV").
    std::optional<bool> referenced(const QString &numero, bool remDest = false);
    // Whether the delivery queue holds a file of this number not yet delivered.
    std::optional<bool> entregaPendente(const QString &numero);

    // "update nota set Con_tipo" for the invoices naming a sender/receiver: those it sent as
    // typed by the receiver ('D') and those it received as typed by the sender ('R'). Values are
    // bound. No "nota" table: nothing to do.
    bool AtualizarConTipoNotas(const QString &RemDest, const QString &Con_Tipo);

private:
    bool resetStatus(const QString &numero);
};

} // namespace zul
