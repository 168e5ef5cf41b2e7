#pragma once
// The financial movement ("Ziv_MovFinanceira", section 12), kept by taxpayers without a regular
// balance sheet: the period, the receipts and payments with their totals, and the opening and
// closing balances (typed, not compared here).

#include "declaration/rules/singleroweditor.h"

namespace zul {

class MovFinanceiraEditor : public SingleRowEditor
{
public:
    MovFinanceiraEditor(const RuleContext &ctx, const DeclarationKey &key);

    static const QStringList &derivedFields();

protected:
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
