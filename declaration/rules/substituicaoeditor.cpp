/*
 * Implements the save and delete rules of the two substitution sections. SubsTribEditor keeps one
 * assessment row whose base, tax and returns default to the header's line totals. Its save writes
 * the row and the header's substitution total in a single step, and its delete resets that total
 * in the same step. ICMSSubstEditor keeps several rows told apart by operation kind and state. It
 * refuses a second row with the same pair, and it updates or deletes through that pair.
 */
#include "declaration/rules/substituicaoeditor.h"

#include "declaration/rules/headereditor.h"
#include "declaration/rules/headertotals.h"
#include "declaration/store/sectionrows.h"
#include "declaration/rules/rowwriter.h"
#include "runtime/validators.h"

namespace zul {

namespace {
// Reads a field, named in Latin-1, as cents through rows::cents.
Cents c(const Row &r, const char *f) { return rows::cents(r.value(QLatin1String(f))); }
void set(Row &r, const char *f, Cents v) { r.insert(QLatin1String(f), v); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Substitution assessment

SubsTribEditor::SubsTribEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row SubsTribEditor::newRecord()
{
    Row row = withKey({});
    // With no header row yet, all three defaults are 0.
    const std::optional<Row> head = rows::header(m_ctx.db, m_key);
    set(row, "BaseCalcSubsTrib", head ? c(*head, "Ziv_TotalBaseCalcST") : 0);
    set(row, "ICMSSubsTrib", head ? c(*head, "Ziv_TotalImpostoST") : 0);
    set(row, "Devolucoes", head ? c(*head, "Ziv_TotalDevolucaoST") : 0);
    return row;
}

RuleResult SubsTribEditor::beforeEdit()
{
    // Only the substitution fields of the header are refreshed, so the totals that post compares
    // against match the lines.
    return HeaderTotals::refresh(m_ctx, m_key, HeaderTotals::substitutionFields());
}

void SubsTribEditor::compute(Row &row)
{
    // Example: tax 1000, previous credit 200 and returns 100 give x 700. Other credits of 500
    // leave 200 to pay, and other credits of 900 leave 200 to carry. When x equals the other
    // credits, both results are 0.
    const Cents x = c(row, "ICMSSubsTrib") - c(row, "SaldoCredorAnterior") - c(row, "Devolucoes");
    const Cents outros = c(row, "OutrosCred");
    if (x - outros >= 0) {
        set(row, "ImpostoRecolher", x - outros);
        set(row, "SaldoCredorTransportar", 0);
    } else {
        set(row, "SaldoCredorTransportar", outros - x);
        set(row, "ImpostoRecolher", 0);
    }
}

RuleResult SubsTribEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    // Unlike SingleRowEditor, values are normalised before the single-row probe.
    if (!original)
        if (RuleResult r = singleRowProbe())
            return r;
    Row head;
    // Without a stored header the save stops here, because the header's totals feed the questions
    // below.
    if (RuleResult r = rows::requireHeader(m_ctx.db, m_key, &head))
        return r;

    // A value other than the lines' total is kept only when the user confirms it.
    static const struct {
        const char *field;
        const char *headerField;
        int question;
    } confirmations[] = {{"BaseCalcSubsTrib", "Ziv_TotalBaseCalcST", 639},
                         {"ICMSSubsTrib", "Ziv_TotalImpostoST", 640},
                         {"Devolucoes", "Ziv_TotalDevolucaoST", 641}};
    for (const auto &q : confirmations) {
        const Cents fromLines = c(head, q.headerField);
        // An equal value asks nothing. On Yes the typed value stays; on No the line total is put
        // back and the save goes on with it.
        if (c(work, q.field) != fromLines && !askYes(q.question))
            set(work, q.field, fromLines);
    }

    // The result is derived from the values as confirmed, so a value reset on No is the one used
    // in the result.
    compute(work);
    if (RuleResult r = rows::refuseNegatives(work, {{"BaseCalcSubsTrib", 642},
                                                    {"ICMSSubsTrib", 643},
                                                    {"SaldoCredorAnterior", 644},
                                                    {"Devolucoes", 645},
                                                    {"ImpostoRecolher", 566},
                                                    {"SaldoCredorTransportar", 646},
                                                    {"OutrosCred", 560},
                                                    {"BaseCalcSTTransp", 647},
                                                    {"ImpostoDevidoTransp", 648}}))
        return r;

    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            if (RuleResult w = writeSingleRow(work, !original))
                return w;
            // The header total is tax to pay plus tax owed on transport; for example, 200 and 50
            // store 250. A failure here becomes the step's result, just like a failed row write.
            return setHeaderTotal(c(work, "ImpostoRecolher") + c(work, "ImpostoDevidoTransp"));
        }))
        return r;
    // The caller's row receives the derived fields only after the write succeeded.
    row = work;
    return std::nullopt;
}

RuleResult SubsTribEditor::setHeaderTotal(Cents total)
{
    // Only Ziv_TotSubstTrib is passed to the header editor.
    return HeaderEditor(m_ctx, m_key).postTotals({{QStringLiteral("Ziv_TotSubstTrib"), total}});
}

RuleResult SubsTribEditor::remove(const Row &)
{
    if (RuleResult r = confirmDelete())
        return r;
    // The header's total must not outlive the row it came from.
    return runInStep(m_ctx.db, [&]() -> RuleResult {
        if (RuleResult d = deleteRows({}))
            return d;
        // A failed delete returns before the header total is touched.
        return setHeaderTotal(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Interstate substitution by state

ICMSSubstEditor::ICMSSubstEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row ICMSSubstEditor::newRecord() { return withKey({}); }

RuleResult ICMSSubstEditor::beforePost(const Row &row, const std::optional<Row> &original)
{
    // Both identity fields are compared in their rows::text form.
    const QString tipoMov = rows::text(row.value(QStringLiteral("TipoMov_Codigo")));
    const QString uf = rows::text(row.value(QStringLiteral("UF_Codigo")));
    const bool sameIdentity = original && rows::text(original->value(QStringLiteral("TipoMov_Codigo"))) == tipoMov
        && rows::text(original->value(QStringLiteral("UF_Codigo"))) == uf;
    // Editing a row without changing its kind or state skips the duplicate search, which would
    // otherwise find the row itself.
    if (!sameIdentity) {
        QString error;
        // Looks for a row of this declaration in section 15 with the same kind and state. A
        // nonempty error text from the search becomes an engine error.
        const QList<Row> found = rows::select(m_ctx.db, table(), m_key, 15,
                                              QStringLiteral("TipoMov_Codigo = ? AND UF_Codigo = ?"), {tipoMov, uf},
                                              QString(), &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (!found.isEmpty())
            return Refusal::of(764, QStringLiteral("TipoMov_Codigo"));
    }
    // These blank checks come after the duplicate search, so a blank pair that is already stored
    // is reported as 764.
    if (tipoMov.isEmpty())
        return Refusal::of(1246, QStringLiteral("TipoMov_Codigo"));
    if (uf.isEmpty())
        return Refusal::of(663, QStringLiteral("UF_Codigo"));
    // Operations with the home state are not interstate.
    if (uf == QLatin1String("QV") || !ChkUF(uf))
        return Refusal::of(664, QStringLiteral("UF_Codigo"));
    // Only the three amounts are checked for negatives.
    return rows::refuseNegatives(row, {{"Petroleo", 765}, {"Energia", 766}, {"Outros", 767}});
}

Row ICMSSubstEditor::identity(const Row &row) const
{
    return withKey({{QStringLiteral("TipoMov_Codigo"), row.value(QStringLiteral("TipoMov_Codigo"))},
                    {QStringLiteral("UF_Codigo"), row.value(QStringLiteral("UF_Codigo"))}});
}

RuleResult ICMSSubstEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    // The pair is stored in its text form, so the duplicate comparison and the update locator see
    // the same values.
    work.insert(QStringLiteral("TipoMov_Codigo"), rows::text(work.value(QStringLiteral("TipoMov_Codigo"))));
    work.insert(QStringLiteral("UF_Codigo"), rows::text(work.value(QStringLiteral("UF_Codigo"))));
    if (RuleResult r = beforePost(work, original))
        return r;
    // On an edit, the old pair locates the stored row, so changing the kind or state rewrites that
    // row instead of adding one. A new row is stored with no locator.
    const std::optional<Row> where = original ? std::optional<Row>(identity(*original)) : std::nullopt;
    if (RuleResult r = runInStep(m_ctx.db, [&] { return rows::store(m_ctx.db, table(), work, where); }))
        return r;
    row = work;
    return std::nullopt;
}

RuleResult ICMSSubstEditor::remove(const Row &row)
{
    if (RuleResult r = confirmDelete())
        return r;
    // Deletes only the row that matches this row's key, section, kind and state.
    return runInStep(m_ctx.db, [&] { return deleteRows(identity(row)); });
}

} // namespace zul
