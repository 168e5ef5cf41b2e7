#pragma once
// The estimate balance of the period (section 14, "Ziv_ApuraSaldoEstimativa"), for taxpayers of
// the estimate regime: the period the estimate covers, the tax to pay summed over it and the
// estimate already paid, and the balance to pay or to carry.

#include "declaration/sectioneditor.h"

namespace zul {

class EstimativaEditor : public SectionEditor
{
public:
    EstimativaEditor(const RuleContext &ctx, const DeclarationKey &key);

    QString table() const override { return QStringLiteral("Ziv_ApuraSaldoEstimativa"); }

    Row newRecord() override { return withKey({}); }
    RuleResult beforeInsert() override { return singleRowProbe(); }
    // The year (1990 up to this year) and months of the estimate ("1" to "9" stored "01" to
    // "09"), the balance, and negative values.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    RuleResult remove(const Row &row) override;

    RuleResult beforePost(Row &row) const;
};

} // namespace zul
