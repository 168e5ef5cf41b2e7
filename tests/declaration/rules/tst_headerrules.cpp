// The header of a declaration and the taxpayer's establishment data as the declaration screen
// checks them: year window, months, justification, retifying declarations, duplicates, the
// return to pending on every save, and the identification saved as one step.

#include "common/rulesfixture.h"
#include "declaration/store/editvisit.h"
#include "declaration/rules/headereditor.h"
#include "declaration/store/sectionrows.h"
#include "declaration/rules/taxpayerrules.h"
#include "runtime/folders.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zul;
using zultest::fields;
using zultest::RulesWorld;

// Runs the header and taxpayer rules against a real store held by RulesWorld. Each test builds a
// fresh world, posts rows through HeaderEditor or TaxpayerRules and reads the tables back. A
// refusal is checked three ways: by message number or text, by the field or page it points to, and
// by nothing having been written. Questions are answered through the world's scripted dialogs, and
// the dialog log shows which messages were put up. Saving through an editor built with a key
// treats the header as stored, while building it without a key inserts a new one.
Q_DECLARE_METATYPE(TaxpayerRules::Page)

namespace {

// A null month becomes a null QVariant, while an empty string stays an empty string; the month
// rows pass QString() to get a null. Ziv_Gerada "?" is the pending status the editor also gives
// new records.
Row headerRow(const QString &ano, const QString &mesI, const QString &mesF, int tipo = ZivNormal)
{
    return {{QStringLiteral("Contrib_InscEstad"), QString::fromLatin1(RulesWorld::kIE)},
            {QStringLiteral("Ziv_AnoRef"), ano},
            {QStringLiteral("Ziv_MesIRef"), mesI.isNull() ? QVariant() : QVariant(mesI)},
            {QStringLiteral("Ziv_MesFRef"), mesF.isNull() ? QVariant() : QVariant(mesF)},
            {QStringLiteral("TipoZiv_Codigo"), tipo},
            {QStringLiteral("Ziv_Gerada"), QStringLiteral("?")}};
}

} // namespace

class TestHeaderRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<RulesWorld> w;

    // Builds a fresh store and one taxpayer with the given periodicity, which the month rules read
    // from the taxpayer.
    void world(int formaEntrega = 1)
    {
        w = std::make_unique<RulesWorld>();
        QVERIFY2(w->ok(), qPrintable(w->error()));
        QVERIFY2(w->addTaxpayer(formaEntrega), qPrintable(w->error()));
    }

    // Posts as a new header, with no original row. The row goes by reference because post rewrites
    // it, for example padding months or clearing fields the type does not keep.
    RuleResult insertHeader(Row &row)
    {
        HeaderEditor editor(w->context());
        return editor.post(row, std::nullopt);
    }

    // Gives an empty string on acceptance, the literal text when the rule supplies one, and
    // otherwise the message number. For example, "19a0" gives "Valor inválido!" and 1989 gives
    // "538".
    static QString refusalText(const RuleResult &r) { return r ? (r->text.isEmpty() ? QString::number(r->message) : r->text) : QString(); }

private Q_SLOTS:
    void newRecord()
    {
        world();
        HeaderEditor editor(w->context());
        const Row row = editor.newRecord();
        // A new record starts as type 1 with pending status.
        QCOMPARE(row.value(QStringLiteral("TipoZiv_Codigo")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("Ziv_Gerada")).toString(), QStringLiteral("?"));
    }

    void yearWindow_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("refusal");
        // The clock says 15 June 2024.
        QTest::newRow("1989") << "1989" << "538";
        // Both ends of the window are inclusive: the year 1990 and the clock's year pass. A blank
        // year (537) is refused apart from one out of range (538).
        QTest::newRow("1990") << "1990" << "";
        QTest::newRow("this year") << "2024" << "";
        QTest::newRow("next year") << "2025" << "538";
        QTest::newRow("blank") << "" << "537";
        QTest::newRow("not a number") << "19a0" << "Valor inválido!";
    }
    void yearWindow()
    {
        QFETCH(QString, ano);
        QFETCH(QString, refusal);
        world();
        Row row = headerRow(ano, QStringLiteral("00"), QStringLiteral("03"));
        const Row typed = row;
        const RuleResult r = insertHeader(row);
        QCOMPARE(refusalText(r), refusal);
        if (r) {
            QCOMPARE(r->field, QStringLiteral("Ziv_AnoRef"));
            // A refusal leaves the typed row untouched and writes no header.
            QCOMPARE(row, typed);
            QVERIFY(w->all(QStringLiteral("Ziv")).isEmpty());
        } else {
            QCOMPARE(w->all(QStringLiteral("Ziv")).size(), 1);
        }
    }

    void months_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("mesI");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("storedI");
        QTest::addColumn<QString>("storedF");
        // Monthly months are padded, "3" becoming "03", in both the store and the row. A blank
        // month gives 1112, a non-number 540 and 13 gives 543.
        QTest::newRow("monthly 3") << 1 << "00" << "3" << "" << "00" << "03";
        QTest::newRow("monthly blank") << 1 << "00" << QString() << "1112" << "" << "";
        QTest::newRow("monthly 1a") << 1 << "00" << "1a" << "540" << "" << "";
        QTest::newRow("monthly 13") << 1 << "00" << "13" << "543" << "" << "";
        // For a period, a blank last month gives 541 and a blank first month 539. A non-number
        // gives 540 and a first month of 0 gives 542. Surrounding blanks are trimmed, and a period
        // running backwards gives 544.
        QTest::newRow("period last blank") << 2 << "01" << QString() << "541" << "" << "";
        QTest::newRow("period first blank") << 2 << QString() << "12" << "539" << "" << "";
        QTest::newRow("period 1a") << 2 << "1a" << "12" << "540" << "" << "";
        QTest::newRow("period first 0") << 2 << "0" << "12" << "542" << "" << "";
        QTest::newRow("period 3 to 6") << 2 << "3" << "6" << "" << "03" << "06";
        QTest::newRow("period blanks around") << 2 << " 1" << "12 " << "" << "01" << "12";
        QTest::newRow("period backwards") << 2 << "06" << "05" << "544" << "" << "";
    }
    void months()
    {
        QFETCH(int, forma);
        QFETCH(QString, mesI);
        QFETCH(QString, mesF);
        QFETCH(QString, refusal);
        QFETCH(QString, storedI);
        QFETCH(QString, storedF);
        world(forma);
        Row row = headerRow(QStringLiteral("2004"), mesI, mesF);
        // A justification is set so that a partial period such as 3 to 6 is not refused for 546
        // instead of the month rule under test.
        row.insert(QStringLiteral("Justif_Codigo"), 1); // a partial period is justified
        const RuleResult r = insertHeader(row);
        QCOMPARE(refusalText(r), refusal);
        if (!r) {
            const Row stored = w->all(QStringLiteral("Ziv")).first();
            QCOMPARE(stored.value(QStringLiteral("Ziv_MesIRef")).toString(), storedI);
            QCOMPARE(stored.value(QStringLiteral("Ziv_MesFRef")).toString(), storedF);
            // The normalised month is written back into the caller's row, not only into the store.
            QCOMPARE(row.value(QStringLiteral("Ziv_MesFRef")).toString(), storedF);
        }
    }

    void justification_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesI");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("refusal");
        // A partial year needs a justification (546) for types 1 and 4, while a closing needs
        // none. Code 3 then requires the change year (547) and the change month (548), in that
        // order.
        QTest::newRow("partial year, normal") << 1 << "01" << "06" << QVariantMap() << "546";
        QTest::newRow("partial year, no movement") << 4 << "01" << "06" << QVariantMap() << "546";
        QTest::newRow("whole year") << 1 << "01" << "12" << QVariantMap() << "";
        QTest::newRow("partial year, closing") << 2 << "01" << "06"
                                              << fields({{"Justif_Codigo", 3}, {"Ziv_AnoMudanca", QStringLiteral("2004")}})
                                              << "";
        QTest::newRow("change without year") << 1 << "01" << "06" << fields({{"Justif_Codigo", 3}}) << "547";
        QTest::newRow("change without month")
            << 1 << "01" << "06" << fields({{"Justif_Codigo", 3}, {"Ziv_AnoMudanca", QStringLiteral("2004")}}) << "548";
        QTest::newRow("change complete")
            << 1 << "01" << "06"
            << fields({{"Justif_Codigo", 3}, {"Ziv_AnoMudanca", QStringLiteral("2004")}, {"Ziv_MesMudanca", QStringLiteral("06")}})
            << "";
    }
    void justification()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mesI);
        QFETCH(QString, mesF);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, refusal);
        // Periodicity 2 makes the months a period, so the partial-year rule applies.
        world(2);
        Row row = headerRow(QStringLiteral("2004"), mesI, mesF, tipo);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row.insert(it.key(), it.value());
        const RuleResult r = insertHeader(row);
        QCOMPARE(refusalText(r), refusal);
        // A closing declaration is accepted, but the justification and change year it was given
        // are dropped before storing.
        if (!r && tipo == ZivEncerramento) {
            // A closing declaration keeps no justification.
            const Row stored = w->all(QStringLiteral("Ziv")).first();
            QVERIFY(stored.value(QStringLiteral("Justif_Codigo")).isNull());
            QVERIFY(stored.value(QStringLiteral("Ziv_AnoMudanca")).isNull());
        }
    }

    void retifying()
    {
        world();
        Row row = headerRow(QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), ZivRetificadora);
        RuleResult r = insertHeader(row);
        // Without the substitute type, a retifying declaration is refused with 638, pointing at
        // that field. Supplying 2 then lets it through.
        QCOMPARE(refusalText(r), QStringLiteral("638"));
        QCOMPARE(r->field, QStringLiteral("Ziv_TipoZivSubstituta"));
        row.insert(QStringLiteral("Ziv_TipoZivSubstituta"), 2);
        QVERIFY(!insertHeader(row));
        const Row stored = w->all(QStringLiteral("Ziv")).first();
        // The substituted period is copied from the header's own year and months. The substituted
        // type and periodicity are stored as 0.
        QCOMPARE(stored.value(QStringLiteral("Ziv_AnoSubstituida")).toString(), QStringLiteral("2004"));
        QCOMPARE(stored.value(QStringLiteral("Ziv_MesISubstituida")).toString(), QStringLiteral("00"));
        QCOMPARE(stored.value(QStringLiteral("Ziv_MesFSubstituida")).toString(), QStringLiteral("03"));
        QCOMPARE(stored.value(QStringLiteral("Ziv_TipoZivSubstituida")).toLongLong(), 0);
        QCOMPARE(stored.value(QStringLiteral("Ziv_FormaEntrSubstituida")).toLongLong(), 0);
        // Any other type keeps none of it.
        Row normal = headerRow(QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"));
        normal.insert(QStringLiteral("Ziv_TipoZivSubstituta"), 2);
        normal.insert(QStringLiteral("Ziv_AnoSubstituida"), QStringLiteral("2003"));
        QVERIFY(!insertHeader(normal));
        // For any other type, the substitute fields are cleared in the caller's row as well.
        QVERIFY(normal.value(QStringLiteral("Ziv_TipoZivSubstituta")).isNull());
        QVERIFY(normal.value(QStringLiteral("Ziv_AnoSubstituida")).isNull());
    }

    void duplicates_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("onVisit");
        QTest::addColumn<int>("refusal");
        // A second header on the same key is refused with 550 for a normal declaration and 1752
        // for a retifying one. This holds whether the editor works on the folder or on an edit
        // visit's copy.
        QTest::newRow("normal") << 1 << false << 550;
        QTest::newRow("retifying") << 3 << false << 1752;
        QTest::newRow("normal, on an edit visit") << 1 << true << 550;
        QTest::newRow("retifying, on an edit visit") << 3 << true << 1752;
    }
    void duplicates()
    {
        QFETCH(int, tipo);
        QFETCH(bool, onVisit);
        QFETCH(int, refusal);
        world();
        DeclarationKey key = RulesWorld::key2004();
        key.tipo = tipo;
        QVERIFY(w->addHeader(key));
        // A new declaration's visit starts with an empty copy; the probe still sees the folder.
        EditVisit visit;
        RuleContext ctx = w->context();
        if (onVisit) {
            QVERIFY2(visit.begin(DirDados, std::nullopt), qPrintable(visit.errorString()));
            // Pointing the context at the visit's database makes the editor work on that copy. The
            // expected refusal shows the duplicate probe still finds the header stored in the
            // folder.
            ctx.db = visit.db();
        }
        Row row = headerRow(QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("3"), tipo);
        // The substitute type lets the retifying rows get past 638 and reach the duplicate check.
        row.insert(QStringLiteral("Ziv_TipoZivSubstituta"), 1);
        HeaderEditor editor(ctx);
        const RuleResult r = editor.post(row, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->message, refusal);
        // Another period is fine.
        row.insert(QStringLiteral("Ziv_MesFRef"), QStringLiteral("04"));
        // The same editor accepts the row once its period differs.
        QVERIFY(!editor.post(row, std::nullopt));
    }

    // Every save of an existing header makes it pending again, and the totals the lines keep are
    // never overwritten by a row read before they changed.
    void savingMakesPending_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("validated") << "N";
        QTest::newRow("generated") << "G";
        QTest::newRow("imported") << "IT";
    }
    void savingMakesPending()
    {
        QFETCH(QString, status);
        world();
        const DeclarationKey key = RulesWorld::key2004();
        // Every starting status, N, G or IT, goes back to pending "?" on save, and the generation
        // date and version are cleared.
        QVERIFY(w->addHeader(key, status));
        QSqlQuery q(w->db());
        QVERIFY(q.exec(QStringLiteral("UPDATE Ziv SET Ziv_DataGeracao = '2024-05-01T10:00:00', Ziv_VersaoGeracao = '2.1', "
                                      "Ziv_TotalImpostoEntr = 12345")));
        const Row original = *w->header(key);
        Row screen = original;
        // The screen row carries a stale total. The stored 12345 survives and is copied back into
        // the screen row, while DAEQV is saved as typed.
        screen.insert(QStringLiteral("Ziv_TotalImpostoEntr"), qint64(1)); // stale
        screen.insert(QStringLiteral("DAEQV"), QStringLiteral("123"));
        HeaderEditor editor(w->context(), key);
        QVERIFY(!editor.post(screen, original));
        const Row stored = *w->header(key);
        QCOMPARE(stored.value(QStringLiteral("Ziv_Gerada")).toString(), QStringLiteral("?"));
        QVERIFY(stored.value(QStringLiteral("Ziv_DataGeracao")).isNull());
        QVERIFY(stored.value(QStringLiteral("Ziv_VersaoGeracao")).isNull());
        QCOMPARE(stored.value(QStringLiteral("Ziv_TotalImpostoEntr")).toLongLong(), 12345);
        QCOMPARE(stored.value(QStringLiteral("DAEQV")).toString(), QStringLiteral("123"));
        QCOMPARE(screen.value(QStringLiteral("Ziv_TotalImpostoEntr")).toLongLong(), 12345);

        // The key of a stored declaration does not change.
        Row moved = stored;
        moved.insert(QStringLiteral("Ziv_MesFRef"), QStringLiteral("04"));
        // Changing a key field of a stored header is refused with a text message, and the header
        // remains under its old key.
        const RuleResult r = editor.post(moved, stored);
        QVERIFY(r);
        QVERIFY(!r->text.isEmpty());
        QVERIFY(w->header(key));
    }

    void headerSaveRecomputesAssessment()
    {
        world();
        const DeclarationKey key = RulesWorld::key2004();
        QVERIFY(w->addHeader(key));
        QSqlQuery q(w->db());
        // Saving the header recomputes the assessment from these totals: debit 100000, so
        // SaldoDevedor = 100000 − 40000 = 60000. The deduction item of 10000 then gives
        // ImpostoRecolher = 60000 − 10000 = 50000.
        QVERIFY(q.exec(QStringLiteral("UPDATE Ziv SET Ziv_TotalImpostoSaid = 100000, Ziv_TotalImpostoEntr = 40000")));
        Row ap = rows::keyRow(key);
        ap.insert(QStringLiteral("Ziv_TipoNumero"), 2);
        ap.insert(QStringLiteral("SaidPrestDebImposto"), 1);
        // Deducoes already equals its one item, so the expected ImpostoRecolher follows from the
        // sum of the items.
        ap.insert(QStringLiteral("Deducoes"), 10000);
        QVERIFY(rows::insert(w->db(), QStringLiteral("Ziv_ApuraICMS"), ap, nullptr));
        // The deductions are the sum of their items.
        Row deduction = rows::keyRow(key);
        deduction.insert(QStringLiteral("Ziv_TipoNumero"), 2);
        deduction.insert(QStringLiteral("Debito_Codigo"), 54);
        deduction.insert(QStringLiteral("Valor"), 10000);
        deduction.insert(QStringLiteral("Num_Certificado"), QStringLiteral("C-1"));
        QVERIFY(rows::insert(w->db(), QStringLiteral("Ziv_ApuraICMS_Deb"), deduction, nullptr));
        const Row original = *w->header(key);
        Row screen = original;
        HeaderEditor editor(w->context(), key);
        QVERIFY(!editor.post(screen, original));
        const Row stored = w->all(QStringLiteral("Ziv_ApuraICMS")).first();
        QCOMPARE(stored.value(QStringLiteral("SaidPrestDebImposto")).toLongLong(), 100000);
        QCOMPARE(stored.value(QStringLiteral("SaldoDevedor")).toLongLong(), 60000);
        QCOMPARE(stored.value(QStringLiteral("ImpostoRecolher")).toLongLong(), 50000);
    }

    void periodicityChange_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QVariant>("mesI");
        QTest::addColumn<QVariant>("mesF");
        // On insertion, monthly resets the months to "00" with no last month, and periodicity 2
        // resets them to 01 to 12. A stored header keeps its months whatever the periodicity.
        QTest::newRow("monthly") << 1 << true << QVariant(QStringLiteral("00")) << QVariant();
        QTest::newRow("period") << 2 << true << QVariant(QStringLiteral("01")) << QVariant(QStringLiteral("12"));
        QTest::newRow("stored header") << 1 << false << QVariant(QStringLiteral("05")) << QVariant(QStringLiteral("07"));
    }
    void periodicityChange()
    {
        QFETCH(int, forma);
        QFETCH(bool, inserting);
        QFETCH(QVariant, mesI);
        QFETCH(QVariant, mesF);
        Row row = headerRow(QStringLiteral("2004"), QStringLiteral("05"), QStringLiteral("07"));
        // periodicityChanged is static and rewrites the row in place, so it needs no world.
        HeaderEditor::periodicityChanged(row, forma, inserting);
        QCOMPARE(row.value(QStringLiteral("Ziv_MesIRef")), mesI);
        QCOMPARE(row.value(QStringLiteral("Ziv_MesFRef")), mesF);
    }

    void taxpayer_data()
    {
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<TaxpayerRules::Page>("page");
        using P = TaxpayerRules::Page;
        const QString ie = QString::fromLatin1(RulesWorld::kIE);
        // Each row starts from a valid taxpayer and overrides a few fields. It gives the refusal
        // number (0 for acceptance) and the page the refusal must show.
        QTest::newRow("valid") << ie << QVariantMap() << 0 << P::Geral;
        QTest::newRow("registration blank") << "" << QVariantMap() << 34 << P::Geral;
        QTest::newRow("registration short") << "28345678" << QVariantMap() << 54 << P::Geral;
        QTest::newRow("registration check digit") << "283456780" << QVariantMap() << 54 << P::Geral;
        QTest::newRow("name blank") << ie << fields({{"Con_Nome", QVariant()}}) << 37 << P::Geral;
        QTest::newRow("NIRE of another registry") << ie << fields({{"Con_NIRE", QStringLiteral("12200000017")}}) << 633 << P::Geral;
        QTest::newRow("NIRE valid") << ie << fields({{"Con_NIRE", QStringLiteral("54200000017")}}) << 0 << P::Geral;
        QTest::newRow("NIRE check digit") << ie << fields({{"Con_NIRE", QStringLiteral("54200000018")}}) << 633 << P::Geral;
        // A NIRE starting 00 is accepted only when the rest matches the registration being saved;
        // another registration there gives 633.
        QTest::newRow("NIRE 00 and the registration") << ie << fields({{"Con_NIRE", QStringLiteral("00283456787")}}) << 0 << P::Geral;
        QTest::newRow("NIRE 00 and another") << ie << fields({{"Con_NIRE", QStringLiteral("00281234566")}}) << 633 << P::Geral;
        QTest::newRow("CNPJ required") << ie << fields({{"End_CPF", QVariant()}}) << 35 << P::Geral;
        QTest::newRow("CNPJ check digit") << ie << fields({{"End_CPF", QStringLiteral("11222333000182")}}) << 55 << P::Geral;
        // With a registration of 285000000 or above, both the CNPJ and the accountant's CPF may be
        // blank.
        QTest::newRow("CNPJ optional from 285000000")
            << "286000016" << fields({{"End_CPF", QVariant()}, {"Resp_CPF", QVariant()}}) << 0 << P::Geral;
        QTest::newRow("periodicity blank") << ie << fields({{"Con_FormaEntrega", QVariant()}}) << 627 << P::Geral;
        QTest::newRow("regime blank") << ie << fields({{"Con_RegICMS", QVariant()}}) << 785 << P::Geral;
        QTest::newRow("estimate by period") << ie << fields({{"Con_FormaEntrega", 2}, {"Con_RegICMS", 2}}) << 628 << P::Geral;
        QTest::newRow("DDD blank") << ie << fields({{"Con_DDDFone", QVariant()}}) << 70 << P::Estabelecimento;
        QTest::newRow("DDD short") << ie << fields({{"Con_DDDFone", QStringLiteral("6")}}) << 30 << P::Estabelecimento;
        QTest::newRow("phone blank") << ie << fields({{"Con_Fone", QVariant()}}) << 19 << P::Estabelecimento;
        QTest::newRow("phone short") << ie << fields({{"Con_Fone", QStringLiteral("123")}}) << 31 << P::Estabelecimento;
        QTest::newRow("second DDD alone") << ie << fields({{"Con_DDD2", QStringLiteral("65")}}) << 581 << P::Estabelecimento;
        QTest::newRow("second phone alone") << ie << fields({{"Con_Fone2", QStringLiteral("33445566")}}) << 582 << P::Estabelecimento;
        QTest::newRow("second DDD short")
            << ie << fields({{"Con_DDD2", QStringLiteral("6")}, {"Con_Fone2", QStringLiteral("33445566")}}) << 625 << P::Estabelecimento;
        QTest::newRow("second phone short")
            << ie << fields({{"Con_DDD2", QStringLiteral("65")}, {"Con_Fone2", QStringLiteral("3344")}}) << 626 << P::Estabelecimento;
        QTest::newRow("fax DDD short") << ie << fields({{"Con_DDDFax", QStringLiteral("6")}}) << 72 << P::Estabelecimento;
        QTest::newRow("fax alone") << ie << fields({{"Con_FAX", QStringLiteral("33445566")}}) << 71 << P::Estabelecimento;
        QTest::newRow("fax short")
            << ie << fields({{"Con_DDDFax", QStringLiteral("65")}, {"Con_FAX", QStringLiteral("3344")}}) << 73 << P::Estabelecimento;
        QTest::newRow("street type") << ie << fields({{"TipLog_CodigoEstab", QVariant()}}) << 784 << P::Estabelecimento;
        QTest::newRow("street") << ie << fields({{"Con_LogradouroEstab", QVariant()}}) << 613 << P::Estabelecimento;
        QTest::newRow("number and complement") << ie << fields({{"Con_NumeroEstab", QVariant()}}) << 614 << P::Estabelecimento;
        // A complement alone stands in for the number. Row 792 shows that a CTO district type
        // needs no district name.
        QTest::newRow("complement only") << ie << fields({{"Con_NumeroEstab", QVariant()}, {"Con_ComplementoEstab", QStringLiteral("LOTE 2")}})
                                         << 0 << P::Geral;
        QTest::newRow("district type") << ie << fields({{"Tip_Bai_CodigoEstab", QVariant()}}) << 623 << P::Estabelecimento;
        QTest::newRow("district") << ie << fields({{"Con_BairroEstab", QVariant()}}) << 624 << P::Estabelecimento;
        QTest::newRow("no district in CTO")
            << ie << fields({{"Con_BairroEstab", QVariant()}, {"Tip_Bai_CodigoEstab", QStringLiteral("CTO")}}) << 0 << P::Geral;
        QTest::newRow("municipality") << ie << fields({{"Mun_Propriedade", QVariant()}}) << 615 << P::Estabelecimento;
        QTest::newRow("state short") << ie << fields({{"Con_UFEstab", QStringLiteral("Q")}}) << 616 << P::Estabelecimento;
        QTest::newRow("postcode blank") << ie << fields({{"Con_CEPEstab", QVariant()}}) << 618 << P::Estabelecimento;
        QTest::newRow("postcode short") << ie << fields({{"Con_CEPEstab", QStringLiteral("7800")}}) << 619 << P::Estabelecimento;
        QTest::newRow("postcode elsewhere") << ie << fields({{"Con_CEPEstab", QStringLiteral("79000000")}}) << 620 << P::Estabelecimento;
        QTest::newRow("e-mail") << ie << fields({{"Con_EmailEstab", QStringLiteral("a@b")}}) << 621 << P::Estabelecimento;
        QTest::newRow("bookkeeping blank") << ie << fields({{"Con_EscritaFiscal", QVariant()}}) << 635 << P::Geral;
        QTest::newRow("head office missing") << ie << fields({{"Con_EscritaFiscal", QStringLiteral("D")}, {"Con_IEMatriz", QVariant()}}) << 1105 << P::Geral;
        QTest::newRow("head office short")
            << ie << fields({{"Con_EscritaFiscal", QStringLiteral("D")}, {"Con_IEMatriz", QStringLiteral("2834")}}) << 54 << P::Geral;
        QTest::newRow("head office of another state")
            << ie << fields({{"Con_EscritaFiscal", QStringLiteral("D")}, {"Con_IEMatriz", QStringLiteral("293456787")}}) << 53 << P::Geral;
        QTest::newRow("head office valid")
            << ie << fields({{"Con_EscritaFiscal", QStringLiteral("D")}, {"Con_IEMatriz", QStringLiteral("281234566")}}) << 0 << P::Geral;
        QTest::newRow("compensation blank") << ie << fields({{"Con_OutraEmpresa", QVariant()}}) << 629 << P::Geral;
        QTest::newRow("compensation missing") << ie << fields({{"Con_OutraEmpresa", QStringLiteral("S")}, {"Con_InscOutra", QVariant()}}) << 630 << P::Geral;
        QTest::newRow("compensation short")
            << ie << fields({{"Con_OutraEmpresa", QStringLiteral("S")}, {"Con_InscOutra", QStringLiteral("28123456")}}) << 54 << P::Geral;
        QTest::newRow("compensation valid")
            << ie << fields({{"Con_OutraEmpresa", QStringLiteral("S")}, {"Con_InscOutra", QStringLiteral("281234566")}}) << 0 << P::Geral;
        QTest::newRow("accountant") << ie << fields({{"Resp_CPF", QVariant()}}) << 634 << P::Geral;
        // Regime 3 needs no accountant.
        QTest::newRow("no accountant in regime 3") << ie << fields({{"Resp_CPF", QVariant()}, {"Con_RegICMS", 3}}) << 0 << P::Geral;
    }
    void taxpayer()
    {
        QFETCH(QString, registration);
        QFETCH(QVariantMap, fields);
        QFETCH(int, refusal);
        QFETCH(TaxpayerRules::Page, page);
        w = std::make_unique<RulesWorld>();
        QVERIFY(w->ok());
        // Yes to every question, so periodicity 2's question 1103 does not refuse the rows about
        // other fields.
        w->dialogs.setDefaultAnswer(Dialogs::mrYes); // periodicity 2 asks 1103
        Row t = RulesWorld::validTaxpayer();
        // The head office and compensation registration are filled in, so rows switching
        // bookkeeping to D or compensation to S fail only on what they override.
        t.insert(QStringLiteral("Con_IEMatriz"), QStringLiteral("281234566"));
        t.insert(QStringLiteral("Con_InscOutra"), QStringLiteral("281234566"));
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.insert(it.key(), it.value());
        TaxpayerRules rules(w->context());
        const RuleResult r = rules.post(t, std::nullopt, registration);
        QCOMPARE(r ? r->message : 0, refusal);
        if (r) {
            // pageOf tells which page holds the refused field: phones and the establishment's
            // address go to Estabelecimento, and the rest to Geral. Accepted rows ignore the page
            // column.
            QCOMPARE(TaxpayerRules::pageOf(*r), page);
            QVERIFY(w->all(QStringLiteral("Contribuinte")).isEmpty());
            return;
        }
        const Row stored = w->all(QStringLiteral("Contribuinte")).first();
        // The stored registration is the one passed to post, not a field of the row. Type IE and
        // CNPJ are filled in by the rules.
        QCOMPARE(stored.value(QStringLiteral("Con_IECNPJCPF")).toString(), registration);
        QCOMPARE(stored.value(QStringLiteral("Con_Tipo")).toString(), QStringLiteral("IE"));
        QCOMPARE(stored.value(QStringLiteral("Con_TipoCPFCNPJ")).toString(), QStringLiteral("CNPJ"));
        // What the choices do not call for is not kept.
        QCOMPARE(stored.value(QStringLiteral("Con_IEMatriz")).isNull(),
                 rows::text(t.value(QStringLiteral("Con_EscritaFiscal"))) != QLatin1String("D"));
        QCOMPARE(stored.value(QStringLiteral("Con_InscOutra")).isNull(),
                 rows::text(t.value(QStringLiteral("Con_OutraEmpresa"))) == QLatin1String("N"));
    }

    void taxpayerMessagesAndQuestion()
    {
        w = std::make_unique<RulesWorld>();
        QVERIFY(w->ok());
        TaxpayerRules rules(w->context());
        // A registration of another state is pointed out (53) but stored.
        Row t = RulesWorld::validTaxpayer();
        // Another state's registration puts up message 53 but is still stored.
        QVERIFY(!rules.post(t, std::nullopt, QStringLiteral("293456787")));
        QCOMPARE(w->dialogs.numbers(), QList<int>{53});
        // Periodicity 2 asks 1103; No keeps the taxpayer out.
        w->dialogs.clear();
        w->dialogs.script({Dialogs::mrNo});
        t = RulesWorld::validTaxpayer();
        t.insert(QStringLiteral("Con_FormaEntrega"), 2);
        const RuleResult r = rules.post(t, std::nullopt, QString::fromLatin1(RulesWorld::kIE));
        QVERIFY(r);
        // Answering No to 1103 refuses the post with that message, marked as already shown.
        QCOMPARE(r->message, 1103);
        QVERIFY(r->shown);
        // An existing taxpayer cannot be inserted again.
        t = RulesWorld::validTaxpayer();
        // The first post stored this registration, so posting it again is refused with 22.
        const RuleResult again = rules.post(t, std::nullopt, QStringLiteral("293456787"));
        QVERIFY(again);
        QCOMPARE(again->message, 22);
    }

    // The identification tab is saved as one step: a refused header leaves no new taxpayer.
    void identificationInOneStep()
    {
        w = std::make_unique<RulesWorld>();
        QVERIFY(w->ok());
        TaxpayerRules rules(w->context());
        HeaderEditor editor(w->context());
        Row taxpayer = RulesWorld::validTaxpayer();
        // The periodicity of the taxpayer being saved counts: monthly, so a blank month is 1112.
        Row header = headerRow(QStringLiteral("2004"), QStringLiteral("00"), QString());
        RuleResult r = editor.saveIdentification(rules, taxpayer, std::nullopt, header, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->message, 1112);
        QVERIFY(w->all(QStringLiteral("Contribuinte")).isEmpty());
        QVERIFY(w->all(QStringLiteral("Ziv")).isEmpty());
        header.insert(QStringLiteral("Ziv_MesFRef"), QStringLiteral("3"));
        r = editor.saveIdentification(rules, taxpayer, std::nullopt, header, std::nullopt);
        QVERIFY2(!r, r ? qPrintable(QString::number(r->message)) : "");
        QCOMPARE(w->all(QStringLiteral("Contribuinte")).size(), 1);
        // Once both are accepted, the taxpayer and the header are stored together, with the month
        // padded.
        QCOMPARE(w->all(QStringLiteral("Ziv")).first().value(QStringLiteral("Ziv_MesFRef")).toString(), QStringLiteral("03"));
        // Blank registration: 34 before anything else.
        Row blank = headerRow(QString(), QStringLiteral("00"), QStringLiteral("03"));
        blank.insert(QStringLiteral("Contrib_InscEstad"), QString());
        // A blank registration is refused with 34 before any other header check.
        r = editor.saveIdentification(rules, taxpayer, std::nullopt, blank, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->message, 34);
    }

    void removeDeclaration()
    {
        world();
        const DeclarationKey key = RulesWorld::key2004();
        QVERIFY(w->addHeader(key));
        HeaderEditor editor(w->context(), key);
        // Removal returns no refusal and the header is gone. The dialog log shows that exactly one
        // message, 1079, was put up.
        QVERIFY(!editor.remove(*w->header(key)));
        QVERIFY(!w->header(key));
        QCOMPARE(w->dialogs.numbers(), QList<int>{1079});
    }
};

QTEST_GUILESS_MAIN(TestHeaderRules)
#include "tst_headerrules.moc"
