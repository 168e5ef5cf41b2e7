/*
 * Keeps the rate-differential row and the header's `Ziv_TotDiferencial` in step. `post` normalises
 * the row, refuses negatives, then writes the row and sets the total inside one `runInStep`.
 * `remove` asks question 751 and then deletes the row and sets the total back to 0 in the same
 * way.
 */
#include "declaration/rules/diferaliquotaeditor.h"

#include "declaration/rules/headereditor.h"
#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

DiferAliquotaEditor::DiferAliquotaEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row DiferAliquotaEditor::newRecord()
{
    Row row = withKey({});
    // The rates are hundredths of a percent, so 1000 is 10.00 % and 500 is 5.00 %.
    row.insert(QStringLiteral("AliquotaX"), RateHundredths(1000));
    row.insert(QStringLiteral("AliquotaY"), RateHundredths(500));
    return row;
}

RuleResult DiferAliquotaEditor::setHeaderTotal(Cents total)
{
    return HeaderEditor(m_ctx, m_key).postTotals({{QStringLiteral("Ziv_TotDiferencial"), total}});
}

RuleResult DiferAliquotaEditor::post(Row &row, const std::optional<Row> &original)
{
    // All work happens on a keyed copy of the row.
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    // The tax amounts are typed, not computed from the rates.
    if (RuleResult r = rows::refuseNegatives(work, {{"AliquotaX", 775},
                                                    {"AliquotaY", 776},
                                                    {"BaseCalculoX", 777},
                                                    {"BaseCalculoY", 778},
                                                    {"ICMSApuradoX", 779},
                                                    {"ICMSApuradoY", 780}}))
        return r;
    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            // With no original row, the write is an insert.
            if (RuleResult w = writeSingleRow(work, !original))
                return w;
            // For example, X 1250 and Y 300 give a header total of 1550 cents.
            return setHeaderTotal(rowSum(work, {"ICMSApuradoX", "ICMSApuradoY"}));
        }))
        return r;
    // The caller's row takes the normalised copy only after both writes have succeeded.
    row = work;
    return std::nullopt;
}

RuleResult DiferAliquotaEditor::remove(const Row &)
{
    if (RuleResult r = confirmDelete())
        return r;
    // The header's total must not outlive the row it came from.
    return runInStep(m_ctx.db, [&]() -> RuleResult {
        if (RuleResult d = deleteRows({}))
            return d;
        return setHeaderTotal(0);
    });
}

} // namespace zul
