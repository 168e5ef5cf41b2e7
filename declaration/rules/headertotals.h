#pragma once
// The header totals kept from the CFOP lines, always recomputed in full from the stored lines
// (never adjusted by the difference of one line), so they are the sums of the lines whatever
// happened before.
//
// Entries: the tax of lines whose catalogue type is "E" and whose code is carried to the
// assessment goes to `Ziv_TotalBaseCalcSTTransp` for credit-transfer codes and to
// `Ziv_TotalImpostoEntr` for the others; the withheld substitution tax of substitution returns to
// `Ziv_TotalDevolucaoST`; the seven column totals `Ziv_E_*` sum every entry line.
// Exits: the tax of lines of type "S" that are not credit transfers goes to
// `Ziv_TotalImpostoSaid`; substitution base and tax of internal substitution exits of type "S" to
// `Ziv_TotalBaseCalcST` and `Ziv_TotalImpostoST`; the column totals `Ziv_S_*` sum every exit line.
//
// A line whose code is no longer in the catalogue range of the reference year stops the
// computation with message 1263 and the code.

#include "declaration/rules/sectioneditor.h"

#include <QStringList>

namespace zul {

class HeaderTotals
{
public:
    enum Side { Entries = 1, Exits = 2, Both = Entries | Exits };

    // The header fields of `side` computed from the stored lines of `key`, in `*fields`.
    static RuleResult compute(const QSqlDatabase &db, const DeclarationKey &key, Side side, Row *fields);

    // compute(), then the header is posted with the new totals (its before-post steps run, so the
    // status becomes "?") and the ICMS assessment row is recomputed from the new header (created
    // when the declaration has none yet). The caller runs this inside its own savepoint.
    static RuleResult recompute(const RuleContext &ctx, const DeclarationKey &key, Side side);

    // Recomputes only `fields` (a subset of the totals) and stores them in the header, as the
    // assessment tabs do before their row is edited.
    static RuleResult refresh(const RuleContext &ctx, const DeclarationKey &key, const QStringList &fields);

    // Subsets of the fields: the taxes the ICMS assessment reads, and the substitution totals the
    // substitution assessment reads.
    static const QStringList &assessmentTaxFields();
    static const QStringList &substitutionFields();
    static const QStringList &entryFields();
    static const QStringList &exitFields();
};

} // namespace zul
