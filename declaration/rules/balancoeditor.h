#pragma once
// The balance sheet: assets ("Ziv_BP_Ativo", section 9) with the balance date, and liabilities
// ("Ziv_BP_Passivo", section 10). Subtotals and totals are recomputed on every save and never
// typed; assets and liabilities are compared by the validation, not here.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class BPAtivoEditor : public SingleRowEditor
{
public:
    BPAtivoEditor(const RuleContext &ctx, const DeclarationKey &key);

    // The fields the rules compute.
    static const QStringList &derivedFields();

protected:
    RuleResult beforePost(Row &row) override;
};

class BPPassivoEditor : public SingleRowEditor
{
public:
    BPPassivoEditor(const RuleContext &ctx, const DeclarationKey &key);

    static const QStringList &derivedFields();

protected:
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
