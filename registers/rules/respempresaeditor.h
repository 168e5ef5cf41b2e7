#pragma once
// The legal representative register ("RespEmpresa") without its window: the rules a legal
// representative of a company must pass before it is stored, and its save and delete (deleting
// has no reference check). The CPF is stored padded with zeros to 11 digits.

#include "registers/registertable.h"
#include "runtime/recordeditor.h"

namespace zul {

class RespEmpresaEditor : public RecordEditor
{
public:
    explicit RespEmpresaEditor(const RuleContext &ctx);

    QString table() const override { return QStringLiteral("RespEmpresa"); }
    QStringList keyFields() const override { return {QStringLiteral("ResEmp_CPF")}; }
    // Representatives by name.
    std::optional<QList<Row>> rows(QString *error) override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    RuleResult remove(const Row &row) override;

    // The rules alone: duplicate (22), CPF (15, 23), name (27, 28), position (606).
    RuleResult check(Row &row, bool inserting, const QString &originalCpf = {});

private:
    RuleContext m_ctx;
    RegisterTable m_store;
};

} // namespace zul
