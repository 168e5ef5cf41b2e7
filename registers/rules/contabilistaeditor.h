#pragma once
// The accountant register ("Responsavel") without its window: the rules an accountant must pass
// before it is stored, in their fixed order, and its save and delete. The postal code is checked
// against the range of the accountant's own municipality (`Mun_Endereco` of the row), whatever a
// list on the screen shows.
//
// Messages 26 and 611 (a CRC check digit that does not match) are shown through the context's
// dialogs as warnings and the save goes on; every other failed rule is a refusal naming the
// column to focus. An empty e-mail asks question 622; No refuses without a further message
// (Refusal::shown). Values the rules set (the CPF padded, the office CRC kind cleared,
// `Resp_TipoCRC` := 1) are written back into the caller's row.

#include "registers/contabilistastore.h"
#include "registers/municipiostore.h"
#include "runtime/recordeditor.h"

namespace zul {

class ContabilistaEditor : public RecordEditor
{
public:
    explicit ContabilistaEditor(const RuleContext &ctx);

    QString table() const override { return QStringLiteral("Responsavel"); }
    QStringList keyFields() const override { return {QStringLiteral("Resp_CPF")}; }
    // Accountants by name.
    std::optional<QList<Row>> rows(QString *error) override;
    // A municipality chosen sets `Resp_UF` and, for a single-code municipality, the postal code
    // (locked); district type "CTO" empties and locks the district.
    FieldChange fieldChanged(Row &row, const QString &field) override;
    // The rules, then the write (insert, or replacing the stored accountant of `original`'s CPF);
    // a failed write is refused with 33.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Refused with 21 while a taxpayer names the accountant.
    RuleResult remove(const Row &row) override;

    // The rules alone, in their order, without writing.
    RuleResult check(Row &row, bool inserting, const QString &originalCpf = {});

private:
    RuleResult escritorio(Row &row);

    RuleContext m_ctx;
    ContabilistaStore m_store;
    MunicipioStore m_municipios;
};

} // namespace zul
