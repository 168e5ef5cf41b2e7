// The validation groups of the statements: stock, employment, balance sheet, income statement and
// financial movement. A clean normal 2004 declaration (statements of 2003) passes them all; each
// case makes one change and lists every finding the groups must then make, in order, and the
// stored values the groups leave behind (the stock justifications they clear). Every case runs
// under the C and the Brazilian default locale with the same outcome.

#include "common/catalogfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"
#include "common/validationfixture.h"
#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/validation/validacaorun.h"

#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>

using namespace zul;
using zultest::E;
using zultest::range;
using zultest::StoredDeclaration;
using zultest::W;

namespace {

// Taxpayer registration shared by every key built in keyOf, by the taxpayer row inserted once in
// initTestCase and by the WHERE clause of setTaxpayer, so all of them address the same taxpayer.
const QString kIE = QStringLiteral("283456787");

using Change = std::function<void(StoredDeclaration &)>;

// Table names used by setField, removeRow and the helpers; the "Table.Field" keys of the stored
// column spell the same names out literally, so a rename has to change both.
const QString kEstoque = QStringLiteral("Ziv_Estoque");
const QString kEmprego = QStringLiteral("Ziv_GeraEmprego");
const QString kAtivo = QStringLiteral("Ziv_BP_Ativo");
const QString kPassivo = QStringLiteral("Ziv_BP_Passivo");
const QString kDRE = QStringLiteral("Ziv_ResultExercicio");
const QString kMov = QStringLiteral("Ziv_MovFinanceira");

// Range texts as the report shows them.
const char *const kLblEstoqueInicTrib = "0 a 99.999.999.999,99 Em valor estoque inicial - tributadas no quadro Estoque!";
const char *const kLblEstoqueFimInt = "0 a 99.999.999.999,99 Em valor estoque final - Isentas/não tributadas no quadro "
                                      "Estoque!";
const char *const kLblFuncionarios = "0 a 9.999.999 Em quantidade de funcionários no quadro Geração de Emprego!";
const char *const kLblFolha = "0 a 99.999.999.999,99 Em valor da despesa bruta com folha de pagamento no quadro "
                              "Geração de Emprego!";
const char *const kLblDiferido = "-999.999.999.999,99 a 9.999.999.999.999,99 Em diferido no quadro Balanço "
                                 "Patrimonial - Ativo!";
const char *const kLblContasReceberLP = "-999.999.999.999,99 a 9.999.999.999.999,99 Em contas a receber no quadro "
                                        "Balanço Patrimonial - Ativo!";
const char *const kLblCapital = "-999.999.999.999,99 a 9.999.999.999.999,99 Em capital social no quadro Balanço "
                                "Patrimonial - Passivo!";
const char *const kLblLucro = "-9.999.999.999,99 a 99.999.999.999,99 Em lucro ou prejuízo no quadro Demonstração de "
                              "Resultado do Exercício!";
const char *const kLblSaldoCaixa = "-9.999.999.999,99 a 99.999.999.999,99 Em saldo de caixa inicial no quadro "
                                   "Movimentação Financeira!";

constexpr qint64 kMax11 = 9'999'999'999'999;
constexpr qint64 kMin12 = -99'999'999'999'999;
constexpr qint64 kMin10 = -999'999'999'999;

// Three parallel arrays in the same slot order, opening then closing, each split taxed, Int,
// Outras, STrib. Index i of each names one amount, its justification and its text, and
// stockAllOutrasWithoutText pairs them by that index.
const char *const kStockAmounts[] = {"Estoque_Inic_Trib", "Estoque_Inic_Int",  "Estoque_Inic_Outras",
                                     "Estoque_Inic_STrib", "Estoque_Fim_Trib", "Estoque_Fim_Int",
                                     "Estoque_Fim_Outras", "Estoque_Fim_STrib"};
const char *const kStockJustifs[] = {"Justif_Estoq_Inic_Trib", "Justif_Estoq_Inic_Int", "Justif_Estoq_Inic_Outras",
                                     "Justif_Estoq_Inic_STrib", "Justif_Estoq_Fim_Trib", "Justif_Estoq_Fim_Int",
                                     "Justif_Estoq_Fim_Outras", "Justif_Estoq_Fim_STrib"};
const char *const kStockTexts[] = {"Desc_Justif_Inic_Trib", "Desc_Justif_Inic_Int", "Desc_Justif_Inic_Outras",
                                   "Desc_Justif_Inic_STrib", "Desc_Justif_Fim_Trib", "Desc_Justif_Fim_Int",
                                   "Desc_Justif_Fim_Outras", "Desc_Justif_Fim_STrib"};

// The clean declaration. The opening taxed stock still carries a justification from when it was
// zero (the groups clear it); the closing substitution stock is zero with a justification.
void buildBaseline(StoredDeclaration &d)
{
    // Runs at the start of every locale pass in groups, so each pass applies its change to a
    // freshly rebuilt baseline.
    d.clearAll();
    d.insert(QStringLiteral("Ziv"), {{QStringLiteral("Ziv_Gerada"), QStringLiteral("?")}});
    // In cents, so 1500000 is 15.000,00. Closing Outras is one cent, so it is not zero. The
    // opening taxed justification sits on a non-zero amount, and the baseline row expects it
    // cleared. The closing STrib justification sits on a zero amount, and the baseline row expects
    // it kept.
    d.insert(kEstoque, {{QStringLiteral("Estoque_Inic_Trib"), 1500000},
                        {QStringLiteral("Estoque_Inic_Int"), 20000},
                        {QStringLiteral("Estoque_Inic_Outras"), 3000},
                        {QStringLiteral("Estoque_Inic_STrib"), 40000},
                        {QStringLiteral("Estoque_Fim_Trib"), 1700000},
                        {QStringLiteral("Estoque_Fim_Int"), 25000},
                        {QStringLiteral("Estoque_Fim_Outras"), 1},
                        {QStringLiteral("Estoque_Fim_STrib"), 0},
                        {QStringLiteral("Justif_Estoq_Inic_Trib"), QStringLiteral("OUTRAS")},
                        {QStringLiteral("Desc_Justif_Inic_Trib"), QStringLiteral("LOJA FECHADA")},
                        {QStringLiteral("Justif_Estoq_Fim_STrib"), QStringLiteral("SEM ESTOQUE DESTA CLASSE")}});
    // Twelve employees, a payroll of 30.000,00 and labour charges of 12.000,00, each inside the
    // ranges probed by the employment rows.
    d.insert(kEmprego, {{QStringLiteral("Qtde_Funcionario"), 12},
                        {QStringLiteral("Desp_FolhaPagto"), 3000000},
                        {QStringLiteral("Encargos_Trabalhista"), 1200000}});
    // 675,00 + 15,00 + 250,00 = 940,00 on both sides.
    d.insert(kAtivo, {{QStringLiteral("Data_Balanco"), QStringLiteral("2003-12-31")},
                      {QStringLiteral("Disponibilidades_Circ"), 10000},
                      {QStringLiteral("ContasReceber_Circ"), 20000},
                      {QStringLiteral("EstoqueMercadoria_Circ"), 30000},
                      {QStringLiteral("OutrosEstoques_Circ"), 5000},
                      {QStringLiteral("OutrasContasAtivoCirc"), 2500},
                      {QStringLiteral("Circulante"), 67500},
                      {QStringLiteral("ContasReceber_LPrazo"), 1000},
                      {QStringLiteral("OutrasContasRealizavel"), 500},
                      {QStringLiteral("RealizavelLongoPrazo"), 1500},
                      {QStringLiteral("Investimentos"), 4000},
                      {QStringLiteral("ImobilizadoLiquido"), 20000},
                      {QStringLiteral("Diferido"), 1000},
                      {QStringLiteral("Permanente"), 25000},
                      {QStringLiteral("TotalGeralAtivo"), 94000}});
    // Liabilities total 440,00 current (300,00 + 100,00 + 40,00), 50,00 long-term, 10,00 results
    // of future years and 440,00 equity (400,00 + 40,00), which gives the 940,00 the assets total.
    d.insert(kPassivo, {{QStringLiteral("Fornecedores"), 30000},
                        {QStringLiteral("EmprestFinanciamento"), 10000},
                        {QStringLiteral("OutrasContasAtivoCir"), 4000},
                        {QStringLiteral("Circulante"), 44000},
                        {QStringLiteral("ExigivelLongoPrazo"), 5000},
                        {QStringLiteral("ResultadoExercFuturos"), 1000},
                        {QStringLiteral("CapitalSocial"), 40000},
                        {QStringLiteral("OutrasContasPatrLiquido"), 4000},
                        {QStringLiteral("PatrimonioLiquido"), 44000},
                        {QStringLiteral("TotalGeralPassivo"), 94000}});
    // A negative monetary correction carried through every result.
    d.insert(kDRE, {{QStringLiteral("ReceitaBrutaVendaServ"), 500000},
                    {QStringLiteral("DevolucAbatimImposto"), 50000},
                    {QStringLiteral("ReceitaLiqVendaServ"), 450000},
                    {QStringLiteral("CustoMercadoriaVendida"), 300000},
                    {QStringLiteral("LucroBruto"), 150000},
                    {QStringLiteral("DespesasOperacionais"), 100000},
                    {QStringLiteral("LucroPrejuizoOperacional"), 50000},
                    {QStringLiteral("ReceitaNaoOperacional"), 2000},
                    {QStringLiteral("DespesaNaoOperacional"), 1000},
                    {QStringLiteral("SaldoCorrecaoMonetaria"), -500},
                    {QStringLiteral("ResultadoAntesIR"), 50500},
                    {QStringLiteral("ProvisaoImpostoRenda"), 10000},
                    {QStringLiteral("ResultadoAposIR"), 40500},
                    {QStringLiteral("ParticipacaoContribuicao"), 1500},
                    {QStringLiteral("LucroPrejuizo"), 39000}});
    // Receipts 10,00 + 20,00 + 30,00 + 4,00 + 1,00 = 65,00. The opening cash of -1,00 is negative
    // on purpose, and it stays well above the lower bound tested later.
    QVariantMap mov{{QStringLiteral("ReceitasServico"), 1000},        {QStringLiteral("EmprestimoBancario"), 2000},
                    {QStringLiteral("AumentoCapitalDinheiro"), 3000}, {QStringLiteral("ReceitasFinanceiras"), 400},
                    {QStringLiteral("OutrosIngressoRecurso"), 100},   {QStringLiteral("TotalIngressoRecurso"), 6500},
                    {QStringLiteral("SaldoCaixaInicio"), -100},        {QStringLiteral("SaldoCaixaFim"), 700},
                    {QStringLiteral("SaldoBancoInicio"), 0},           {QStringLiteral("SaldoBancoFim"), 90000},
                    {QStringLiteral("FornecedorPagarInicio"), 100},    {QStringLiteral("FornecedorPagarFim"), 200},
                    {QStringLiteral("DuplicataReceberInicio"), 300},   {QStringLiteral("DuplicataReceberFim"), 400},
                    {QStringLiteral("DataInicio"), QStringLiteral("2003-01-01")},
                    {QStringLiteral("DataFim"), QStringLiteral("2003-12-31")}};
    // Sixteen payments of 1,00 to 16,00: 136,00.
    const char *const payments[] = {"ProLabore", "ComissaoSalarioOrdenado", "EncargosSociais", "HonorariosContabeis",
                                    "CombustivelLubrificante", "TributoFederal", "TributoEstadual", "TributoMunicipal",
                                    "AguaTelefone", "Energia", "AluguelCondominio", "ServicoProfissional", "Seguro",
                                    "PgtosEmprestimo", "DespesasBancarias", "OutrasDespesasPgtos"};
    // The payment at index i gets (i + 1) * 100 cents, so ProLabore is 1,00 and
    // OutrasDespesasPgtos is 16,00. Seguro, at index 12, holds 13,00.
    for (int i = 0; i < 16; ++i)
        mov.insert(QLatin1String(payments[i]), 100 * (i + 1));
    // The sum of the sixteen amounts above, 100 * (1 + ... + 16) = 13600. Any change to a single
    // payment breaks this total.
    mov.insert(QStringLiteral("TotalSaidaRecurso"), 13600);
    d.insert(kMov, mov);
}

// Captures table, the field pointer and value by copy and sets only that one field when applied.
// field must therefore point to storage that outlives the row, such as a string literal.
Change setField(const QString &table, const char *field, const QVariant &value)
{
    return [=](StoredDeclaration &d) { d.set(table, {{QLatin1String(field), value}}); };
}

// Drops the table's row for the declaration, to provoke the "no row" findings of that group.
Change removeRow(const QString &table)
{
    return [=](StoredDeclaration &d) { d.remove(table); };
}

// Statements of September 2004 for a declaration closing then.
void statementsOf2004(StoredDeclaration &d)
{
    // Moves the balance date and the end of the movement period to 30/09/2004, with the period
    // starting on 01/01/2004. This matches a closing declaration of September 2004.
    d.set(kAtivo, {{QStringLiteral("Data_Balanco"), QStringLiteral("2004-09-30")}});
    d.set(kMov, {{QStringLiteral("DataInicio"), QStringLiteral("2004-01-01")},
                 {QStringLiteral("DataFim"), QStringLiteral("2004-09-30")}});
}

// Every stock amount zero and justified "OUTRAS" without a text.
void stockAllOutrasWithoutText(StoredDeclaration &d)
{
    // Every slot is set at once: the amount is 0, the justification is "OUTRAS" and the text is a
    // null variant. The expected findings then list one justification message per slot.
    QVariantMap m;
    for (int i = 0; i < 8; ++i) {
        m.insert(QLatin1String(kStockAmounts[i]), 0);
        m.insert(QLatin1String(kStockJustifs[i]), QStringLiteral("OUTRAS"));
        m.insert(QLatin1String(kStockTexts[i]), QVariant());
    }
    d.set(kEstoque, m);
}

// Builds the W1010 text from the period as dd/MM/yyyy. An empty date leaves its side blank, so
// both dates empty yields " - .".
QString period(const char *text) { return QStringLiteral("W1010 Período informado: ") + QString::fromUtf8(text); }

} // namespace

// Registers the std::function type with Qt's meta-type system, so that a Change can be a QTest
// data column fetched with QFETCH.
Q_DECLARE_METATYPE(Change)

class TestValidDemonstrativos : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue = zultest::argumentCatalogue();
    // Pins "now" at 15/06/2010 10:00. The "dated today" and "dated tomorrow" rows use 2010-06-15
    // and 2010-06-16 against this clock, not the real date.
    FixedClock m_clock{QDateTime(QDate(2010, 6, 15), QTime(10, 0))};

    // The key is taxpayer, reference year, "01", closing month and declaration type. The year
    // defaults to 2004, so most rows only choose the type and month.
    static DeclarationKey keyOf(int tipo, const QString &mesF, const QString &ano = QStringLiteral("2004"))
    {
        return {kIE, ano, QStringLiteral("01"), mesF, tipo};
    }

    // The statement groups in the order the run applies them.
    QStringList runGroups(const DeclarationKey &key)
    {
        // A fresh context per call, so findings() holds only this run's findings. The two locale
        // passes in groups therefore never see each other's results.
        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(key);
        CamposGeraEmprego(c);
        CamposEstoque(c);
        CamposBP_Ativo(c);
        CamposBP_Passivo(c);
        CamposDRE(c);
        CamposMovFinanceira(c);
        // Findings come back as strings in the order the groups emitted them, which is why the
        // expected lists put employment findings before stock findings.
        return zultest::describe(c.findings());
    }

    // The column name is spliced into the SQL text because it cannot be a bound parameter, while
    // the value and the registration are bound. Nothing here restores the old values, so later
    // slots see whatever was set last.
    void setTaxpayer(const QString &field, const QVariant &value)
    {
        QSqlQuery q(m_install->db());
        q.prepare(QStringLiteral("UPDATE Contribuinte SET \"%1\" = ? WHERE Con_IECNPJCPF = ?").arg(field));
        q.addBindValue(value);
        q.addBindValue(kIE);
        QVERIFY(q.exec());
    }

private Q_SLOTS:
    // One installation and one taxpayer row serve every slot. A failed install aborts here, before
    // any row runs.
    void initTestCase()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(zultest::insertTaxpayer(m_install->db(), kIE, QStringLiteral("COMERCIAL BALANCO LTDA"), 1, 1));
    }

    // groups leaves the Brazilian locale as the default, so the default is put back to C once all
    // slots have run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void groups_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        // Each row also lists the values the groups must leave stored. An invalid QVariant means
        // the column is expected to be NULL.
        QTest::addColumn<QVariantMap>("stored"); // "Table.Field" -> value after the run (invalid: NULL)

        // Most rows are a normal December 2004 declaration; only the "other" rows below pick a
        // different type, month or year.
        const int normal = ZivNormal;
        const QString dez = QStringLiteral("12");
        const Change none = [](StoredDeclaration &) {};
        auto row = [&](const char *name, const Change &change, const QStringList &expected,
                       const QVariantMap &stored = {}) {
            QTest::newRow(name) << normal << dez << QStringLiteral("2004") << change << expected << stored;
        };

        // --- clean declaration: the leftover justification of a non-zero amount is cleared ----
        row("baseline", none, {},
            {{QStringLiteral("Ziv_Estoque.Justif_Estoq_Inic_Trib"), QVariant()},
             {QStringLiteral("Ziv_Estoque.Desc_Justif_Inic_Trib"), QVariant()},
             {QStringLiteral("Ziv_Estoque.Justif_Estoq_Fim_STrib"), QStringLiteral("SEM ESTOQUE DESTA CLASSE")},
             {QStringLiteral("Ziv_Estoque.Estoque_Inic_Trib"), 1500000}});

        // --- stock ------------------------------------------------------------------------
        row("no stock row", removeRow(kEstoque), {E(970)});
        // The opening Outras amount reports 971, where the other seven empty amounts report 718 to
        // 725. The next row shows 971 taking that slot's place in the sequence.
        row("opening other stock empty reports 971", setField(kEstoque, "Estoque_Inic_Outras", QVariant()), {E(971)});
        // All eight amounts go null at once. One finding per amount comes out in kStockAmounts
        // order, with 971 in the third slot.
        row("every stock amount empty", [](StoredDeclaration &d) {
                QVariantMap m;
                for (const char *f : kStockAmounts)
                    m.insert(QLatin1String(f), QVariant());
                d.set(kEstoque, m);
            },
            {E(718), E(719), E(971), E(721), E(722), E(723), E(724), E(725)},
            // Empty amounts count as zero: a justification they carry stays.
            {{QStringLiteral("Ziv_Estoque.Justif_Estoq_Inic_Trib"), QStringLiteral("OUTRAS")}});
        // A text of spaces counts as no text. 981 is the fifth of the justification messages 973,
        // 975, ... 987, which step by two in slot order, matching closing taxed as the fifth slot.
        row("zero closing taxed stock justified OUTRAS without text", [](StoredDeclaration &d) {
                d.set(kEstoque, {{QStringLiteral("Estoque_Fim_Trib"), 0},
                                 {QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")},
                                 {QStringLiteral("Desc_Justif_Fim_Trib"), QStringLiteral("   ")}});
            },
            {E(981)});
        // With a real text no finding is raised, and the text is kept as entered.
        row("zero closing taxed stock justified OUTRAS with its text", [](StoredDeclaration &d) {
                d.set(kEstoque, {{QStringLiteral("Estoque_Fim_Trib"), 0},
                                 {QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")},
                                 {QStringLiteral("Desc_Justif_Fim_Trib"), QStringLiteral("INVENTARIO PERDIDO")}});
            },
            {}, {{QStringLiteral("Ziv_Estoque.Desc_Justif_Fim_Trib"), QStringLiteral("INVENTARIO PERDIDO")}});
        // A zero amount with no justification at all raises nothing; only "OUTRAS" without a text
        // is reported.
        row("zero stock without any justification", setField(kEstoque, "Estoque_Fim_Int", 0), {});
        // Eight findings, 973 to 987 in slot order. The opening taxed justification survives
        // because its amount is now zero.
        row("every stock amount zero, OUTRAS without text", stockAllOutrasWithoutText,
            {E(973), E(975), E(977), E(979), E(981), E(983), E(985), E(987)},
            {{QStringLiteral("Ziv_Estoque.Justif_Estoq_Inic_Trib"), QStringLiteral("OUTRAS")}});
        // The smallest non-zero amount is enough for the group to clear the justification that the
        // zero amount carried.
        row("one cent of closing stock clears its justification", [](StoredDeclaration &d) {
                d.set(kEstoque, {{QStringLiteral("Estoque_Fim_STrib"), 1}});
            },
            {}, {{QStringLiteral("Ziv_Estoque.Justif_Estoq_Fim_STrib"), QVariant()}});
        // The exact upper bound passes, and one cent more in the next row fails the same range.
        row("stock at 99.999.999.999,99", setField(kEstoque, "Estoque_Fim_Int", kMax11), {});
        row("stock one cent above", setField(kEstoque, "Estoque_Fim_Int", kMax11 + 1), {range(kLblEstoqueFimInt)});
        // Stock ranges start at zero, so a single negative cent is out of range.
        row("stock of -0,01", setField(kEstoque, "Estoque_Inic_Trib", -1), {range(kLblEstoqueInicTrib)});
        // A fraction of a cent is no amount the delivery file can carry.
        row("stock of a thousandth of a cent", setField(kEstoque, "Estoque_Inic_Trib", 0.001),
            {range(kLblEstoqueInicTrib)});

        // --- employment -------------------------------------------------------------------
        row("no employment row", removeRow(kEmprego), {E(928)});
        // Each of the three employment fields reports its own finding, in field order.
        row("employment fields empty", [](StoredDeclaration &d) {
                d.set(kEmprego, {{QStringLiteral("Qtde_Funcionario"), QVariant()},
                                 {QStringLiteral("Desp_FolhaPagto"), QVariant()},
                                 {QStringLiteral("Encargos_Trabalhista"), QVariant()}});
            },
            {E(930), E(931), E(932)});
        // 9.999.999 is the top of the employee range; 10.000.000 in the next row is the first
        // value out of it.
        row("9.999.999 employees", setField(kEmprego, "Qtde_Funcionario", 9'999'999), {});
        row("10.000.000 employees", setField(kEmprego, "Qtde_Funcionario", 10'000'000), {range(kLblFuncionarios)});
        row("negative payroll", setField(kEmprego, "Desp_FolhaPagto", -1), {range(kLblFolha)});

        // --- balance sheet assets -----------------------------------------------------------
        row("no assets row", removeRow(kAtivo), {E(988), E(999)});
        // 999 appears when exactly one side of the balance sheet is present. With both sides
        // absent, as in the next row, only the two "no row" findings are raised.
        row("no liabilities row", removeRow(kPassivo), {E(995), E(999)});
        row("no balance sheet at all", [](StoredDeclaration &d) {
                d.remove(kAtivo);
                d.remove(kPassivo);
            },
            {E(988), E(995)});
        // Only the current subtotal disagrees with its parts (991). The asset total is still
        // checked against the stored subtotal of 675,00, so it holds.
        row("a current asset one cent more", setField(kAtivo, "Disponibilidades_Circ", 10001), {E(991)});
        // The subtotal no longer matches its parts (991). The total also breaks (994), because
        // 67501 + 1500 + 25000 = 94001.
        row("current assets one cent more", setField(kAtivo, "Circulante", 67501), {E(991), E(994)});
        // Long-term receivables plus other realisable assets now give 999 + 500 = 1499 against
        // 1500. The total uses the stored 1500, so only 992 is raised.
        row("long-term receivables one cent less", setField(kAtivo, "ContasReceber_LPrazo", 999), {E(992)});
        // Permanent assets break both their own sum (993) and the asset total (994).
        row("fixed assets one cent less", setField(kAtivo, "Permanente", 24999), {E(993), E(994)});
        // Deferred assets at the lower bound, the liabilities balancing them with results of future
        // years at the same bound.
        row("deferred assets at the lower bound", [](StoredDeclaration &d) {
                // Permanent becomes 40,00 + 200,00 + kMin12, and the total becomes 675,00 + 15,00
                // + 240,00 + kMin12. The liabilities replace the 10,00 of future results with
                // kMin12, so both totals stay equal.
                d.set(kAtivo, {{QStringLiteral("Diferido"), kMin12}, {QStringLiteral("Permanente"), 24000 + kMin12},
                               {QStringLiteral("TotalGeralAtivo"), 93000 + kMin12}});
                d.set(kPassivo, {{QStringLiteral("ResultadoExercFuturos"), kMin12},
                                 {QStringLiteral("TotalGeralPassivo"), 93000 + kMin12}});
            },
            {});
        row("deferred assets one cent below", [](StoredDeclaration &d) {
                // Deferred drops one cent below the bound, and permanent and total drop with it.
                // Long-term liabilities lose the same cent to keep both sides equal, so the range
                // finding is the only one.
                d.set(kAtivo, {{QStringLiteral("Diferido"), kMin12 - 1}, {QStringLiteral("Permanente"), 23999 + kMin12},
                               {QStringLiteral("TotalGeralAtivo"), 92999 + kMin12}});
                d.set(kPassivo, {{QStringLiteral("ResultadoExercFuturos"), kMin12},
                                 {QStringLiteral("ExigivelLongoPrazo"), 4999},
                                 {QStringLiteral("TotalGeralPassivo"), 92999 + kMin12}});
            },
            {range(kLblDiferido)});
        // A text in a numeric field fails its range and also breaks the realisable-assets sum
        // (992). Nothing else is reported.
        row("long-term receivables that are no number",
            setField(kAtivo, "ContasReceber_LPrazo", QStringLiteral("muito")), {range(kLblContasReceberLP), E(992)});
        // An empty balance date gives two errors plus the 990 warning that every non-baseline
        // balance date in these rows produces.
        row("balance date empty", setField(kAtivo, "Data_Balanco", QVariant()), {E(1111), E(989), W(990)});
        row("balance dated 30/06/2004", setField(kAtivo, "Data_Balanco", QStringLiteral("2004-06-30")), {W(990)});
        // 31/12/1992 and 31/12/1993 both give 989, while 01/01/1994 below does not. The dates from
        // 1994 on only get the 990 warning.
        row("balance dated 31/12/1992", setField(kAtivo, "Data_Balanco", QStringLiteral("1992-12-31")),
            {E(989), W(990)});
        row("balance dated 31/12/1993", setField(kAtivo, "Data_Balanco", QStringLiteral("1993-12-31")),
            {E(989), W(990)});
        row("balance dated 01/01/1994", setField(kAtivo, "Data_Balanco", QStringLiteral("1994-01-01")), {W(990)});
        // "Today" comes from the fixed clock, and a date one day after it adds 572.
        row("balance dated today", setField(kAtivo, "Data_Balanco", QStringLiteral("2010-06-15")), {W(990)});
        row("balance dated tomorrow", setField(kAtivo, "Data_Balanco", QStringLiteral("2010-06-16")),
            {E(572), W(990)});

        // --- balance sheet liabilities --------------------------------------------------------
        row("a supplier one cent more", setField(kPassivo, "Fornecedores", 30001), {E(996)});
        row("capital one cent less", setField(kPassivo, "CapitalSocial", 39999), {E(997)});
        // The liabilities total no longer matches its parts (998) or the asset total (999).
        row("liabilities total one cent more", setField(kPassivo, "TotalGeralPassivo", 94001), {E(998), E(999)});
        row("capital above the upper bound", [](StoredDeclaration &d) {
                // The amount is written as qint64 so the literal keeps its full value. It fails
                // the capital range and also breaks the equity sum (997).
                d.set(kPassivo, {{QStringLiteral("CapitalSocial"), qint64(100'000'000'000'000'000)}});
            },
            {range(kLblCapital), E(997)});

        // --- income statement -------------------------------------------------------------------
        row("no income statement", removeRow(kDRE), {E(1000)});
        // Each result is checked against the stored lines before it: no cascade.
        row("gross revenue one cent more", setField(kDRE, "ReceitaBrutaVendaServ", 500001), {E(1001)});
        // 450,00 - 300,00 is not 1.500,01 (1002), and 1.500,01 - 1.000,00 is not 500,00 (1003).
        // The pair shows each result checked against the stored line before it.
        row("gross profit one cent more", setField(kDRE, "LucroBruto", 150001), {E(1002), E(1003)});
        row("operating result one cent less", setField(kDRE, "LucroPrejuizoOperacional", 49999),
            {E(1003), E(1004)});
        // The expected result is 500,00 + 20,00 - 10,00 + (-5,00) = 505,00. 515,00 is what
        // subtracting the negative correction would give, so it breaks this line (1004) and the
        // next (1005).
        row("result before tax with the correction added", setField(kDRE, "ResultadoAntesIR", 51500),
            {E(1004), E(1005)});
        // 505,00 - 100,00 is not 404,99 (1005), and 404,99 - 15,00 is not 390,00 (1006).
        row("result after tax one cent less", setField(kDRE, "ResultadoAposIR", 40499), {E(1005), E(1006)});
        row("profit one cent less", setField(kDRE, "LucroPrejuizo", 38999), {E(1006)});
        row("a loss at the lower bound", [](StoredDeclaration &d) {
                // Participation is set to 405,00 - kMin10, so 405,00 - participation lands exactly
                // on kMin10 and the profit sum still holds.
                d.set(kDRE, {{QStringLiteral("ParticipacaoContribuicao"), 40500 - kMin10},
                             {QStringLiteral("LucroPrejuizo"), kMin10}});
            },
            {});
        // One more cent of participation keeps the sum consistent, and the only finding is the
        // profit falling below its range.
        row("a loss one cent below", [](StoredDeclaration &d) {
                d.set(kDRE, {{QStringLiteral("ParticipacaoContribuicao"), 40501 - kMin10},
                             {QStringLiteral("LucroPrejuizo"), kMin10 - 1}});
            },
            {range(kLblLucro)});

        // --- financial movement ----------------------------------------------------------------
        row("no financial movement", removeRow(kMov), {E(1007)});
        // kMin10 is the lowest opening cash that passes; one cent less in the next row fails the
        // range.
        row("opening cash at the lower bound", setField(kMov, "SaldoCaixaInicio", kMin10), {});
        row("opening cash one cent below", setField(kMov, "SaldoCaixaInicio", kMin10 - 1), {range(kLblSaldoCaixa)});
        // Receipts total 65,00 plus one cent, which breaks its sum (1011).
        row("receipts total one cent more", setField(kMov, "TotalIngressoRecurso", 6501), {E(1011)});
        // Seguro goes from 13,00 to 13,01, so the payments no longer sum to 136,00 (1012).
        row("one payment one cent more", setField(kMov, "Seguro", 1301), {E(1012)});
        // The empty start date is reported and judged, and the period warning shows it as blank
        // before " - 31/12/2003.".
        row("start date empty", setField(kMov, "DataInicio", QVariant()),
            {E(1110), E(1009), period(" - 31/12/2003.")});
        // 1009 appears once per empty date, so twice here, and the period text has both sides
        // blank.
        row("both dates empty", [](StoredDeclaration &d) {
                d.set(kMov, {{QStringLiteral("DataInicio"), QVariant()}, {QStringLiteral("DataFim"), QVariant()}});
            },
            {E(1110), E(1009), E(1009), period(" - .")});
        // An end before the start gives 1008 and still reports the period.
        row("end before start", setField(kMov, "DataFim", QStringLiteral("2002-12-31")),
            {E(1008), period("01/01/2003 - 31/12/2002.")});
        // A period shorter than 2003 only draws the period warning; a start in 1993, in the next
        // row, also draws 1009.
        row("movement from 01/02/2003", setField(kMov, "DataInicio", QStringLiteral("2003-02-01")),
            {period("01/02/2003 - 31/12/2003.")});
        row("movement from 1993", setField(kMov, "DataInicio", QStringLiteral("1993-12-31")),
            {E(1009), period("31/12/1993 - 31/12/2003.")});
        row("movement to 30/11/2003", setField(kMov, "DataFim", QStringLiteral("2003-11-30")),
            {period("01/01/2003 - 30/11/2003.")});

        // --- declarations that report the statements of their own year -----------------------
        auto other = [&](const char *name, int tipo, const char *mesF, const char *ano, const Change &change,
                         const QStringList &expected) {
            // These rows choose type, month and year themselves and expect no stored values.
            QTest::newRow(name) << tipo << QString::fromLatin1(mesF) << QString::fromLatin1(ano) << change << expected
                                << QVariantMap();
        };
        const int closing = ZivEncerramento;
        // For a declaration closing in September 2004, statements dated up to 30/09/2004 raise
        // nothing.
        other("closing in September 2004, statements of 2004", closing, "09", "2004", statementsOf2004, {});
        // The same declaration with the 2003 statements gets 989 and 1009 as warnings, not errors.
        // The July case below does the same, while June raises nothing.
        other("closing in September 2004, statements of 2003", closing, "09", "2004", none, {W(989), W(1009)});
        other("closing in September 2004, movement to August", closing, "09", "2004",
              [](StoredDeclaration &d) {
                  // Starts from the 2004 statements, then cuts the movement short at 31/08/2004.
                  // Only the movement warning remains.
                  statementsOf2004(d);
                  d.set(kMov, {{QStringLiteral("DataFim"), QStringLiteral("2004-08-31")}});
              },
              {W(1009)});
        other("closing in July 2004, statements of 2003", closing, "07", "2004", none, {W(989), W(1009)});
        other("closing in June 2004, statements of 2003", closing, "06", "2004", none, {});
        // A retifying declaration of December 2004 draws the same two warnings as the September
        // closing.
        other("retifying December 2004, statements of 2003", ZivRetificadora, "12", "2004", none,
              {W(989), W(1009)});
        other("no movement, statements of 2003", ZivSemMovimento, "12", "2004", none, {});
        // A year or month that is no number reads as 0: the statements are judged against it and
        // the run goes on.
        other("reference year that is no number", normal, "12", "2OO4", none,
              {W(990), period("01/01/2003 - 31/12/2003.")});
        // The letter O makes the month unreadable. The closing declaration then raises nothing
        // about its 2003 statements.
        other("closing month that is no number", closing, "O9", "2004", none, {});
    }

    void groups()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mesF);
        QFETCH(QString, ano);
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        QFETCH(QVariantMap, stored);

        // The whole row runs twice, once per default locale, and must give the same findings and
        // stored values both times.
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
            QLocale::setDefault(locale);
            StoredDeclaration d(m_install->db(), keyOf(tipo, mesF, ano));
            buildBaseline(d);
            change(d);
            // Checked before the run, so a failed write while building the row is reported as such
            // and not as a wrong finding.
            QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

            // The comparison is order-sensitive, so expected must follow the order the groups
            // raise their findings.
            QCOMPARE(runGroups(d.key), expected);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                // Each key must be "Table.Field" with a dot, or where[1] is out of range.
                const QStringList where = it.key().split(QLatin1Char('.'));
                QCOMPARE(d.stored(where[0], where[1]), it.value());
            }
            QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        }
    }

    // Checking the stock a second time finds the same, and writes nothing more.
    void stockTwiceWritesOnce()
    {
        // A zero closing taxed stock justified "OUTRAS" with no text yields 981 on every check.
        // The baseline's opening justification gives exactly one row to clear.
        StoredDeclaration d(m_install->db(), keyOf(ZivNormal, QStringLiteral("12")));
        buildBaseline(d);
        d.set(kEstoque, {{QStringLiteral("Estoque_Fim_Trib"), 0},
                         {QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")}});
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

        auto changes = [&]() {
            QSqlQuery q(m_install->db());
            // SQLite's total_changes() counts the rows changed on this connection. The lambda
            // yields -1 if the query fails, so a failed query also fails the comparisons below.
            return q.exec(QStringLiteral("SELECT total_changes()")) && q.next() ? q.value(0).toLongLong() : -1;
        };
        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(d.key);
        const qint64 before = changes();
        CamposEstoque(c);
        const qint64 afterFirst = changes();
        CamposEstoque(c);
        // Both runs share one context, so the findings pile up: the same 981 once per run.
        QCOMPARE(zultest::describe(c.findings()), QStringList({E(981), E(981)}));
        // The first check clears the leftover opening justification, one changed row.
        QCOMPARE(afterFirst - before, 1); // the one row whose leftover justification was cleared
        // The second check finds that justification already cleared and changes nothing.
        QCOMPARE(changes(), afterFirst);
        QVERIFY(!d.stored(kEstoque, QStringLiteral("Justif_Estoq_Inic_Trib")).isValid());
    }

    // A closing declaration of February 2001 asks for the stock, and gets its findings once.
    void closingFebruaryBefore2002_data()
    {
        QTest::addColumn<int>("formaEntrega");
        QTest::newRow("periodic taxpayer") << 1;
        QTest::newRow("annual taxpayer") << 2;
    }

    void closingFebruaryBefore2002()
    {
        QFETCH(int, formaEntrega);
        // These taxpayer settings stay in the shared installation after this slot, since nothing
        // resets them.
        setTaxpayer(QStringLiteral("Con_FormaEntrega"), formaEntrega);
        setTaxpayer(QStringLiteral("Con_EscritaFiscal"), QStringLiteral("N"));

        StoredDeclaration d(m_install->db(), keyOf(ZivEncerramento, QStringLiteral("02"), QStringLiteral("2001")));
        buildBaseline(d);
        d.set(kEstoque, {{QStringLiteral("Estoque_Fim_Trib"), 0},
                         {QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")}});
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(d.key);
        // The full validation run, not just the statement groups, so the findings also include
        // other groups' messages.
        ValidationRun::validarZIV(c);
        // The stock's own findings, out of everything the other groups say about this declaration.
        const QSet<int> stockMessages{970, 718, 719, 971, 721, 722, 723, 724, 725, 973, 975, 977, 979, 981, 983, 985, 987};
        QStringList stock;
        for (const Finding &f : c.findings())
            if (stockMessages.contains(f.message))
                stock << zultest::describe(f);
        // Exactly one 981 out of the full run, for either delivery form.
        QCOMPARE(stock, QStringList{E(981)});
        QVERIFY(!d.stored(kEstoque, QStringLiteral("Justif_Estoq_Inic_Trib")).isValid());
    }
};

// Runs the tests with a non-GUI application object, which is enough for the database and locale
// work here.
QTEST_GUILESS_MAIN(TestValidDemonstrativos)
#include "tst_valid_demonstrativos.moc"
