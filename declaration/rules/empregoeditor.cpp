/*
 * Refuses a negative employee count, payroll or labour charge before the single employment row is
 * saved.
 */
#include "declaration/rules/empregoeditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

EmpregoEditor::EmpregoEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_GeraEmprego"))
{
}

RuleResult EmpregoEditor::beforePost(Row &row)
{
    static const struct {
        const char *field;
        int message;
    } kChecks[] = {{"Qtde_Funcionario", 781}, {"Desp_FolhaPagto", 782}, {"Encargos_Trabalhista", 783}};
    // The checks run in table order and the first negative field is refused. The count is read
    // through `rows::cents`, but only its sign matters.
    for (const auto &c : kChecks)
        if (rows::cents(row.value(QLatin1String(c.field))) < 0)
            return Refusal::of(c.message, QLatin1String(c.field));
    return std::nullopt;
}

} // namespace zul
