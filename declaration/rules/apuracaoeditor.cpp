/*
 * Keeps the ICMS assessment row and its itemised credits and deductions consistent with each other
 * and with the header. ApuraICMSEditor::post refreshes OutrosCred and Deducoes from the stored
 * item sums, reads the header's exit and entry tax totals and the taxpayer's compensation flags,
 * runs compute, refuses negatives, then writes the single row and reposts the compensation section
 * when it is open. AssessmentItemEditor validates one item, stores or deletes it and, in the same
 * step, reposts the stored assessment row through ApuraICMSEditor::post. An assessment row not yet
 * stored is left alone and takes the sums when it is first saved.
 */
#include "declaration/rules/apuracaoeditor.h"

#include "declaration/rules/compensacaoeditor.h"
#include "declaration/rules/headereditor.h"
#include "declaration/rules/headertotals.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "declaration/rules/rowwriter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

// Reads a field as cents through rows::cents; c and set take a plain field name so the formulas
// below stay short.
Cents c(const Row &r, const char *f) { return rows::cents(r.value(QLatin1String(f))); }
void set(Row &r, const char *f, Cents v) { r.insert(QLatin1String(f), v); }

} // namespace

// ---------------------------------------------------------------------------------------------
// ICMS assessment

ApuraICMSEditor::ApuraICMSEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row ApuraICMSEditor::newRecord()
{
    // Only the declaration key plus the two itemised totals at zero; the other amounts are typed
    // by the user or filled by compute on save.
    Row row = withKey({});
    set(row, "OutrosCred", 0);
    set(row, "Deducoes", 0);
    return row;
}

RuleResult ApuraICMSEditor::beforeInsert() { return singleRowProbe(); }

std::optional<Row> ApuraICMSEditor::stored(QString *error) const { return storedSingleRow(error); }

// Example with no other debits, credits or reversals: exits 1000 and entries 400 give TotalDeb
// 1000, TotalCred 400 and SaldoDevedor 600. With Deducoes 100 nothing is carried and
// ImpostoRecolher is 500; when the taxpayer compensates, that becomes SaldoCredorTransferir -500
// and nothing to pay.
void ApuraICMSEditor::compute(Row &row, Cents totalImpostoSaid, Cents totalImpostoEntr, bool compensates)
{
    set(row, "SaidPrestDebImposto", totalImpostoSaid);
    const Cents totalDeb = totalImpostoSaid + c(row, "OutrosDeb") + c(row, "EstornoCredSaidBCeCP") + c(row, "EstornoCred");
    set(row, "TotalDeb", totalDeb);
    set(row, "EntrAquisCredImposto", totalImpostoEntr);
    const Cents totalCred = totalImpostoEntr + c(row, "SaldoCredorExAnterior") + c(row, "OutrosCred") + c(row, "EstornoDeb");
    set(row, "TotalCred", totalCred);

    Cents devedor = 0;
    Cents credor = 0;
    // At most one of the two balances is non-zero; when debits equal credits both stay 0.
    if (totalDeb - totalCred >= 0)
        devedor = totalDeb - totalCred;
    else
        credor = totalCred - totalDeb;
    set(row, "SaldoDevedor", devedor);
    set(row, "SaldoCredor", credor);

    const Cents deducoes = c(row, "Deducoes");
    Cents transportar = 0;
    // Deductions beyond the debtor balance, or added to a creditor balance, are carried forward:
    // debtor 50 with deductions 100 carries 50, creditor 600 with deductions 100 carries 700, and
    // equal debits and credits carry the deductions alone.
    if (devedor > 0)
        transportar = devedor >= deducoes ? 0 : deducoes - devedor;
    else if (credor > 0)
        transportar = credor + deducoes;
    else
        transportar = deducoes > 0 ? deducoes : 0;
    // Tax to pay is the debtor balance less the deductions, floored at 0, so it is non-zero only
    // when transportar is 0.
    Cents recolher = devedor - deducoes > 0 ? devedor - deducoes : 0;

    Cents transferir = 0;
    // With compensation, the amount to pay or to carry moves into SaldoCredorTransferir and its
    // own field is zeroed.
    if (compensates) {
        // A negative credit to transfer is tax the compensating establishment pays.
        if (recolher > 0) {
            transferir = -recolher;
            recolher = 0;
        } else {
            transferir = transportar;
            transportar = 0;
        }
        // Balanced debits and credits: the deductions alone are transferred, and with no
        // deductions nothing is.
        if (devedor == 0 && credor == 0) {
            if (deducoes > 0) {
                transferir = deducoes;
                transportar = 0;
            } else {
                transferir = 0;
            }
        }
    }
    set(row, "SaldoCredorTransportar", transportar);
    set(row, "ImpostoRecolher", recolher);
    set(row, "SaldoCredorTransferir", transferir);
}

// SaldoCredorTransferir is not in the list because compute makes it negative when a compensating
// taxpayer owes tax.
RuleResult ApuraICMSEditor::check(const Row &row) const
{
    return rows::refuseNegatives(row, {{"SaidPrestDebImposto", 553},
                                       {"OutrosDeb", 554},
                                       {"EstornoCredSaidBCeCP", 555},
                                       {"EstornoCred", 556},
                                       {"TotalDeb", 557},
                                       {"EntrAquisCredImposto", 558},
                                       {"SaldoCredorExAnterior", 559},
                                       {"OutrosCred", 560},
                                       {"EstornoDeb", 561},
                                       {"TotalCred", 562},
                                       {"SaldoDevedor", 563},
                                       {"SaldoCredor", 564},
                                       {"Deducoes", 565},
                                       {"ImpostoRecolher", 566},
                                       {"SaldoCredorTransportar", 567}});
}

// Delegates to HeaderTotals::refresh, so the header totals that post later reads match the stored
// CFOP lines.
RuleResult ApuraICMSEditor::beforeEdit()
{
    return HeaderTotals::refresh(m_ctx, m_key, HeaderTotals::assessmentTaxFields());
}

RuleResult ApuraICMSEditor::post(Row &row, const std::optional<Row> &original)
{
    // Works on a keyed copy; the caller's row is replaced only after the write succeeds, so a
    // refusal leaves the screen's values as typed.
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    // The other credits and the deductions are the sums of their stored items, whatever the row
    // being saved holds: items saved before the row existed, or after the screen loaded it, count.
    if (RuleResult r = refreshItemSums(work))
        return r;
    // Only on insert: an assessment row already stored for the declaration refuses the new one.
    if (!original)
        if (RuleResult r = singleRowProbe())
            return r;

    Row head;
    // The header must exist, because its exit and entry tax totals feed compute.
    if (RuleResult r = rows::requireHeader(m_ctx.db, m_key, &head))
        return r;
    QString error;
    const std::optional<Row> taxpayer = rows::taxpayer(m_ctx.db, m_key.inscricao, &error);
    // A failed taxpayer read is an engine error; a missing taxpayer is not, and only means no
    // compensation.
    if (!error.isEmpty())
        return rows::engineError(error);
    const bool compensates = taxpayer
        && rows::text(taxpayer->value(QStringLiteral("Con_OutraEmpresa"))) == QLatin1String("S")
        && !rows::text(taxpayer->value(QStringLiteral("Con_InscOutra"))).isEmpty();

    compute(work, c(head, "Ziv_TotalImpostoSaid"), c(head, "Ziv_TotalImpostoEntr"), compensates);
    if (RuleResult r = check(work))
        return r;

    // The row write and the compensation repost are one step; the repost runs only when the
    // compensation section is open, and any refusal from it is returned here.
    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            if (RuleResult w = writeSingleRow(work, !original))
                return w;
            // The compensation section takes the new credit to transfer.
            const bool open = CompensacaoEditor::sectionOpen(m_ctx.db, m_key, &error);
            if (!error.isEmpty())
                return rows::engineError(error);
            return open ? CompensacaoEditor(m_ctx, m_key).repostSingleRow(true) : std::nullopt;
        }))
        return r;
    // Hands back the computed row so the screen shows the derived fields.
    row = work;
    return std::nullopt;
}

RuleResult ApuraICMSEditor::recompute(bool createIfMissing) { return repostSingleRow(createIfMissing); }

// Both sums are read before either field is set, so an error leaves row unchanged.
RuleResult ApuraICMSEditor::refreshItemSums(Row &row) const
{
    QString error;
    const Cents credits = AssessmentItemEditor(m_ctx, m_key, AssessmentItemEditor::Kind::Credit).sum(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    const Cents deductions = AssessmentItemEditor(m_ctx, m_key, AssessmentItemEditor::Kind::Deduction).sum(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    set(row, "OutrosCred", credits);
    set(row, "Deducoes", deductions);
    return std::nullopt;
}

RuleResult ApuraICMSEditor::remove(const Row &)
{
    QString error;
    const std::optional<Row> current = stored(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    // No stored row: message 533 is shown and the removal is declined rather than refused.
    if (!current) {
        inform(533);
        return declined(533, QString());
    }
    // Any credit or deduction item blocks the removal with 752; items are removed first, each
    // removal reposting this row.
    for (const char *items : {"Ziv_ApuraICMS_Cred", "Ziv_ApuraICMS_Deb"}) {
        const QList<Row> found = rows::select(m_ctx.db, QLatin1String(items), m_key, 2, QString(), {}, QString(), &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (!found.isEmpty())
            return Refusal::of(752);
    }
    if (RuleResult r = confirmDelete())
        return r;
    // An empty condition deletes by the declaration key alone.
    return deleteRows({});
}

// ---------------------------------------------------------------------------------------------
// Credit and deduction items

AssessmentItemEditor::AssessmentItemEditor(const RuleContext &ctx, const DeclarationKey &key, Kind kind)
    : SectionEditor(ctx, key)
    , m_kind(kind)
{
}

QString AssessmentItemEditor::table() const
{
    // The kind selects the item table; codeField picks the matching code column the same way.
    return m_kind == Kind::Credit ? QStringLiteral("Ziv_ApuraICMS_Cred") : QStringLiteral("Ziv_ApuraICMS_Deb");
}

QString AssessmentItemEditor::codeField() const
{
    return m_kind == Kind::Credit ? QStringLiteral("Credito_Codigo") : QStringLiteral("Debito_Codigo");
}

Row AssessmentItemEditor::newRecord() { return withKey({}); }

// Only rows with Ziv_TipoNumero 2 count, and an empty set sums to 0 through COALESCE. On a failed
// query the error text is set and 0 is returned, so callers test error rather than the result.
Cents AssessmentItemEditor::sum(QString *error) const
{
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT COALESCE(SUM(Valor), 0) FROM \"%1\" WHERE %2 AND Ziv_TipoNumero = 2")
                  .arg(table(), keyCondition()));
    for (const QVariant &v : m_key.values())
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return 0;
    }
    return q.value(0).toLongLong();
}

RuleResult AssessmentItemEditor::beforePost(const Row &row, const std::optional<Row> &original)
{
    const bool credit = m_kind == Kind::Credit;
    const QString field = codeField();
    bool ok = false;
    // A blank code leaves ok false but is not refused here; it fails the reference-table check
    // below with 876 or 881.
    const qint64 code = rows::integer(row.value(field), &ok);
    if (!rows::isBlank(row.value(field)) && !ok)
        return rows::invalidValue(field);

    // The same kind only once per declaration (also when an item is changed to another kind).
    const bool sameKind = original && rows::integer(original->value(field)) == code;
    // On edit with the code unchanged the duplicate lookup is skipped, so the item does not
    // collide with itself.
    if (ok && !sameKind) {
        QString error;
        const QList<Row> found = rows::select(m_ctx.db, table(), m_key, 2, QStringLiteral("\"%1\" = ?").arg(field),
                                              {code}, QString(), &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (!found.isEmpty())
            return Refusal::of(credit ? 772 : 768, field);
    }

    // The kind must be in its reference table.
    {
        QSqlQuery q(m_ctx.db);
        q.prepare(credit ? QStringLiteral("SELECT 1 FROM Credito WHERE Credito_Codigo = ?")
                         : QStringLiteral("SELECT 1 FROM Debito WHERE Debito_Codigo = ?"));
        q.addBindValue(code);
        if (!q.exec())
            return rows::engineError(q.lastError().text());
        // The reference query runs even for an unreadable code, but !ok refuses before its result
        // is used.
        if (!ok || !q.next())
            return Refusal::of(credit ? 876 : 881, field);
    }

    // Valor: blank gives 773 or 769, unreadable gives invalidValue. The certificate rule for
    // deductions 53 and 54 comes before the sign check, so a negative amount on those kinds
    // without a certificate reports 770 first.
    const QVariant valor = row.value(QStringLiteral("Valor"));
    if (rows::isBlank(valor))
        return Refusal::of(credit ? 773 : 769, QStringLiteral("Valor"));
    const Cents amount = rows::cents(valor, &ok);
    if (!ok)
        return rows::invalidValue(QStringLiteral("Valor"));
    // The incentive programmes (kinds 53 and 54) need their certificate.
    if (!credit && (code == 53 || code == 54) && rows::text(row.value(QStringLiteral("Num_Certificado"))).isEmpty())
        return Refusal::of(770, QStringLiteral("Num_Certificado"));
    if (amount < 0)
        return Refusal::of(credit ? 774 : 771, QStringLiteral("Valor"));
    return std::nullopt;
}

RuleResult AssessmentItemEditor::afterChange()
{
    QString error;
    // The new total of this kind, read after the store or delete that precedes this call.
    const Cents total = sum(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    ApuraICMSEditor apuracao(m_ctx, m_key);
    const std::optional<Row> current = apuracao.stored(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    if (!current)
        return std::nullopt; // the assessment row being inserted takes the sums when it is saved
    Row row = *current;
    row.insert(m_kind == Kind::Credit ? QStringLiteral("OutrosCred") : QStringLiteral("Deducoes"), total);
    // post recomputes both sums from the stored items itself, so the total inserted above is
    // overwritten with the same value; the row is then computed and written like a screen save.
    return apuracao.post(row, current);
}

RuleResult AssessmentItemEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    if (RuleResult r = beforePost(work, original))
        return r;
    // An update is located by the key and the original code, so changing an item's code rewrites
    // that row rather than adding one.
    const std::optional<Row> where =
        original ? std::optional<Row>(withKey({{codeField(), original->value(codeField())}})) : std::nullopt;
    // The store and the assessment repost form one step; a refusal from the repost, such as a
    // negative total, is returned to the caller.
    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            if (RuleResult w = rows::store(m_ctx.db, table(), work, where))
                return w;
            return afterChange();
        }))
        return r;
    row = work;
    return std::nullopt;
}

RuleResult AssessmentItemEditor::remove(const Row &row)
{
    if (RuleResult r = confirmDelete())
        return r;
    return runInStep(m_ctx.db, [&]() -> RuleResult {
        // Deletes the item with the given row's code within the declaration key, then the
        // assessment follows the new sum.
        if (RuleResult d = deleteRows({{codeField(), row.value(codeField())}}))
            return d;
        return afterChange();
    });
}

} // namespace zul
