#pragma once
// The sender/receiver register (rows of "Contribuinte" seen as senders and receivers of goods)
// without its window: the rules before a sender/receiver is stored, its save and its delete.
// Refusals name no field to focus: the screen leaves the focus where it is.
//
// When a stored sender/receiver changes its kind of identification, the invoices of table "nota"
// that name it take the new kind in the same transaction as the row itself (bound values).

#include "registers/contribuintestore.h"
#include "runtime/recordeditor.h"

namespace zul {

class RemDestEditor : public RecordEditor
{
public:
    explicit RemDestEditor(const RuleContext &ctx);

    // A number a caller hands over for the next new row (cleared after every successful save).
    QString CadastroInsc;

    QString table() const override { return QStringLiteral("Contribuinte"); }
    QStringList keyFields() const override { return {QStringLiteral("Con_IECNPJCPF")}; }
    std::optional<QList<Row>> rows(QString *error) override;
    // Number from CadastroInsc and kind "IE".
    Row newRecord() override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Refused with 52 while an invoice, a DUQ record or a ZIV declaration names the number.
    RuleResult remove(const Row &row) override;

    // The screen's own check when "Gravar" is pressed: an empty number (1408), a number whose
    // length does not fit its kind: "IE" 9 (117), "CNPJ" 14 (118), "CPF" 11 (119).
    static RuleResult checkGravar(const Row &row);

    // The rules alone, in their order, without writing.
    RuleResult check(Row &row, bool inserting, const QString &originalNumber = {});

private:
    RuleContext m_ctx;
    ContribuinteStore m_store;
};

} // namespace zul
