// The assessment sections: the ICMS assessment's formulas and its credit and deduction items,
// compensation between establishments, substitution, rate differential, estimate balance and
// the interstate substitution by state.

#include "common/rulesfixture.h"
#include "declaration/rules/apuracaoeditor.h"
#include "declaration/rules/cfopeditor.h"
#include "declaration/rules/compensacaoeditor.h"
#include "declaration/rules/diferaliquotaeditor.h"
#include "declaration/rules/estimativaeditor.h"
#include "declaration/store/sectionrows.h"
#include "declaration/rules/substituicaoeditor.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zul;
using zultest::fields;
using zultest::RulesWorld;

using ItemKind = AssessmentItemEditor::Kind;
// Registers the item kind with the meta-type system so it can serve as a data column in items_data
// and be read back with QFETCH.
Q_DECLARE_METATYPE(AssessmentItemEditor::Kind)

namespace {

// Reads a field as a whole number of cents, so every amount in these tests is compared as an
// integer rather than as a QVariant.
Cents at(const Row &row, const char *field) { return row.value(QLatin1String(field)).toLongLong(); }

} // namespace

class TestApuracao : public QObject
{
    Q_OBJECT

    std::unique_ptr<RulesWorld> w;
    // Every test works on this single declaration key; the header, the items and the sections
    // below all hang off it.
    const DeclarationKey key = RulesWorld::key2004();

    // Rebuilds the whole world from scratch, so each call discards whatever an earlier test or
    // init() left behind. The taxpayer must exist before the header is added. The flag is passed
    // to addTaxpayer and decides whether the compensation section opens. A failed QVERIFY2 here
    // only returns from this helper, so the calling test goes on and fails on its own checks.
    void world(bool compensates = false)
    {
        w = std::make_unique<RulesWorld>();
        QVERIFY2(w->ok(), qPrintable(w->error()));
        QVERIFY2(w->addTaxpayer(1, 1, compensates), qPrintable(w->error()));
        QVERIFY2(w->addHeader(key), qPrintable(w->error()));
    }

    // The header's totals as the CFOP lines would have left them.
    void setHeader(const QString &assignments)
    {
        // Writes the totals with raw SQL, bypassing the editors' rules. There is no WHERE clause,
        // so every header row is updated; each world adds one header.
        QSqlQuery q(w->db());
        QVERIFY2(q.exec(QStringLiteral("UPDATE Ziv SET ") + assignments), qPrintable(assignments));
    }

    // Returns the table's row only when there is exactly one. With zero rows or with duplicates it
    // returns an empty Row, so a field check against it fails instead of quietly matching some
    // other row.
    Row storedOnly(const QString &table)
    {
        const QList<Row> all = w->all(table);
        return all.size() == 1 ? all.first() : Row();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, so each test starts with a taxpayer that does
    // not compensate.
    void init() { world(); }

    // Each row gives the typed fields, the header's exit and entry tax, whether the establishment
    // compensates, and the stored results. For example, 100000 debits against 120000 credits gives
    // SaldoCredor 20000, and adding the 5000 deductions gives 25000 to carry. With 40000 credits,
    // SaldoDevedor is 60000 and 10000 deductions leave 50000 to pay. When the deductions (70000)
    // exceed that balance, nothing is paid and 10000 is carried.
    void formulas_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<qint64>("debits");
        QTest::addColumn<qint64>("credits");
        QTest::addColumn<bool>("compensates");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("credit balance and deductions")
            << fields({{"Deducoes", 5000}}) << qint64(100000) << qint64(120000) << false
            << fields({{"SaldoCredor", 20000}, {"SaldoDevedor", 0}, {"SaldoCredorTransportar", 25000}, {"ImpostoRecolher", 0}});
        QTest::newRow("debit balance, deductions below")
            << fields({{"Deducoes", 10000}}) << qint64(100000) << qint64(40000) << false
            << fields({{"SaldoDevedor", 60000}, {"ImpostoRecolher", 50000}, {"SaldoCredorTransportar", 0}});
        QTest::newRow("debit balance, deductions above")
            << fields({{"Deducoes", 70000}}) << qint64(100000) << qint64(40000) << false
            << fields({{"SaldoDevedor", 60000}, {"ImpostoRecolher", 0}, {"SaldoCredorTransportar", 10000}});
        QTest::newRow("balanced with deductions")
            << fields({{"Deducoes", 3000}}) << qint64(50000) << qint64(50000) << false
            << fields({{"SaldoDevedor", 0}, {"SaldoCredor", 0}, {"ImpostoRecolher", 0}, {"SaldoCredorTransportar", 3000}});
        // TotalDeb = 80000 + 10000 + 5000 + 5000 = 100000, and TotalCred = 30000 + 5000 + 3000 +
        // 2000 = 40000. That leaves SaldoDevedor 60000, and after 10000 deductions ImpostoRecolher
        // is 50000.
        QTest::newRow("typed debits and credits")
            << fields({{"OutrosDeb", 10000}, {"EstornoCredSaidBCeCP", 5000}, {"EstornoCred", 5000},
                       {"SaldoCredorExAnterior", 5000}, {"OutrosCred", 3000}, {"EstornoDeb", 2000}, {"Deducoes", 10000}})
            << qint64(80000) << qint64(30000) << false
            << fields({{"TotalDeb", 100000}, {"TotalCred", 40000}, {"SaldoDevedor", 60000}, {"ImpostoRecolher", 50000}});
        // With compensation, the balance does not go to ImpostoRecolher or SaldoCredorTransportar.
        // It lands in SaldoCredorTransferir, negative when there is tax to pay (60000 - 10000
        // gives -50000) and positive for a credit (20000 + 5000 gives 25000).
        QTest::newRow("compensation, tax to pay")
            << fields({{"Deducoes", 10000}}) << qint64(100000) << qint64(40000) << true
            << fields({{"ImpostoRecolher", 0}, {"SaldoCredorTransferir", -50000}, {"SaldoCredorTransportar", 0}});
        QTest::newRow("compensation, credit")
            << fields({{"Deducoes", 5000}}) << qint64(100000) << qint64(120000) << true
            << fields({{"SaldoCredorTransferir", 25000}, {"SaldoCredorTransportar", 0}, {"ImpostoRecolher", 0}});
        QTest::newRow("compensation, balanced with deductions")
            << fields({{"Deducoes", 3000}}) << qint64(50000) << qint64(50000) << true
            << fields({{"SaldoCredorTransferir", 3000}, {"SaldoCredorTransportar", 0}});
        QTest::newRow("compensation, balanced")
            << QVariantMap() << qint64(50000) << qint64(50000) << true
            << fields({{"SaldoCredorTransferir", 0}, {"SaldoCredorTransportar", 0}, {"ImpostoRecolher", 0}});
    }
    void formulas()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(qint64, debits);
        QFETCH(qint64, credits);
        QFETCH(bool, compensates);
        QFETCH(QVariantMap, expected);
        // Builds a world whose taxpayer does not compensate, then below marks it as compensating
        // directly in the table, so the compensation section itself stays closed.
        world(false);
        if (compensates) {
            // Compensating with another establishment: the section 13 of this one is not open.
            QSqlQuery q(w->db());
            QVERIFY(q.exec(QStringLiteral("UPDATE Contribuinte SET Con_OutraEmpresa = 'S', Con_InscOutra = '281234566'")));
        }
        // The header's exit and entry tax totals stand in for what the CFOP lines would have
        // produced.
        setHeader(QStringLiteral("Ziv_TotalImpostoSaid = %1, Ziv_TotalImpostoEntr = %2").arg(debits).arg(credits));
        // The other credits and the deductions come from their items.
        if (typed.contains(QStringLiteral("OutrosCred"))) {
            // take() removes the field from the typed map, so the loop below never types it. The
            // assessment can then only get it from the posted item.
            Row item = fields({{"Credito_Codigo", 1}, {"Valor", typed.take(QStringLiteral("OutrosCred"))}});
            // The editor is a temporary used once. An empty RuleResult means the item was
            // accepted.
            QVERIFY(!AssessmentItemEditor(w->context(), key, ItemKind::Credit).post(item, std::nullopt));
        }
        if (typed.contains(QStringLiteral("Deducoes"))) {
            // Deduction kind 54 is posted with a certificate number, as the items tests below also
            // do for kind 54.
            Row item = fields({{"Debito_Codigo", 54}, {"Valor", typed.take(QStringLiteral("Deducoes"))},
                               {"Num_Certificado", QStringLiteral("C-1")}});
            QVERIFY(!AssessmentItemEditor(w->context(), key, ItemKind::Deduction).post(item, std::nullopt));
        }
        ApuraICMSEditor editor(w->context(), key);
        Row row = editor.newRecord();
        // Copies the remaining typed values into the new record as cents.
        for (auto it = typed.begin(); it != typed.end(); ++it)
            row.insert(it.key(), it.value().toLongLong());
        // A stale screen value is replaced by the items' sum.
        row.insert(QStringLiteral("OutrosCred"), qint64(999));
        // std::nullopt as the second argument posts a new record; the edit cases elsewhere pass
        // the stored row instead.
        QVERIFY(!editor.post(row, std::nullopt));
        const Row stored = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(stored.value(it.key()).toLongLong() == it.value().toLongLong(),
                     qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(stored.value(it.key()).toLongLong())));
            // post writes the computed fields back into the row it was given, so the screen shows
            // the same values as the table.
            QCOMPARE(row.value(it.key()).toLongLong(), it.value().toLongLong()); // the caller sees it too
        }
        // No test row opens the compensation section, so even the compensating rows must leave the
        // compensation table empty.
        QVERIFY(w->all(QStringLiteral("Ziv_ApuraICMSCompens")).isEmpty());
    }

    // Each field, typed as -1, is refused with its own message number.
    void negativeTypedValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("message");
        QTest::newRow("other debits") << "OutrosDeb" << 554;
        QTest::newRow("reversal of exit credits") << "EstornoCredSaidBCeCP" << 555;
        QTest::newRow("credit reversal") << "EstornoCred" << 556;
        QTest::newRow("previous balance") << "SaldoCredorExAnterior" << 559;
        QTest::newRow("debit reversal") << "EstornoDeb" << 561;
    }
    void negativeTypedValues()
    {
        QFETCH(QString, field);
        QFETCH(int, message);
        ApuraICMSEditor editor(w->context(), key);
        Row row = editor.newRecord();
        row.insert(field, qint64(-1));
        // The refusal names the offending field and leaves the typed -1 in the row, so the user
        // sees what was refused. Nothing is stored.
        const RuleResult r = editor.post(row, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->message, message);
        QCOMPARE(r->field, field);
        QCOMPARE(row.value(field).toLongLong(), -1);
        QVERIFY(w->all(QStringLiteral("Ziv_ApuraICMS")).isEmpty());
    }

    void oneRowOnly()
    {
        ApuraICMSEditor editor(w->context(), key);
        // Before any row exists, inserting is allowed.
        QVERIFY(!editor.beforeInsert());
        Row row = editor.newRecord();
        QVERIFY(!editor.post(row, std::nullopt));
        // Once one assessment row exists for the key, both beforeInsert and post refuse a second
        // one with 551.
        QCOMPARE(editor.beforeInsert()->message, 551);
        row = editor.newRecord();
        QCOMPARE(editor.post(row, std::nullopt)->message, 551);
    }

    // A balance to pay of an establishment that compensates is carried, negative, into the
    // compensation section, which is created and recomputed with every save of the assessment.
    void negativeBalanceIntoCompensation()
    {
        // The flag makes this taxpayer compensate, which opens the compensation section.
        world(true);
        QVERIFY(CompensacaoEditor::sectionOpen(w->db(), key));
        setHeader(QStringLiteral("Ziv_TotalImpostoSaid = 100000, Ziv_TotalImpostoEntr = 40000"));
        Row deduction = fields({{"Debito_Codigo", 54}, {"Valor", 10000}, {"Num_Certificado", QStringLiteral("C-1")}});
        // The deduction of 10000 brings the 60000 debit balance down to 50000 to pay.
        QVERIFY(!AssessmentItemEditor(w->context(), key, ItemKind::Deduction).post(deduction, std::nullopt));
        ApuraICMSEditor apuracao(w->context(), key);
        Row row = apuracao.newRecord();
        QVERIFY(!apuracao.post(row, std::nullopt));
        QCOMPARE(at(row, "Deducoes"), 10000);
        // The 50000 appears negative in SaldoCredorTransferir and is not paid here.
        QCOMPARE(at(row, "SaldoCredorTransferir"), -50000);
        QCOMPARE(at(row, "ImpostoRecolher"), 0);
        // Saving the assessment created the compensation row. There, the 50000 is this
        // establishment's own tax to pay, and it also fills Debito and ImpostoRecolher.
        Row comp = storedOnly(QStringLiteral("Ziv_ApuraICMSCompens"));
        QCOMPARE(at(comp, "ImpostoRecolherProprio"), 50000);
        QCOMPARE(at(comp, "SaldoCredorProprio"), 0);
        QCOMPARE(at(comp, "Debito"), 50000);
        QCOMPARE(at(comp, "ImpostoRecolher"), 50000);

        // The typed fields of the compensation.
        CompensacaoEditor compensacao(w->context(), key);
        // The stored row is passed as the original, so this post is an edit of the existing
        // compensation row.
        const Row original = comp;
        comp.insert(QStringLiteral("SaldoCredorPeriodAnterior"), qint64(20000));
        comp.insert(QStringLiteral("SaldoCredorRecebTransfere"), qint64(10000));
        comp.insert(QStringLiteral("ImpostoRecolherRecebTrans"), qint64(5000));
        QVERIFY(!compensacao.post(comp, original));
        // Credito = 20000 + 10000 = 30000 and Debito = 50000 + 5000 = 55000, so 55000 - 30000
        // leaves 25000 to pay and nothing to carry.
        QCOMPARE(at(comp, "Credito"), 30000);
        QCOMPARE(at(comp, "Debito"), 55000);
        QCOMPARE(at(comp, "ImpostoRecolher"), 25000);
        QCOMPARE(at(comp, "SaldoCredorTransportar"), 0);

        // A CFOP line turns the balance into a credit; the compensation follows, keeping what
        // was typed there.
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
        CfopEditor entries(w->context(), key, CfopEditor::Kind::Entry);
        // QV is the home state here, as the interstate tests below also treat it.
        Row line = zultest::cfopLine(1102, QStringLiteral("QV"), 1700, 1000000, 1000000, 170000);
        QVERIFY(!entries.post(line, std::nullopt));
        // Entries 170000 (the header's old 40000 is recomputed from the lines) against 100000.
        const Row ap = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        QCOMPARE(at(ap, "SaldoCredor"), 70000);
        // The 70000 credit plus the 10000 deduction gives 80000 to transfer.
        QCOMPARE(at(ap, "SaldoCredorTransferir"), 80000);
        comp = storedOnly(QStringLiteral("Ziv_ApuraICMSCompens"));
        // The compensation takes the new 80000 as its own credit and keeps the typed fields.
        // Credito = 80000 + 20000 + 10000 = 110000, and Debito is only the typed 5000, so 105000
        // is carried and nothing is paid.
        QCOMPARE(at(comp, "SaldoCredorProprio"), 80000);
        QCOMPARE(at(comp, "ImpostoRecolherProprio"), 0);
        QCOMPARE(at(comp, "Credito"), 110000);
        QCOMPARE(at(comp, "Debito"), 5000);
        QCOMPARE(at(comp, "SaldoCredorTransportar"), 105000);
        QCOMPARE(at(comp, "ImpostoRecolher"), 0);

        // Negative typed values are refused there too.
        const Row stored = comp;
        comp.insert(QStringLiteral("SaldoCredorRecebTransfere"), qint64(-1));
        // The compensation editor refuses a negative typed value with 655.
        QCOMPARE(compensacao.post(comp, stored)->message, 655);
    }

    // Message 0 means the item is accepted. Kind 9 is unknown, kind 1 or 54 repeats an item posted
    // in setup, a missing Valor or a negative one is refused, and a deduction of kind 53 needs a
    // certificate number.
    void items_data()
    {
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<int>("message");
        QTest::newRow("credit") << ItemKind::Credit << fields({{"Credito_Codigo", 2}, {"Valor", 100}}) << 0;
        QTest::newRow("credit kind unknown") << ItemKind::Credit << fields({{"Credito_Codigo", 9}, {"Valor", 100}}) << 876;
        QTest::newRow("credit kind already there") << ItemKind::Credit << fields({{"Credito_Codigo", 1}, {"Valor", 100}}) << 772;
        QTest::newRow("credit blank") << ItemKind::Credit << fields({{"Credito_Codigo", 2}}) << 773;
        QTest::newRow("credit negative") << ItemKind::Credit << fields({{"Credito_Codigo", 2}, {"Valor", -1}}) << 774;
        QTest::newRow("deduction") << ItemKind::Deduction << fields({{"Debito_Codigo", 1}, {"Valor", 100}}) << 0;
        QTest::newRow("deduction kind unknown") << ItemKind::Deduction << fields({{"Debito_Codigo", 9}, {"Valor", 100}}) << 881;
        QTest::newRow("deduction kind already there")
            << ItemKind::Deduction << fields({{"Debito_Codigo", 54}, {"Valor", 100}, {"Num_Certificado", QStringLiteral("X")}}) << 768;
        QTest::newRow("deduction blank") << ItemKind::Deduction << fields({{"Debito_Codigo", 1}}) << 769;
        QTest::newRow("incentive without certificate") << ItemKind::Deduction << fields({{"Debito_Codigo", 53}, {"Valor", 100}}) << 770;
        QTest::newRow("incentive with certificate")
            << ItemKind::Deduction << fields({{"Debito_Codigo", 53}, {"Valor", 100}, {"Num_Certificado", QStringLiteral("C-1")}}) << 0;
        QTest::newRow("deduction negative") << ItemKind::Deduction << fields({{"Debito_Codigo", 1}, {"Valor", -1}}) << 771;
    }
    void items()
    {
        QFETCH(ItemKind, kind);
        QFETCH(QVariantMap, item);
        QFETCH(int, message);
        // The header gives 100000 debits and 40000 credits, and the assessment row is saved before
        // any item.
        setHeader(QStringLiteral("Ziv_TotalImpostoSaid = 100000, Ziv_TotalImpostoEntr = 40000"));
        ApuraICMSEditor apuracao(w->context(), key);
        Row ap = apuracao.newRecord();
        QVERIFY(!apuracao.post(ap, std::nullopt));
        // One credit (kind 1, 300.00) and one deduction (kind 54, 200.00) already there.
        AssessmentItemEditor credits(w->context(), key, ItemKind::Credit);
        AssessmentItemEditor deductions(w->context(), key, ItemKind::Deduction);
        Row first = fields({{"Credito_Codigo", 1}, {"Valor", 30000}});
        QVERIFY(!credits.post(first, std::nullopt));
        first = fields({{"Debito_Codigo", 54}, {"Valor", 20000}, {"Num_Certificado", QStringLiteral("C-0")}});
        QVERIFY(!deductions.post(first, std::nullopt));
        Row stored = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        QCOMPARE(at(stored, "OutrosCred"), 30000);
        QCOMPARE(at(stored, "Deducoes"), 20000);
        // TotalCred = 40000 + 30000 = 70000, so the debit balance is 30000 and the 20000 deduction
        // leaves 10000 to pay.
        QCOMPARE(at(stored, "TotalCred"), 70000);
        QCOMPARE(at(stored, "ImpostoRecolher"), 10000);

        // The item goes to the editor of its own kind; its value should only move that kind's sum.
        AssessmentItemEditor &editor = kind == ItemKind::Credit ? credits : deductions;
        Row row = item;
        const RuleResult r = editor.post(row, std::nullopt);
        QCOMPARE(r ? r->message : 0, message);
        stored = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        // A refused item adds nothing. An accepted one adds its Valor, for example 100 makes
        // OutrosCred 30100.
        const Cents added = message ? 0 : item.value(QStringLiteral("Valor")).toLongLong();
        QCOMPARE(at(stored, "OutrosCred"), 30000 + (kind == ItemKind::Credit ? added : 0));
        QCOMPARE(at(stored, "Deducoes"), 20000 + (kind == ItemKind::Deduction ? added : 0));

        // A deleted item takes its value out of the sum.
        w->dialogs.script({Dialogs::mrYes});
        // Removing asks for confirmation, answered yes. The item of kind 1 or 54 from setup is the
        // one removed, so only this test's item (or nothing) is left in the sum.
        QVERIFY(!editor.remove(kind == ItemKind::Credit ? fields({{"Credito_Codigo", 1}}) : fields({{"Debito_Codigo", 54}})));
        stored = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        QCOMPARE(at(stored, "OutrosCred"), kind == ItemKind::Credit ? added : 30000);
        QCOMPARE(at(stored, "Deducoes"), kind == ItemKind::Deduction ? added : 20000);
        // The screen's row in edit takes the same sums.
        Row screen = stored;
        screen.insert(QStringLiteral("OutrosCred"), qint64(0));
        QVERIFY(!apuracao.refreshItemSums(screen));
        QCOMPARE(screen, stored);
    }

    // Items saved before the assessment row exists count when a CFOP line creates the row.
    void itemsBeforeTheAssessmentRow()
    {
        // The credit is accepted even though no assessment row exists, and none is created for it.
        Row item = fields({{"Credito_Codigo", 1}, {"Valor", 10000}});
        QVERIFY(!AssessmentItemEditor(w->context(), key, ItemKind::Credit).post(item, std::nullopt));
        QVERIFY(w->all(QStringLiteral("Ziv_ApuraICMS")).isEmpty());
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
        CfopEditor entries(w->context(), key, CfopEditor::Kind::Entry);
        Row line = zultest::cfopLine(1102, QStringLiteral("QV"), 1700, 1000000, 1000000, 170000);
        // The CFOP line creates the assessment row, which picks up the earlier 10000 item:
        // TotalCred = 170000 + 10000 = 180000.
        QVERIFY(!entries.post(line, std::nullopt));
        const Row ap = storedOnly(QStringLiteral("Ziv_ApuraICMS"));
        QCOMPARE(at(ap, "OutrosCred"), 10000);
        QCOMPARE(at(ap, "TotalCred"), 180000);
    }

    void deleteAssessment()
    {
        ApuraICMSEditor editor(w->context(), key);
        // Nothing to delete yet.
        RuleResult r = editor.remove({});
        QCOMPARE(r->message, 533);
        Row row = editor.newRecord();
        QVERIFY(!editor.post(row, std::nullopt));
        AssessmentItemEditor credits(w->context(), key, ItemKind::Credit);
        Row item = fields({{"Credito_Codigo", 1}, {"Valor", 100}});
        QVERIFY(!credits.post(item, std::nullopt));
        // A row that still has items cannot be deleted (752) and stays stored.
        r = editor.remove(row);
        QCOMPARE(r->message, 752);
        QCOMPARE(w->all(QStringLiteral("Ziv_ApuraICMS")).size(), 1);
        w->dialogs.script({Dialogs::mrYes});
        QVERIFY(!credits.remove(item));
        // Answering no to the confirmation refuses with 751 and keeps the row; only a yes deletes
        // it.
        w->dialogs.script({Dialogs::mrNo});
        r = editor.remove(row);
        QCOMPARE(r->message, 751);
        QCOMPARE(w->all(QStringLiteral("Ziv_ApuraICMS")).size(), 1);
        w->dialogs.script({Dialogs::mrYes});
        QVERIFY(!editor.remove(row));
        QVERIFY(w->all(QStringLiteral("Ziv_ApuraICMS")).isEmpty());
    }

    // answers are queued replies to the editor's questions, and asked lists the message numbers
    // expected to be shown, in order. With the header alone, 1700 tax - 1000 returns = 700 to pay.
    void substitution_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QVariantMap>("expected");
        // The header's totals: base 600.00, tax 17.00, returns 10.00.
        QTest::newRow("the header's values")
            << QVariantMap() << QList<int>{} << QList<int>{}
            << fields({{"BaseCalcSubsTrib", 60000}, {"ICMSSubsTrib", 1700}, {"Devolucoes", 1000}, {"ImpostoRecolher", 700},
                       {"SaldoCredorTransportar", 0}});
        // The typed base 70000 differs from the header's and question 639 is answered no, so 60000
        // is restored. The typed tax 2000 is confirmed with 640 and kept. ImpostoRecolher = 2000 -
        // 1000 - 300 - 200 = 500.
        QTest::newRow("other base refused, other tax kept")
            << fields({{"BaseCalcSubsTrib", 70000}, {"ICMSSubsTrib", 2000}, {"SaldoCredorAnterior", 300},
                       {"OutrosCred", 200}, {"ImpostoDevidoTransp", 100}})
            << QList<int>{Dialogs::mrNo, Dialogs::mrYes} << QList<int>{639, 640}
            << fields({{"BaseCalcSubsTrib", 60000}, {"ICMSSubsTrib", 2000}, {"ImpostoRecolher", 500},
                       {"SaldoCredorTransportar", 0}});
        // Zero returns are confirmed with 641. The 2000 other credits then exceed the 1700 tax,
        // leaving 300 to carry.
        QTest::newRow("credit to carry")
            << fields({{"Devolucoes", 0}, {"OutrosCred", 2000}}) << QList<int>{Dialogs::mrYes} << QList<int>{641}
            << fields({{"Devolucoes", 0}, {"ImpostoRecolher", 0}, {"SaldoCredorTransportar", 300}});
    }
    void substitution()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QList<int>, answers);
        QFETCH(QList<int>, asked);
        QFETCH(QVariantMap, expected);
        setHeader(QStringLiteral("Ziv_TotalBaseCalcST = 60000, Ziv_TotalImpostoST = 1700, Ziv_TotalDevolucaoST = 1000"));
        SubsTribEditor editor(w->context(), key);
        Row row = editor.newRecord();
        for (auto it = typed.begin(); it != typed.end(); ++it)
            row.insert(it.key(), it.value().toLongLong());
        // The replies are consumed in queue order by the questions posted below.
        for (int a : answers)
            w->dialogs.enqueue(a);
        const RuleResult r = editor.post(row, std::nullopt);
        QVERIFY2(!r, r ? qPrintable(QString::number(r->message)) : "");
        QCOMPARE(w->dialogs.numbers(), asked);
        const Row stored = storedOnly(QStringLiteral("Ziv_ApuraSubsTrib"));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(stored.value(it.key()).toLongLong() == it.value().toLongLong(),
                     qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(stored.value(it.key()).toLongLong())));
        // The header's substitution total is this row's tax to pay plus ImpostoDevidoTransp, for
        // example 500 + 100 = 600.
        QCOMPARE(at(*w->header(key), "Ziv_TotSubstTrib"), at(stored, "ImpostoRecolher") + at(stored, "ImpostoDevidoTransp"));
        // The row and the header's total go together.
        w->dialogs.script({Dialogs::mrYes});
        // Deleting the row returns the header's total to 0.
        QVERIFY(!editor.remove(stored));
        QCOMPARE(at(*w->header(key), "Ziv_TotSubstTrib"), 0);
    }

    void substitutionBeforeEdit()
    {
        // A line stored without the rules: the header does not know it until the tab is edited.
        Row line = zultest::cfopLine(5403, QStringLiteral("QV"), 1700, 50000, 50000, 8500, 0, 0, 60000, 1700);
        // The CFOP line is inserted with rows::insert, straight into the table, so the rules that
        // would update the header's substitution totals never run.
        Row stored = rows::keyRow(key);
        stored.insert(line);
        stored.insert(QStringLiteral("Ziv_TipoNumero"), 1);
        QVERIFY(rows::insert(w->db(), QStringLiteral("Ziv_CFOP"), stored, nullptr));
        SubsTribEditor editor(w->context(), key);
        // beforeEdit recomputes the header's substitution totals from the stored lines, and
        // newRecord then proposes the recomputed base.
        QVERIFY(!editor.beforeEdit());
        const Row h = *w->header(key);
        QCOMPARE(at(h, "Ziv_TotalBaseCalcST"), 60000);
        QCOMPARE(at(h, "Ziv_TotalImpostoST"), 1700);
        QCOMPARE(at(editor.newRecord(), "BaseCalcSubsTrib"), 60000);
        // A negative typed value is refused.
        Row row = editor.newRecord();
        row.insert(QStringLiteral("ImpostoDevidoTransp"), qint64(-5));
        // A negative ImpostoDevidoTransp is refused with 648.
        QCOMPARE(editor.post(row, std::nullopt)->message, 648);
    }

    void rateDifferential()
    {
        DiferAliquotaEditor editor(w->context(), key);
        Row row = editor.newRecord();
        // A new record starts with these two proposed rates.
        QCOMPARE(at(row, "AliquotaX"), 1000);
        QCOMPARE(at(row, "AliquotaY"), 500);
        row.insert(QStringLiteral("ICMSApuradoX"), qint64(30001));
        row.insert(QStringLiteral("ICMSApuradoY"), qint64(19999));
        // The header's total is the sum of the two computed amounts: 30001 + 19999 = 50000.
        QVERIFY(!editor.post(row, std::nullopt));
        QCOMPARE(at(*w->header(key), "Ziv_TotDiferencial"), 50000);
        const Row stored = row;
        row.insert(QStringLiteral("BaseCalculoY"), qint64(-1));
        // Posting with the stored row as the original is an edit; a negative BaseCalculoY is
        // refused with 778.
        const RuleResult r = editor.post(row, stored);
        QCOMPARE(r->message, 778);
        // Like the assessment, this section allows one row per key, so a second insert is refused
        // with 551.
        QCOMPARE(editor.beforeInsert()->message, 551);
        w->dialogs.script({Dialogs::mrYes});
        QVERIFY(!editor.remove(stored));
        QCOMPARE(at(*w->header(key), "Ziv_TotDiferencial"), 0);
    }

    // The accepted base is the year 2003, months 1 to 6, with 100000 to pay against 40000 already
    // paid by estimate. An empty expected map checks only the message.
    void estimate_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<int>("message");
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap base = fields({{"EstimativaAnoRef", QStringLiteral("2003")},
                                         {"EstimativaMesInicio", QStringLiteral("1")},
                                         {"EstimativaMesFim", QStringLiteral("6")},
                                         {"SomaImpostoRecolher", 100000},
                                         {"SomaEstimativaLancada", 40000}});
        // Copies the base and overrides only the given fields, so each refused row differs from an
        // accepted one in a single field.
        auto with = [&](std::initializer_list<std::pair<const char *, QVariant>> changes) {
            QVariantMap m = base;
            for (const auto &[f, v] : changes)
                m.insert(QLatin1String(f), v);
            return m;
        };
        // Months are stored zero-padded, and 100000 - 40000 = 60000 is left to pay.
        QTest::newRow("to pay") << base << 0
                                << fields({{"EstimativaMesInicio", QStringLiteral("01")}, {"EstimativaMesFim", QStringLiteral("06")},
                                           {"SaldoEstimativaRecolher", 60000}, {"SaldoEstimativaTransp", 0}});
        // 150000 paid against 100000 due leaves 50000 to carry and nothing to pay.
        QTest::newRow("to carry") << with({{"SomaEstimativaLancada", 150000}}) << 0
                                  << fields({{"SaldoEstimativaRecolher", 0}, {"SaldoEstimativaTransp", 50000}});
        QTest::newRow("this year") << with({{"EstimativaAnoRef", QStringLiteral("2024")}}) << 0 << QVariantMap();
        // A blank year is refused with 956. A year out of range, either 1989 or 2025, is refused
        // with 754, while 2024 is accepted.
        QTest::newRow("year blank") << with({{"EstimativaAnoRef", QVariant()}}) << 956 << QVariantMap();
        QTest::newRow("1989") << with({{"EstimativaAnoRef", QStringLiteral("1989")}}) << 754 << QVariantMap();
        QTest::newRow("next year") << with({{"EstimativaAnoRef", QStringLiteral("2025")}}) << 754 << QVariantMap();
        QTest::newRow("first month blank") << with({{"EstimativaMesInicio", QVariant()}}) << 755 << QVariantMap();
        QTest::newRow("last month blank") << with({{"EstimativaMesFim", QVariant()}}) << 756 << QVariantMap();
        QTest::newRow("first month 13") << with({{"EstimativaMesInicio", QStringLiteral("13")}}) << 757 << QVariantMap();
        QTest::newRow("last month 0") << with({{"EstimativaMesFim", QStringLiteral("0")}}) << 758 << QVariantMap();
        // A first month of 7 after a last month of 6 is refused with 759.
        QTest::newRow("backwards") << with({{"EstimativaMesInicio", QStringLiteral("7")}}) << 759 << QVariantMap();
        QTest::newRow("negative sum") << with({{"SomaImpostoRecolher", -1}}) << 760 << QVariantMap();
        QTest::newRow("negative estimate") << with({{"SomaEstimativaLancada", -1}}) << 761 << QVariantMap();
    }
    void estimate()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(int, message);
        QFETCH(QVariantMap, expected);
        EstimativaEditor editor(w->context(), key);
        Row row = editor.newRecord();
        // Values are inserted as typed, strings included, without conversion to cents.
        for (auto it = typed.begin(); it != typed.end(); ++it)
            row.insert(it.key(), it.value());
        const RuleResult r = editor.post(row, std::nullopt);
        QCOMPARE(r ? r->message : 0, message);
        if (r)
            return;
        const Row stored = storedOnly(QStringLiteral("Ziv_ApuraSaldoEstimativa"));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(stored.value(it.key()).toString(), it.value().toString());
    }

    void interstateSubstitution_data()
    {
        // Each row is posted after a stored row for exit kind S and state PR. The same kind and
        // state again is refused with 764, a blank kind with 1246, a blank state with 663, the
        // home state QV or EX with 664, and negative fuels with 765.
        QTest::addColumn<QString>("tipoMov");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<qint64>("petroleo");
        QTest::addColumn<int>("message");
        QTest::newRow("valid") << "E" << "SP" << qint64(100) << 0;
        QTest::newRow("same kind and state") << "S" << "PR" << qint64(100) << 764;
        QTest::newRow("kind blank") << "" << "SP" << qint64(100) << 1246;
        QTest::newRow("state blank") << "E" << "" << qint64(100) << 663;
        QTest::newRow("home state") << "E" << "QV" << qint64(100) << 664;
        QTest::newRow("abroad") << "E" << "EX" << qint64(100) << 664;
        QTest::newRow("negative fuels") << "E" << "SP" << qint64(-1) << 765;
    }
    void interstateSubstitution()
    {
        QFETCH(QString, tipoMov);
        QFETCH(QString, uf);
        QFETCH(qint64, petroleo);
        QFETCH(int, message);
        ICMSSubstEditor editor(w->context(), key);
        Row first = fields({{"TipoMov_Codigo", QStringLiteral("S")}, {"UF_Codigo", QStringLiteral("PR")}, {"Outros", 5}});
        QVERIFY(!editor.post(first, std::nullopt));
        Row row = fields({{"TipoMov_Codigo", tipoMov}, {"UF_Codigo", uf}, {"Petroleo", petroleo}});
        const RuleResult r = editor.post(row, std::nullopt);
        QCOMPARE(r ? r->message : 0, message);
        // A refused row adds nothing to the table, leaving only the first row.
        QCOMPARE(w->all(QStringLiteral("Ziv_ICMSSubst")).size(), message ? 1 : 2);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestApuracao)
#include "tst_apuracao.moc"
