#pragma once
// The assessment by compensation between establishments (section 13, "Ziv_ApuraICMSCompens"):
// the establishment's own balance comes from the ICMS assessment's credit to transfer (a
// negative one is tax the compensating establishment pays); the user types the previous
// balance and what was received or is to be paid for the other establishments.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class CompensacaoEditor : public SingleRowEditor
{
public:
    CompensacaoEditor(const RuleContext &ctx, const DeclarationKey &key);

    // Section 13, with the own balance and the result already computed.
    Row newRecord() override;

    // Whether the declaration has this section: regime other than 3, and a taxpayer marked as
    // compensating whose compensation registration is its own.
    static bool sectionOpen(const QSqlDatabase &db, const DeclarationKey &key, QString *error = nullptr);

    // The formulas: the own balance from `saldoCredorTransferir`; with `full`, also the credit and
    // debit sums (a new row computes only the own balance and the result).
    static void compute(Row &row, Cents saldoCredorTransferir, bool full);

protected:
    // The own balance, the credit and debit sums and the result; negative values refused.
    RuleResult beforePost(Row &row) override;

private:
    RuleResult transferredBalance(Cents *value) const;
};

} // namespace zul
