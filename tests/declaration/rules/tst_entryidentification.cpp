// The identification tab's rules: the registration typed for a declaration, the month fields by
// periodicity, the type-and-period panel as its fields are left, and the hints, which are
// composed whatever arguments the catalogue's text asks for.

#include "declaration/rules/entryhints.h"
#include "declaration/rules/entryidentification.h"
#include "declaration/store/declarationkey.h"
#include "runtime/mensagem.h"

#include <QtTest>

using namespace zul;

// Checks the identification tab's rules as plain functions, with no store behind them. Each
// data-driven test feeds tuples into one rule and compares the whole result: the registration
// check, the month fields, the three steps run as the type, last month or justification is left,
// the panel rebuilt for a stored declaration, and hint composition. The metatype declarations let
// PeriodValues, PeriodPanel and the focus enum travel through QTest columns. A step's result
// carries the panel after the field is left, the focus, the hint and the substitute type together,
// so one comparison covers the whole reaction.
Q_DECLARE_METATYPE(zul::PeriodValues)
Q_DECLARE_METATYPE(zul::PeriodPanel)
Q_DECLARE_METATYPE(zul::PeriodStep::Focus)

namespace {

// Builds PeriodValues positionally: type, periodicity, first month, last month, justification
// code. The code defaults to 0, which the rows use for a blank justification.
PeriodValues values(int tipo, int forma, const char *mesI, const char *mesF, int justif = 0)
{
    return {tipo, forma, QString::fromLatin1(mesI), QString::fromLatin1(mesF), justif};
}

// Builds PeriodPanel positionally: DAEQV shown, retifying question shown, justification shown,
// change panel shown. For example, panel(true, true, false, false) is the panel the rows expect
// for a retifying declaration.
PeriodPanel panel(bool daeqv, bool retificadora, bool justificativa, bool mudanca)
{
    return {daeqv, retificadora, justificativa, mudanca};
}

using Focus = PeriodStep::Focus;

} // namespace

class TestEntryIdentification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registration_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("message"); // 0: accepted
        QTest::newRow("valid") << "283456787" << 0;
        QTest::newRow("valid, masked") << "28.345.678-7" << 0;
        QTest::newRow("valid, blanks around") << "  283456787 " << 0;
        // Blanks alone are accepted rather than refused, which leaves the screen free to open the
        // picker.
        QTest::newRow("blank: the picker opens") << "   " << 0;
        QTest::newRow("another state's prefix") << "293456787" << 53;
        // The prefix is checked before the check digit: with both wrong, the refusal is still 53.
        QTest::newRow("another state's prefix, wrong digit too") << "293456780" << 53;
        QTest::newRow("check digit") << "283456788" << 54;
        QTest::newRow("eight characters") << "28345678" << 54;
        QTest::newRow("ten characters") << "2834567870" << 54;
        // Length comes before the prefix: seven characters with another state's prefix give 54,
        // not 53.
        QTest::newRow("short with another prefix: length first") << "2934567" << 54;
        QTest::newRow("a letter among the digits") << "2834567a7" << 54;
    }
    void registration()
    {
        QFETCH(QString, typed);
        QFETCH(int, message);
        const RuleResult r = checkDeclarationRegistration(typed);
        QCOMPARE(r ? r->message : 0, message);
        // Every refusal names the registration field, so the screen can put the cursor back on it.
        if (r)
            QCOMPARE(r->field, QStringLiteral("Contrib_InscEstad"));
    }

    void months_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<bool>("firstShown");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        // Monthly hides the first month and gives it no label, expected as a null QString. The
        // last month is relabelled as the reference month.
        QTest::newRow("monthly") << 1 << false << QString() << "Mês de Referência";
        QTest::newRow("yearly") << 2 << true << "Mês Inicial" << "Mês Final";
        // A periodicity not yet chosen (0) gets the yearly layout.
        QTest::newRow("not chosen yet") << 0 << true << "Mês Inicial" << "Mês Final";
    }
    void months()
    {
        QFETCH(int, forma);
        const MonthFields m = monthFieldsFor(forma);
        QTEST(m.firstShown, "firstShown");
        QTEST(m.firstLabel, "firstLabel");
        QTEST(m.lastLabel, "lastLabel");
    }

    void leavingType_data()
    {
        QTest::addColumn<PeriodPanel>("before");
        QTest::addColumn<PeriodValues>("v");
        QTest::addColumn<PeriodPanel>("after");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<int>("substituta"); // 0: left alone

        const PeriodPanel none = panel(false, false, false, false);
        // A retifying declaration (type 3) shows the question and DAEQV and proposes 1, a normal
        // declaration, as the type it stands for.
        QTest::newRow("retifying: question and DAEQV, stands for a normal one")
            << none << values(3, 1, "00", "05") << panel(true, true, false, false) << Focus::Stay << 1;
        QTest::newRow("retifying keeps a shown justification")
            << panel(false, false, true, true) << values(3, 2, "01", "06", 3) << panel(true, true, true, true) << Focus::Stay << 1;
        QTest::newRow("normal after retifying: question and DAEQV hide, year focused")
            << panel(true, true, false, false) << values(1, 1, "00", "05") << none << Focus::Ano << 0;
        // Months 01 to 06 are a partial year, so the justification is shown and takes the focus.
        // Rows 102 and 104 show that a whole year only shows it, and a closing hides it together
        // with the change panel.
        QTest::newRow("yearly, partial year: justification shown and focused")
            << none << values(1, 2, "01", "06") << panel(false, false, true, false) << Focus::Justificativa << 0;
        QTest::newRow("yearly, whole year: justification shown, focus stays")
            << none << values(4, 2, "01", "12") << panel(false, false, true, false) << Focus::Stay << 0;
        QTest::newRow("yearly closing: justification and change hidden, year focused")
            << panel(false, false, true, true) << values(2, 2, "01", "06", 3) << none << Focus::Ano << 0;
        QTest::newRow("monthly: justification hidden")
            << panel(false, false, true, false) << values(1, 1, "00", "05") << none << Focus::Ano << 0;
    }
    void leavingType()
    {
        QFETCH(PeriodPanel, before);
        QFETCH(PeriodValues, v);
        QFETCH(PeriodPanel, after);
        QFETCH(Focus, focus);
        QFETCH(int, substituta);
        const PeriodStep s = leavingTipo(before, v);
        QCOMPARE(s.panel, after);
        QCOMPARE(s.focus, focus);
        // Leaving the type always carries hint 545, whatever the case.
        QCOMPARE(s.hint, 545);
        // value_or(0) turns "no proposal" into the 0 the rows use.
        QCOMPARE(s.tipoZivSubstituta.value_or(0), substituta);
    }

    void leavingLastMonth_data()
    {
        QTest::addColumn<PeriodPanel>("before");
        QTest::addColumn<PeriodValues>("v");
        QTest::addColumn<PeriodPanel>("after");
        QTest::addColumn<int>("substituta");
        const PeriodPanel none = panel(false, false, false, false);
        QTest::newRow("retifying: stands for a normal one, nothing else")
            << panel(true, true, false, false) << values(3, 2, "01", "06") << panel(true, true, false, false) << 1;
        QTest::newRow("yearly partial: justification shows")
            << none << values(1, 2, "01", "06") << panel(false, false, true, false) << 0;
        // On leaving the last month, a whole year leaves the justification as it was: hidden stays
        // hidden (here) and shown stays shown (row 136).
        QTest::newRow("yearly whole year, justification hidden: stays hidden")
            << none << values(1, 2, "01", "12") << none << 0;
        QTest::newRow("yearly whole year, justification shown: stays shown")
            << panel(false, false, true, true) << values(1, 2, "01", "12", 3) << panel(false, false, true, true) << 0;
        QTest::newRow("yearly closing: hidden with its change panel")
            << panel(false, false, true, true) << values(2, 2, "01", "06", 3) << none << 0;
        // A monthly declaration hides the retifying question as well, even though the panel had it
        // shown.
        QTest::newRow("monthly: hidden, question hidden")
            << panel(false, true, true, false) << values(1, 1, "00", "06") << none << 0;
    }
    void leavingLastMonth()
    {
        QFETCH(PeriodPanel, before);
        QFETCH(PeriodValues, v);
        QFETCH(PeriodPanel, after);
        QFETCH(int, substituta);
        const PeriodStep s = leavingMesF(before, v);
        QCOMPARE(s.panel, after);
        // Unlike leaving the type, leaving the last month never moves the focus.
        QCOMPARE(s.focus, Focus::Stay);
        QCOMPARE(s.tipoZivSubstituta.value_or(0), substituta);
    }

    void leavingJustification_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("mudanca");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("cleared");
        // Code 3 opens the change panel and sends the focus to the change year. Any other code,
        // blank included, hides the panel and asks for its fields to be emptied.
        QTest::newRow("3: change year and month") << 3 << true << Focus::AnoMudanca << false;
        QTest::newRow("another code empties them") << 1 << false << Focus::Stay << true;
        QTest::newRow("blank empties them") << 0 << false << Focus::Stay << true;
    }
    void leavingJustification()
    {
        QFETCH(int, code);
        // The starting panel has the change panel in the opposite state from the expected one:
        // hidden for code 3, shown otherwise. A step that merely kept the old state would
        // therefore fail.
        const PeriodStep s = leavingJustificativa(panel(false, false, true, code != 3),
                                                  values(1, 2, "01", "06", code));
        QTEST(s.panel.mudanca, "mudanca");
        QTEST(s.focus, "focus");
        QTEST(s.clearMudanca, "cleared");
        // Leaving the justification never hides the justification itself.
        QVERIFY(s.panel.justificativa);
    }

    // Unlike the steps run on leaving a field, a stored whole year shows the justification only
    // when a code is stored. A monthly declaration ignores a stale code 3 entirely.
    void storedPanel_data()
    {
        QTest::addColumn<PeriodValues>("v");
        QTest::addColumn<PeriodPanel>("p");
        QTest::newRow("retifying") << values(3, 1, "00", "05") << panel(true, true, false, false);
        QTest::newRow("yearly partial with change") << values(1, 2, "03", "12", 3) << panel(false, false, true, true);
        QTest::newRow("yearly whole year without justification") << values(1, 2, "01", "12") << panel(false, false, false, false);
        QTest::newRow("yearly whole year with one") << values(1, 2, "01", "12", 1) << panel(false, false, true, false);
        QTest::newRow("monthly with a stale code") << values(1, 1, "00", "05", 3) << panel(false, false, false, false);
    }
    void storedPanel()
    {
        QFETCH(PeriodValues, v);
        QFETCH(PeriodPanel, p);
        QCOMPARE(panelOfStored(v), p);
    }

    // Hints are composed whatever the text asks for: each placeholder gets the field's label.
    void hints_data()
    {
        // Numbers missing from the catalogue, 0 included, fall back to the label alone.
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("hint");
        QTest::newRow("plain text") << 34 << "34 - Informe a inscrição.";
        QTest::newRow("text argument") << 661 << "661 - Informe o CFOP da linha (Código).";
        // %s, %d, %-8.2f and %n are all replaced by the label, whatever their conversion, while %%
        // becomes a single percent sign.
        QTest::newRow("numeric and money arguments get the label too")
            << 700 << "700 - Código: de Código a Código, 100% em Código.";
        // A percent sign with no conversion after it is kept as typed.
        QTest::newRow("a lone percent sign stays") << 701 << "701 - Alíquota em %.";
        QTest::newRow("unknown message: the label alone") << 9999 << "Código";
        QTest::newRow("no message: the label alone") << 0 << "Código";
    }
    void hints()
    {
        // The catalogue is built from a hash in memory, so the test reads no message file.
        const MessageCatalogue catalogue(QHash<int, QString>{
            {34, QStringLiteral("Informe a inscrição.")},
            {661, QStringLiteral("Informe o CFOP da linha (%s).")},
            {700, QStringLiteral("%s: de %d a %-8.2f, 100%% em %n.")},
            {701, QStringLiteral("Alíquota em %.")},
        });
        QFETCH(int, message);
        QTEST(composeHint(&catalogue, message, QStringLiteral("Código")), "hint");
        // With no catalogue at all, every row yields the bare label.
        QCOMPARE(composeHint(nullptr, message, QStringLiteral("Código")), QStringLiteral("Código"));
    }

    void identificationHints()
    {
        // identificationHint maps a field name to its message number. The 0 for Mun_Propriedade
        // means that field shows literal text instead.
        QCOMPARE(identificationHint(QStringLiteral("Contrib_InscEstad")), 34);
        QCOMPARE(identificationHint(QStringLiteral("Con_DDDFax")), 18);
        QCOMPARE(identificationHint(QStringLiteral("ResEmp_CPF")), 598);
        QCOMPARE(identificationHint(QStringLiteral("Mun_Propriedade")), 0); // a literal text instead
    }
};

QTEST_GUILESS_MAIN(TestEntryIdentification)
#include "tst_entryidentification.moc"
