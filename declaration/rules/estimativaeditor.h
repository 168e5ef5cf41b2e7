#pragma once
// The estimate balance of the period (section 14, "Ziv_ApuraSaldoEstimativa"), for taxpayers of
// the estimate regime: the period the estimate covers, the tax to pay summed over it and the
// estimate already paid, and the balance to pay or to carry.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class EstimativaEditor : public SingleRowEditor
{
public:
    EstimativaEditor(const RuleContext &ctx, const DeclarationKey &key);

protected:
    // The year (1990 up to this year) and months of the estimate ("1" to "9" stored "01" to
    // "09"), the balance, and negative values.
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
