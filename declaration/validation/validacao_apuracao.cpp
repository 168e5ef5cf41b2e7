// The assessment rule groups of the validation run: the ICMS assessment with its other credits
// and deductions, the substitution assessment, the rate differential, the interstate
// substitution by state, the assessment by compensation and the estimate balance. Each group
// recomputes what the entry screen computed and reports every stored figure that disagrees.
//
// Amounts are cents and every comparison is between integers, so "equal" and "is zero" mean
// the same thing at every half cent and under every locale. Sums of stored amounts are formed in
// 128 bits: a corrupt field near the 64-bit limit gives a total that is reported as wrong, never
// an overflow. Nothing here converts text in a way that can fail the run: a year or month that
// is not a number gets its finding and the checks go on.

#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/store/zivstore.h"
#include "runtime/validators.h"

#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace zul {

namespace {


// The bounds of the range checks, in cents (rates in hundredths, which have the same shape).
constexpr Cents kMax13 = 999999999999999;         // 9.999.999.999.999,99
constexpr Cents kMax11 = 9999999999999;           // 99.999.999.999,99
constexpr Cents kMax9 = 99999999999;              // 999.999.999,99
constexpr Cents kMaxRate = 99999;                 // 999,99
constexpr Cents kMinTransferir = -99999999999999; // -999.999.999.999,99

const QString kApuraICMS = QStringLiteral("Ziv_ApuraICMS");
const QString kCredItems = QStringLiteral("Ziv_ApuraICMS_Cred");
const QString kDebItems = QStringLiteral("Ziv_ApuraICMS_Deb");
const QString kApuraST = QStringLiteral("Ziv_ApuraSubsTrib");
const QString kDiferAliquota = QStringLiteral("Ziv_DiferAliquota");
const QString kICMSSubst = QStringLiteral("Ziv_ICMSSubst");
const QString kCompens = QStringLiteral("Ziv_ApuraICMSCompens");
const QString kEstimativa = QStringLiteral("Ziv_ApuraSaldoEstimativa");

// One range check of a section's row: the field, its bounds and the label message 869 shows.
struct RangeCheck {
    const char *field;
    Cents min;
    Cents max;
    const char *label;
};

template<std::size_t N>
void checkRanges(ValidationContext &c, const StoredRow &row, const RangeCheck (&checks)[N])
{
    for (const RangeCheck &r : checks)
        c.TamanhoCampoFloat(row.value(QLatin1String(r.field)), QString::fromUtf8(r.label), r.min, r.max);
}

Cents amount(const StoredRow &row, const char *field) { return centsOf(row.value(QLatin1String(field))); }

// "No value": nothing stored.
bool noValue(const StoredRow &row, const char *field) { return row.value(QLatin1String(field)).isNull(); }

// "Empty": nothing stored, or only blanks.
bool isEmpty(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// An amount rounded to whole reais (halves away from zero) is above zero from 0,50 up.
bool roundsAboveZero(Cents v) { return v >= 50; }

// A computed total as a storable amount; a sum beyond the 64-bit range keeps its sign at the
// limit, which every range check then reports.
Cents clampCents(WideCents v)
{
    if (v > std::numeric_limits<Cents>::max())
        return std::numeric_limits<Cents>::max();
    if (v < std::numeric_limits<Cents>::min())
        return std::numeric_limits<Cents>::min();
    return Cents(v);
}

// Whether a code is a row of a reference table ("Credito", "Debito"). A lookup that fails is
// a failure of the run for this declaration, not a finding against the taxpayer.
bool kindExists(ValidationContext &c, const char *table, const char *column, const QVariant &code)
{
    if (code.isNull())
        return false;
    bool ok = false;
    QSqlQuery &q = c.run(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = ?").arg(QLatin1String(table), QLatin1String(column)),
                         {code}, &ok);
    if (!ok) {
        c.setFailure(q.lastError().text());
        return true;
    }
    const bool found = q.next();
    q.finish();
    return found;
}

// Stores one field of the current declaration's single row of a section (or of the header when
// `table` is "Ziv"). The run holds the declaration's transaction, so these writes commit with
// its status; a write that fails is the run's failure for this declaration, which then keeps its
// status and loses its writes.
void storeField(ValidationContext &c, const QString &table, const char *field, const QVariant &value)
{
    QString sql = QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE ").arg(table, QLatin1String(field)) + keyCondition();
    const int section = ZivStore::sectionNumber(table);
    if (section > 0)
        sql += QStringLiteral(" AND Ziv_TipoNumero = %1").arg(section);
    bool ok = false;
    QSqlQuery &q = c.run(sql, QVariantList{value} << c.keyValues(), &ok);
    if (!ok)
        c.setFailure(q.lastError().text());
    else
        c.written(table, {{QLatin1String(field), value}});
}

// ---------------------------------------------------------------------------------------------
// ICMS assessment

const char *const kCreditValueLabel = "0 a 9.999.999.999.999,99 Em valor do crédito no quadro Outros Créditos!";
const char *const kDeductionValueLabel = "0 a 9.999.999.999.999,99 Em valor da dedução no quadro Deduções!";
const char *const kDeductionValueLabelNoBlank = "0 a 9.999.999.999.999,99Em valor da dedução no quadro Deduções!";

const RangeCheck kApuraICMSRanges[] = {
    {"SaidPrestDebImposto", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor por saídas/prestações com débito do imposto no quadro Apuração de ICMS!"},
    {"OutrosDeb", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor de outros débitos no quadro Apuração de ICMS!"},
    {"EstornoCredSaidBCeCP", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em estorno de créditos por saídas com redução de base de cálculo, crédito presumido "
     "ou isenção no quadro Apuração de ICMS !"},
    {"EstornoCred", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor de estorno de créditos no quadro Apuração de ICMS!"},
    {"TotalDeb", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor total dos débitos no quadro Apuração de ICMS!"},
    {"EntrAquisCredImposto", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor por entradas/aquisições com crédito do imposto no quadro Apuração de ICMS!"},
    {"SaldoCredorExAnterior", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do saldo credor do período anterior no quadro Apuração de ICMS!"},
    {"OutrosCred", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor de outros créditos no quadro Apuração de ICMS!"},
    {"EstornoDeb", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do estorno de débitos, exceto estimativa fixa, ICMS mínimo e ICMS "
     "garantido no quadro Apuração de ICMS!"},
    {"TotalCred", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor total de créditos no quadro Apuração de ICMS!"},
    {"SaldoDevedor", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor do saldo devedor no quadro Apuração de ICMS!"},
    {"SaldoCredor", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor do saldo credor no quadro Apuração de ICMS!"},
    {"Deducoes", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor das deduções no quadro Apuração de ICMS !"},
    {"ImpostoRecolher", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do imposto a recolher no quadro Apuração de ICMS!"},
    {"SaldoCredorTransportar", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do saldo credor a transportar para o período seguinte no quadro Apuração "
     "de ICMS!"},
    {"SaldoCredorTransferir", kMinTransferir, kMax13,
     "-999.999.999.999,99 a 9.999.999.999.999,99 Em saldo devedor/credor a transferir para a empresa "
     "centralizadora no quadro Apuração de ICMS!"},
};

// Other credits: an empty total becomes 0 (and its items are not looked at); otherwise the
// items must exist, be known kinds with a value in range, and add up to the total. Returns the
// row as stored afterwards.
StoredRow checkOtherCredits(ValidationContext &c, StoredRow row)
{
    if (noValue(row, "OutrosCred")) {
        storeField(c, kApuraICMS, "OutrosCred", Cents(0));
        return c.sectionRow(kApuraICMS);
    }
    const Cents total = amount(row, "OutrosCred");
    const QList<StoredRow> items = c.sectionRows(kCredItems, QStringLiteral("Credito_Codigo"));
    if (roundsAboveZero(total) && items.isEmpty()) {
        c.error(875);
        return row;
    }
    WideCents sum = 0;
    for (const StoredRow &item : items) {
        if (!kindExists(c, "Credito", "Credito_Codigo", item.value(QStringLiteral("Credito_Codigo"))))
            c.error(876);
        const QVariant valor = item.value(QStringLiteral("Valor"));
        if (isEmpty(valor))
            c.error(877);
        c.TamanhoCampoFloat(valor, QString::fromUtf8(kCreditValueLabel), 0, kMax13);
        sum += centsOf(valor);
    }
    if (!items.isEmpty() && sum != total)
        c.error(879);
    return row;
}

// Deductions, in the same shape; kinds 53 and 54 (culture and sport incentives) need their
// certificate number.
StoredRow checkDeductions(ValidationContext &c, StoredRow row)
{
    if (noValue(row, "Deducoes")) {
        storeField(c, kApuraICMS, "Deducoes", Cents(0));
        return c.sectionRow(kApuraICMS);
    }
    const Cents total = amount(row, "Deducoes");
    const QList<StoredRow> items = c.sectionRows(kDebItems, QStringLiteral("Debito_Codigo"));
    if (roundsAboveZero(total) && items.isEmpty()) {
        c.error(880);
        return row;
    }
    const QString label = QString::fromUtf8(roundsAboveZero(total) ? kDeductionValueLabel : kDeductionValueLabelNoBlank);
    WideCents sum = 0;
    for (const StoredRow &item : items) {
        const QVariant kind = item.value(QStringLiteral("Debito_Codigo"));
        if (!kindExists(c, "Debito", "Debito_Codigo", kind))
            c.error(881);
        const QVariant valor = item.value(QStringLiteral("Valor"));
        if (isEmpty(valor))
            c.error(880);
        bool okKind = false;
        const int k = intOf(kind, &okKind);
        if (okKind && (k == 53 || k == 54) && isEmpty(item.value(QStringLiteral("Num_Certificado"))))
            c.error(882);
        c.TamanhoCampoFloat(valor, label, 0, kMax13);
        sum += centsOf(valor);
    }
    if (!items.isEmpty() && sum != total)
        c.error(884);
    return row;
}

// Debits, credits and the two balances.
void checkTotals(ValidationContext &c, const StoredRow &a)
{
    const Cents totalDeb = amount(a, "TotalDeb");
    const Cents totalCred = amount(a, "TotalCred");
    const Cents saldoDevedor = amount(a, "SaldoDevedor");
    const Cents saldoCredor = amount(a, "SaldoCredor");

    if (amount(a, "SaidPrestDebImposto") != c.exitTaxTotal)
        c.error(885);
    if (totalDeb != WideCents(amount(a, "SaidPrestDebImposto")) + amount(a, "OutrosDeb") + amount(a, "EstornoCredSaidBCeCP")
                        + amount(a, "EstornoCred"))
        c.error(886);
    if (amount(a, "EntrAquisCredImposto") != c.entryTaxTotal)
        c.error(887);
    if (totalCred != WideCents(amount(a, "EntrAquisCredImposto")) + amount(a, "SaldoCredorExAnterior")
                         + amount(a, "OutrosCred") + amount(a, "EstornoDeb"))
        c.error(888);

    const WideCents d = WideCents(totalDeb) - totalCred;
    if (d < 0) {
        if (saldoCredor != -d)
            c.error(889);
        if (saldoDevedor != 0)
            c.error(890);
    } else {
        if (saldoDevedor != d)
            c.error(890);
        if (saldoCredor != 0)
            c.error(889);
    }
}

// Credit to carry, tax to pay and credit to transfer of an establishment whose balance goes to
// its compensating establishment: a debit moves to the transfer as a negative amount, a credit
// or an unused deduction as a positive one.
void checkCompensatingBalances(ValidationContext &c, const StoredRow &a)
{
    const Cents saldoDevedor = amount(a, "SaldoDevedor");
    const Cents saldoCredor = amount(a, "SaldoCredor");
    const Cents deducoes = amount(a, "Deducoes");
    const Cents imposto = amount(a, "ImpostoRecolher");
    const Cents transportar = amount(a, "SaldoCredorTransportar");
    const Cents transferir = amount(a, "SaldoCredorTransferir");

    if (imposto > 0) {
        if (transferir != -WideCents(imposto))
            c.error(891);
        c.error(892); // the tax to pay was moved to the transfer and must be zero
    } else if (transportar != 0) {
        c.error(893);
    }
    if (saldoCredor == 0 && saldoDevedor == 0) {
        if (deducoes > 0) {
            if (transferir != deducoes)
                c.error(891);
            if (transportar != 0)
                c.error(893);
        } else if (transferir != 0) {
            c.error(894);
        }
    }
}

// The same for every other establishment: nothing is transferred.
void checkOwnBalances(ValidationContext &c, const StoredRow &a)
{
    const Cents saldoDevedor = amount(a, "SaldoDevedor");
    const Cents saldoCredor = amount(a, "SaldoCredor");
    const Cents deducoes = amount(a, "Deducoes");
    const Cents imposto = amount(a, "ImpostoRecolher");
    const Cents transportar = amount(a, "SaldoCredorTransportar");
    const Cents transferir = amount(a, "SaldoCredorTransferir");

    if (saldoDevedor > 0 && saldoDevedor < deducoes && transportar != WideCents(deducoes) - saldoDevedor)
        c.error(893);
    if (saldoDevedor > 0 && saldoDevedor >= deducoes && transportar != 0)
        c.error(893);
    if (saldoCredor > 0 && transportar != WideCents(saldoCredor) + deducoes)
        c.error(893);
    if (saldoCredor == 0 && saldoDevedor == 0 && transportar != (deducoes > 0 ? deducoes : 0))
        c.error(893);
    const WideCents devido = WideCents(saldoDevedor) - deducoes;
    if (imposto != (devido > 0 ? devido : 0))
        c.error(892);
    if (saldoCredor == 0 && saldoDevedor == 0 && deducoes <= 0 && imposto != 0)
        c.error(892);
    if (transferir != 0)
        c.error(891);
}

// ---------------------------------------------------------------------------------------------
// Substitution assessment and rate differential

const RangeCheck kApuraSTRanges[] = {
    {"BaseCalcSubsTrib", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor da base de cálculo substituição tributária no quadro apuração do ICMS "
     "substituição tributária!"},
    {"ICMSSubsTrib", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do ICMS substituição tributária no quadro Apuração do ICMS Substituição "
     "Tributária!"},
    {"SaldoCredorAnterior", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do saldo credor anterior no quadro Apuração do ICMS Substituição "
     "Tributária!"},
    {"Devolucoes", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor de devoluções/ressarcimentos no quadro Apuração do ICMS Substituição "
     "Tributária!"},
    {"ImpostoRecolher", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do imposto a recolher no quadro Apuração do ICMS Substituição "
     "Tributária!"},
    {"SaldoCredorTransportar", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em Valor do saldo credor à transportar para o período seguinte no quadro Apuração "
     "do ICMS Substituição Tributária!"},
    {"OutrosCred", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor de outros créditos no quadro Apuração do ICMS Substituição Tributária!"},
    {"BaseCalcSTTransp", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor da base de cálculo Substituição tributária de Serviços (Transporte) no "
     "quadro Apuração do ICMS Substituição Tributária!"},
    {"ImpostoDevidoTransp", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do imposto devido substituição tributária de Serviços (Transporte) no "
     "quadro Apuração do ICMS Substituição Tributária!"},
};

const RangeCheck kDiferAliquotaRanges[] = {
    {"AliquotaX", 0, kMaxRate, "0 a 999,99 Em valor do percentual da alíquota X no quadro Diferencial de alíquota!"},
    {"AliquotaY", 0, kMaxRate, "0 a 999,99 Em valor do percentual da alíquota Y no quadro Diferencial de alíquota!"},
    {"BaseCalculoX", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor da base de cálcuo do diferencial de alíquotas X no quadro Diferencial de "
     "alíquota!"},
    {"BaseCalculoY", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor da base de cálcuo do diferencial de alíquotas Y no quadro Diferencial de "
     "alíquota!"},
    {"ICMSApuradoX", 0, kMax13, "0 a 9.999.999.999.999,99 Em valor do Imposto X no quadro Diferencial de alíquota!"},
    {"ICMSApuradoY", 0, kMax13, "0 a 9.999.999.999.999,99 Em Valor do Imposto Y no quadro Diferencial de alíquota!"},
};

// A header total the group computes: range-checked with ValidaCampoFloat, stored, and the header
// reread so that later groups see it.
void storeHeaderTotal(ValidationContext &c, const char *field, WideCents total, const char *label)
{
    const Cents value = clampCents(total);
    c.ValidaCampoFloat(QVariant(value), QString::fromUtf8(label), 0, kMax9);
    storeField(c, QStringLiteral("Ziv"), field, value);
    c.reloadRows();
}

// ---------------------------------------------------------------------------------------------
// Interstate substitution, compensation and estimate

const RangeCheck kICMSSubstRanges[] = {
    {"Petroleo", 0, kMax11,
     "0 a 99.999.999.999,99 Em valor de petróleo no quadro ICMS Cobrado por Substituição Tributária nas Operações "
     "Interestaduais!"},
    {"Energia", 0, kMax11,
     "0 a 99.999.999.999,99 Em valor de energia no quadro ICMS Cobrado por Substituição Tributária nas Operações "
     "Interestaduais!"},
    {"Outros", 0, kMax11,
     "0 a 99.999.999.999,99 Em valor de outros no quadro ICMS Cobrado por Substituição Tributária nas Operações "
     "Interestaduais!"},
};

const RangeCheck kCompensRanges[] = {
    {"Credito", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor dos créditos no quadro Apuração do ICMS por Compensação!"},
    {"SaldoCredorPeriodAnterior", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo credor do período anterior no quadro Apuração do ICMS por Compensação!"},
    {"SaldoCredorProprio", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo credor próprio no quadro Apuração do ICMS por Compensação!"},
    {"SaldoCredorRecebTransfere", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo credor recebido por transferência no quadro Apuração do ICMS por "
     "Compensação!"},
    {"Debito", 0, kMax13, "0 a 9.999.999.999.999,99Em valor dos débitos no quadro Apuração do ICMS por Compensação!"},
    {"ImpostoRecolherProprio", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor dos créditos no quadro Apuração do ICMS por Compensação!"},
    {"ImpostoRecolherRecebTrans", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do Imposto a recolher recebidos por transferências no quadro Apuração do "
     "ICMS por Compensação!"},
    {"SaldoCredorTransportar", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo credor a transportar no quadro Apuração do ICMS por Compensação!"},
    {"ImpostoRecolher", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em valor do Imposto a recolher no quadro Apuração do ICMS por Compensação!"},
};

const RangeCheck kEstimativaRanges[] = {
    {"SomaImpostoRecolher", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em somatório do campo 015 (imposto a recolher) do LAICMS, referente ao período no "
     "quadro Apuração do Saldo da Estimativa do Período!"},
    {"SomaEstimativaLancada", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em somatório da estimativa lançada no período no quadro Apuração do Saldo da "
     "Estimativa do Período!"},
    {"SaldoEstimativaRecolher", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo da estimativa a recolher no quadro Apuração do Saldo da Estimativa do "
     "Período!"},
    {"SaldoEstimativaTransp", 0, kMax13,
     "0 a 9.999.999.999.999,99 Em saldo da estimativa a transportar no quadro Apuração do Saldo da Estimativa do "
     "Período!"},
};

// A month typed as one digit "1" to "9" is stored with two.
QString paddedMonth(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    if (t.size() == 1 && t.at(0) >= QLatin1Char('1') && t.at(0) <= QLatin1Char('9'))
        return QLatin1Char('0') + t;
    return v.toString();
}


} // namespace

void CamposApuraICMS(ValidationContext &c)
{
    c.setSection(QStringLiteral("Apuração de ICMS..."));
    StoredRow a = c.sectionRow(kApuraICMS);
    if (a.isEmpty()) {
        if (c.key().tipo != ZivSemMovimento)
            c.error(874);
        return;
    }
    a = checkOtherCredits(c, a);
    a = checkDeductions(c, a);
    checkTotals(c, a);

    const StoredRow &t = c.taxpayer();
    const bool compensates = t.value(QStringLiteral("Con_OutraEmpresa")).toString() == QLatin1String("S")
        && !isEmpty(t.value(QStringLiteral("Con_InscOutra")));
    if (compensates)
        checkCompensatingBalances(c, a);
    else
        checkOwnBalances(c, a);

    checkRanges(c, a, kApuraICMSRanges);
}

void CamposApuraSubsTrib(ValidationContext &c)
{
    c.setSection(QStringLiteral("Apuração do ICMS ST ..."));
    const StoredRow s = c.sectionRow(kApuraST);
    if (s.isEmpty())
        return;
    checkRanges(c, s, kApuraSTRanges);

    // The header totals as the CFOP groups left them.
    c.reloadRows();
    const StoredRow &h = c.header();
    if (amount(s, "BaseCalcSubsTrib") != amount(h, "Ziv_TotalBaseCalcST"))
        c.warning(910);
    if (amount(s, "ICMSSubsTrib") != amount(h, "Ziv_TotalImpostoST"))
        c.warning(911);
    if (amount(s, "Devolucoes") != amount(h, "Ziv_TotalDevolucaoST"))
        c.warning(1104);

    const Cents imposto = amount(s, "ImpostoRecolher");
    const Cents transportar = amount(s, "SaldoCredorTransportar");
    const WideCents x = WideCents(amount(s, "ICMSSubsTrib")) - amount(s, "SaldoCredorAnterior") - amount(s, "Devolucoes")
        - amount(s, "OutrosCred");
    if (x < 0) {
        if (transportar != -x)
            c.error(912);
        if (imposto != 0)
            c.error(913);
    } else {
        if (imposto != x)
            c.error(913);
        if (transportar != 0)
            c.error(912);
    }

    storeHeaderTotal(c, "Ziv_TotSubstTrib", WideCents(imposto) + amount(s, "ImpostoDevidoTransp"),
                     "total do imposta a recolher ST");
}

void CamposDiferAliquota(ValidationContext &c)
{
    c.setSection(QStringLiteral("Diferencial de Alíquotas ..."));
    const StoredRow d = c.sectionRow(kDiferAliquota);
    if (!d.isEmpty())
        checkRanges(c, d, kDiferAliquotaRanges);
    // Without a row the total is 0, so a removed section leaves no stale total behind.
    storeHeaderTotal(c, "Ziv_TotDiferencial", WideCents(amount(d, "ICMSApuradoX")) + amount(d, "ICMSApuradoY"),
                     "total do diferencial de aliquota");
}

void CamposICMSSubst(ValidationContext &c)
{
    c.setSection(QStringLiteral("ICMS cobrado por ST nas Op. Inter..."));
    const QList<StoredRow> rows = c.sectionRows(kICMSSubst, QStringLiteral("TipoMov_Codigo, UF_Codigo"));
    for (const StoredRow &r : rows) {
        checkRanges(c, r, kICMSSubstRanges);
        const QString tipoMov = r.value(QStringLiteral("TipoMov_Codigo")).toString().trimmed();
        if (tipoMov != QLatin1String("E") && tipoMov != QLatin1String("S"))
            c.error(1418);
        const QVariant uf = r.value(QStringLiteral("UF_Codigo"));
        if (isEmpty(uf)) {
            c.error(936);
        } else {
            // The home state has no interstate operation with itself.
            const QString sigla = uf.toString();
            if (sigla == QLatin1String("QV") || !ChkUF(sigla))
                c.error(937);
        }
    }
}

void CamposApuraICMSCompens(ValidationContext &c)
{
    c.setSection(QStringLiteral("Apuração de ICMS por Compensação..."));
    const StoredRow r = c.sectionRow(kCompens);
    if (r.isEmpty())
        return;
    // What the establishment's own assessment transfers: a credit when positive, tax when negative.
    const Cents t = amount(c.sectionRow(kApuraICMS), "SaldoCredorTransferir");

    checkRanges(c, r, kCompensRanges);

    const Cents credito = amount(r, "Credito");
    const Cents debito = amount(r, "Debito");
    const Cents proprio = amount(r, "SaldoCredorProprio");
    const Cents impostoProprio = amount(r, "ImpostoRecolherProprio");
    if (proprio != (t > 0 ? t : 0))
        c.error(941);
    if (impostoProprio != (t < 0 ? -WideCents(t) : 0))
        c.error(942);
    if (credito != WideCents(amount(r, "SaldoCredorPeriodAnterior")) + proprio + amount(r, "SaldoCredorRecebTransfere"))
        c.error(943);
    if (debito != WideCents(impostoProprio) + amount(r, "ImpostoRecolherRecebTrans"))
        c.error(944);

    const Cents transportar = amount(r, "SaldoCredorTransportar");
    const Cents imposto = amount(r, "ImpostoRecolher");
    const WideCents y = WideCents(debito) - credito;
    if (y < 0) {
        if (transportar != -y)
            c.error(945);
        if (imposto != 0)
            c.error(946);
    } else {
        if (imposto != y)
            c.error(946);
        if (transportar != 0)
            c.error(945);
    }
}

void CamposApuraSaldoEstimativa(ValidationContext &c)
{
    c.setSection(QStringLiteral("Apuração do Saldo da Estimativa..."));
    const StoredRow r = c.sectionRow(kEstimativa);
    if (r.isEmpty()) {
        // The estimate balance is due with the declarations that close a half-year.
        const QString mesF = c.key().mesF;
        if (mesF == QLatin1String("06") || mesF == QLatin1String("12"))
            c.error(955);
        return;
    }
    checkRanges(c, r, kEstimativaRanges);

    // A year or month that is not a number is reported like one out of range; it never stops
    // the run.
    const QVariant ano = r.value(QStringLiteral("EstimativaAnoRef"));
    if (isEmpty(ano)) {
        c.error(956);
    } else {
        bool ok = false;
        const int year = intOf(ano, &ok);
        if (!ok || year < 1990 || year > c.clock().today().year())
            c.error(957);
    }

    const QVariant mesIStored = r.value(QStringLiteral("EstimativaMesInicio"));
    const QVariant mesFStored = r.value(QStringLiteral("EstimativaMesFim"));
    const bool mesIEmpty = isEmpty(mesIStored);
    const bool mesFEmpty = isEmpty(mesFStored);
    QVariant mesI = mesIStored;
    QVariant mesF = mesFStored;
    if (mesIEmpty)
        c.error(958);
    else
        mesI = paddedMonth(mesIStored);
    if (mesFEmpty) {
        c.error(959);
    } else {
        mesF = paddedMonth(mesFStored);
        // An empty first month already has its finding; only a filled one is read as a number,
        // and only two numbers are put in order.
        bool firstOk = false;
        bool lastOk = false;
        const int first = mesIEmpty ? 0 : intOf(mesI, &firstOk);
        const int last = intOf(mesF, &lastOk);
        if (!mesIEmpty && (!firstOk || first < 1 || first > 12))
            c.error(960);
        if (!lastOk || last < 1 || last > 12)
            c.error(960);
        if (firstOk && lastOk && first > last)
            c.error(961);
    }

    const Cents imposto = amount(c.sectionRow(kApuraICMS), "ImpostoRecolher");
    if (noValue(r, "SomaImpostoRecolher"))
        c.error(962);
    else if (imposto > amount(r, "SomaImpostoRecolher"))
        c.error(1341);
    if (noValue(r, "SomaEstimativaLancada"))
        c.error(963);

    const Cents recolher = amount(r, "SaldoEstimativaRecolher");
    const Cents transp = amount(r, "SaldoEstimativaTransp");
    const WideCents z = WideCents(amount(r, "SomaImpostoRecolher")) - amount(r, "SomaEstimativaLancada");
    if (z > 0) {
        if (recolher != z)
            c.error(964);
        if (transp != 0)
            c.error(965);
    } else {
        if (transp != -z)
            c.error(965);
        if (recolher != 0)
            c.error(964);
    }

    if (mesI != mesIStored)
        storeField(c, kEstimativa, "EstimativaMesInicio", mesI);
    if (mesF != mesFStored)
        storeField(c, kEstimativa, "EstimativaMesFim", mesF);
}

} // namespace zul
