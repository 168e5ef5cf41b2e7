/*
 * Edits two sections of a declaration: a single-row substitution assessment tied to the
 * declaration header, and a list of interstate substitution amounts keyed by movement type and
 * state. SubsTribEditor seeds a new row from the header's line totals and refreshes those totals
 * before an edit. Its post checks the values, asks about amounts that differ from the lines and
 * derives the payable or carried credit. It then writes the row and the header's Ziv_TotSubstTrib
 * in one savepoint, and remove zeroes that total again. ICMSSubstEditor validates each row in
 * beforePost, which post calls before it inserts or updates by the original identity.
 */
#include "declaration/substituicaoeditor.h"

#include "declaration/headereditor.h"
#include "declaration/headertotals.h"
#include "declaration/sectionrows.h"
#include "registers/database.h"
#include "runtime/validators.h"

namespace zul {

namespace {
// Shorthands for reading a named field as Cents and storing one, used by every rule below.
Cents c(const Row &r, const char *f) { return rows::cents(r.value(QLatin1String(f))); }
void set(Row &r, const char *f, Cents v) { r.insert(QLatin1String(f), v); }

// Returns an invalidValue result naming the first field, in list order, that rows::cents cannot
// parse, or nullopt when every listed field parses.
RuleResult readable(const Row &row, std::initializer_list<const char *> fields)
{
    for (const char *f : fields) {
        bool ok = false;
        rows::cents(row.value(QLatin1String(f)), &ok);
        if (!ok)
            return rows::invalidValue(QLatin1String(f));
    }
    return std::nullopt;
}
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
    // Without a stored header the three amounts start at 0.
    const std::optional<Row> head = rows::header(m_ctx.db, m_key);
    set(row, "BaseCalcSubsTrib", head ? c(*head, "Ziv_TotalBaseCalcST") : 0);
    set(row, "ICMSSubsTrib", head ? c(*head, "Ziv_TotalImpostoST") : 0);
    set(row, "Devolucoes", head ? c(*head, "Ziv_TotalDevolucaoST") : 0);
    return row;
}

// Recomputes the header totals and posts back only the substitution fields, which newRecord and
// post then read as the lines' totals.
RuleResult SubsTribEditor::beforeEdit()
{
    Row totals;
    if (RuleResult r = HeaderTotals::compute(m_ctx.db, m_key, HeaderTotals::Both, &totals))
        return r;
    Row fields;
    for (const QString &f : HeaderTotals::substitutionFields())
        fields.insert(f, totals.value(f));
    // The savepoint is released only after postTotals succeeds; any earlier return leaves it
    // unreleased.
    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    HeaderEditor header(m_ctx, m_key);
    if (RuleResult r = header.postTotals(fields))
        return r;
    if (!sp.release())
        return rows::engineError(sp.errorString());
    return std::nullopt;
}

// Example: ICMSSubsTrib 1000, SaldoCredorAnterior 200 and Devolucoes 100 give x = 700. With
// OutrosCred 300, ImpostoRecolher is 400 and nothing is carried; with OutrosCred 900,
// SaldoCredorTransportar is 200 and ImpostoRecolher is 0. When x equals OutrosCred both end at 0.
void SubsTribEditor::compute(Row &row)
{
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
    // Every amount is checked for readability before any rule reads it through c().
    if (RuleResult r = readable(work, {"BaseCalcSubsTrib", "ICMSSubsTrib", "SaldoCredorAnterior", "Devolucoes",
                                       "OutrosCred", "BaseCalcSTTransp", "ImpostoDevidoTransp"}))
        return r;
    // Only an insertion runs singleRowProbe; editing the stored row skips it.
    if (!original)
        if (RuleResult r = singleRowProbe())
            return r;
    QString error;
    // A non-empty error string separates a failed read from a header that simply is not stored.
    const std::optional<Row> head = rows::header(m_ctx.db, m_key, &error);
    if (!error.isEmpty())
        return rows::engineError(error);
    if (!head)
        return rows::engineError(QStringLiteral("A declaração %1 não está gravada.").arg(m_key.display()));

    // A value other than the lines' total is kept only when the user confirms it.
    static const struct {
        const char *field;
        const char *headerField;
        int question;
    } confirmations[] = {{"BaseCalcSubsTrib", "Ziv_TotalBaseCalcST", 639},
                         {"ICMSSubsTrib", "Ziv_TotalImpostoST", 640},
                         {"Devolucoes", "Ziv_TotalDevolucaoST", 641}};
    // An amount equal to the header's total asks nothing; a declined question puts the header's
    // total back into the field.
    for (const auto &q : confirmations) {
        const Cents fromLines = c(*head, q.headerField);
        if (c(work, q.field) != fromLines && !askYes(q.question))
            set(work, q.field, fromLines);
    }

    // Runs after the confirmations so the payable and carried credit come from the accepted
    // amounts; the first negative field in list order is refused with its message.
    compute(work);
    static const std::pair<const char *, int> negatives[] = {
        {"BaseCalcSubsTrib", 642}, {"ICMSSubsTrib", 643},           {"SaldoCredorAnterior", 644},
        {"Devolucoes", 645},       {"ImpostoRecolher", 566},        {"SaldoCredorTransportar", 646},
        {"OutrosCred", 560},       {"BaseCalcSTTransp", 647},       {"ImpostoDevidoTransp", 648}};
    for (const auto &[f, message] : negatives)
        if (c(work, f) < 0)
            return Refusal::of(message, QLatin1String(f));

    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    // The flag tells writeSingleRow to insert when there is no original row.
    if (RuleResult r = writeSingleRow(work, !original))
        return r;
    HeaderEditor header(m_ctx, m_key);
    // The header total is ImpostoRecolher plus ImpostoDevidoTransp, e.g. 400 + 50 = 450.
    if (RuleResult r = header.postTotals(
            {{QStringLiteral("Ziv_TotSubstTrib"), c(work, "ImpostoRecolher") + c(work, "ImpostoDevidoTransp")}}))
        return r;
    if (!sp.release())
        return rows::engineError(sp.errorString());
    // The caller's row receives the derived values only when everything was written.
    row = work;
    return std::nullopt;
}

RuleResult SubsTribEditor::remove(const Row &)
{
    if (RuleResult r = confirmDelete())
        return r;
    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    // No extra column filter is passed, so only the editor's key limits the deletion.
    if (RuleResult r = deleteRows({}))
        return r;
    // The header's total must not outlive the row it came from.
    HeaderEditor header(m_ctx, m_key);
    if (RuleResult r = header.postTotals({{QStringLiteral("Ziv_TotSubstTrib"), Cents(0)}}))
        return r;
    if (!sp.release())
        return rows::engineError(sp.errorString());
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Interstate substitution by state

ICMSSubstEditor::ICMSSubstEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row ICMSSubstEditor::newRecord() { return withKey({}); }

// The duplicate search runs only for a new row or when either code changed, so an unchanged edit
// does not find itself.
RuleResult ICMSSubstEditor::beforePost(const Row &row, const std::optional<Row> &original)
{
    const QString tipoMov = rows::text(row.value(QStringLiteral("TipoMov_Codigo")));
    const QString uf = rows::text(row.value(QStringLiteral("UF_Codigo")));
    const bool sameIdentity = original && rows::text(original->value(QStringLiteral("TipoMov_Codigo"))) == tipoMov
        && rows::text(original->value(QStringLiteral("UF_Codigo"))) == uf;
    if (!sameIdentity) {
        QString error;
        const QList<Row> found = rows::select(m_ctx.db, table(), m_key, 15,
                                              QStringLiteral("TipoMov_Codigo = ? AND UF_Codigo = ?"), {tipoMov, uf},
                                              QString(), &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (!found.isEmpty())
            return Refusal::of(764, QStringLiteral("TipoMov_Codigo"));
    }
    // The emptiness checks come after the duplicate search, so an empty pair already stored is
    // refused as a duplicate first.
    if (tipoMov.isEmpty())
        return Refusal::of(1246, QStringLiteral("TipoMov_Codigo"));
    if (uf.isEmpty())
        return Refusal::of(663, QStringLiteral("UF_Codigo"));
    // Operations with the home state are not interstate.
    if (uf == QLatin1String("QV") || !ChkUF(uf))
        return Refusal::of(664, QStringLiteral("UF_Codigo"));
    // Only the three amounts are parsed and checked here; a negative one is refused with the
    // message of its field.
    if (RuleResult r = readable(row, {"Petroleo", "Energia", "Outros"}))
        return r;
    static const std::pair<const char *, int> negatives[] = {{"Petroleo", 765}, {"Energia", 766}, {"Outros", 767}};
    for (const auto &[f, message] : negatives)
        if (c(row, f) < 0)
            return Refusal::of(message, QLatin1String(f));
    return std::nullopt;
}

RuleResult ICMSSubstEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    // Both codes are normalised through rows::text before the checks and the write, so the stored
    // values match what beforePost compared.
    work.insert(QStringLiteral("TipoMov_Codigo"), rows::text(work.value(QStringLiteral("TipoMov_Codigo"))));
    work.insert(QStringLiteral("UF_Codigo"), rows::text(work.value(QStringLiteral("UF_Codigo"))));
    if (RuleResult r = beforePost(work, original))
        return r;
    Savepoint sp(m_ctx.db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    QString error;
    if (original) {
        int changed = 0;
        // The update is located by the original pair, so a changed code moves the row; anything
        // but exactly one changed row is reported as not stored.
        const Row where = withKey({{QStringLiteral("TipoMov_Codigo"), original->value(QStringLiteral("TipoMov_Codigo"))},
                                   {QStringLiteral("UF_Codigo"), original->value(QStringLiteral("UF_Codigo"))}});
        if (!rows::update(m_ctx.db, table(), work, where, &error, &changed))
            return rows::engineError(error);
        if (changed != 1)
            return rows::engineError(QStringLiteral("%1: a linha não está gravada.").arg(table()));
    } else if (!rows::insert(m_ctx.db, table(), work, &error)) {
        return rows::engineError(error);
    }
    if (!sp.release())
        return rows::engineError(sp.errorString());
    row = work;
    return std::nullopt;
}

RuleResult ICMSSubstEditor::remove(const Row &row)
{
    if (RuleResult r = confirmDelete())
        return r;
    // Deletes by the row's own pair of codes within the key.
    return deleteRows({{QStringLiteral("TipoMov_Codigo"), row.value(QStringLiteral("TipoMov_Codigo"))},
                       {QStringLiteral("UF_Codigo"), row.value(QStringLiteral("UF_Codigo"))}});
}

} // namespace zul
