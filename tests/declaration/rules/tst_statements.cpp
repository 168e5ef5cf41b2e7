// The statements of a declaration: stock with its justifications, employment, balance sheet,
// income statement and financial movement. Each section holds one row; its totals are exact
// sums of cents; questions are answered from a script and today is a fixed date.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/rules/balancoeditor.h"
#include "declaration/rules/empregoeditor.h"
#include "declaration/rules/estoqueeditor.h"
#include "declaration/rules/movfinanceiraeditor.h"
#include "declaration/rules/resultadoeditor.h"
#include "declaration/store/zivstore.h"
#include "registers/schema.h"
#include "runtime/scripteddialogs.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace zul;

// Row is registered so stock_data can hand whole rows of changes through QTest columns.
Q_DECLARE_METATYPE(zul::Row)

namespace {

// Every key in these tests uses this registration; only the type, the final month and the year
// vary.
const QString kIE = QStringLiteral("283456787");

// Builds a declaration key for the 2004 year unless told otherwise; the month "01" is the same in
// every key built here.
DeclarationKey keyOf(int tipo, const QString &mesF, const QString &ano = QStringLiteral("2004"))
{
    return {kIE, ano, QStringLiteral("01"), mesF, tipo};
}

// These three lists run in parallel: index i names an amount, its justification and its
// justification text, and the tests pair them by index.
const QStringList kStockAmounts = {
    QStringLiteral("Estoque_Inic_Trib"), QStringLiteral("Estoque_Inic_Int"),  QStringLiteral("Estoque_Inic_Outras"),
    QStringLiteral("Estoque_Inic_STrib"), QStringLiteral("Estoque_Fim_Trib"), QStringLiteral("Estoque_Fim_Int"),
    QStringLiteral("Estoque_Fim_Outras"), QStringLiteral("Estoque_Fim_STrib")};
const QStringList kStockJustifs = {
    QStringLiteral("Justif_Estoq_Inic_Trib"),  QStringLiteral("Justif_Estoq_Inic_Int"),
    QStringLiteral("Justif_Estoq_Inic_Outras"), QStringLiteral("Justif_Estoq_Inic_STrib"),
    QStringLiteral("Justif_Estoq_Fim_Trib"),   QStringLiteral("Justif_Estoq_Fim_Int"),
    QStringLiteral("Justif_Estoq_Fim_Outras"), QStringLiteral("Justif_Estoq_Fim_STrib")};
const QStringList kStockTexts = {
    QStringLiteral("Desc_Justif_Inic_Trib"),  QStringLiteral("Desc_Justif_Inic_Int"),
    QStringLiteral("Desc_Justif_Inic_Outras"), QStringLiteral("Desc_Justif_Inic_STrib"),
    QStringLiteral("Desc_Justif_Fim_Trib"),   QStringLiteral("Desc_Justif_Fim_Int"),
    QStringLiteral("Desc_Justif_Fim_Outras"), QStringLiteral("Desc_Justif_Fim_STrib")};

// Every amount non-zero: no justification needed.
Row fullStock()
{
    // Amounts of 100, 200, up to 800 cents, so each stored amount can be told apart and checked
    // against 100 * (i + 1).
    Row r;
    for (int i = 0; i < kStockAmounts.size(); ++i)
        r.insert(kStockAmounts[i], Cents(100 * (i + 1)));
    return r;
}

// A row the section accepts for a normal 2004 declaration.
Row validRow(const QString &table)
{
    if (table == QLatin1String("Ziv_Estoque"))
        return fullStock();
    if (table == QLatin1String("Ziv_GeraEmprego"))
        return {{QStringLiteral("Qtde_Funcionario"), 3}, {QStringLiteral("Desp_FolhaPagto"), Cents(150000)}};
    if (table == QLatin1String("Ziv_BP_Ativo"))
        return {{QStringLiteral("Data_Balanco"), QDate(2003, 12, 31)}, {QStringLiteral("Investimentos"), Cents(10)}};
    if (table == QLatin1String("Ziv_MovFinanceira"))
        return {{QStringLiteral("DataInicio"), QDate(2003, 1, 1)}, {QStringLiteral("DataFim"), QDate(2003, 12, 31)}};
    if (table == QLatin1String("Ziv_BP_Passivo"))
        return {{QStringLiteral("CapitalSocial"), Cents(500)}};
    // Any table not named above, Ziv_ResultExercicio included, gets a row with a gross revenue
    // only.
    return {{QStringLiteral("ReceitaBrutaVendaServ"), Cents(500)}};
}

std::unique_ptr<SingleRowEditor> editorFor(const QString &table, const RuleContext &ctx, const DeclarationKey &key)
{
    if (table == QLatin1String("Ziv_Estoque"))
        return std::make_unique<EstoqueEditor>(ctx, key);
    if (table == QLatin1String("Ziv_GeraEmprego"))
        return std::make_unique<EmpregoEditor>(ctx, key);
    if (table == QLatin1String("Ziv_BP_Ativo"))
        return std::make_unique<BPAtivoEditor>(ctx, key);
    if (table == QLatin1String("Ziv_BP_Passivo"))
        return std::make_unique<BPPassivoEditor>(ctx, key);
    if (table == QLatin1String("Ziv_ResultExercicio"))
        return std::make_unique<ResultadoEditor>(ctx, key);
    // Every table not matched above, including an unknown name, gets a MovFinanceiraEditor.
    return std::make_unique<MovFinanceiraEditor>(ctx, key);
}

} // namespace

class TestStatements : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // The scripted dialogs answer questions without a user and record each message number shown,
    // which the tests compare afterwards.
    ScriptedDialogs m_dialogs;
    // Today is fixed at 15 June 2010, so the balance-date rows for "today" and "after today"
    // always give the same result.
    FixedClock m_clock{QDateTime(QDate(2010, 6, 15), QTime(10, 0))};

    // Builds the rule context afresh on each call; it needs m_install, so it is only usable after
    // initTestCase.
    RuleContext ctx() { return {m_install->db(), &m_dialogs, &m_clock}; }

    // Empty declaration tables holding only the header of `key`.
    void freshDeclaration(const DeclarationKey &key)
    {
        // Empties every declaration table, so each test starts with no section rows left over from
        // an earlier one.
        QSqlQuery q(m_install->db());
        for (const schema::Table &t : schema::declarationTables())
            QVERIFY(q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t.name))));
        // Only the header of key is inserted; any other declaration a test needs, such as the
        // retifying one, must be added separately.
        QVERIFY(zultest::insertHeader(m_install->db(), key));
        // Clearing the dialogs makes numbers() report only the questions of the current test.
        m_dialogs.clear();
    }

    // Posts `row` as a new row of `table`; returns the refusal's message (0 when stored, -1 for a
    // literal text).
    int postNew(const QString &table, const DeclarationKey &key, Row row, Refusal *out = nullptr, Row *stored = nullptr)
    {
        auto editor = editorFor(table, ctx(), key);
        // newRecord supplies the key and section fields, and the given values are then laid over
        // them.
        Row r = editor->newRecord();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            r.insert(it.key(), it.value());
        // Posting with no previous row stores a new row; the result is empty when the row was
        // stored and holds the refusal otherwise.
        const RuleResult res = editor->post(r, std::nullopt);
        if (out && res)
            *out = *res;
        // The row is copied after post, so callers see the values as post left them, totals filled
        // in and cleared fields removed.
        if (stored)
            *stored = r;
        if (!res)
            return 0;
        // A refusal with message 0 carries a literal text instead, and is reported as -1.
        return res->message ? res->message : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failed install stops the whole run here, with its error text as the failure message.
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    }

    void secondRowRefused_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"Ziv_Estoque", "Ziv_GeraEmprego", "Ziv_BP_Ativo", "Ziv_BP_Passivo", "Ziv_ResultExercicio",
                              "Ziv_MovFinanceira"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void secondRowRefused()
    {
        QFETCH(QString, table);
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        auto editor = editorFor(table, ctx(), key);
        // The new record already carries the section number of its table.
        QCOMPARE(editor->newRecord().value(QStringLiteral("Ziv_TipoNumero")).toInt(),
                 ZivStore::sectionNumber(table));
        // beforeInsert refuses nothing while the declaration has no row in the section.
        QVERIFY(!editor->beforeInsert());
        QCOMPARE(postNew(table, key, validRow(table)), 0);
        // Once a row exists, beforeInsert refuses with 551, and a second post is refused with the
        // same number, leaving one row.
        const RuleResult probe = editor->beforeInsert();
        QVERIFY(probe);
        QCOMPARE(probe->message, 551);
        QCOMPARE(postNew(table, key, validRow(table)), 551);
        QCOMPARE(zultest::rowsOf(m_install->db(), table, key), 1);
    }

    void stock_data()
    {
        // The base row has all eight amounts zero, each justified with the same text, so it is
        // accepted before any change is applied.
        QTest::addColumn<Row>("changes"); // applied to a row of eight zero amounts, all justified
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        Row none;
        QTest::newRow("all zero, all justified") << none << 0 << "";
        Row unjustified;
        for (const QString &j : kStockJustifs)
            unjustified.insert(j, QVariant());
        // With every justification missing, only the first in list order, the opening taxed one,
        // is reported, with 726.
        QTest::newRow("all zero, none justified") << unjustified << 726 << "Justif_Estoq_Inic_Trib";
        // Each missing justification has its own message, 728 here and 740 below for another
        // field.
        QTest::newRow("opening untaxed unjustified")
            << Row{{QStringLiteral("Justif_Estoq_Inic_Int"), QString()}} << 728 << "Justif_Estoq_Inic_Int";
        // A justification of spaces only counts as missing.
        QTest::newRow("closing substitution unjustified")
            << Row{{QStringLiteral("Justif_Estoq_Fim_STrib"), QStringLiteral("  ")}} << 740 << "Justif_Estoq_Fim_STrib";
        // OUTRAS requires the matching description, and the refusal names the description field
        // rather than the justification.
        QTest::newRow("OUTRAS without text")
            << Row{{QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")}} << 735 << "Desc_Justif_Fim_Trib";
        QTest::newRow("OUTRAS of the opening taxed without text")
            << Row{{QStringLiteral("Justif_Estoq_Inic_Trib"), QStringLiteral("OUTRAS")}} << 727
            << "Desc_Justif_Inic_Trib";
        QTest::newRow("OUTRAS with text")
            << Row{{QStringLiteral("Justif_Estoq_Fim_Trib"), QStringLiteral("OUTRAS")},
                   {QStringLiteral("Desc_Justif_Fim_Trib"), QStringLiteral("MERCADORIA EM TRANSITO")}}
            << 0 << "";
        // A blank amount is refused, and the refusal names that amount.
        QTest::newRow("blank amount") << Row{{QStringLiteral("Estoque_Fim_Outras"), QVariant()}} << 724
                                      << "Estoque_Fim_Outras";
        // With two blank amounts, the one earlier in list order, the opening taxed one, is
        // reported, with 718.
        QTest::newRow("blank amounts: the first is named")
            << Row{{QStringLiteral("Estoque_Fim_STrib"), QVariant()}, {QStringLiteral("Estoque_Inic_Trib"), QVariant()}}
            << 718 << "Estoque_Inic_Trib";
        // Blank amounts are checked before justifications: the closing substitution amount is
        // reported even though an earlier justification is missing.
        QTest::newRow("blank amount before a missing justification")
            << Row{{QStringLiteral("Estoque_Fim_STrib"), QVariant()}, {QStringLiteral("Justif_Estoq_Inic_Trib"), QVariant()}}
            << 725 << "Estoque_Fim_STrib";
        // A justification is only required for a zero amount, so removing it beside a non-zero
        // amount is accepted.
        QTest::newRow("non-zero amount needs no justification")
            << Row{{QStringLiteral("Estoque_Inic_Trib"), Cents(1)}, {QStringLiteral("Justif_Estoq_Inic_Trib"), QVariant()}}
            << 0 << "";
    }
    void stock()
    {
        QFETCH(Row, changes);
        QFETCH(int, message);
        QFETCH(QString, field);
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        Row row;
        for (int i = 0; i < kStockAmounts.size(); ++i) {
            row.insert(kStockAmounts[i], Cents(0));
            row.insert(kStockJustifs[i], QStringLiteral("ESTOQUE ZERADO NA DATA"));
        }
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            row.insert(it.key(), it.value());
        Refusal refusal;
        QCOMPARE(postNew(QStringLiteral("Ziv_Estoque"), key, row, &refusal), message);
        // Every refusal leaves the stock table without a row for the declaration.
        if (message) {
            QCOMPARE(refusal.field, field);
            QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_Estoque"), key), 0);
        }
    }

    void stockDropsJustificationOfNonZeroAmounts()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        // Each non-zero amount gets an OUTRAS justification with a text, none of which applies.
        Row row = fullStock();
        for (int i = 0; i < kStockAmounts.size(); ++i) {
            row.insert(kStockJustifs[i], QStringLiteral("OUTRAS"));
            row.insert(kStockTexts[i], QStringLiteral("ESCOLHIDA ANTES"));
        }
        Row saved;
        QCOMPARE(postNew(QStringLiteral("Ziv_Estoque"), key, row, nullptr, &saved), 0);
        EstoqueEditor editor(ctx(), key);
        const std::optional<Row> stored = editor.stored();
        QVERIFY(stored);
        for (int i = 0; i < kStockAmounts.size(); ++i) {
            // Justifications and texts next to non-zero amounts are cleared both in the stored row
            // and in the row post returns, while the amounts themselves are kept.
            QVERIFY(!stored->value(kStockJustifs[i]).isValid());
            QVERIFY(!stored->value(kStockTexts[i]).isValid());
            QVERIFY(!saved.value(kStockJustifs[i]).isValid());
            QCOMPARE(stored->value(kStockAmounts[i]).toLongLong(), 100 * (i + 1));
        }
    }

    void stockZeroAmountOpensJustification_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<bool>("opens");
        QTest::newRow("zero") << QVariant(Cents(0)) << true;
        QTest::newRow("non-zero") << QVariant(Cents(1)) << false;
        QTest::newRow("blank") << QVariant() << false;
    }
    void stockZeroAmountOpensJustification()
    {
        QFETCH(QVariant, amount);
        QFETCH(bool, opens);
        // An empty context is enough here, because fieldChanged decides from the row alone without
        // touching the database.
        EstoqueEditor editor(RuleContext{}, keyOf(ZivNormal, QStringLiteral("12")));
        Row row{{QStringLiteral("Estoque_Fim_Int"), amount}};
        // A zero amount opens both its justification and its text; a non-zero or blank amount
        // opens neither.
        const FieldChange change = editor.fieldChanged(row, QStringLiteral("Estoque_Fim_Int"));
        QCOMPARE(change.editable.contains(QStringLiteral("Justif_Estoq_Fim_Int")), opens);
        QCOMPARE(change.editable.contains(QStringLiteral("Desc_Justif_Fim_Int")), opens);
        // The change never makes a field read-only in these cases.
        QVERIFY(change.readOnly.isEmpty());
    }

    void employment_data()
    {
        QTest::addColumn<QVariant>("qtde");
        QTest::addColumn<QVariant>("folha");
        QTest::addColumn<QVariant>("encargos");
        QTest::addColumn<int>("message");
        // Blank values count as zero, so an all-blank row is stored.
        QTest::newRow("all zero") << QVariant(0) << QVariant(Cents(0)) << QVariant(Cents(0)) << 0;
        QTest::newRow("blank counts as zero") << QVariant() << QVariant() << QVariant() << 0;
        QTest::newRow("negative employees") << QVariant(-1) << QVariant(Cents(0)) << QVariant(Cents(0)) << 781;
        // Payroll is checked before charges: with both negative, 782 is reported.
        QTest::newRow("negative payroll") << QVariant(2) << QVariant(Cents(-1)) << QVariant(Cents(-5)) << 782;
        QTest::newRow("negative charges") << QVariant(2) << QVariant(Cents(1)) << QVariant(Cents(-1)) << 783;
        // A count that is not a number is refused with a literal text and no message number.
        QTest::newRow("employees not a number") << QVariant(QStringLiteral("dez")) << QVariant() << QVariant() << -1;
    }
    void employment()
    {
        QFETCH(QVariant, qtde);
        QFETCH(QVariant, folha);
        QFETCH(QVariant, encargos);
        QFETCH(int, message);
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        Refusal refusal;
        QCOMPARE(postNew(QStringLiteral("Ziv_GeraEmprego"), key,
                         {{QStringLiteral("Qtde_Funcionario"), qtde},
                          {QStringLiteral("Desp_FolhaPagto"), folha},
                          {QStringLiteral("Encargos_Trabalhista"), encargos}},
                         &refusal),
                 message);
        if (message == -1) {
            QCOMPARE(refusal.text, QStringLiteral("Valor inválido!"));
            QCOMPARE(refusal.field, QStringLiteral("Qtde_Funcionario"));
        }
        // Only an accepted row is stored; each refusal leaves the table empty.
        QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_GeraEmprego"), key), message == 0 ? 1 : 0);
    }

    void balanceDate_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("question"); // 0: none asked
        QTest::addColumn<int>("message");  // 0: stored
        // Every row answers a question with the given answer, and expects the question number (0
        // when none is asked) and the final message (0 when stored).
        const int yes = Dialogs::mrYes, no = Dialogs::mrNo;
        // For tipo 1 in December the balance must come from the previous year; a balance in the
        // same year asks 650 and is kept only on Yes.
        QTest::newRow("normal, previous year") << 1 << "12" << QDate(2003, 12, 31) << no << 0 << 0;
        QTest::newRow("normal, same year, No") << 1 << "12" << QDate(2004, 12, 31) << no << 650 << 650;
        QTest::newRow("normal, same year, Yes") << 1 << "12" << QDate(2004, 12, 31) << yes << 650 << 0;
        // For tipo 2 in September the rule reverses: the same year is accepted and the previous
        // year asks 649.
        QTest::newRow("closing in September, same year") << 2 << "09" << QDate(2004, 9, 30) << no << 0 << 0;
        QTest::newRow("closing in September, previous year") << 2 << "09" << QDate(2003, 12, 31) << no << 649 << 649;
        // Tipo 2 in May behaves like tipo 1, while in July the same-year date is accepted without
        // a question.
        QTest::newRow("closing in May, previous year") << 2 << "05" << QDate(2003, 12, 31) << no << 0 << 0;
        QTest::newRow("closing in May, same year") << 2 << "05" << QDate(2004, 5, 31) << no << 650 << 650;
        QTest::newRow("closing in July, same year") << 2 << "07" << QDate(2004, 7, 31) << no << 0 << 0;
        // Tipo 3 follows the tipo 2 rule, including the 649 question answered Yes.
        QTest::newRow("retifying counts as closing") << 3 << "09" << QDate(2004, 9, 30) << no << 0 << 0;
        QTest::newRow("retifying in September, previous year") << 3 << "09" << QDate(2003, 12, 31) << yes << 649 << 0;
        // Tipo 4 asks 650 for a same-year date even in September.
        QTest::newRow("no movement in September") << 4 << "09" << QDate(2004, 9, 30) << no << 650 << 650;
        // An empty date is refused with 1111 before any question is asked.
        QTest::newRow("empty date") << 1 << "12" << QDate() << yes << 0 << 1111;
        // A date equal to the fixed today is allowed, after the same-year question.
        QTest::newRow("today") << 1 << "12" << QDate(2010, 6, 15) << yes << 650 << 0;
        // A date after today is refused with 572 without asking anything.
        QTest::newRow("after today") << 1 << "12" << QDate(2010, 6, 16) << yes << 0 << 572;
    }
    void balanceDate()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mesF);
        QFETCH(QDate, date);
        QFETCH(int, answer);
        QFETCH(int, question);
        QFETCH(int, message);
        const DeclarationKey key = keyOf(tipo, mesF);
        freshDeclaration(key);
        // The default answer applies to every question asked during this post.
        m_dialogs.setDefaultAnswer(answer);
        QCOMPARE(postNew(QStringLiteral("Ziv_BP_Ativo"), key, {{QStringLiteral("Data_Balanco"), date}}), message);
        QCOMPARE(m_dialogs.numbers(), question ? QList<int>{question} : QList<int>{});
        QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_BP_Ativo"), key), message == 0 ? 1 : 0);
        // The default is set back to No so later tests are not affected by this row's answer.
        m_dialogs.setDefaultAnswer(Dialogs::mrNo);
    }

    void balanceSheetTotals()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        Row ativo{{QStringLiteral("Data_Balanco"), QDate(2003, 12, 31)},
                  {QStringLiteral("Disponibilidades_Circ"), Cents(10)},
                  {QStringLiteral("ContasReceber_Circ"), Cents(20)},
                  {QStringLiteral("EstoqueMercadoria_Circ"), QVariant()},
                  {QStringLiteral("OutrosEstoques_Circ"), Cents(40)},
                  {QStringLiteral("OutrasContasAtivoCirc"), Cents(50)},
                  {QStringLiteral("ContasReceber_LPrazo"), Cents(1000)},
                  {QStringLiteral("OutrasContasRealizavel"), Cents(2000)},
                  {QStringLiteral("Investimentos"), Cents(30000)},
                  {QStringLiteral("ImobilizadoLiquido"), Cents(40000)},
                  {QStringLiteral("Diferido"), Cents(-1)},
                  // typed totals are ignored: they always follow from the parts
                  {QStringLiteral("TotalGeralAtivo"), Cents(999999)}};
        Row saved;
        QCOMPARE(postNew(QStringLiteral("Ziv_BP_Ativo"), key, ativo, nullptr, &saved), 0);
        const std::optional<Row> a = BPAtivoEditor(ctx(), key).stored();
        QVERIFY(a);
        // Circulante is 10 + 20 + 0 + 40 + 50 = 120, the blank stock counting as zero.
        QCOMPARE(a->value(QStringLiteral("Circulante")).toLongLong(), 120);
        QCOMPARE(a->value(QStringLiteral("RealizavelLongoPrazo")).toLongLong(), 3000);
        // Permanente is 30000 + 40000 - 1 = 69999, so a negative part is summed as it stands.
        QCOMPARE(a->value(QStringLiteral("Permanente")).toLongLong(), 69999);
        // The total is 120 + 3000 + 69999 = 73119, replacing the typed 999999.
        QCOMPARE(a->value(QStringLiteral("TotalGeralAtivo")).toLongLong(), 73119);
        // The posted row receives the same computed total that is stored.
        QCOMPARE(saved.value(QStringLiteral("TotalGeralAtivo")).toLongLong(), 73119);
        QCOMPARE(a->value(QStringLiteral("Data_Balanco")).toDate(), QDate(2003, 12, 31));

        Row passivo{{QStringLiteral("Fornecedores"), Cents(1)},
                    {QStringLiteral("EmprestFinanciamento"), Cents(2)},
                    {QStringLiteral("OutrasContasAtivoCir"), Cents(4)},
                    {QStringLiteral("ExigivelLongoPrazo"), Cents(8)},
                    {QStringLiteral("ResultadoExercFuturos"), QVariant()},
                    {QStringLiteral("CapitalSocial"), Cents(100000)},
                    {QStringLiteral("OutrasContasPatrLiquido"), Cents(-30)}};
        QCOMPARE(postNew(QStringLiteral("Ziv_BP_Passivo"), key, passivo), 0);
        const std::optional<Row> p = BPPassivoEditor(ctx(), key).stored();
        QVERIFY(p);
        // Circulante is 1 + 2 + 4 = 7.
        QCOMPARE(p->value(QStringLiteral("Circulante")).toLongLong(), 7);
        // PatrimonioLiquido is 100000 - 30 = 99970.
        QCOMPARE(p->value(QStringLiteral("PatrimonioLiquido")).toLongLong(), 99970);
        // The total is 7 + 8 + 0 + 99970 = 99985, the blank ResultadoExercFuturos counting as
        // zero.
        QCOMPARE(p->value(QStringLiteral("TotalGeralPassivo")).toLongLong(), 99985);
        // A previous-year balance date asks nothing, so no question was recorded during the two
        // posts.
        QVERIFY(m_dialogs.numbers().isEmpty());
    }

    void incomeStatement()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        Row row{{QStringLiteral("ReceitaBrutaVendaServ"), Cents(100000)},
                {QStringLiteral("DevolucAbatimImposto"), Cents(10001)},
                {QStringLiteral("CustoMercadoriaVendida"), Cents(120000)},
                {QStringLiteral("DespesasOperacionais"), Cents(5000)},
                {QStringLiteral("ReceitaNaoOperacional"), Cents(300)},
                {QStringLiteral("DespesaNaoOperacional"), QVariant()},
                {QStringLiteral("SaldoCorrecaoMonetaria"), Cents(-7)},
                {QStringLiteral("ProvisaoImpostoRenda"), Cents(11)},
                {QStringLiteral("ParticipacaoContribuicao"), Cents(13)},
                {QStringLiteral("LucroBruto"), Cents(5)}};
        QCOMPARE(postNew(QStringLiteral("Ziv_ResultExercicio"), key, row), 0);
        // The typed LucroBruto of 5 is ignored and recomputed from the other fields.
        const std::optional<Row> r = ResultadoEditor(ctx(), key).stored();
        QVERIFY(r);
        // The totals chain: 100000 - 10001 = 89999; 89999 - 120000 = -30001; -30001 - 5000 =
        // -35001; -35001 + 300 - 0 - 7 = -34708; -34708 - 11 = -34719; -34719 - 13 = -34732.
        const QList<QPair<const char *, qint64>> expected = {
            {"ReceitaLiqVendaServ", 89999},       {"LucroBruto", -30001},          {"LucroPrejuizoOperacional", -35001},
            {"ResultadoAntesIR", -34708},         {"ResultadoAposIR", -34719},     {"LucroPrejuizo", -34732}};
        for (const auto &[field, value] : expected)
            QCOMPARE(r->value(QLatin1String(field)).toLongLong(), value);
    }

    void financialMovement_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        const int yes = Dialogs::mrYes, no = Dialogs::mrNo;
        const QDate jan03(2003, 1, 1), dec03(2003, 12, 31), jan04(2004, 1, 1), sep04(2004, 9, 30);
        // For tipo 1 in December the period must run from 1 January to 31 December of the previous
        // year.
        QTest::newRow("normal, previous year") << 1 << "12" << jan03 << dec03 << no << 0 << 0 << "";
        // A wrong start asks 652, and a No refuses naming DataInicio; a wrong end names DataFim.
        QTest::newRow("normal, from February") << 1 << "12" << QDate(2003, 2, 1) << dec03 << no << 652 << 652
                                               << "DataInicio";
        QTest::newRow("normal, to November") << 1 << "12" << jan03 << QDate(2003, 11, 30) << no << 652 << 652
                                             << "DataFim";
        // With both ends wrong the question is asked only once, and a Yes stores the row.
        QTest::newRow("normal, both off, asked once") << 1 << "12" << QDate(2003, 2, 1) << QDate(2003, 11, 30) << yes
                                                      << 652 << 0 << "";
        // For tipo 2 in September the period runs from 1 January to the end of that month in the
        // declaration's own year.
        QTest::newRow("closing, own year to its month") << 2 << "09" << jan04 << sep04 << no << 0 << 0 << "";
        // Running to December asks 651 and, on No, names DataFim.
        QTest::newRow("closing, to December") << 2 << "09" << jan04 << QDate(2004, 12, 31) << no << 651 << 651
                                              << "DataFim";
        QTest::newRow("closing, previous year, asked once") << 2 << "09" << jan03 << dec03 << yes << 651 << 0 << "";
        // Tipo 2 in May follows the tipo 1 rule.
        QTest::newRow("closing in May counts as normal") << 2 << "05" << jan03 << dec03 << no << 0 << 0 << "";
        // A missing start or end is refused with 1110 on that field without any question.
        QTest::newRow("no start") << 1 << "12" << QDate() << dec03 << yes << 0 << 1110 << "DataInicio";
        QTest::newRow("no end") << 1 << "12" << jan03 << QDate() << yes << 0 << 1110 << "DataFim";
        // An end before the start is refused with 575 on DataFim.
        QTest::newRow("end before start") << 1 << "12" << dec03 << jan03 << yes << 0 << 575 << "DataFim";
    }
    void financialMovement()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mesF);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(int, answer);
        QFETCH(int, question);
        QFETCH(int, message);
        QFETCH(QString, field);
        const DeclarationKey key = keyOf(tipo, mesF);
        freshDeclaration(key);
        m_dialogs.setDefaultAnswer(answer);
        Refusal refusal;
        QCOMPARE(postNew(QStringLiteral("Ziv_MovFinanceira"), key,
                         {{QStringLiteral("DataInicio"), inicio}, {QStringLiteral("DataFim"), fim}}, &refusal),
                 message);
        // At most one question is expected per post, whatever the answer.
        QCOMPARE(m_dialogs.numbers(), question ? QList<int>{question} : QList<int>{});
        if (message)
            QCOMPARE(refusal.field, field);
        m_dialogs.setDefaultAnswer(Dialogs::mrNo);
    }

    void financialMovementTotals()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        Row row{{QStringLiteral("DataInicio"), QDate(2003, 1, 1)}, {QStringLiteral("DataFim"), QDate(2003, 12, 31)}};
        const QStringList receipts = {QStringLiteral("ReceitasServico"), QStringLiteral("EmprestimoBancario"),
                                      QStringLiteral("AumentoCapitalDinheiro"), QStringLiteral("ReceitasFinanceiras"),
                                      QStringLiteral("OutrosIngressoRecurso")};
        const QStringList payments = {
            QStringLiteral("ProLabore"),       QStringLiteral("ComissaoSalarioOrdenado"), QStringLiteral("EncargosSociais"),
            QStringLiteral("HonorariosContabeis"), QStringLiteral("CombustivelLubrificante"),
            QStringLiteral("TributoFederal"),  QStringLiteral("TributoEstadual"),   QStringLiteral("TributoMunicipal"),
            QStringLiteral("AguaTelefone"),    QStringLiteral("Energia"),           QStringLiteral("AluguelCondominio"),
            QStringLiteral("ServicoProfissional"), QStringLiteral("Seguro"),        QStringLiteral("PgtosEmprestimo"),
            QStringLiteral("DespesasBancarias"), QStringLiteral("OutrasDespesasPgtos")};
        // Powers of two: a field left out of a total, or counted twice, changes the sum visibly.
        for (int i = 0; i < receipts.size(); ++i)
            row.insert(receipts[i], Cents(1) << i);
        for (int i = 0; i < payments.size(); ++i)
            row.insert(payments[i], Cents(1) << i);
        row.insert(QStringLiteral("SaldoCaixaInicio"), Cents(123456));
        QCOMPARE(postNew(QStringLiteral("Ziv_MovFinanceira"), key, row), 0);
        const std::optional<Row> m = MovFinanceiraEditor(ctx(), key).stored();
        QVERIFY(m);
        // Receipts are 1, 2, 4, 8 and 16 cents, so the total 31 shows that each of the five was
        // counted exactly once.
        QCOMPARE(m->value(QStringLiteral("TotalIngressoRecurso")).toLongLong(), 31);
        // The sixteen payments sum to 2^16 - 1 = 65535.
        QCOMPARE(m->value(QStringLiteral("TotalSaidaRecurso")).toLongLong(), 65535);
        // The opening cash balance is stored as typed, not computed.
        QCOMPARE(m->value(QStringLiteral("SaldoCaixaInicio")).toLongLong(), 123456);
    }

    void remove_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("rowsAfter");
        // With no row to delete, message 533 is shown and the removal is refused.
        QTest::newRow("nothing to delete") << false << int(Dialogs::mrYes) << QList<int>{533} << 0;
        // With a row, 751 is asked; No keeps the row and returns a refusal, Yes deletes it and
        // returns nothing.
        QTest::newRow("answered No") << true << int(Dialogs::mrNo) << QList<int>{751} << 1;
        QTest::newRow("answered Yes") << true << int(Dialogs::mrYes) << QList<int>{751} << 0;
    }
    void remove()
    {
        QFETCH(bool, stored);
        QFETCH(int, answer);
        QFETCH(QList<int>, shown);
        QFETCH(int, rowsAfter);
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        const QString table = QStringLiteral("Ziv_GeraEmprego");
        if (stored)
            QCOMPARE(postNew(table, key, validRow(table)), 0);
        m_dialogs.script({answer});
        auto editor = editorFor(table, ctx(), key);
        const RuleResult r = editor->remove(editor->newRecord());
        // The result is a refusal exactly when a row remains or there was none to delete.
        QCOMPARE(bool(r), rowsAfter == 1 || !stored);
        QCOMPARE(m_dialogs.numbers(), shown);
        // After a deletion the section refuses nothing at beforeInsert, so a new row can be added.
        QCOMPARE(zultest::rowsOf(m_install->db(), table, key), rowsAfter);
        // The next declaration's row can be added again once the row is gone.
        QCOMPARE(bool(editor->beforeInsert()), rowsAfter == 1);
    }

    void refusedEditLeavesRows()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        QCOMPARE(postNew(QStringLiteral("Ziv_Estoque"), key, fullStock()), 0);
        EstoqueEditor editor(ctx(), key);
        const std::optional<Row> before = editor.stored();
        QVERIFY(before);

        Row edited = *before;
        edited.insert(QStringLiteral("Estoque_Inic_Trib"), Cents(0)); // zero without a justification
        edited.insert(QStringLiteral("Estoque_Fim_STrib"), Cents(1));
        const Row typed = edited;
        // Posting with the stored row as previous value makes this an edit of that row rather than
        // a new one.
        const RuleResult r = editor.post(edited, before);
        QVERIFY(r);
        QCOMPARE(r->message, 726);
        // A refused edit leaves the typed row untouched and the stored row as it was.
        QCOMPARE(edited, typed);
        QCOMPARE(editor.stored(), before);

        // The same edit, justified, replaces the row instead of adding one.
        edited.insert(QStringLiteral("Justif_Estoq_Inic_Trib"), QStringLiteral("INÍCIO DE ATIVIDADE"));
        // Once justified, the same edit replaces the stored row: still one row, with the new
        // amount and justification.
        QVERIFY(!editor.post(edited, before));
        QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_Estoque"), key), 1);
        QCOMPARE(editor.stored()->value(QStringLiteral("Estoque_Fim_STrib")).toLongLong(), 1);
        QCOMPARE(editor.stored()->value(QStringLiteral("Justif_Estoq_Inic_Trib")).toString(),
                 QStringLiteral("INÍCIO DE ATIVIDADE"));
    }

    void otherDeclarationsUntouched()
    {
        const DeclarationKey key = keyOf(ZivNormal, QStringLiteral("12"));
        freshDeclaration(key);
        // A retifying declaration of the same period gets its own header, and later its own row in
        // the same section.
        DeclarationKey retifying = key;
        retifying.tipo = ZivRetificadora;
        QVERIFY(zultest::insertHeader(m_install->db(), retifying));
        QCOMPARE(postNew(QStringLiteral("Ziv_GeraEmprego"), key, validRow(QStringLiteral("Ziv_GeraEmprego"))), 0);
        // The same section of another declaration of the period is a row of its own.
        QCOMPARE(postNew(QStringLiteral("Ziv_GeraEmprego"), retifying, validRow(QStringLiteral("Ziv_GeraEmprego"))), 0);
        m_dialogs.script({Dialogs::mrYes});
        EmpregoEditor editor(ctx(), key);
        // Removing the normal declaration's row deletes only that row; the retifying declaration's
        // row stays.
        QVERIFY(!editor.remove(editor.newRecord()));
        QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_GeraEmprego"), key), 0);
        QCOMPARE(zultest::rowsOf(m_install->db(), QStringLiteral("Ziv_GeraEmprego"), retifying), 1);
    }
};

// As in the other test file, this runs without a GUI application; the answers come from the
// scripted dialogs.
QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
