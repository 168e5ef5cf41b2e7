#pragma once
// The tax-substitution sections: the substitution assessment (section 3, "Ziv_ApuraSubsTrib"),
// whose base, tax and returns come from the header's totals of the CFOP lines unless the user
// confirms other values, and the substitution tax charged in interstate operations, one row
// per operation kind and state (section 15, "Ziv_ICMSSubst").

#include "declaration/rules/sectioneditor.h"

namespace zul {

class SubsTribEditor : public SectionEditor
{
public:
    SubsTribEditor(const RuleContext &ctx, const DeclarationKey &key);

    QString table() const override { return QStringLiteral("Ziv_ApuraSubsTrib"); }

    // Section 3 with the header's substitution base, tax and returns.
    Row newRecord() override;
    RuleResult beforeInsert() override { return singleRowProbe(); }
    // Before the row is put in edit: the header's substitution totals are recomputed from the
    // CFOP lines and stored.
    RuleResult beforeEdit();
    // Questions 639 to 641 for values that differ from the header's totals (No puts the
    // header's value back and the save goes on), the result, negative values; after the write
    // the header's `Ziv_TotSubstTrib` follows.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Question 751; the header's `Ziv_TotSubstTrib` goes back to 0 with the row.
    RuleResult remove(const Row &row) override;

    // The result alone: tax to pay or credit to carry.
    static void compute(Row &row);

private:
    RuleResult setHeaderTotal(Cents total);
};

class ICMSSubstEditor : public SectionEditor
{
public:
    ICMSSubstEditor(const RuleContext &ctx, const DeclarationKey &key);

    QString table() const override { return QStringLiteral("Ziv_ICMSSubst"); }
    Row newRecord() override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    RuleResult remove(const Row &row) override;

private:
    RuleResult beforePost(const Row &row, const std::optional<Row> &original);
    // The key, the section and the row's operation kind and state.
    Row identity(const Row &row) const;
};

} // namespace zul
