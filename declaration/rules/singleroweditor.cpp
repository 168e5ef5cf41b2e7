/*
 * Implements the shared save and delete of a section that holds at most one row per declaration,
 * plus small helpers the concrete sections call from their beforePost. post works on a keyed copy:
 * it runs the single-row probe only for a new row, normalises values, lets the section check and
 * derive fields, and writes inside one step. The caller's row changes only when every stage
 * succeeded. remove counts the stored rows before it asks anything.
 */
#include "declaration/rules/singleroweditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"

namespace zul {

SingleRowEditor::SingleRowEditor(const RuleContext &ctx, const DeclarationKey &key, const QString &table)
    : SectionEditor(ctx, key)
    , m_table(table)
{
}

RuleResult SingleRowEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    // The probe runs only when there is no original row, so editing the stored row is never
    // refused with 551.
    if (!original)
        if (RuleResult r = beforeInsert())
            return r;
    if (RuleResult r = normaliseValues(m_table, work))
        return r;
    if (RuleResult r = beforePost(work))
        return r;
    if (RuleResult r = runInStep(m_ctx.db, [&] { return writeSingleRow(work, !original); }))
        return r;
    row = work;
    return std::nullopt;
}

RuleResult SingleRowEditor::remove(const Row &row)
{
    Q_UNUSED(row); // the declaration has one row of the section at most: the key finds it
    ZivStore store(m_ctx.db);
    const int n = store.sectionRowCount(m_key, m_table);
    // A negative count means the store failed, and its error text becomes the result.
    if (n < 0)
        return rows::engineError(store.errorString());
    if (n == 0) {
        // With nothing to delete, the information is shown and the delete ends as a declined
        // result, so no question is asked.
        inform(533);
        return declined(533, QString());
    }
    if (RuleResult r = confirmDelete())
        return r;
    return runInStep(m_ctx.db, [&] { return deleteRows({}); });
}

RuleResult SingleRowEditor::ask(int question, const QString &field) const
{
    if (askYes(question))
        return std::nullopt;
    return declined(question, field);
}

// The context's clock when one is set, else the system date.
QDate SingleRowEditor::today() const { return m_ctx.clock ? m_ctx.clock->today() : QDate::currentDate(); }

int SingleRowEditor::anoRef() const
{
    bool ok = false;
    const int ano = m_key.ano.trimmed().toInt(&ok);
    return ok ? ano : 0;
}

bool SingleRowEditor::closingInSecondHalf() const
{
    // Every retifying declaration counts here, whatever kind it stands for.
    bool ok = false;
    const int mesF = m_key.mesF.trimmed().toInt(&ok);
    // Example: mesF " 07" on a closing declaration parses to 7, so the result is true; "06", or
    // text that is not a number, gives false.
    return (m_key.tipo == ZivEncerramento || m_key.tipo == ZivRetificadora) && ok && mesF > 6;
}

} // namespace zul
