/*
 * Fills and checks the single row of the compensation assessment. `sectionOpen` decides from the
 * taxpayer row whether the section exists at all. `newRecord` and `beforePost` both read the
 * credit to transfer from section 2 of `Ziv_ApuraICMS` and pass it to `compute`. A new row gets
 * only the own balance and the result. A save also rebuilds the credit and debit sums from the
 * typed parts and then refuses any negative field.
 */
#include "declaration/rules/compensacaoeditor.h"

#include "declaration/store/sectionrows.h"

namespace zul {

namespace {
// Reads field `f` of a row as cents, so the formulas below never handle the raw QVariant.
Cents c(const Row &r, const char *f) { return rows::cents(r.value(QLatin1String(f))); }
} // namespace

CompensacaoEditor::CompensacaoEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_ApuraICMSCompens"))
{
}

bool CompensacaoEditor::sectionOpen(const QSqlDatabase &db, const DeclarationKey &key, QString *error)
{
    // The read error is handed to the caller even when the taxpayer is found.
    QString err;
    const std::optional<Row> t = rows::taxpayer(db, key.inscricao, &err);
    if (error)
        *error = err;
    // A missing taxpayer row, or a failed read, closes the section.
    if (!t)
        return false;
    const QString id = rows::text(t->value(QStringLiteral("Con_IECNPJCPF")));
    // All three conditions must hold. An empty `Con_IECNPJCPF` closes the section even when
    // `Con_InscOutra` is also empty, because empty strings would otherwise compare equal.
    return rows::integer(t->value(QStringLiteral("Con_RegICMS"))) != 3
        && rows::text(t->value(QStringLiteral("Con_OutraEmpresa"))) == QLatin1String("S")
        && !id.isEmpty() && id == rows::text(t->value(QStringLiteral("Con_InscOutra")));
}

// The sign of `transferir` picks the side: +800 gives an own balance of 800 and 0 to pay, and -500
// gives 0 and 500 to pay.
void CompensacaoEditor::compute(Row &row, Cents transferir, bool full)
{
    row.insert(QStringLiteral("SaldoCredorProprio"), transferir > 0 ? transferir : Cents(0));
    row.insert(QStringLiteral("ImpostoRecolherProprio"), transferir < 0 ? -transferir : Cents(0));
    // With credits of 300 and debits of 500, the result is 200 to pay and 0 to carry. Equal sums
    // give 0 on both sides, because the first branch takes the zero difference.
    if (full) {
        row.insert(QStringLiteral("Credito"),
                   c(row, "SaldoCredorPeriodAnterior") + c(row, "SaldoCredorProprio") + c(row, "SaldoCredorRecebTransfere"));
        row.insert(QStringLiteral("Debito"), c(row, "ImpostoRecolherProprio") + c(row, "ImpostoRecolherRecebTrans"));
    }
    const Cents debito = c(row, "Debito");
    const Cents credito = c(row, "Credito");
    if (debito - credito >= 0) {
        row.insert(QStringLiteral("ImpostoRecolher"), debito - credito);
        row.insert(QStringLiteral("SaldoCredorTransportar"), Cents(0));
    } else {
        row.insert(QStringLiteral("SaldoCredorTransportar"), credito - debito);
        row.insert(QStringLiteral("ImpostoRecolher"), Cents(0));
    }
}

// Returns `std::nullopt` when the read succeeds, and then fills `*value`. With no section-2 row,
// the own balance starts from 0.
RuleResult CompensacaoEditor::transferredBalance(Cents *value) const
{
    QString error;
    const QList<Row> found = rows::select(m_ctx.db, QStringLiteral("Ziv_ApuraICMS"), m_key, 2, QString(), {},
                                          QString(), &error);
    if (!error.isEmpty())
        return rows::engineError(error);
    *value = found.isEmpty() ? 0 : c(found.first(), "SaldoCredorTransferir");
    return std::nullopt;
}

Row CompensacaoEditor::newRecord()
{
    Row row = withKey({});
    Cents transferir = 0;
    // If the read fails, the new row is returned without the computed fields.
    if (!transferredBalance(&transferir))
        compute(row, transferir, false);
    return row;
}

RuleResult CompensacaoEditor::beforePost(Row &row)
{
    Cents transferir = 0;
    if (RuleResult r = transferredBalance(&transferir))
        return r;
    // The sums are rebuilt from the stored parts on every save, so typed totals never reach the
    // table.
    compute(row, transferir, true);
    // The check runs after `compute`, so the derived fields (sums, carried balance, tax to pay)
    // are checked as well as the typed ones. Each field is paired with its message number.
    return rows::refuseNegatives(row, {{"Credito", 653},
                                       {"SaldoCredorPeriodAnterior", 559},
                                       {"SaldoCredorProprio", 654},
                                       {"SaldoCredorRecebTransfere", 655},
                                       {"Debito", 656},
                                       {"ImpostoRecolherProprio", 657},
                                       {"ImpostoRecolherRecebTrans", 658},
                                       {"SaldoCredorTransportar", 659},
                                       {"ImpostoRecolher", 566}});
}

} // namespace zul
