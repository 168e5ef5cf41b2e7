#pragma once
// The ICMS assessment (section 2, "Ziv_ApuraICMS"): debits from the exits and credits from the
// entries (taken from the header's totals), the user's other debits, credits, reversals and
// previous balance, the itemised other credits and deductions, and the balances, tax to pay and
// credit to carry or transfer that follow. The row is recomputed on every save, and every change
// of a CFOP line or of the header saves it again.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class ApuraICMSEditor : public SectionEditor
{
public:
    ApuraICMSEditor(const RuleContext &ctx, const DeclarationKey &key);

    QString table() const override { return QStringLiteral("Ziv_ApuraICMS"); }

    // Section 2, `OutrosCred` and `Deducoes` 0.
    Row newRecord() override;
    // 551 when the declaration already has its assessment row.
    RuleResult beforeInsert() override;
    // Before the row is put in edit: the header's entry and exit taxes are recomputed from the
    // CFOP lines and stored (1263 for a code missing from the catalogue).
    RuleResult beforeEdit();
    // Computes the row from the header and the typed fields, refuses negative values, stores it,
    // and recomputes the compensation section when the declaration has it.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // 533 when there is no row; 752 while credit or deduction items exist; else question 751.
    RuleResult remove(const Row &row) override;

    // Saves the stored row again so it follows the header; with `createIfMissing` a declaration
    // without the row gets one with the defaults.
    RuleResult recompute(bool createIfMissing);

    // Puts the sums of the stored credit and deduction items into `OutrosCred` and `Deducoes` of
    // `row` (the screen's row in edit, after the item screens closed).
    RuleResult refreshItemSums(Row &row) const;

    // The formulas alone. `compensates`: the taxpayer transfers its balance to another
    // establishment (`Con_OutraEmpresa` "S" and `Con_InscOutra` filled).
    static void compute(Row &row, Cents totalImpostoSaid, Cents totalImpostoEntr, bool compensates);

    std::optional<Row> stored(QString *error = nullptr) const;

private:
    RuleResult check(const Row &row) const;
};

// The itemised other credits ("Ziv_ApuraICMS_Cred") and deductions ("Ziv_ApuraICMS_Deb") of the
// assessment. After every save or delete the assessment row's `OutrosCred` or `Deducoes` becomes
// the sum of the items and the stored assessment row is recomputed, in the same step.
class AssessmentItemEditor : public SectionEditor
{
public:
    enum class Kind { Credit, Deduction };
    AssessmentItemEditor(const RuleContext &ctx, const DeclarationKey &key, Kind kind);

    QString table() const override;
    Row newRecord() override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Question 751, then the item goes and the sums follow.
    RuleResult remove(const Row &row) override;

    // The sum of the stored items of this kind.
    Cents sum(QString *error = nullptr) const;

private:
    RuleResult beforePost(const Row &row, const std::optional<Row> &original);
    RuleResult afterChange();
    QString codeField() const;

    Kind m_kind;
};

} // namespace zul
