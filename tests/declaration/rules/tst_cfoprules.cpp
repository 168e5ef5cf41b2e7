// The entry and exit lines: code sets and defaults, the checks and questions of a save, the
// header totals and the assessment recomputed from the stored lines, and a failed recomputation
// that leaves everything as it was.

#include "common/rulesfixture.h"
#include "declaration/rules/apuracaoeditor.h"
#include "declaration/rules/cfopeditor.h"
#include "declaration/store/cfopsets.h"
#include "declaration/store/sectionrows.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zul;
using zultest::cfopLine;
using zultest::fields;
using zultest::kBlank;
using zultest::RulesWorld;

using Kind = CfopEditor::Kind;
// Q_DECLARE_METATYPE lets the data tables carry CfopSet and CfopEditor::Kind values through
// addColumn and QFETCH. Without it the typed columns below would not compile.
Q_DECLARE_METATYPE(CfopSet)
Q_DECLARE_METATYPE(CfopEditor::Kind)

class TestCfopRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<RulesWorld> w;
    // Every test except catalogueRangeFollowsYear works on this key. freshWorld adds the taxpayer
    // and the header for it, so saves through the post helper land in this declaration.
    const DeclarationKey key = RulesWorld::key2004();

    // A world with the taxpayer and the header of key2004.
    void freshWorld()
    {
        // init calls this before each test function and before each data row, so every row starts
        // from a new world. Stored lines from one row therefore cannot cause, for example, a
        // duplicate refusal in the next.
        w = std::make_unique<RulesWorld>();
        // Each setup step reports the world's own error text when it fails, so a broken fixture
        // shows its cause instead of a later, unrelated comparison.
        QVERIFY2(w->ok(), qPrintable(w->error()));
        QVERIFY2(w->addTaxpayer(), qPrintable(w->error()));
        QVERIFY2(w->addHeader(key), qPrintable(w->error()));
    }

    // Builds a new editor for every call, so editor-held state such as the save marker does not
    // carry from one post to the next through this helper. The line is taken by value, so the
    // caller's row is a copy. An empty result means the line was accepted and stored. Otherwise it
    // holds the refusal, or the question that was declined.
    RuleResult post(Kind kind, Row line, const std::optional<Row> &original = std::nullopt)
    {
        CfopEditor editor(w->context(), key, kind);
        return editor.post(line, original);
    }

    // Everything the declaration has stored, for comparing before and after a refused step.
    QList<QList<Row>> snapshot()
    {
        // Reads the header, line and assessment tables in that order. The snapshots are compared
        // with ==, so any changed column in any row of the three tables makes the comparison fail.
        return {w->all(QStringLiteral("Ziv")), w->all(QStringLiteral("Ziv_CFOP")),
                w->all(QStringLiteral("Ziv_ApuraICMS"))};
    }

private Q_SLOTS:
    // Runs once per test function and once per data row, so each row gets its own database with
    // only the taxpayer and the header.
    void init() { freshWorld(); }

    // Each row names one code set, one code and whether the code is in the set. Pairs such as
    // 289/290 and 1604/5604 probe both sides of a set's edge.
    void codeSets_data()
    {
        QTest::addColumn<CfopSet>("set");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("member");
        QTest::newRow("credit transfer 1604") << CfopSet::CreditTransfer << 1604 << true;
        QTest::newRow("credit transfer 5604") << CfopSet::CreditTransfer << 5604 << false;
        QTest::newRow("not carried 289") << CfopSet::EntryNotCarried << 289 << true;
        QTest::newRow("not carried 290") << CfopSet::EntryNotCarried << 290 << false;
        QTest::newRow("not carried 1602") << CfopSet::EntryNotCarried << 1602 << true;
        QTest::newRow("not carried 1604") << CfopSet::EntryNotCarried << 1604 << false;
        QTest::newRow("return 2918") << CfopSet::SubstitutionReturn << 2918 << true;
        QTest::newRow("return 1412") << CfopSet::SubstitutionReturn << 1412 << false;
        QTest::newRow("internal ST exit 5949") << CfopSet::InternalSubstitutionExit << 5949 << true;
        QTest::newRow("internal ST exit 5405") << CfopSet::InternalSubstitutionExit << 5405 << false;
        QTest::newRow("entry with ST 1949") << CfopSet::EntryWithSubstitution << 1949 << true;
        QTest::newRow("entry with ST 1102") << CfopSet::EntryWithSubstitution << 1102 << false;
        QTest::newRow("exit with ST 6666") << CfopSet::ExitWithSubstitution << 6666 << true;
        QTest::newRow("exit with ST 6667") << CfopSet::ExitWithSubstitution << 6667 << false;
        QTest::newRow("no base 3556") << CfopSet::EntryWithoutBaseRateTax << 3556 << true;
        QTest::newRow("no base 3551") << CfopSet::EntryWithoutBaseRateTax << 3551 << false;
        QTest::newRow("no values 179") << CfopSet::EntryWithoutValues << 179 << true;
        QTest::newRow("fixed asset 2552") << CfopSet::FixedAssetCredit << 2552 << true;
        QTest::newRow("note 699 3551") << CfopSet::EntryNote699 << 3551 << true;
        QTest::newRow("note 699 1551") << CfopSet::EntryNote699 << 1551 << false;
        QTest::newRow("from 2006 6505") << CfopSet::AdmittedFrom2006 << 6505 << true;
    }
    void codeSets()
    {
        QFETCH(CfopSet, set);
        QFETCH(int, code);
        QFETCH(bool, member);
        // inSet is checked on its own, without an editor or any stored data.
        QCOMPARE(inSet(set, code), member);
    }

    // Each row types a code into a full line and checks what fieldChanged does. It checks the
    // state the line ends with, the fields locked and zeroed, and any information text or message
    // number returned. Rows with an empty QVariant state expect the state to come out as empty
    // text.
    void codeChangeDefaults_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("uf");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QString>("information");
        QTest::addColumn<int>("informationMessage");
        // The field groups the rows combine. The 1410 and 5405 rows expect nothing locked. Every
        // other row locks at least the two substitution fields.
        const QStringList st{QStringLiteral("BaseCalcSubstTrib"), QStringLiteral("ImpostoRetidoSubstTrib")};
        const QStringList rateTax{QStringLiteral("CargaTribLiquida"), QStringLiteral("Imposto")};
        const QStringList values{QStringLiteral("ValorContabil"), QStringLiteral("IsentaNaoTributada"),
                                 QStringLiteral("Outras")};
        QTest::newRow("1102 home") << Kind::Entry << 1102 << QVariant(QStringLiteral("QV")) << st << QString() << 0;
        QTest::newRow("2102 other state") << Kind::Entry << 2102 << QVariant() << st << QString() << 0;
        QTest::newRow("3102 abroad") << Kind::Entry << 3102 << QVariant(QStringLiteral("EX")) << st << QString() << 0;
        QTest::newRow("1410 substitution") << Kind::Entry << 1410 << QVariant(QStringLiteral("QV")) << QStringList()
                                           << QString() << 0;
        // 1551 locks the rate and tax on top of the substitution pair and returns the fixed-asset
        // information text. The 1556 row instead returns message 699 with no text.
        QTest::newRow("1551 fixed asset") << Kind::Entry << 1551 << QVariant(QStringLiteral("QV")) << rateTax + st
                                          << CfopEditor::fixedAssetInformation() << 0;
        QTest::newRow("1556 note 699") << Kind::Entry << 1556 << QVariant(QStringLiteral("QV")) << rateTax + st
                                       << QString() << 699;
        // 1603 locks the rate, the tax and all three value fields, so every one of them must read
        // 0 after the change.
        QTest::newRow("1603 no values") << Kind::Entry << 1603 << QVariant(QStringLiteral("QV"))
                                        << rateTax + values << QString() << 0;
        QTest::newRow("5102 home") << Kind::Exit << 5102 << QVariant(QStringLiteral("QV")) << st << QString() << 0;
        // The line starts with PR as its state. For 5667 the state stays PR, while 5102 in the row
        // above ends with QV.
        QTest::newRow("5667 keeps state") << Kind::Exit << 5667 << QVariant(QStringLiteral("PR")) << st << QString() << 0;
        QTest::newRow("6102 other state") << Kind::Exit << 6102 << QVariant() << st << QString() << 0;
        QTest::newRow("7102 abroad") << Kind::Exit << 7102 << QVariant(QStringLiteral("EX")) << st << QString() << 0;
        QTest::newRow("5405 substitution") << Kind::Exit << 5405 << QVariant(QStringLiteral("QV")) << QStringList()
                                           << QString() << 0;
    }
    void codeChangeDefaults()
    {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QFETCH(QVariant, uf);
        QFETCH(QStringList, readOnly);
        QFETCH(QString, information);
        QFETCH(int, informationMessage);
        CfopEditor editor(w->context(), key, kind);
        // The starting line has a non-zero value in every amount: accounting 1000, base 1000, tax
        // 170, exempt 5, other 6, ST base 7, ST tax 8. The rate is 1700 and the state is PR. Any
        // field that fieldChanged zeroes, or a state it rewrites, therefore shows up as a
        // difference.
        Row row = cfopLine(code, QStringLiteral("PR"), 1700, 1000, 1000, 170, 5, 6, 7, 8);
        const FieldChange change = editor.fieldChanged(row, QStringLiteral("Cfop_Codigo"));
        // The state is compared as text. For the other-state rows the expected invalid QVariant
        // gives an empty string, so the state must have been cleared.
        QCOMPARE(rows::text(row.value(QStringLiteral("UF_Sigla"))), uf.toString());
        // Both lists are sorted before comparing, so only which fields are locked matters, not the
        // order fieldChanged reports them in.
        QStringList got = change.readOnly;
        got.sort();
        readOnly.sort();
        QCOMPARE(got, readOnly);
        // Every locked field must also have been set to 0 in the row itself, not just marked
        // read-only.
        for (const QString &f : readOnly)
            QCOMPARE(row.value(f).toLongLong(), 0);
        // A field may not be reported both as editable and as locked.
        for (const QString &f : change.editable)
            QVERIFY2(!readOnly.contains(f), qPrintable(f));
        QCOMPARE(change.information, information);
        QCOMPARE(change.informationMessage, informationMessage);
    }

    // Amounts are in cents and the rate 1700 means 17.00 %. Questions 676 and 677 mark a tax over
    // and under the allowed range. 0 means no question.
    void tolerance_data()
    {
        QTest::addColumn<qint64>("base");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<int>("question");
        // Rate 17 %. Base 1000.00: expected 170.00, limits 167.00 and 173.00.
        QTest::newRow("exact") << qint64(100000) << qint64(17000) << 0;
        // 17299 is within 300 cents of the expected 17000, so no question is asked. 17301 in the
        // next rows is one cent past that limit.
        QTest::newRow("172.99") << qint64(100000) << qint64(17299) << 0;
        QTest::newRow("173.00 at the limit") << qint64(100000) << qint64(17300) << 0;
        QTest::newRow("173.01") << qint64(100000) << qint64(17301) << 676;
        QTest::newRow("167.00 at the limit") << qint64(100000) << qint64(16700) << 0;
        QTest::newRow("166.99") << qint64(100000) << qint64(16699) << 677;
        // Base 100000.00: expected 17000.00; 20.00 either way is the most allowed.
        QTest::newRow("20.00 over") << qint64(10000000) << qint64(1702000) << 0;
        // Base 10000000 gives an expected 1700000. 1702001 is 2001 cents over, one past the
        // 2000-cent cap, so 676 is asked even though the gap is small next to the base.
        QTest::newRow("20.01 over") << qint64(10000000) << qint64(1702001) << 676;
        QTest::newRow("20.00 under") << qint64(10000000) << qint64(1698000) << 0;
        QTest::newRow("20.01 under") << qint64(10000000) << qint64(1697999) << 677;
    }
    void tolerance()
    {
        QFETCH(qint64, base);
        QFETCH(qint64, tax);
        QFETCH(int, question);
        // The static check takes base, rate and tax, and returns the question number or 0.
        QCOMPARE(CfopEditor::toleranceQuestion(base, 1700, tax), question);

        // The same through a save of an entry and of an exit line: the question is asked and
        // No refuses; without a question the line is stored.
        for (const auto &[kind, code] : {std::pair{Kind::Entry, 1102}, std::pair{Kind::Exit, 5102}}) {
            // Clears the dialogs recorded in the previous loop pass. The default answer No makes
            // any question stop the save.
            w->dialogs.clear();
            w->dialogs.setDefaultAnswer(Dialogs::mrNo);
            const RuleResult r = post(kind, cfopLine(code, QStringLiteral("QV"), 1700, base, base, tax));
            // Exactly one dialog with the expected number when a question is due, and no dialog at
            // all otherwise.
            QCOMPARE(w->dialogs.numbers(), question ? QList<int>{question} : QList<int>{});
            // A declined question comes back as a result pointing at Imposto, with shown set
            // because the dialog was displayed.
            QCOMPARE(r.has_value(), question != 0);
            if (r) {
                QCOMPARE(r->message, question);
                QVERIFY(r->shown);
                QCOMPARE(r->field, QStringLiteral("Imposto"));
            }
        }
    }

    // The line has accounting 5000, base 0 and tax 5000 at rate 0. Every dialog is answered No, so
    // any question would end the save with a result.
    void code1604AsksNothing()
    {
        w->dialogs.setDefaultAnswer(Dialogs::mrNo);
        // Tax above the base and far from base × rate: 1604 stores it without a question.
        QVERIFY(!post(Kind::Entry, cfopLine(1604, QStringLiteral("QV"), 0, 5000, 0, 5000)));
        QCOMPARE(w->dialogs.numbers(), QList<int>{});
        // Any other code asks 673 first.
        const RuleResult r = post(Kind::Entry, cfopLine(1101, QStringLiteral("QV"), 0, 5000, 0, 5000));
        QVERIFY(r);
        QCOMPARE(r->message, 673);
    }

    // Each row patches a valid home entry line. It names the message expected and the field the
    // result points at. 0 means the line is stored. -1 means the value is refused as not a number,
    // which is checked by its text rather than a message number.
    void entryRefusals_data()
    {
        QTest::addColumn<QVariantMap>("patch");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        const QString code = QStringLiteral("Cfop_Codigo");
        const QString uf = QStringLiteral("UF_Sigla");
        const QString rate = QStringLiteral("CargaTribLiquida");
        QTest::newRow("valid") << QVariantMap() << 0 << QString();
        QTest::newRow("code blank") << fields({{"Cfop_Codigo", QVariant()}}) << 661 << code;
        // 1999 and the exit code 5102 in the next row give the same message, 690, in the entry
        // editor.
        QTest::newRow("code not in catalogue") << fields({{"Cfop_Codigo", 1999}}) << 690 << code;
        QTest::newRow("exit code") << fields({{"Cfop_Codigo", 5102}}) << 690 << code;
        QTest::newRow("code not a number") << fields({{"Cfop_Codigo", QStringLiteral("11a")}}) << -1 << code;
        QTest::newRow("state blank") << fields({{"UF_Sigla", QVariant()}}) << 663 << uf;
        QTest::newRow("state invalid") << fields({{"UF_Sigla", QStringLiteral("XX")}}) << 664 << uf;
        QTest::newRow("accounting blank") << fields({{"ValorContabil", QVariant()}}) << 665 << QStringLiteral("ValorContabil");
        QTest::newRow("base blank") << fields({{"BaseCalcIntegral", QVariant()}}) << 666 << QStringLiteral("BaseCalcIntegral");
        QTest::newRow("rate blank") << fields({{"CargaTribLiquida", QVariant()}}) << 667 << rate;
        // Rate 1800 on a home code gives 691. The other-state and abroad rows give 692 and 693,
        // each with its own state and rate.
        QTest::newRow("rate home") << fields({{"CargaTribLiquida", qint64(1800)}}) << 691 << rate;
        QTest::newRow("rate other state") << fields({{"Cfop_Codigo", 2102}, {"UF_Sigla", QStringLiteral("SP")}}) << 692 << rate;
        QTest::newRow("rate abroad") << fields({{"Cfop_Codigo", 3102}, {"UF_Sigla", QStringLiteral("EX")}, {"CargaTribLiquida", qint64(700)}})
                                     << 693 << rate;
        QTest::newRow("tax blank") << fields({{"Imposto", QVariant()}}) << 671 << QStringLiteral("Imposto");
        // The rate 1200 and tax 1200000 (12 % of 10000000) agree with each other. Only the
        // mismatch between the home code and the SP state remains, and it is reported on UF_Sigla.
        QTest::newRow("home code, other state")
            << fields({{"UF_Sigla", QStringLiteral("SP")}, {"CargaTribLiquida", qint64(1200)}, {"Imposto", qint64(1200000)}})
            << 678 << uf;
        // 2102 and 3102 keep the base line's QV state and rate 1700. They are refused with 678 on
        // the state, not with a rate message.
        QTest::newRow("other state code, home") << fields({{"Cfop_Codigo", 2102}}) << 678 << uf;
        QTest::newRow("abroad code, home") << fields({{"Cfop_Codigo", 3102}}) << 678 << uf;
        // 2505 with a QV state and rate 1700 is stored, so this code has no check tying it to the
        // state.
        QTest::newRow("2505 has no state rule") << fields({{"Cfop_Codigo", 2505}}) << 0 << QString();
        // Even with a consistent other-state line (SP, 1200, matching tax), 2603 is refused with
        // 697 on the code field.
        QTest::newRow("2603 not accepted")
            << fields({{"Cfop_Codigo", 2603}, {"UF_Sigla", QStringLiteral("SP")}, {"CargaTribLiquida", qint64(1200)}, {"Imposto", qint64(1200000)}})
            << 697 << code;
        // A substitution code with an ST base of 100 and no ST tax is refused with 680 on the ST
        // base.
        QTest::newRow("substitution base without tax")
            << fields({{"Cfop_Codigo", 1410}, {"BaseCalcSubstTrib", qint64(100)}}) << 680 << QStringLiteral("BaseCalcSubstTrib");
        QTest::newRow("negative accounting") << fields({{"ValorContabil", qint64(-1)}}) << 682 << QStringLiteral("ValorContabil");
        QTest::newRow("negative base") << fields({{"BaseCalcIntegral", qint64(-1)}}) << 683 << QStringLiteral("BaseCalcIntegral");
        QTest::newRow("negative tax") << fields({{"Imposto", qint64(-1)}}) << 684 << QStringLiteral("Imposto");
        QTest::newRow("negative exempt") << fields({{"IsentaNaoTributada", qint64(-1)}}) << 685 << QStringLiteral("IsentaNaoTributada");
        QTest::newRow("negative other") << fields({{"Outras", qint64(-1)}}) << 686 << QStringLiteral("Outras");
        // The ST tax is set to 1 so that the missing-tax rule does not fire before the negative ST
        // base rule (687).
        QTest::newRow("negative ST base")
            << fields({{"Cfop_Codigo", 1410}, {"BaseCalcSubstTrib", qint64(-1)}, {"ImpostoRetidoSubstTrib", qint64(1)}}) << 687
            << QStringLiteral("BaseCalcSubstTrib");
        QTest::newRow("negative ST tax") << fields({{"Cfop_Codigo", 1410}, {"ImpostoRetidoSubstTrib", qint64(-1)}}) << 688
                                         << QStringLiteral("ImpostoRetidoSubstTrib");
    }
    void entryRefusals()
    {
        QFETCH(QVariantMap, patch);
        QFETCH(int, message);
        QFETCH(QString, field);
        // Every question is answered Yes, so only refusals can end a save in these rows.
        w->dialogs.setDefaultAnswer(Dialogs::mrYes); // the questions are not under test here
        // Base line: code 1102, QV, rate 1700, accounting and base 10000000, tax 1700000. The tax
        // is exactly 17 % of the base, so the line passes as it stands.
        Row line = cfopLine(1102, QStringLiteral("QV"), 1700, 10000000, 10000000, 1700000);
        // insert replaces the base line's value. A patch with an invalid QVariant leaves the field
        // blank.
        for (auto it = patch.begin(); it != patch.end(); ++it)
            line.insert(it.key(), it.value());
        const Row typed = line;
        const RuleResult r = post(Kind::Entry, line);
        // For the valid row the save must succeed and leave exactly one stored line.
        if (message == 0) {
            QVERIFY2(!r, r ? qPrintable(QString::number(r->message)) : "");
            QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).size(), 1);
            return;
        }
        QVERIFY(r);
        // The not-a-number case carries only a text, so it is checked by text and not by message
        // number.
        if (message < 0)
            QCOMPARE(r->text, QStringLiteral("Valor inválido!"));
        else
            QCOMPARE(r->message, message);
        QCOMPARE(r->field, field);
        QCOMPARE(line, typed); // the row stays as the user typed it
        // A refused save must store nothing.
        QVERIFY(w->all(QStringLiteral("Ziv_CFOP")).isEmpty());
    }

    // Only the code, state and rate vary. The tax is derived from the rate in the test, so the tax
    // always agrees with the rate.
    void exitRefusals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<int>("message");
        QTest::newRow("valid") << 5102 << "QV" << qint64(1700) << 0;
        QTest::newRow("entry code") << 1102 << "QV" << qint64(1700) << 662;
        QTest::newRow("rate home") << 5102 << "QV" << qint64(1800) << 668;
        QTest::newRow("rate other state") << 6102 << "MG" << qint64(1700) << 669;
        QTest::newRow("rate abroad") << 7102 << "EX" << qint64(1700) << 670;
        // Rate 400 on 6102 to MG is accepted although 1700 is refused for the same pair, so the
        // code admits a rate of its own.
        QTest::newRow("rate of the code only") << 6102 << "MG" << qint64(400) << 0;
        QTest::newRow("home code, other state") << 5102 << "SP" << qint64(1200) << 678;
        QTest::newRow("abroad code, home") << 7102 << "QV" << qint64(1700) << 678;
        // 6504 is accepted both for QV and, at rate 0, for EX, so this code is not tied to one
        // state.
        QTest::newRow("6504 home") << 6504 << "QV" << qint64(1700) << 0;
        QTest::newRow("6504 abroad") << 6504 << "EX" << qint64(0) << 0;
        // 5667 with SP and 1200 is accepted, in line with 5667 keeping the typed state in
        // codeChangeDefaults.
        QTest::newRow("5667 other state") << 5667 << "SP" << qint64(1200) << 0;
    }
    void exitRefusals()
    {
        QFETCH(int, code);
        QFETCH(QString, uf);
        QFETCH(qint64, rate);
        QFETCH(int, message);
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
        // money::applyRate gives the tax for the row's rate, so no tolerance question comes up and
        // only the rule under test can refuse the line.
        const qint64 tax = money::applyRate(10000000, rate);
        const RuleResult r = post(Kind::Exit, cfopLine(code, uf, rate, 10000000, 10000000, tax));
        // An empty result is read as message 0, so the valid rows compare against 0.
        QCOMPARE(r ? r->message : 0, message);
        // A line is stored exactly when no message came back.
        QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).size(), message ? 0 : 1);
    }

    void exitSubstitutionNeedsTax()
    {
        // ST base 500 with ST tax 0 on the exit code 5405 gives 680, the same message as the entry
        // row with an ST base and no ST tax.
        const RuleResult r = post(Kind::Exit, cfopLine(5405, QStringLiteral("QV"), 1700, 100000, 100000, 17000, 0, 0, 500, 0));
        QVERIFY(r);
        QCOMPARE(r->message, 680);
    }

    // Each row triggers a single question. Base above accounting asks 672 on both sides. Exempt or
    // other above accounting asks 694/695 for entries but 674/675 for exits.
    void questions_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariantMap>("line");
        QTest::addColumn<int>("question");
        // The rate is fixed at 1700 and the state at QV. The arguments are accounting, base, tax,
        // exempt and other amounts in cents.
        auto l = [](int code, qint64 vc, qint64 base, qint64 tax, qint64 isenta, qint64 outras) {
            return QVariantMap(cfopLine(code, QStringLiteral("QV"), 1700, vc, base, tax, isenta, outras));
        };
        QTest::newRow("entry base above accounting") << Kind::Entry << l(1102, 90000, 100000, 17000, 0, 0) << 672;
        QTest::newRow("entry exempt above accounting") << Kind::Entry << l(1102, 100000, 100000, 17000, 100001, 0) << 694;
        QTest::newRow("entry other above accounting") << Kind::Entry << l(1102, 100000, 100000, 17000, 0, 100001) << 695;
        QTest::newRow("exit base above accounting") << Kind::Exit << l(5102, 90000, 100000, 17000, 0, 0) << 672;
        QTest::newRow("exit exempt above accounting") << Kind::Exit << l(5102, 100000, 100000, 17000, 100001, 0) << 674;
        QTest::newRow("exit other above accounting") << Kind::Exit << l(5102, 100000, 100000, 17000, 0, 100001) << 675;
        // Rate 0, accounting 100000, base 100 and tax 200, so the tax exceeds the base and
        // question 673 is asked.
        QVariantMap taxAboveBase = cfopLine(5102, QStringLiteral("QV"), 0, 100000, 100, 200);
        QTest::newRow("exit tax above base") << Kind::Exit << taxAboveBase << 673;
    }
    void questions()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariantMap, line);
        QFETCH(int, question);
        // One scripted No declines the first question, which ends the save.
        w->dialogs.script({Dialogs::mrNo});
        RuleResult r = post(kind, line);
        QVERIFY(r);
        QCOMPARE(r->message, question);
        QVERIFY(r->shown);
        // Only the question itself is shown. After the No, nothing else is asked.
        QCOMPARE(w->dialogs.numbers(), QList<int>{question});
        QVERIFY(w->all(QStringLiteral("Ziv_CFOP")).isEmpty());
        // Yes lets the save go on.
        w->dialogs.clear();
        // With Yes as the default, the same line goes past the question and is stored.
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
        QVERIFY(!post(kind, line));
        QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).size(), 1);
    }

    void duplicateLine()
    {
        QVERIFY(!post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000)));
        // Same code, state and rate as the stored line but other amounts: the entry side refuses
        // it with 689.
        RuleResult r = post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 200000, 200000, 34000));
        QVERIFY(r);
        QCOMPARE(r->message, 689);
        // The same code with another rate is another line.
        QVERIFY(!post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1200, 100000, 100000, 12000)));
        r = post(Kind::Exit, cfopLine(5102, QStringLiteral("QV"), 1700, 100000, 100000, 17000));
        QVERIFY(!r);
        r = post(Kind::Exit, cfopLine(5102, QStringLiteral("QV"), 1700, 100000, 100000, 17000));
        QVERIFY(r);
        // A repeated exit line is refused with 660, a different number from the entry side's 689.
        QCOMPARE(r->message, 660);
        // A stored line changed into another stored line is refused the same way.
        const QList<Row> stored = w->all(QStringLiteral("Ziv_CFOP"));
        Row changed = stored.at(1);
        changed.insert(QStringLiteral("CargaTribLiquida"), qint64(1700));
        changed.insert(QStringLiteral("Imposto"), qint64(17000));
        // The stored row is passed as original, so this is a change to an existing line. Moving
        // its rate and tax onto another stored line's values still gives 689.
        r = post(Kind::Entry, changed, stored.at(1));
        QVERIFY(r);
        QCOMPARE(r->message, 689);
        // Changing only the amounts of a stored line is fine.
        changed = stored.at(0);
        changed.insert(QStringLiteral("Outras"), qint64(5));
        // Only the other amount changes, and the code, state and rate stay the same. The duplicate
        // check must not count the line being changed against itself. The stored value becomes 5.
        QVERIFY(!post(Kind::Entry, changed, stored.at(0)));
        QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).at(0).value(QStringLiteral("Outras")).toLongLong(), 5);
    }

    void catalogueRangeFollowsYear()
    {
        // A header for 2002 under the same taxpayer, added beside key2004's header.
        const DeclarationKey key2002{QString::fromLatin1(RulesWorld::kIE), QStringLiteral("2002"), QStringLiteral("00"),
                                     QStringLiteral("03"), ZivNormal};
        QVERIFY(w->addHeader(key2002));
        CfopEditor entries(w->context(), key2002, Kind::Entry);
        Row line = cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000);
        RuleResult r = entries.post(line, std::nullopt);
        QVERIFY(r);
        // In the 2002 declaration 1102 is refused as not in the catalogue, while 112 and 512 are
        // accepted. Which codes are admitted depends on the declaration's year.
        QCOMPARE(r->message, 690);
        line = cfopLine(112, QStringLiteral("QV"), 1700, 100000, 100000, 17000);
        QVERIFY(!entries.post(line, std::nullopt));
        CfopEditor exits(w->context(), key2002, Kind::Exit);
        line = cfopLine(512, QStringLiteral("QV"), 1700, 100000, 100000, 17000);
        QVERIFY(!exits.post(line, std::nullopt));
        // One accepted line on each side, each with tax 17000, gives 17000 in both header tax
        // totals of the 2002 header.
        QCOMPARE(w->header(key2002)->value(QStringLiteral("Ziv_TotalImpostoSaid")).toLongLong(), 17000);
        QCOMPARE(w->header(key2002)->value(QStringLiteral("Ziv_TotalImpostoEntr")).toLongLong(), 17000);
    }

    void saveMarker()
    {
        // A single editor is kept for the whole test, because the marker lives in the editor and
        // the post helper would build a new one for each call.
        CfopEditor editor(w->context(), key, Kind::Entry);
        QVERIFY(!editor.saveMarker());
        // A home code with an SP state, at 12 % with a matching tax, is refused with 678.
        Row line = cfopLine(1102, QStringLiteral("SP"), 1200, 100000, 100000, 12000);
        RuleResult r = editor.post(line, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->message, 678);
        QVERIFY(editor.saveMarker()); // stays up after the refusal
        line = cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000);
        // An accepted post on the same editor brings the marker back down.
        QVERIFY(!editor.post(line, std::nullopt));
        QVERIFY(!editor.saveMarker());
    }

    // A declaration with several entry and exit lines (amounts in cents): the header totals and
    // the assessment are exactly the sums the rules define, also after a line is deleted.
    void declarationTotals_data()
    {
        QTest::addColumn<Kind>("deletedKind");
        QTest::addColumn<int>("deletedCode");
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QVariantMap>("apuracao");
        // Totals for all thirteen lines. For example, E_ValorContabil 243000 =
        // 110000+55000+40000+20000+5000+10000+3000, and E_ValorImposto 42900 =
        // 17000+6000+6800+3400+5000+1700+3000. TotalImpostoEntr 31500 counts only 17000+6000+6800
        // plus the return's 1700. Exits give S_ValorImposto 58900, while TotalImpostoSaid is 54900
        // without the 4000 credit transfer.
        const QVariantMap all = fields({{"Ziv_TotalImpostoEntr", 31500},   {"Ziv_TotalBaseCalcSTTransp", 5000},
                                        {"Ziv_TotalDevolucaoST", 1000},    {"Ziv_E_ValorContabil", 243000},
                                        {"Ziv_E_BaseCalculo", 220000},     {"Ziv_E_ValorImposto", 42900},
                                        {"Ziv_E_IsentasNT", 10000},        {"Ziv_E_Outras", 5000},
                                        {"Ziv_E_BaseCalculoST", 30000},    {"Ziv_E_ImpostST", 3000},
                                        {"Ziv_TotalImpostoSaid", 54900},   {"Ziv_TotalBaseCalcST", 60000},
                                        {"Ziv_TotalImpostoST", 1700},      {"Ziv_S_ValorContabil", 399000},
                                        {"Ziv_S_BaseCalculo", 360000},     {"Ziv_S_ValorImposto", 58900},
                                        {"Ziv_S_IsentasNT", 30000},        {"Ziv_S_Outras", 5000},
                                        {"Ziv_S_BaseCalculoST", 60000},    {"Ziv_S_ImpostoST", 1700}});
        // Code 0 means nothing is deleted. Debit 54900 minus credit 31500 leaves a debit balance
        // of 23400, which is also the tax due.
        QTest::newRow("all lines") << Kind::Entry << 0 << all
                                   << fields({{"SaidPrestDebImposto", 54900}, {"TotalDeb", 54900},
                                              {"EntrAquisCredImposto", 31500}, {"TotalCred", 31500},
                                              {"SaldoDevedor", 23400}, {"SaldoCredor", 0}, {"ImpostoRecolher", 23400},
                                              {"SaldoCredorTransportar", 0}, {"SaldoCredorTransferir", 0}});
        // Deleting the 5102 line removes 200000 accounting and base and 34000 tax. The exit tax
        // falls to 20900, and 31500 − 20900 = 10600 becomes a credit balance that is carried
        // forward.
        QVariantMap noHomeSale = all;
        for (const auto &[f, v] : {std::pair{"Ziv_TotalImpostoSaid", 20900}, std::pair{"Ziv_S_ValorContabil", 199000},
                                   std::pair{"Ziv_S_BaseCalculo", 160000}, std::pair{"Ziv_S_ValorImposto", 24900}})
            noHomeSale.insert(QLatin1String(f), qint64(v));
        QTest::newRow("without the home sale") << Kind::Exit << 5102 << noHomeSale
                                               << fields({{"SaidPrestDebImposto", 20900}, {"TotalDeb", 20900},
                                                          {"EntrAquisCredImposto", 31500}, {"TotalCred", 31500},
                                                          {"SaldoDevedor", 0}, {"SaldoCredor", 10600},
                                                          {"ImpostoRecolher", 0}, {"SaldoCredorTransportar", 10600},
                                                          {"SaldoCredorTransferir", 0}});
        // Deleting 1410 removes 10000 accounting and base, 1700 tax, 10000 ST base and 1000 ST
        // tax. The entry tax total falls to 29800 and the debit balance rises to 54900 − 29800 =
        // 25100.
        QVariantMap noReturn = all;
        for (const auto &[f, v] : {std::pair{"Ziv_TotalImpostoEntr", 29800}, std::pair{"Ziv_TotalDevolucaoST", 0},
                                   std::pair{"Ziv_E_ValorContabil", 233000}, std::pair{"Ziv_E_BaseCalculo", 210000},
                                   std::pair{"Ziv_E_ValorImposto", 41200}, std::pair{"Ziv_E_BaseCalculoST", 20000},
                                   std::pair{"Ziv_E_ImpostST", 2000}})
            noReturn.insert(QLatin1String(f), qint64(v));
        QTest::newRow("without the substitution return") << Kind::Entry << 1410 << noReturn
                                                         << fields({{"SaidPrestDebImposto", 54900}, {"TotalDeb", 54900},
                                                                    {"EntrAquisCredImposto", 29800}, {"TotalCred", 29800},
                                                                    {"SaldoDevedor", 25100}, {"ImpostoRecolher", 25100},
                                                                    {"SaldoCredorTransportar", 0}});
    }
    void declarationTotals()
    {
        QFETCH(Kind, deletedKind);
        QFETCH(int, deletedCode);
        QFETCH(QVariantMap, header);
        QFETCH(QVariantMap, apuracao);
        // A validated and generated declaration goes back to pending with its first change.
        QSqlQuery q(w->db());
        // Marks the header as generated, so the checks after the posts can show that the first
        // change set Ziv_Gerada back to '?' and cleared the generation columns.
        QVERIFY(q.exec(QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'G', Ziv_DataGeracao = '2024-05-01T10:00:00', "
                                      "Ziv_VersaoGeracao = '2.1'")));
        // The credit transfer lines have a tax with no base, which asks a question. Yes lets them
        // be stored.
        w->dialogs.setDefaultAnswer(Dialogs::mrYes); // the credit transfers ask about their tax
        const QList<std::pair<Kind, Row>> lines = {
            // Carried to the assessment.
            {Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 110000, 100000, 17000, 10000)},
            {Kind::Entry, cfopLine(2102, QStringLiteral("SP"), 1200, 55000, 50000, 6000, 0, 5000)},
            {Kind::Entry, cfopLine(3102, QStringLiteral("EX"), 1700, 40000, 40000, 6800)},
            // Not carried, with substitution.
            {Kind::Entry, cfopLine(1403, QStringLiteral("QV"), 1700, 20000, 20000, 3400, 0, 0, 20000, 2000)},
            // Credit transfer, carried apart.
            {Kind::Entry, cfopLine(1604, QStringLiteral("QV"), 0, 5000, 0, 5000)},
            // Substitution return.
            {Kind::Entry, cfopLine(1410, QStringLiteral("QV"), 1700, 10000, 10000, 1700, 0, 0, 10000, 1000)},
            // Credit transfer not carried.
            {Kind::Entry, cfopLine(1602, QStringLiteral("QV"), 0, 3000, 0, 3000)},
            {Kind::Exit, cfopLine(5102, QStringLiteral("QV"), 1700, 200000, 200000, 34000)},
            {Kind::Exit, cfopLine(6102, QStringLiteral("MG"), 1200, 105000, 100000, 12000, 0, 5000)},
            // Internal substitution exit.
            {Kind::Exit, cfopLine(5403, QStringLiteral("QV"), 1700, 50000, 50000, 8500, 0, 0, 60000, 1700)},
            // Credit transfer.
            {Kind::Exit, cfopLine(5605, QStringLiteral("QV"), 0, 4000, 0, 4000)},
            {Kind::Exit, cfopLine(7102, QStringLiteral("EX"), 0, 30000, 0, 0, 30000)},
            // A rate only the code admits.
            {Kind::Exit, cfopLine(6102, QStringLiteral("MG"), 400, 10000, 10000, 400)},
        };
        // Checked only after the first accepted line, which must already have created the single
        // assessment row.
        bool first = true;
        for (const auto &[kind, line] : lines) {
            const RuleResult r = post(kind, line);
            // On failure the message names the code and the message number that refused it.
            QVERIFY2(!r, r ? qPrintable(QStringLiteral("%1: %2").arg(line.value(QStringLiteral("Cfop_Codigo")).toInt()).arg(r->message)) : "");
            if (first) {
                // The first line creates the assessment row.
                QCOMPARE(w->all(QStringLiteral("Ziv_ApuraICMS")).size(), 1);
                first = false;
            }
        }
        // The rows delete 5102 or 1410, codes held by only one line each, so finding by code picks
        // a single line.
        if (deletedCode) {
            CfopEditor editor(w->context(), key, deletedKind);
            const QList<Row> stored = editor.lines();
            auto it = std::find_if(stored.begin(), stored.end(), [&](const Row &r) {
                return r.value(QStringLiteral("Cfop_Codigo")).toInt() == deletedCode;
            });
            QVERIFY(it != stored.end());
            // The delete asks for confirmation, and this single Yes answers it.
            w->dialogs.script({Dialogs::mrYes});
            QVERIFY(!editor.remove(*it));
        }
        const Row h = *w->header(key);
        // Values are compared as integers, so whole-number cent amounts given in the data match
        // the stored ones whatever their integer type. Only the listed fields are checked.
        for (auto it = header.begin(); it != header.end(); ++it)
            QVERIFY2(h.value(it.key()).toLongLong() == it.value().toLongLong(),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(it.key()).arg(h.value(it.key()).toLongLong()).arg(it.value().toLongLong())));
        // Any stored change sends the declaration back to pending: the status becomes '?' and both
        // generation columns become null.
        QCOMPARE(h.value(QStringLiteral("Ziv_Gerada")).toString(), QStringLiteral("?"));
        QVERIFY(h.value(QStringLiteral("Ziv_DataGeracao")).isNull());
        QVERIFY(h.value(QStringLiteral("Ziv_VersaoGeracao")).isNull());
        const QList<Row> ap = w->all(QStringLiteral("Ziv_ApuraICMS"));
        QCOMPARE(ap.size(), 1);
        // Only the fields listed in the row are checked. The third row leaves out SaldoCredor and
        // SaldoCredorTransferir.
        for (auto it = apuracao.begin(); it != apuracao.end(); ++it)
            QVERIFY2(ap.first().value(it.key()).toLongLong() == it.value().toLongLong(),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(it.key()).arg(ap.first().value(it.key()).toLongLong()).arg(it.value().toLongLong())));
    }

    void deleteNeedsLinesOfItsOwnKind()
    {
        // A catalogue holding only message 533, so the shown dialog text can be checked as number,
        // " - " and text.
        const MessageCatalogue catalogue(QHash<int, QString>{{533, QStringLiteral("Não existem registros para excluir.")}});
        w->dialogs.setCatalogue(&catalogue);
        QVERIFY(!post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000)));
        const Row entryLine = w->all(QStringLiteral("Ziv_CFOP")).first();
        w->dialogs.clear();
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
        // The exit grid has no lines: the entry line does not count for it.
        CfopEditor exits(w->context(), key, Kind::Exit);
        // The exit editor has no lines of its own, so it refuses with 533 and shows one dialog. It
        // does not ask for confirmation, even though the default answer is Yes.
        RuleResult r = exits.remove(entryLine);
        QVERIFY(r);
        QCOMPARE(r->message, 533);
        QCOMPARE(w->dialogs.shown().size(), 1);
        QCOMPARE(w->dialogs.shown().first().text, QStringLiteral("533 - Não existem registros para excluir."));
        QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).size(), 1);
        // The entry grid asks 751; No keeps the line.
        w->dialogs.clear();
        // A single scripted No answers the 751 confirmation, so the line stays.
        w->dialogs.script({Dialogs::mrNo});
        CfopEditor entries(w->context(), key, Kind::Entry);
        r = entries.remove(entryLine);
        QVERIFY(r);
        QCOMPARE(r->message, 751);
        QCOMPARE(w->all(QStringLiteral("Ziv_CFOP")).size(), 1);
        w->dialogs.script({Dialogs::mrYes});
        // With Yes the line is deleted and the header's entry tax total drops back to 0.
        QVERIFY(!entries.remove(entryLine));
        QVERIFY(w->all(QStringLiteral("Ziv_CFOP")).isEmpty());
        QCOMPARE(w->header(key)->value(QStringLiteral("Ziv_TotalImpostoEntr")).toLongLong(), 0);
        // The catalogue is a local object, so the dialogs' pointer to it is cleared before the
        // function returns.
        w->dialogs.setCatalogue(nullptr);
    }

    // A recomputation that fails half-way leaves the stored line, the header and the assessment
    // exactly as they were, whether the line is new, changed or deleted.
    void failedRecomputation_data()
    {
        // The same failure is forced for each of the three ways a line can change.
        QTest::addColumn<QString>("operation");
        QTest::newRow("insert") << QStringLiteral("insert");
        QTest::newRow("change") << QStringLiteral("change");
        QTest::newRow("delete") << QStringLiteral("delete");
    }
    void failedRecomputation()
    {
        QFETCH(QString, operation);
        // One entry and one exit line are stored first, so the snapshot holds a filled header and
        // assessment that a failed step must not touch.
        QVERIFY(!post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000)));
        QVERIFY(!post(Kind::Exit, cfopLine(5102, QStringLiteral("QV"), 1700, 300000, 300000, 51000)));
        const auto before = snapshot();
        QSqlQuery q(w->db());
        // An SQLite trigger makes every UPDATE of the header abort with its own text. Any save
        // that reaches the header recomputation fails there.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER header_locked BEFORE UPDATE ON Ziv "
                                      "BEGIN SELECT RAISE(ABORT, 'header locked'); END")));
        const Row stored = w->all(QStringLiteral("Ziv_CFOP")).first();
        CfopEditor editor(w->context(), key, Kind::Entry);
        RuleResult r;
        Row typed;
        if (operation == QLatin1String("insert")) {
            // A new entry line that would otherwise be accepted.
            typed = cfopLine(2102, QStringLiteral("SP"), 1200, 50000, 50000, 6000);
            Row line = typed;
            r = editor.post(line, std::nullopt);
            // The caller's row keeps the typed values after the failed save.
            QCOMPARE(line, typed);
        } else if (operation == QLatin1String("change")) {
            typed = stored;
            typed.insert(QStringLiteral("ValorContabil"), qint64(120000));
            Row line = typed;
            r = editor.post(line, stored);
            QCOMPARE(line, typed);
        } else {
            // Yes answers the delete confirmation, so the delete gets as far as the recomputation.
            w->dialogs.script({Dialogs::mrYes});
            r = editor.remove(stored);
        }
        QVERIFY(r);
        // The failure comes back as message 33. Its detail carries the database error text, here
        // the trigger's message.
        QCOMPARE(r->message, 33);
        QVERIFY(r->detail.contains(QStringLiteral("header locked")));
        // The line write is undone together with the failed header update, so all three tables
        // match the snapshot.
        QCOMPARE(snapshot(), before);
    }

    void vanishedCatalogueCode()
    {
        QVERIFY(!post(Kind::Entry, cfopLine(1102, QStringLiteral("QV"), 1700, 100000, 100000, 17000)));
        const auto before = snapshot();
        QSqlQuery q(w->db());
        // Removes the stored line's code from the catalogue after the line was saved.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM CFOP WHERE Cfop_Codigo = 1102")));
        // Saving another entry line fails with 1263, whose argument names the stored line's
        // missing code. Nothing in the three tables changes.
        const RuleResult r = post(Kind::Entry, cfopLine(2102, QStringLiteral("SP"), 1200, 50000, 50000, 6000));
        QVERIFY(r);
        QCOMPARE(r->message, 1263);
        QCOMPARE(r->args, QVariantList{1102});
        QCOMPARE(snapshot(), before);
        // Exit lines are recomputed on their own side and are not held up by it.
        QVERIFY(!post(Kind::Exit, cfopLine(5102, QStringLiteral("QV"), 1700, 100000, 100000, 17000)));
    }
};

// Runs the tests under a QCoreApplication without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCfopRules)
#include "tst_cfoprules.moc"
