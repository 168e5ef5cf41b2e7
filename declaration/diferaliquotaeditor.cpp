/*
 * Edits the single row of a declaration's differential-rate section and keeps the header's
 * "Ziv_TotDiferencial" total in step with it. A new record holds only the key and two default
 * rates. post checks six fields, then writes the row and the header total inside one savepoint.
 * remove deletes the rows and sets that total to zero the same way. A failure at any step returns
 * before the savepoint is released, and the caller's row is left unchanged.
 */
#include "declaration/diferaliquotaeditor.h"

#include "declaration/headereditor.h"
#include "declaration/sectionrows.h"
#include "registers/database.h"

namespace zul {

DiferAliquotaEditor::DiferAliquotaEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row DiferAliquotaEditor::newRecord()
{
    Row row = withKey({});
    // The defaults are in hundredths, the unit post reads rates in: 1000 and 500.
    row.insert(QStringLiteral("AliquotaX"), RateHundredths(1000));
    row.insert(QStringLiteral("AliquotaY"), RateHundredths(500));
    return row;
}

RuleResult DiferAliquotaEditor::post(Row &row, const std::optional<Row> &original)
{
    // post works on a keyed copy, so the caller's row is replaced only at the very end, after
    // every step has succeeded.
    Row work = withKey(row);
    // Rates are hundredths of a percent and amounts cents: both read the same way.
    static const std::pair<const char *, int> negatives[] = {{"AliquotaX", 775},    {"AliquotaY", 776},
                                                             {"BaseCalculoX", 777}, {"BaseCalculoY", 778},
                                                             {"ICMSApuradoX", 779}, {"ICMSApuradoY", 780}};
    // Each field must read as a whole number and must not be negative. Fields are checked in table
    // order, so the first field that fails decides the message.
    for (const auto &[f, message] : negatives) {
        bool ok = false;
        const qint64 v = rows::cents(work.value(QLatin1String(f)), &ok);
        if (!ok)
            return rows::invalidValue(QLatin1String(f));
        if (v < 0)
            return Refusal::of(message, QLatin1String(f));
    }
    // Only a new row, one with no original, runs singleRowProbe. Editing the existing row skips
    // it.
    if (!original)
        if (RuleResult r = singleRowProbe())
            return r;
    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    // The flag !original is true exactly when the row is new.
    if (RuleResult r = writeSingleRow(work, !original))
        return r;
    HeaderEditor header(m_ctx, m_key);
    // The header total is the sum of the two computed taxes. For example, 12345 + 6789 gives 19134
    // cents.
    const Cents total = rows::cents(work.value(QStringLiteral("ICMSApuradoX")))
        + rows::cents(work.value(QStringLiteral("ICMSApuradoY")));
    if (RuleResult r = header.postTotals({{QStringLiteral("Ziv_TotDiferencial"), total}}))
        return r;
    if (!sp.release())
        return rows::engineError(sp.errorString());
    row = work;
    return std::nullopt;
}

// The row is not looked at. Removal calls deleteRows with an empty argument and then zeroes the
// header total.
RuleResult DiferAliquotaEditor::remove(const Row &)
{
    if (RuleResult r = confirmDelete())
        return r;
    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    if (RuleResult r = deleteRows({}))
        return r;
    HeaderEditor header(m_ctx, m_key);
    // Zeroing the total inside the same savepoint keeps the header in step with the now empty
    // section.
    if (RuleResult r = header.postTotals({{QStringLiteral("Ziv_TotDiferencial"), Cents(0)}}))
        return r;
    if (!sp.release())
        return rows::engineError(sp.errorString());
    return std::nullopt;
}

} // namespace zul
