#pragma once
// The rate differential (section 4, "Ziv_DiferAliquota"): two rates, two bases and the two
// amounts of tax the user works out; their sum is the header's `Ziv_TotDiferencial`.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class DiferAliquotaEditor : public SectionEditor
{
public:
    DiferAliquotaEditor(const RuleContext &ctx, const DeclarationKey &key);

    QString table() const override { return QStringLiteral("Ziv_DiferAliquota"); }

    // Section 4 with the rates 10 % and 5 %.
    Row newRecord() override;
    RuleResult beforeInsert() override { return singleRowProbe(); }
    // Negative values are refused; the header's total follows the row.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Question 751; the header's total goes back to 0 with the row.
    RuleResult remove(const Row &row) override;

private:
    RuleResult setHeaderTotal(Cents total);
};

} // namespace zul
