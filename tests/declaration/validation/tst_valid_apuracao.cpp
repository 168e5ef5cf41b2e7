// The assessment rule groups of the validation run. A clean declaration of a taxpayer in the
// estimate regime (assessment with its credit and deduction items, substitution assessment,
// rate differential, two interstate substitution rows, estimate balance) passes them all; each
// case makes one change to it and lists every finding the groups must then make, in order.
// Each case runs under the C and the Brazilian default locale with the same outcome.

#include "common/catalogfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"
#include "common/validationfixture.h"
#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/store/zivstore.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace zul;

namespace {

// Tests six assessment validation groups, run in a fixed order, against a declaration stored in a
// shared test install for the taxpayer `kIE`. `Decl` wraps the stored declaration and carries the
// entry and exit tax totals. `buildBaseline` writes a consistent set of rows into it. Each data
// row of `groups_data` pairs a `Change` to that baseline with the exact ordered finding list and
// any stored values the run must leave. `groups()` rebuilds the declaration per locale, applies
// the change and calls `runGroups`. `runGroups` feeds one fresh `ValidationContext` through the
// groups. `refusedWriteIsAFailure` separately blocks a header write with a temporary trigger.
const QString kIE = QStringLiteral("283456787");

// The declaration under test, and the tax totals the CFOP groups would have left for it.
struct Decl : zultest::StoredDeclaration {
    using StoredDeclaration::StoredDeclaration;
    // Matches `EntrAquisCredImposto` of the baseline (24.000 cents); `creditBalance` and
    // `evenBalance` move both together so only the cases that mean to break the match report
    // E(887).
    Cents entryTax = 24000;
    // Matches `SaidPrestDebImposto` of the baseline (100.000 cents); one cent more yields E(885)
    // in the case that changes only this.
    Cents exitTax = 100000;

    // Writes one column of the shared taxpayer row, so later rows see the change until
    // `buildBaseline` resets it.
    void setTaxpayer(const QString &field, const QVariant &value)
    {
        // The column name is formatted into the SQL because identifiers cannot be bound; value and
        // registration are bound parameters.
        exec(QStringLiteral("UPDATE Contribuinte SET \"%1\" = ? WHERE Con_IECNPJCPF = ?").arg(field), {value, kIE});
    }
};

using Change = std::function<void(Decl &)>;

// Chooses which of two consistent baselines a case starts from; the taxpayer flags and the
// assessment amounts change together.
enum class Variant {
    Own,          // the establishment assesses its own tax
    Compensating, // its balance goes to its compensating establishment (itself here)
};

} // namespace

// Registers both types with Qt's meta-type system so `QTest::addColumn` and `QFETCH` can carry
// them as column data.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Variant)

namespace {

// The clean declaration: debits 1.010,00 and credits 400,00 leave a debit balance of 610,00;
// deductions of 100,00 leave 510,00 to pay.
void buildBaseline(Decl &d, Variant variant)
{
    // The install and its database live across all rows and both locale passes, so every build
    // starts from empty tables.
    d.clearAll();
    // These two taxpayer fields are reset because the compensating variant and one own-variant
    // case set them on the shared row.
    d.setTaxpayer(QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N"));
    d.setTaxpayer(QStringLiteral("Con_InscOutra"), QVariant());

    // Header totals equal the substitution row below (base 200.000, tax 34.000, returns 1.000);
    // the header cases shift one of them by a cent to get W(910), W(911) or W(1104).
    d.insert(QStringLiteral("Ziv"), {{QStringLiteral("Ziv_Gerada"), QStringLiteral("?")},
                                     {QStringLiteral("Ziv_TotalBaseCalcST"), 200000},
                                     {QStringLiteral("Ziv_TotalImpostoST"), 34000},
                                     {QStringLiteral("Ziv_TotalDevolucaoST"), 1000}});
    // Debits 100.000 + 500 + 300 + 200 = 101.000; credits 24.000 + 700 + 15.000 + 300 = 40.000;
    // 101.000 − 40.000 = 61.000 debit balance; 61.000 − 10.000 deductions = 51.000 to pay.
    d.insert(QStringLiteral("Ziv_ApuraICMS"),
             {{QStringLiteral("SaidPrestDebImposto"), 100000}, {QStringLiteral("OutrosDeb"), 500},
              {QStringLiteral("EstornoCredSaidBCeCP"), 300},   {QStringLiteral("EstornoCred"), 200},
              {QStringLiteral("TotalDeb"), 101000},            {QStringLiteral("EntrAquisCredImposto"), 24000},
              {QStringLiteral("SaldoCredorExAnterior"), 700},  {QStringLiteral("OutrosCred"), 15000},
              {QStringLiteral("EstornoDeb"), 300},             {QStringLiteral("TotalCred"), 40000},
              {QStringLiteral("SaldoDevedor"), 61000},         {QStringLiteral("SaldoCredor"), 0},
              {QStringLiteral("Deducoes"), 10000},             {QStringLiteral("ImpostoRecolher"), 51000},
              {QStringLiteral("SaldoCredorTransportar"), 0},   {QStringLiteral("SaldoCredorTransferir"), 0}});
    // The two credit items sum to 10.000 + 5.000 = 15.000, equal to `OutrosCred`; changing either
    // item by a cent gives E(879).
    d.insert(QStringLiteral("Ziv_ApuraICMS_Cred"), {{QStringLiteral("Credito_Codigo"), 1}, {QStringLiteral("Valor"), 10000}});
    d.insert(QStringLiteral("Ziv_ApuraICMS_Cred"), {{QStringLiteral("Credito_Codigo"), 2}, {QStringLiteral("Valor"), 5000}});
    // The deduction items sum to 4.000 + 6.000 = 10.000, equal to `Deducoes`; code 53 carries a
    // certificate, which the certificate cases blank or move to code 54.
    d.insert(QStringLiteral("Ziv_ApuraICMS_Deb"), {{QStringLiteral("Debito_Codigo"), 1}, {QStringLiteral("Valor"), 4000}});
    d.insert(QStringLiteral("Ziv_ApuraICMS_Deb"), {{QStringLiteral("Debito_Codigo"), 53},
                                                    {QStringLiteral("Valor"), 6000},
                                                    {QStringLiteral("Num_Certificado"), QStringLiteral("CULT-2004/117")}});
    // Tax to pay 34.000 − 2.000 − 1.000 − 1.000 = 30.000; plus the transport tax of 850 this gives
    // the header total of 30.850 the baseline case expects to be stored.
    d.insert(QStringLiteral("Ziv_ApuraSubsTrib"),
             {{QStringLiteral("BaseCalcSubsTrib"), 200000}, {QStringLiteral("ICMSSubsTrib"), 34000},
              {QStringLiteral("SaldoCredorAnterior"), 2000}, {QStringLiteral("Devolucoes"), 1000},
              {QStringLiteral("OutrosCred"), 1000},          {QStringLiteral("ImpostoRecolher"), 30000},
              {QStringLiteral("SaldoCredorTransportar"), 0}, {QStringLiteral("BaseCalcSTTransp"), 5000},
              {QStringLiteral("ImpostoDevidoTransp"), 850}});
    // `ICMSApuradoX` + `ICMSApuradoY` = 1.000 + 1.000 = 2.000, the differential header total the
    // baseline case expects to be stored.
    d.insert(QStringLiteral("Ziv_DiferAliquota"),
             {{QStringLiteral("AliquotaX"), 1000}, {QStringLiteral("AliquotaY"), 500},
              {QStringLiteral("BaseCalculoX"), 10000}, {QStringLiteral("BaseCalculoY"), 20000},
              {QStringLiteral("ICMSApuradoX"), 1000}, {QStringLiteral("ICMSApuradoY"), 1000}});
    // One entry row ("E") and one exit row ("S"); `entryRow` and the two-row case find them by
    // `TipoMov_Codigo`.
    d.insert(QStringLiteral("Ziv_ICMSSubst"), {{QStringLiteral("TipoMov_Codigo"), QStringLiteral("E")},
                                                {QStringLiteral("UF_Codigo"), QStringLiteral("SP")},
                                                {QStringLiteral("Petroleo"), 100}, {QStringLiteral("Energia"), 0},
                                                {QStringLiteral("Outros"), 0}});
    // The second interstate row, keyed by `TipoMov_Codigo` "S", is the one the two-row case blanks
    // the state of.
    d.insert(QStringLiteral("Ziv_ICMSSubst"), {{QStringLiteral("TipoMov_Codigo"), QStringLiteral("S")},
                                                {QStringLiteral("UF_Codigo"), QStringLiteral("RJ")},
                                                {QStringLiteral("Petroleo"), 0}, {QStringLiteral("Energia"), 200},
                                                {QStringLiteral("Outros"), 300}});
    // 60.000 summed tax − 45.000 launched = 15.000 balance to pay; the months 01 to 06 match the
    // period that `groups()` opens for most rows.
    d.insert(QStringLiteral("Ziv_ApuraSaldoEstimativa"),
             {{QStringLiteral("EstimativaAnoRef"), QStringLiteral("2004")},
              {QStringLiteral("EstimativaMesInicio"), QStringLiteral("01")},
              {QStringLiteral("EstimativaMesFim"), QStringLiteral("06")},
              {QStringLiteral("SomaImpostoRecolher"), 60000}, {QStringLiteral("SomaEstimativaLancada"), 45000},
              {QStringLiteral("SaldoEstimativaRecolher"), 15000}, {QStringLiteral("SaldoEstimativaTransp"), 0}});

    // In this variant the 51.000 to pay becomes a negative transfer of −51.000, and the
    // compensation row repeats 51.000 as debit, own tax and tax to pay.
    if (variant == Variant::Compensating) {
        // The tax to pay moves to the transfer; the compensation row takes it as its own tax.
        d.setTaxpayer(QStringLiteral("Con_OutraEmpresa"), QStringLiteral("S"));
        // The compensating establishment is the taxpayer itself, so the compensation group reads
        // back this same declaration.
        d.setTaxpayer(QStringLiteral("Con_InscOutra"), kIE);
        d.set(QStringLiteral("Ziv_ApuraICMS"),
              {{QStringLiteral("ImpostoRecolher"), 0}, {QStringLiteral("SaldoCredorTransferir"), -51000}});
        d.insert(QStringLiteral("Ziv_ApuraICMSCompens"),
                 {{QStringLiteral("Credito"), 0}, {QStringLiteral("SaldoCredorPeriodAnterior"), 0},
                  {QStringLiteral("SaldoCredorProprio"), 0}, {QStringLiteral("SaldoCredorRecebTransfere"), 0},
                  {QStringLiteral("Debito"), 51000}, {QStringLiteral("ImpostoRecolherProprio"), 51000},
                  {QStringLiteral("ImpostoRecolherRecebTrans"), 0}, {QStringLiteral("SaldoCredorTransportar"), 0},
                  {QStringLiteral("ImpostoRecolher"), 51000}});
    }
}

using zultest::E;
using zultest::range;
using zultest::W;

// Labels of the range checks, as the report must show them.
const char *const kLblCredito = "0 a 9.999.999.999.999,99 Em valor do crédito no quadro Outros Créditos!";
// Differs from `kLblDeducaoSemBranco` only by the blank after the bound; the deduction cases
// expect one or the other exactly.
const char *const kLblDeducao = "0 a 9.999.999.999.999,99 Em valor da dedução no quadro Deduções!";
const char *const kLblDeducaoSemBranco = "0 a 9.999.999.999.999,99Em valor da dedução no quadro Deduções!";
// In field order of the assessment row, excluding the transfer; the "every assessment amount" case
// appends all fifteen in this order, and one case indexes entry 1 for `OutrosDeb`.
const char *const kLblApura[] = {
    "0 a 9.999.999.999.999,99 Em valor por saídas/prestações com débito do imposto no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor de outros débitos no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em estorno de créditos por saídas com redução de base de cálculo, crédito presumido ou "
    "isenção no quadro Apuração de ICMS !",
    "0 a 9.999.999.999.999,99 Em valor de estorno de créditos no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor total dos débitos no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor por entradas/aquisições com crédito do imposto no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor do saldo credor do período anterior no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor de outros créditos no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor do estorno de débitos, exceto estimativa fixa, ICMS mínimo e ICMS garantido "
    "no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor total de créditos no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor do saldo devedor no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor do saldo credor no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor das deduções no quadro Apuração de ICMS !",
    "0 a 9.999.999.999.999,99 Em valor do imposto a recolher no quadro Apuração de ICMS!",
    "0 a 9.999.999.999.999,99 Em valor do saldo credor a transportar para o período seguinte no quadro Apuração de "
    "ICMS!",
};
const char *const kLblTransferir = "-999.999.999.999,99 a 9.999.999.999.999,99 Em saldo devedor/credor a transferir "
                                   "para a empresa centralizadora no quadro Apuração de ICMS!";
// In the order the "every compensation amount" case expects the nine range findings, ahead of the
// other compensation findings.
const char *const kLblCompens[] = {
    "0 a 9.999.999.999.999,99 Em valor dos créditos no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em saldo credor do período anterior no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em saldo credor próprio no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em saldo credor recebido por transferência no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99Em valor dos débitos no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em valor dos créditos no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em valor do Imposto a recolher recebidos por transferências no quadro Apuração do ICMS "
    "por Compensação!",
    "0 a 9.999.999.999.999,99 Em saldo credor a transportar no quadro Apuração do ICMS por Compensação!",
    "0 a 9.999.999.999.999,99 Em valor do Imposto a recolher no quadro Apuração do ICMS por Compensação!",
};
const char *const kLblImpostoDevidoTransp = "0 a 9.999.999.999.999,99 Em valor do imposto devido substituição "
                                            "tributária de Serviços (Transporte) no quadro Apuração do ICMS "
                                            "Substituição Tributária!";
const char *const kLblAliquotaX = "0 a 999,99 Em valor do percentual da alíquota X no quadro Diferencial de alíquota!";
const char *const kLblPetroleo = "0 a 99.999.999.999,99 Em valor de petróleo no quadro ICMS Cobrado por Substituição "
                                 "Tributária nas Operações Interestaduais!";
const char *const kLblEstimativaTransp = "0 a 9.999.999.999.999,99 Em saldo da estimativa a transportar no quadro "
                                         "Apuração do Saldo da Estimativa do Período!";

const QString kApura = QStringLiteral("Ziv_ApuraICMS");
const QString kCred = QStringLiteral("Ziv_ApuraICMS_Cred");
const QString kDeb = QStringLiteral("Ziv_ApuraICMS_Deb");
const QString kST = QStringLiteral("Ziv_ApuraSubsTrib");
const QString kDifer = QStringLiteral("Ziv_DiferAliquota");
const QString kSubst = QStringLiteral("Ziv_ICMSSubst");
const QString kCompens = QStringLiteral("Ziv_ApuraICMSCompens");
const QString kEstim = QStringLiteral("Ziv_ApuraSaldoEstimativa");

// One field of a one-row section.
Change setField(const QString &table, const QString &field, const QVariant &value)
{
    // Captures by value because the returned `Change` is stored in the test data and runs after
    // this call returns.
    return [=](Decl &d) { d.set(table, {{field, value}}); };
}

// Credits of 1.200,00 against debits of 1.010,00: a credit balance of 190,00, which the
// deductions of 100,00 raise to 290,00 to carry.
void creditBalance(Decl &d)
{
    // Credits 104.000 + 700 + 15.000 + 300 = 120.000 against debits of 101.000 leave 19.000;
    // adding 10.000 of deductions gives 29.000 to carry.
    d.entryTax = 104000;
    d.set(kApura, {{QStringLiteral("EntrAquisCredImposto"), 104000}, {QStringLiteral("TotalCred"), 120000},
                   {QStringLiteral("SaldoDevedor"), 0}, {QStringLiteral("SaldoCredor"), 19000},
                   {QStringLiteral("ImpostoRecolher"), 0}, {QStringLiteral("SaldoCredorTransportar"), 29000}});
}

// Credits equal to the debits: both balances zero.
void evenBalance(Decl &d)
{
    // Credits 85.000 + 700 + 15.000 + 300 = 101.000 equal the debits of 101.000; `SaldoCredor` and
    // `SaldoCredorTransportar` already are zero in the baseline.
    d.entryTax = 85000;
    d.set(kApura, {{QStringLiteral("EntrAquisCredImposto"), 85000}, {QStringLiteral("TotalCred"), 101000},
                   {QStringLiteral("SaldoDevedor"), 0}, {QStringLiteral("ImpostoRecolher"), 0}});
}

// No deduction at all.
void noDeductions(Decl &d)
{
    // Items and total are cleared together, so the only finding left comes from what the case sets
    // next.
    d.remove(kDeb);
    d.set(kApura, {{QStringLiteral("Deducoes"), 0}});
}

// Sets each named field to the same value; a name given twice simply overwrites its entry in the
// map.
QVariantMap allFields(std::initializer_list<const char *> fields, const QVariant &value)
{
    QVariantMap m;
    for (const char *f : fields)
        m.insert(QLatin1String(f), value);
    return m;
}

} // namespace

class TestValidApuracao : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Used for every context this test builds, so findings are described with the same catalogue
    // in every case.
    MessageCatalogue m_catalogue = zultest::argumentCatalogue();
    // The fixed clock makes 2010 the current year: the estimate cases accept year 2010 and reject
    // 2011.
    FixedClock m_clock{QDateTime(QDate(2010, 6, 15), QTime(10, 0))};

    // The groups in the order the run applies them to a taxpayer of the estimate regime.
    QStringList runGroups(Decl &d)
    {
        // A fresh context per run keeps findings from one case or locale pass out of the next.
        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(d.key);
        // The entry and exit totals are set before any group runs because the assessment group
        // compares them with the stored debits and credits.
        c.entryTaxTotal = d.entryTax;
        c.exitTaxTotal = d.exitTax;
        // The order of these calls is part of each case's expectation, since `expected` lists
        // findings in the order they are raised.
        CamposApuraICMS(c);
        CamposApuraSubsTrib(c);
        CamposDiferAliquota(c);
        CamposICMSSubst(c);
        CamposApuraICMSCompens(c);
        CamposApuraSaldoEstimativa(c);
        // Turns findings into the same strings that `E`, `W`, `CW` and `range` produce, so a whole
        // run compares with one `QCOMPARE`.
        return zultest::describe(c.findings());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        // A failed install stops the whole test before any data row runs.
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(zultest::insertTaxpayer(m_install->db(), kIE, QStringLiteral("COMERCIAL ESTIMATIVA LTDA"), 2, 2));
    }

    // `groups()` leaves the Brazilian locale as default; resetting it here keeps it from
    // outlasting the test.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void groups_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        // Each key is "Table.Field" with exactly one dot, since `groups()` splits it into two
        // parts.
        QTest::addColumn<QVariantMap>("stored"); // "Table.Field" -> value after the run

        const Variant own = Variant::Own;
        const Variant comp = Variant::Compensating;
        const int normal = ZivNormal;
        const QString jun = QStringLiteral("06");
        const Change none = [](Decl &) {};
        // Every row made here uses a normal declaration closing in June; cases needing another
        // kind or month call `QTest::newRow` directly.
        auto row = [&](const char *name, Variant v, const Change &change, const QStringList &expected,
                       const QVariantMap &stored = {}) {
            QTest::newRow(name) << v << normal << jun << change << expected << stored;
        };

        // --- clean declarations --------------------------------------------------------------
        row("baseline", own, none, {},
            {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), 30850},
             {QStringLiteral("Ziv.Ziv_TotDiferencial"), 2000},
             {QStringLiteral("Ziv_ApuraSaldoEstimativa.EstimativaMesInicio"), QStringLiteral("01")}});
        // The compensating baseline must also pass every group with no finding.
        row("compensating baseline", comp, none, {});

        // --- ICMS assessment: the row, other credits, deductions -----------------------------
        row("no assessment row", own, [](Decl &d) { d.remove(kApura); }, {E(874)});
        // A declaration without movement may lack the assessment row, where a normal one gets
        // E(874).
        QTest::newRow("no assessment row, no movement")
            << own << int(ZivSemMovimento) << jun << Change([](Decl &d) { d.remove(kApura); }) << QStringList()
            << QVariantMap();
        // Removing `OutrosCred` breaks the credit total check (E(888)) and the run must write 0
        // back in its place.
        row("other credits empty are stored as zero", own, setField(kApura, QStringLiteral("OutrosCred"), QVariant()),
            {E(888)}, {{QStringLiteral("Ziv_ApuraICMS.OutrosCred"), 0}});
        row("other credits with an item missing", own,
            [](Decl &d) { d.remove(kCred, QStringLiteral("Credito_Codigo"), 2); }, {E(879)});
        row("other credits without items", own, [](Decl &d) { d.remove(kCred); }, {E(875)});
        // The case expects 0,49 of other credits without items to raise no E(875), only the total
        // mismatch E(888); the next case shows 0,50 does raise E(875).
        row("other credits of 0,49 without items", own,
            [](Decl &d) {
                d.remove(kCred);
                d.set(kApura, {{QStringLiteral("OutrosCred"), 49}});
            },
            {E(888)});
        row("other credits of 0,50 without items", own,
            [](Decl &d) {
                d.remove(kCred);
                d.set(kApura, {{QStringLiteral("OutrosCred"), 50}});
            },
            {E(875), E(888)});
        row("credit of an unknown kind", own,
            [](Decl &d) {
                d.insert(kCred, {{QStringLiteral("Credito_Codigo"), 77}, {QStringLiteral("Valor"), 0}});
            },
            {E(876)});
        // A null item value yields E(877), and the items then no longer sum to 15.000, hence
        // E(879) as well.
        row("credit without value", own,
            [](Decl &d) { d.set(kCred, {{QStringLiteral("Valor"), QVariant()}}, QStringLiteral("Credito_Codigo"), 2); },
            {E(877), E(879)});
        // −1 is out of range, and 10.000 + (−1) = 9.999 ≠ 15.000 also gives E(879).
        row("credit of -0,01", own,
            [](Decl &d) { d.set(kCred, {{QStringLiteral("Valor"), -1}}, QStringLiteral("Credito_Codigo"), 2); },
            {range(kLblCredito), E(879)});
        // 10.000 + 5.001 = 15.001 against an `OutrosCred` of 15.000.
        row("credits one cent above the total", own,
            [](Decl &d) { d.set(kCred, {{QStringLiteral("Valor"), 5001}}, QStringLiteral("Credito_Codigo"), 2); },
            {E(879)});
        // As with other credits, an empty `Deducoes` must be stored as 0 and breaks the tax-to-pay
        // check (E(892)).
        row("deductions empty are stored as zero", own, setField(kApura, QStringLiteral("Deducoes"), QVariant()),
            {E(892)}, {{QStringLiteral("Ziv_ApuraICMS.Deducoes"), 0}});
        row("deductions without items", own, [](Decl &d) { d.remove(kDeb); }, {E(880)});
        row("deduction of an unknown kind", own,
            [](Decl &d) {
                d.insert(kDeb, {{QStringLiteral("Debito_Codigo"), 98}, {QStringLiteral("Valor"), 0}});
            },
            {E(881)});
        // A null deduction value gives E(880) and leaves the items summing to 6.000, not 10.000,
        // hence E(884).
        row("deduction without value", own,
            [](Decl &d) { d.set(kDeb, {{QStringLiteral("Valor"), QVariant()}}, QStringLiteral("Debito_Codigo"), 1); },
            {E(880), E(884)});
        // Two blanks count as no certificate.
        row("culture incentive without certificate", own,
            [](Decl &d) {
                d.set(kDeb, {{QStringLiteral("Num_Certificado"), QStringLiteral("  ")}}, QStringLiteral("Debito_Codigo"),
                      53);
            },
            {E(882)});
        row("sport incentive without certificate", own,
            [](Decl &d) {
                // Recodes the certificate row from 53 to 54 and clears its certificate in one
                // step.
                d.set(kDeb, {{QStringLiteral("Debito_Codigo"), 54}, {QStringLiteral("Num_Certificado"), QVariant()}},
                      QStringLiteral("Debito_Codigo"), 53);
            },
            {E(882)});
        row("deduction of -0,01", own,
            [](Decl &d) { d.set(kDeb, {{QStringLiteral("Valor"), -1}}, QStringLiteral("Debito_Codigo"), 1); },
            {range(kLblDeducao), E(884)});
        // Items sum to −1 against a `Deducoes` of 49; this case expects the label without the
        // blank.
        row("deduction of -0,01 under deductions rounding to zero", own,
            [](Decl &d) {
                d.remove(kDeb);
                d.insert(kDeb, {{QStringLiteral("Debito_Codigo"), 99}, {QStringLiteral("Valor"), -1}});
                d.set(kApura, {{QStringLiteral("Deducoes"), 49}});
            },
            {range(kLblDeducaoSemBranco), E(884), E(892)});

        // --- ICMS assessment: totals and balances --------------------------------------------
        row("exit tax one cent above the debits", own, [](Decl &d) { d.exitTax = 100001; }, {E(885)});
        row("entry tax one cent below the credits", own, [](Decl &d) { d.entryTax = 23999; }, {E(887)});
        // 101.001 − 40.000 = 61.001 no longer matches the stored balance of 61.000, so the balance
        // check (E(890)) fires as well.
        row("total debits one cent high", own, setField(kApura, QStringLiteral("TotalDeb"), 101001), {E(886), E(890)});
        row("total credits one cent low", own, setField(kApura, QStringLiteral("TotalCred"), 39999), {E(888), E(890)});
        // 60.999 − 10.000 = 50.999 ≠ 51.000 to pay, hence E(892) besides the balance finding.
        row("debit balance one cent short", own, setField(kApura, QStringLiteral("SaldoDevedor"), 60999),
            {E(890), E(892)});
        row("debit balance beside a credit balance", own, setField(kApura, QStringLiteral("SaldoCredor"), 1),
            {E(889), E(893)});
        row("credit balance", own, creditBalance, {});
        row("credit balance carried without the deductions", own,
            [](Decl &d) {
                creditBalance(d);
                d.set(kApura, {{QStringLiteral("SaldoCredorTransportar"), 19000}});
            },
            {E(893)});
        row("credit balance one cent short", own,
            [](Decl &d) {
                creditBalance(d);
                d.set(kApura, {{QStringLiteral("SaldoCredor"), 18999}, {QStringLiteral("SaldoCredorTransportar"), 28999}});
            },
            {E(889)});
        // Deductions 64.000 + 6.000 = 70.000 exceed the 61.000 debit balance; the excess of 9.000
        // carried and nothing to pay is accepted.
        row("deductions above the debit balance", own,
            [](Decl &d) {
                d.set(kDeb, {{QStringLiteral("Valor"), 64000}}, QStringLiteral("Debito_Codigo"), 1);
                d.set(kApura, {{QStringLiteral("Deducoes"), 70000}, {QStringLiteral("ImpostoRecolher"), 0},
                               {QStringLiteral("SaldoCredorTransportar"), 9000}});
            },
            {});
        // Same deductions, but the 9.000 excess is not carried, which yields E(893).
        row("deductions above the debit balance, nothing carried", own,
            [](Decl &d) {
                d.set(kDeb, {{QStringLiteral("Valor"), 64000}}, QStringLiteral("Debito_Codigo"), 1);
                d.set(kApura, {{QStringLiteral("Deducoes"), 70000}, {QStringLiteral("ImpostoRecolher"), 0}});
            },
            {E(893)});
        // With balanced debits and credits the 10.000 of deductions must all be carried.
        row("even balances carry the deductions", own,
            [](Decl &d) {
                evenBalance(d);
                d.set(kApura, {{QStringLiteral("SaldoCredorTransportar"), 10000}});
            },
            {});
        row("even balances, no deductions, tax of 0,01", own,
            [](Decl &d) {
                evenBalance(d);
                noDeductions(d);
                d.set(kApura, {{QStringLiteral("ImpostoRecolher"), 1}});
            },
            {E(892), E(892)});
        row("transfer without compensation", own, setField(kApura, QStringLiteral("SaldoCredorTransferir"), 1),
            {E(891)});
        {
            // The finding order is the groups' reporting order, not the numeric order (E(890)
            // precedes E(889)); the range findings follow.
            QStringList expected = {E(879), E(884), E(885), E(886), E(887), E(888), E(890), E(889), E(892), E(891)};
            for (const char *l : kLblApura)
                expected << range(l);
            row("every assessment amount -0,01", own,
                [](Decl &d) {
                    d.set(kApura, allFields({"SaidPrestDebImposto", "OutrosDeb", "EstornoCredSaidBCeCP", "EstornoCred",
                                             "TotalDeb", "EntrAquisCredImposto", "SaldoCredorExAnterior", "OutrosCred",
                                             "EstornoDeb", "TotalCred", "SaldoDevedor", "SaldoCredor", "Deducoes",
                                             "ImpostoRecolher", "SaldoCredorTransportar", "SaldoCredorTransferir"},
                                            -1));
                },
                expected);
        }
        // 999.999.999.999.999 cents is the top of the 9.999.999.999.999,99 range; it only breaks
        // the debit total.
        row("other debits at the upper bound", own,
            setField(kApura, QStringLiteral("OutrosDeb"), Q_INT64_C(999999999999999)), {E(886)});
        row("other debits one cent above the upper bound", own,
            setField(kApura, QStringLiteral("OutrosDeb"), Q_INT64_C(1000000000000000)),
            {E(886), range(kLblApura[1])});
        row("transfer at the lower bound", own,
            setField(kApura, QStringLiteral("SaldoCredorTransferir"), Q_INT64_C(-99999999999999)), {E(891)});
        row("transfer one cent below the lower bound", own,
            setField(kApura, QStringLiteral("SaldoCredorTransferir"), Q_INT64_C(-100000000000000)),
            {E(891), range(kLblTransferir)});

        // --- ICMS assessment of a compensating establishment ---------------------------------
        row("compensating establishment still paying its tax", own,
            [](Decl &d) {
                d.setTaxpayer(QStringLiteral("Con_OutraEmpresa"), QStringLiteral("S"));
                d.setTaxpayer(QStringLiteral("Con_InscOutra"), kIE);
            },
            {E(891), E(892)});
        // A transfer of −50.999 against the 51.000 the compensating baseline moves.
        row("compensating: tax moved but one cent short", comp,
            setField(kApura, QStringLiteral("SaldoCredorTransferir"), -50999), {E(942)});
        row("compensating: credit carried instead of transferred", comp,
            setField(kApura, QStringLiteral("SaldoCredorTransportar"), 1), {E(893)});
        row("compensating: even balances, deductions not transferred", comp,
            [](Decl &d) {
                evenBalance(d);
                d.set(kApura, {{QStringLiteral("SaldoCredorTransferir"), 0}});
            },
            {E(891), E(942)});
        // Transferring and carrying the same 10.000 gives E(893) twice plus the two compensation
        // findings.
        row("compensating: even balances, deductions carried", comp,
            [](Decl &d) {
                evenBalance(d);
                d.set(kApura, {{QStringLiteral("SaldoCredorTransferir"), 10000},
                               {QStringLiteral("SaldoCredorTransportar"), 10000}});
            },
            {E(893), E(893), E(941), E(942)});
        row("compensating: even balances, no deductions, 0,01 transferred", comp,
            [](Decl &d) {
                evenBalance(d);
                noDeductions(d);
                d.set(kApura, {{QStringLiteral("SaldoCredorTransferir"), 1}});
            },
            {E(894), E(941), E(942)});

        // --- compensation ------------------------------------------------------------------
        row("compensation without its row", comp, [](Decl &d) { d.remove(kCompens); }, {});
        row("own credit where tax is transferred", comp, setField(kCompens, QStringLiteral("SaldoCredorProprio"), 1),
            {E(941), E(943)});
        // `Debito` of 51.001 against its parts of 51.000 gives E(944) and the dependent E(946).
        row("compensation debit one cent above its parts", comp, setField(kCompens, QStringLiteral("Debito"), 51001),
            {E(944), E(946)});
        row("compensation credit above the debit", comp,
            [](Decl &d) {
                d.set(kCompens, {{QStringLiteral("SaldoCredorRecebTransfere"), 60000}, {QStringLiteral("Credito"), 60000}});
            },
            {E(945), E(946)});
        {
            // Here the nine range findings come first, then the compensation findings in the
            // reporting order shown.
            QStringList expected;
            for (const char *l : kLblCompens)
                expected << range(l);
            expected << E(941) << E(942) << E(943) << E(944) << E(946) << E(945);
            row("every compensation amount -0,01", comp,
                [](Decl &d) {
                    d.set(kCompens, allFields({"Credito", "SaldoCredorPeriodAnterior", "SaldoCredorProprio",
                                               "SaldoCredorRecebTransfere", "Debito", "ImpostoRecolherProprio",
                                               "ImpostoRecolherRecebTrans", "SaldoCredorTransportar",
                                               "ImpostoRecolher"},
                                              -1));
                },
                expected);
        }

        // --- substitution assessment -------------------------------------------------------
        row("no substitution assessment", own, [](Decl &d) { d.remove(kST); }, {},
            {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), QVariant()}});
        // A base that differs from the header is only a warning; the header total is still written
        // as 30.850.
        row("substitution base one cent off the header", own, setField(kST, QStringLiteral("BaseCalcSubsTrib"), 200001),
            {W(910)}, {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), 30850}});
        row("substitution tax one cent above the header", own, setField(kST, QStringLiteral("ICMSSubsTrib"), 34001),
            {W(911), E(913)});
        row("substitution returns differ from the header", own,
            setField(QStringLiteral("Ziv"), QStringLiteral("Ziv_TotalDevolucaoST"), 1001), {W(1104)});
        // The total is still 30.000 + 850 = 30.850, taken from the row's stored tax to pay rather
        // than recomputed.
        row("previous credit above the substitution tax", own,
            setField(kST, QStringLiteral("SaldoCredorAnterior"), 40000), {E(912), E(913)},
            {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), 30850}});
        // 30.000 + (−1) = 29.999 is stored despite the range finding.
        row("transport tax of -0,01", own, setField(kST, QStringLiteral("ImpostoDevidoTransp"), -1),
            {range(kLblImpostoDevidoTransp)}, {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), 29999}});
        row("substitution total at its limit", own,
            setField(kST, QStringLiteral("ImpostoDevidoTransp"), Q_INT64_C(99999969999)), {},
            {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), Q_INT64_C(99999999999)}});
        row("substitution total one cent above its limit", own,
            setField(kST, QStringLiteral("ImpostoDevidoTransp"), Q_INT64_C(99999970000)),
            {zultest::CW(1686, QStringLiteral("total do imposta a recolher ST"))},
            {{QStringLiteral("Ziv.Ziv_TotSubstTrib"), Q_INT64_C(100000000000)}});

        // --- rate differential --------------------------------------------------------------
        row("no rate differential", own, [](Decl &d) { d.remove(kDifer); }, {},
            {{QStringLiteral("Ziv.Ziv_TotDiferencial"), 0}});
        // 99.999 hundredths is the 999,99 top of the rate range.
        row("rate at its limit", own, setField(kDifer, QStringLiteral("AliquotaX"), 99999), {});
        row("rate one hundredth above its limit", own, setField(kDifer, QStringLiteral("AliquotaX"), 100000),
            {range(kLblAliquotaX)});
        row("differential total at its limit", own,
            setField(kDifer, QStringLiteral("ICMSApuradoX"), Q_INT64_C(99999998999)), {},
            {{QStringLiteral("Ziv.Ziv_TotDiferencial"), Q_INT64_C(99999999999)}});
        row("differential total one cent above its limit", own,
            setField(kDifer, QStringLiteral("ICMSApuradoX"), Q_INT64_C(99999999000)),
            {zultest::CW(1686, QStringLiteral("total do diferencial de aliquota"))});

        // --- interstate substitution ---------------------------------------------------------
        auto entryRow = [](const QString &field, const QVariant &v) -> Change {
            return [=](Decl &d) { d.set(kSubst, {{field, v}}, QStringLiteral("TipoMov_Codigo"), QStringLiteral("E")); };
        };
        // Both state codes, "QV" and "XX", must yield the same finding E(937).
        row("interstate row for the home state", own, entryRow(QStringLiteral("UF_Codigo"), QStringLiteral("QV")),
            {E(937)});
        row("interstate row for an unknown state", own, entryRow(QStringLiteral("UF_Codigo"), QStringLiteral("XX")),
            {E(937)});
        // A blank state gives E(936), distinct from the E(937) of a code that is present.
        row("interstate row without state", own, entryRow(QStringLiteral("UF_Codigo"), QStringLiteral("  ")), {E(936)});
        row("interstate row of kind X", own, entryRow(QStringLiteral("TipoMov_Codigo"), QStringLiteral("X")),
            {E(1418)});
        row("interstate kind with blanks", own, entryRow(QStringLiteral("TipoMov_Codigo"), QStringLiteral(" ")),
            {E(1418)});
        // The expected order puts the missing-state finding of the "S" row before the kind finding
        // of the row recoded to "X".
        row("two faulty interstate rows, in their order", own,
            [](Decl &d) {
                d.set(kSubst, {{QStringLiteral("TipoMov_Codigo"), QStringLiteral("X")}}, QStringLiteral("TipoMov_Codigo"),
                      QStringLiteral("E"));
                d.set(kSubst, {{QStringLiteral("UF_Codigo"), QVariant()}}, QStringLiteral("TipoMov_Codigo"),
                      QStringLiteral("S"));
            },
            {E(936), E(1418)});
        row("petroleum at its limit", own, entryRow(QStringLiteral("Petroleo"), Q_INT64_C(9999999999999)), {});
        row("petroleum one cent above its limit", own, entryRow(QStringLiteral("Petroleo"), Q_INT64_C(10000000000000)),
            {range(kLblPetroleo)});

        // --- estimate balance ----------------------------------------------------------------
        auto estimate = [](const QString &field, const QVariant &v) { return setField(kEstim, field, v); };
        const Change noEstimate = [](Decl &d) { d.remove(kEstim); };
        // Without the estimate row, a period closing in June or December yields E(955), one
        // closing in May nothing.
        row("no estimate row, period ending in June", own, noEstimate, {E(955)});
        QTest::newRow("no estimate row, period ending in May")
            << own << normal << QStringLiteral("05") << noEstimate << QStringList() << QVariantMap();
        QTest::newRow("no estimate row, period ending in December")
            << own << normal << QStringLiteral("12") << noEstimate << QStringList{E(955)} << QVariantMap();
        // A blank year gives E(956); out-of-range or non-numeric years give E(957).
        row("estimate year empty", own, estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral(" ")), {E(956)});
        // 1990 is the lowest year accepted and the clock's 2010 the highest, as the next cases
        // show.
        row("estimate year 1989", own, estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral("1989")), {E(957)});
        row("estimate year 1990", own, estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral("1990")), {});
        row("estimate year the current one", own, estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral("2010")),
            {});
        row("estimate year after the current one", own,
            estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral("2011")), {E(957)});
        row("estimate year not a number", own, estimate(QStringLiteral("EstimativaAnoRef"), QStringLiteral("20x4")),
            {E(957)});
        row("estimate first month empty", own, estimate(QStringLiteral("EstimativaMesInicio"), QVariant()), {E(958)});
        row("estimate last month empty", own, estimate(QStringLiteral("EstimativaMesFim"), QStringLiteral("")),
            {E(959)});
        // A one-digit month is accepted and stored padded to two digits.
        row("estimate first month of one digit", own, estimate(QStringLiteral("EstimativaMesInicio"), QStringLiteral("3")),
            {}, {{QStringLiteral("Ziv_ApuraSaldoEstimativa.EstimativaMesInicio"), QStringLiteral("03")}});
        row("estimate last month of one digit", own, estimate(QStringLiteral("EstimativaMesFim"), QStringLiteral("6")),
            {}, {{QStringLiteral("Ziv_ApuraSaldoEstimativa.EstimativaMesFim"), QStringLiteral("06")}});
        // 13 is an invalid month (E(960)) and also follows the last month 06 (E(961)).
        row("estimate first month 13", own, estimate(QStringLiteral("EstimativaMesInicio"), QStringLiteral("13")),
            {E(960), E(961)});
        row("estimate last month not a number", own, estimate(QStringLiteral("EstimativaMesFim"), QStringLiteral("ab")),
            {E(960)});
        row("estimate months reversed", own, estimate(QStringLiteral("EstimativaMesInicio"), QStringLiteral("07")),
            {E(961)});
        // An empty sum gives E(962) and also breaks the balance checks, expected here as E(965)
        // then E(964).
        row("estimate tax sum empty", own, estimate(QStringLiteral("SomaImpostoRecolher"), QVariant()),
            {E(962), E(965), E(964)});
        // 51.000 − 45.000 = 6.000; a sum equal to the assessment's 51.000 to pay passes.
        row("estimate tax sum equal to the tax to pay", own,
            [](Decl &d) {
                d.set(kEstim, {{QStringLiteral("SomaImpostoRecolher"), 51000},
                               {QStringLiteral("SaldoEstimativaRecolher"), 6000}});
            },
            {});
        // 50.999 falls one cent below the 51.000 to pay and gives E(1341), even with the balance
        // kept consistent.
        row("estimate tax sum one cent below the tax to pay", own,
            [](Decl &d) {
                d.set(kEstim, {{QStringLiteral("SomaImpostoRecolher"), 50999},
                               {QStringLiteral("SaldoEstimativaRecolher"), 5999}});
            },
            {E(1341)});
        row("estimate launched empty", own, estimate(QStringLiteral("SomaEstimativaLancada"), QVariant()),
            {E(963), E(964)});
        // Launching 60.000 leaves the stored 15.000 balance inconsistent, so only E(964) is
        // expected.
        row("estimate launched covers the tax", own, estimate(QStringLiteral("SomaEstimativaLancada"), 60000), {E(964)});
        // −1 to carry is out of range and also breaks E(965).
        row("estimate to carry of -0,01", own, estimate(QStringLiteral("SaldoEstimativaTransp"), -1),
            {range(kLblEstimativaTransp), E(965)});
    }

    void groups()
    {
        QFETCH(Variant, variant);
        QFETCH(int, tipo);
        QFETCH(QString, mesF);
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        QFETCH(QVariantMap, stored);

        // Nothing the groups decide may depend on the locale's number conventions.
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
            QLocale::setDefault(locale);
            // The key opens the period 2004, from month 01 to `mesF`, of kind `tipo`; the
            // estimate-row cases depend on `mesF`.
            Decl d(m_install->db(), {kIE, QStringLiteral("2004"), QStringLiteral("01"), mesF, tipo});
            buildBaseline(d, variant);
            change(d);
            // Store operations record problems in `failure`; checking it before the run keeps a
            // broken setup from passing as a finding mismatch.
            QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

            QCOMPARE(runGroups(d), expected);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                const QStringList parts = it.key().split(QLatin1Char('.'));
                const QVariant actual = d.stored(parts[0], parts[1]);
                QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
                // Nullness is compared separately because a null value and 0 can read as similar
                // strings; the string comparison then matches 30850 with "30850" alike.
                QCOMPARE(actual.isNull(), it.value().isNull());
                QCOMPARE(actual.toString(), it.value().toString());
            }
        }
    }

    // A header total the store refuses to take is the run's failure, not a silent pass.
    void refusedWriteIsAFailure()
    {
        Decl d(m_install->db(), {kIE, QStringLiteral("2004"), QStringLiteral("01"), QStringLiteral("06"), ZivNormal});
        buildBaseline(d, Variant::Own);
        // The temporary trigger lives only on this connection and aborts any update of the
        // differential total.
        d.exec(QStringLiteral("CREATE TEMP TRIGGER refuse_total BEFORE UPDATE OF Ziv_TotDiferencial ON Ziv "
                              "BEGIN SELECT RAISE(ABORT, 'total refused'); END"),
               {});
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(d.key);
        CamposDiferAliquota(c);
        // Dropped before the checks so the trigger is gone however they turn out.
        d.exec(QStringLiteral("DROP TRIGGER temp.refuse_total"), {});
        // The store's abort message must reach the context's error, while no finding is raised and
        // the header total reads back as no value.
        QVERIFY(c.errorString().contains(QStringLiteral("total refused")));
        QVERIFY(c.findings().isEmpty());
        QVERIFY(!d.stored(QStringLiteral("Ziv"), QStringLiteral("Ziv_TotDiferencial")).isValid());
    }
};

// Runs the test with a `QCoreApplication`, no GUI needed.
QTEST_GUILESS_MAIN(TestValidApuracao)
#include "tst_valid_apuracao.moc"
