#pragma once
// The statements' sections share one shape: at most one row per declaration (a second is
// refused with 551), checks and derived fields before the save, question 751 before a delete.
// The save works on a copy of the row, so a refusal leaves the row as the user typed it and the
// stored rows as they were.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class SingleRowEditor : public SectionEditor
{
public:
    SingleRowEditor(const RuleContext &ctx, const DeclarationKey &key, const QString &table);

    QString table() const override { return m_table; }

    // The key and the section number.
    Row newRecord() override { return withKey({}); }
    // Refusal 551 when the declaration already has the section's row.
    RuleResult beforeInsert() override { return singleRowProbe(); }
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Information 533 when the declaration has no row, else question 751; Yes removes it.
    RuleResult remove(const Row &row) override;

    // The stored row of the declaration, if any.
    std::optional<Row> stored() const { return storedSingleRow(); }

protected:
    // The section's checks and derived fields, on the copy that will be stored.
    virtual RuleResult beforePost(Row &row) = 0;

    // A yes/no question: nothing on Yes, the shown refusal on No.
    RuleResult ask(int question, const QString &field) const;
    QDate today() const;
    // The declaration's reference year as a number (0 when the text is not one).
    int anoRef() const;
    // A closing or retifying declaration whose last month is after June reports the statements
    // of its own year; every other declaration those of the previous year.
    bool closingInSecondHalf() const;

private:
    QString m_table;
};

} // namespace zul
