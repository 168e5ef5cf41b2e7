// The entry screen's frame, driven as a user drives it: the registration typed and refused or
// accepted, question 98, the identification saved with the typed values kept on a refusal, the
// section tabs each declaration shows, the type-and-period panel, and a tab whose row is being
// typed holding the user until it is saved or dropped. The section pages here are small pages
// of the test that only say whether a row is being typed.

#include "common/declfixture.h"
#include "common/rulesfixture.h"
#include "common/testinstall.h"
#include "declaration/rules/entryhints.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "declaration/ui/cad_ziv.h"
#include "declaration/ui/desktopprograms.h"
#include "declaration/ui/sections/sectionpage.h"
#include "runtime/folders.h"
#include "runtime/masks.h"
#include "runtime/scripteddialogs.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/unsavedinputguard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace zul;

Q_DECLARE_METATYPE(QList<zul::ZivSection>)

namespace {

// A section page of the test: a row is "being typed" while `editing` is set; leaving saves it
// when `saves` is set and keeps the user on the page otherwise.
class TestPage : public SectionPage
{
public:
    TestPage(ZivSection s, QWidget *parent)
        : SectionPage(parent)
        , m_section(s)
    {
    }
    ZivSection section() const override { return m_section; }
    bool isEditing() const override { return editing; }
    bool mayLeave() override
    {
        ++asked;
        if (saves)
            editing = false;
        return saves;
    }
    void reload() override { ++reloads; }
    void changeRows() { Q_EMIT rowsChanged(); }
    void hint(const QString &t) { Q_EMIT hintChanged(t); }

    bool editing = false;
    bool saves = false;
    int asked = 0;
    int reloads = 0;

private:
    ZivSection m_section;
};

TCad_Ziv::PageFactory testPages()
{
    return [](ZivSection s, EditVisit &, Dialogs &, const DeclarationKey &key, QWidget *parent) -> SectionPage * {
        if (key.isEmpty())
            return nullptr;
        return new TestPage(s, parent);
    };
}

const QString kIE = QString::fromLatin1(zultest::RulesWorld::kIE);
const QString kOther = QString::fromLatin1(zultest::RulesWorld::kOtherIE);

// A complete taxpayer of this state in the data folder, in a municipality of the seeded tables.
bool storeTaxpayer(const QSqlDatabase &db, const QString &ie, int forma, int regime,
                   const QVariantMap &changes = {})
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Mun_Codigo, Mun_CEPInicial FROM Municipio WHERE Mun_UF = 'QV' "
                               "AND Mun_CEPInicial IS NOT NULL ORDER BY Mun_Codigo LIMIT 1"))
        || !q.next())
        return false;
    Row t = zultest::RulesWorld::validTaxpayer();
    t.insert(QStringLiteral("Con_IECNPJCPF"), ie);
    t.insert(QStringLiteral("Con_Tipo"), QStringLiteral("IE"));
    t.insert(QStringLiteral("Con_FormaEntrega"), forma);
    t.insert(QStringLiteral("Con_RegICMS"), regime);
    t.insert(QStringLiteral("Mun_Propriedade"), q.value(0));
    t.insert(QStringLiteral("Con_CEPEstab"), q.value(1).toString().trimmed());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        t.insert(it.key(), it.value());
    QString error;
    return rows::insert(db, QStringLiteral("Contribuinte"), t, &error);
}

bool storeHeader(const QSqlDatabase &db, const DeclarationKey &key, const QVariant &substituta = QVariant())
{
    Row h = rows::keyRow(key);
    h.insert(QStringLiteral("Ziv_Gerada"), QStringLiteral("?"));
    h.insert(QStringLiteral("Ziv_TipoZivSubstituta"), substituta);
    QString error;
    return rows::insert(db, QStringLiteral("Ziv"), h, &error);
}

void choose(QComboBox *combo, const QVariant &data)
{
    const int i = combo->findData(data);
    QVERIFY2(i >= 0, qPrintable(data.toString()));
    combo->setCurrentIndex(i);
}

// Leaves the focused field with Tab, as the user does.
void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

} // namespace

class TestCadZiv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new declaration typed with the keyboard: a registration of another state (53), an
    // unknown one declined (98 No) and accepted (98 Yes, a taxpayer of kind "IE"), a refusal of
    // the rules that keeps the typed values, and the save that stores both rows and shows the tabs.
    void newDeclarationByKeyboard()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        ScriptedDialogs dialogs;
        const MessageCatalogue catalogue(inst.db());
        dialogs.setCatalogue(&catalogue);
        EditVisit visit;
        QVERIFY2(visit.begin(DirDados, std::nullopt), qPrintable(visit.errorString()));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::New, testPages());
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTRY_COMPARE(QApplication::focusWidget(), s.inscricaoField());
        QVERIFY(!s.retornarButton()->isEnabled());
        QVERIFY(!s.sairButton()->isEnabled());
        QVERIFY(!s.alterarButton()->isEnabled());
        QCOMPARE(s.tabs()->count(), 1);
        QVERIFY(s.statusBar()->currentMessage().startsWith(QStringLiteral("34 - ")));

        // Another state's registration: 53, and the screen stays on the field with the text typed.
        QTest::keyClicks(s.inscricaoField(), QStringLiteral("293456787"));
        tab();
        QCOMPARE(dialogs.numbers(), QList<int>{53});
        QCOMPARE(QApplication::focusWidget(), s.inscricaoField());
        QCOMPARE(s.inscricaoField()->text(), QStringLiteral("29.345.678-7"));

        // A check digit that fails: 54.
        s.inscricaoField()->selectAll();
        QTest::keyClicks(s.inscricaoField(), QStringLiteral("283456788"));
        tab();
        QCOMPARE(dialogs.numbers(), (QList<int>{53, 54}));
        QCOMPARE(QApplication::focusWidget(), s.inscricaoField());

        // A registration nobody has: question 98; No keeps the focus and creates nothing.
        dialogs.clear();
        s.inscricaoField()->selectAll();
        QTest::keyClicks(s.inscricaoField(), kIE);
        dialogs.script({Dialogs::mrNo});
        tab();
        QCOMPARE(dialogs.numbers(), QList<int>{98});
        QCOMPARE(QApplication::focusWidget(), s.inscricaoField());
        QVERIFY(s.nomeField()->isReadOnly());
        // Yes: a taxpayer of kind "IE" with that registration is being typed.
        dialogs.script({Dialogs::mrYes});
        tab();
        QCOMPARE(dialogs.numbers(), (QList<int>{98, 98}));
        QVERIFY(QApplication::focusWidget() != s.inscricaoField());
        QVERIFY(!s.nomeField()->isReadOnly());
        QCOMPARE(s.inscricaoLabel()->text(), QStringLiteral("28.345.678-7"));

        // Saving without a name: the rules refuse with 37, the focus goes to the name and nothing
        // typed is lost or stored.
        dialogs.clear();
        QVERIFY(!s.gravar());
        QCOMPARE(dialogs.numbers(), QList<int>{37});
        QCOMPARE(QApplication::focusWidget(), s.nomeField());
        QCOMPARE(s.inscricaoField()->text(), QStringLiteral("28.345.678-7"));
        QVERIFY(!rows::taxpayer(inst.db(), kIE));

        // The rest of the identification, typed and chosen.
        QTest::keyClicks(s.nomeField(), QStringLiteral("MERCEARIA SOL LTDA"));
        QTest::keyClick(s.nomeField(), Qt::Key_Return);
        QVERIFY(s.isVisible()); // Enter moves on, never closes
        QVERIFY(QApplication::focusWidget() != s.nomeField());
        const Row valid = zultest::RulesWorld::validTaxpayer();
        static_cast<QLineEdit *>(s.fieldOf(QStringLiteral("End_CPF")))->setText(valid.value(QStringLiteral("End_CPF")).toString());
        choose(s.formaEntregaField(), 1);
        Q_EMIT s.formaEntregaField()->activated(s.formaEntregaField()->currentIndex());
        QVERIFY(!s.mesIField()->isVisible());
        QCOMPARE(s.mesFLabel()->text(), QStringLiteral("Mês de Referência"));
        choose(s.regimeField(), 1);
        choose(s.tipoField(), 1);
        s.anoField()->setText(QStringLiteral("2004"));
        choose(s.mesFField(), QStringLiteral("05"));
        s.escritaGroup()->button(0)->click();
        s.outraEmpresaGroup()->button(1)->click();
        for (const char *f : {"Con_DDDFone", "Con_Fone", "Con_LogradouroEstab", "Con_NumeroEstab", "Con_BairroEstab"})
            static_cast<QLineEdit *>(s.fieldOf(QLatin1String(f)))->setText(valid.value(QLatin1String(f)).toString());
        choose(static_cast<QComboBox *>(s.fieldOf(QStringLiteral("TipLog_CodigoEstab"))), QStringLiteral("AV"));
        choose(s.tipoBairroField(), QStringLiteral("BR"));
        Q_EMIT s.tipoBairroField()->activated(s.tipoBairroField()->currentIndex());
        QCOMPARE(QApplication::focusWidget(), s.bairroField()); // a district to type
        s.municipioField()->setCurrentIndex(1);
        Q_EMIT s.municipioField()->activated(1);
        QCOMPARE(s.ufField()->text(), QStringLiteral("QV"));
        if (s.cepField()->text().isEmpty()) {
            // A municipality with a range of postal codes: its first one is typed.
            QVERIFY(s.cepField()->isEnabled());
            QSqlQuery q(inst.db());
            q.prepare(QStringLiteral("SELECT Mun_CEPInicial FROM Municipio WHERE Mun_Codigo = ?"));
            q.addBindValue(s.municipioField()->currentData());
            QVERIFY(q.exec() && q.next());
            s.cepField()->setText(q.value(0).toString().trimmed());
        } else {
            QVERIFY(!s.cepField()->isEnabled());
        }
        dialogs.clear();
        // The accountant is required: 634 takes the user to the establishment page.
        QVERIFY(!s.gravar());
        QCOMPARE(dialogs.numbers(), QList<int>{634});
        QCOMPARE(s.contribuintePages()->currentWidget(), s.estabelecimentoPage());
        QCOMPARE(QApplication::focusWidget(), s.contabilistaField());
        s.contabilistaField()->addItem(QStringLiteral("Contador"), valid.value(QStringLiteral("Resp_CPF")));
        s.contabilistaField()->setCurrentIndex(s.contabilistaField()->count() - 1);

        dialogs.clear();
        QVERIFY(s.gravar());
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().value(0).text));
        const std::optional<Row> taxpayer = rows::taxpayer(inst.db(), kIE);
        QVERIFY(taxpayer);
        QCOMPARE(taxpayer->value(QStringLiteral("Con_Tipo")).toString(), QStringLiteral("IE"));
        QCOMPARE(taxpayer->value(QStringLiteral("Con_Nome")).toString(), QStringLiteral("MERCEARIA SOL LTDA"));
        const DeclarationKey may{kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("05"), ZivNormal};
        QCOMPARE(s.key(), may);
        QVERIFY(rows::header(visit.db(), may));
        // The header stays in the visit until the list screen keeps it.
        QVERIFY(!ZivStore(inst.db()).exists(may));
        // Saved: the identification locks, the tabs of a monthly May declaration appear.
        QVERIFY(!s.inscricaoField()->isEnabled());
        QVERIFY(!s.anoField()->isEnabled());
        QVERIFY(s.alterarButton()->isEnabled());
        QVERIFY(s.retornarButton()->isEnabled());
        QCOMPARE(s.sectionTabs(),
                 (QList<ZivSection>{ZivSection::EntradaCfop, ZivSection::SaidaCfop, ZivSection::ApuraIcms,
                                    ZivSection::ApuraSubsTrib, ZivSection::DiferAliquota, ZivSection::GeraEmprego,
                                    ZivSection::IcmsSubst}));
        QCOMPARE(s.tabs()->tabText(1), QStringLiteral("Operações de Entrada"));

        // "&Alterar" hides the section tabs until the identification is saved or cancelled.
        s.alterar();
        QVERIFY(!s.tabs()->isTabVisible(1));
        s.cancelar();
        QCOMPARE(s.tabs()->count(), 8);
        QVERIFY(s.tabs()->isTabVisible(1));
        QCOMPARE(mnemonicConflicts(&s), QStringList());
    }

    // A blank registration opens the taxpayer picker over every taxpayer of kind "IE", those
    // without a regime too; closing it without a choice empties the field and stays there.
    void blankRegistrationOpensThePicker()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertRow(inst.db(), QStringLiteral("Contribuinte"),
                                   {{QStringLiteral("Con_IECNPJCPF"), kIE},
                                    {QStringLiteral("Con_Nome"), QStringLiteral("SEM REGIME")},
                                    {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
                                    {QStringLiteral("Con_FormaEntrega"), 2}}));
        ScriptedDialogs dialogs;
        EditVisit visit;
        QVERIFY(visit.begin(DirDados, std::nullopt));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::New, testPages());
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTRY_COMPARE(QApplication::focusWidget(), s.inscricaoField());

        int listed = -1;
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            listed = picker->findChild<QTableView *>() ? picker->findChild<QTableView *>()->model()->rowCount() : -1;
            picker->reject();
        });
        tab();
        QCOMPARE(listed, 1);
        s.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), s.inscricaoField());
        QVERIFY(InscricaoDigitada(s.inscricaoField()->text()).isEmpty());

        // Chosen with a key in the grid: the registration and the taxpayer come from the row, and
        // the yearly periodicity sets the months "01" to "12".
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            QTest::keyClick(picker->findChild<QTableView *>(), Qt::Key_Return);
        });
        tab();
        s.activateWindow();
        QCOMPARE(s.inscricaoField()->text(), QStringLiteral("28.345.678-7"));
        QCOMPARE(s.nomeField()->text(), QStringLiteral("SEM REGIME"));
        QTRY_COMPARE(QApplication::focusWidget(), s.nomeField());
        QCOMPARE(s.mesIField()->currentData().toString(), QStringLiteral("01"));
        QCOMPARE(s.mesFField()->currentData().toString(), QStringLiteral("12"));
        QVERIFY(s.mesIField()->isVisible());
        QCOMPARE(s.mesFLabel()->text(), QStringLiteral("Mês Final"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void tabSets_data()
    {
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariantMap>("taxpayer");
        QTest::addColumn<QList<ZivSection>>("tabs");
        using S = ZivSection;
        const QList<ZivSection> seven = {S::EntradaCfop,   S::SaidaCfop,   S::ApuraIcms, S::ApuraSubsTrib,
                                         S::DiferAliquota, S::GeraEmprego, S::IcmsSubst};
        QTest::newRow("regime 3") << 3 << 1 << "06" << 1 << QVariantMap{} << QList<ZivSection>{S::NotaEntrada, S::NotaSaida};
        QTest::newRow("monthly May") << 1 << 1 << "05" << 1 << QVariantMap{} << seven;
        QTest::newRow("monthly June")
            << 1 << 1 << "06" << 1 << QVariantMap{}
            << QList<ZivSection>{S::EntradaCfop, S::SaidaCfop, S::ApuraIcms,  S::ApuraSubsTrib, S::DiferAliquota, S::Estoque,
                                 S::GeraEmprego, S::BpAtivo,   S::BpPassivo, S::ResultExercicio, S::IcmsSubst};
        QTest::newRow("closing May")
            << 1 << 1 << "05" << 2 << QVariantMap{}
            << QList<ZivSection>{S::EntradaCfop, S::SaidaCfop, S::ApuraIcms,  S::ApuraSubsTrib, S::DiferAliquota, S::Estoque,
                                 S::GeraEmprego, S::BpAtivo,   S::BpPassivo, S::ResultExercicio, S::IcmsSubst};
        QTest::newRow("June, books at another head office")
            << 1 << 1 << "06" << 1
            << QVariantMap{{QStringLiteral("Con_EscritaFiscal"), QStringLiteral("D")}, {QStringLiteral("Con_IEMatriz"), kOther}}
            << QList<ZivSection>{S::EntradaCfop, S::SaidaCfop, S::ApuraIcms, S::ApuraSubsTrib, S::DiferAliquota,
                                 S::Estoque,     S::GeraEmprego, S::MovFinanceira, S::IcmsSubst};
    }
    // A declaration opened from the list shows its tabs at once, in the screen's order.
    void tabSets()
    {
        QFETCH(int, regime);
        QFETCH(int, forma);
        QFETCH(QString, mesF);
        QFETCH(int, tipo);
        QFETCH(QVariantMap, taxpayer);
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(storeTaxpayer(inst.db(), kIE, forma, regime, taxpayer));
        const DeclarationKey key{kIE, QStringLiteral("2004"), QStringLiteral("00"), mesF, tipo};
        QVERIFY(storeHeader(inst.db(), key));
        ScriptedDialogs dialogs;
        EditVisit visit;
        QVERIFY(visit.begin(DirDados, key));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::Edit, testPages());
        QTEST(s.sectionTabs(), "tabs");
        QCOMPARE(s.tabs()->count(), s.sectionTabs().size() + 1);
        for (int i = 1; i < s.tabs()->count(); ++i)
            QCOMPARE(s.tabs()->tabText(i), zivSectionCaption(s.sectionTabs().at(i - 1)));
        QVERIFY(!s.inscricaoField()->isEnabled());
        QVERIFY(!s.tipoField()->isEnabled());
        QVERIFY(s.alterarButton()->isEnabled());
        QVERIFY(!s.gravarButton()->isEnabled());
    }

    // A taxpayer whose books are kept at a head office it does not name: 1105, and the screen
    // opens all the same. Read-only: nothing can be typed or saved, the tabs are disabled.
    void openingChecksAndReadOnly()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(storeTaxpayer(inst.db(), kIE, 1, 1, {{QStringLiteral("Con_EscritaFiscal"), QStringLiteral("D")}}));
        const DeclarationKey key{kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("06"), ZivRetificadora};
        QVERIFY(storeHeader(inst.db(), key, 1));
        ScriptedDialogs dialogs;
        {
            EditVisit visit;
            QVERIFY(visit.begin(DirDados, key));
            TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::Edit, testPages());
            s.show();
            QTRY_COMPARE(dialogs.numbers(), QList<int>{1105});
            QVERIFY(s.isVisible());
            // A retifying declaration shows its kind and its DAEQV, read-only until "&Alterar".
            QVERIFY(s.retificadoraGroup()->isVisible());
            QVERIFY(s.daeqvGroup()->isVisible());
            QVERIFY(s.daeqvField()->isReadOnly());
            s.alterar();
            QVERIFY(!s.daeqvField()->isReadOnly());
            s.daeqvField()->setFocus();
            QTest::keyClicks(s.daeqvField(), QStringLiteral("12a3-4"));
            QCOMPARE(s.daeqvField()->text(), QStringLiteral("1234"));
            QUrl opened;
            s.setUrlOpener([&](const QUrl &u) {
                opened = u;
                return true;
            });
            s.emitirDaeqvButton()->click();
            QCOMPARE(opened, daeqvAddress());
            QVERIFY(opened.scheme() == QLatin1String("https"));
            s.setUrlOpener([](const QUrl &) { return false; });
            dialogs.clear();
            s.emitirDaeqvButton()->click();
            QCOMPARE(dialogs.shown().size(), 1);
            QVERIFY(dialogs.shown().first().text.contains(daeqvAddress().toString()));
            s.cancelar();
        }
        {
            dialogs.clear();
            EditVisit visit;
            QVERIFY(visit.begin(DirDados, key));
            TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::ReadOnly, testPages());
            s.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            QVERIFY(!s.gravarButton()->isEnabled());
            QVERIFY(!s.alterarButton()->isEnabled());
            QVERIFY(!s.verErrosButton()->isEnabled());
            QVERIFY(s.nomeField()->isReadOnly());
            QVERIFY(!s.page(ZivSection::EntradaCfop)->isEnabled());
            s.alterar();
            QVERIFY(s.nomeField()->isReadOnly());
            QVERIFY(!s.gravar());
            QVERIFY(!dialogs.numbers().contains(1105)); // only a declaration open for editing is told
        }
    }

    // A yearly taxpayer's partial year: the justification shows; justification 3 shows the
    // change year and month, and another one empties and hides them.
    void justificationAndChangePanel()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(storeTaxpayer(inst.db(), kIE, 2, 1));
        ScriptedDialogs dialogs;
        const MessageCatalogue catalogue(inst.db());
        dialogs.setCatalogue(&catalogue);
        EditVisit visit;
        QVERIFY(visit.begin(DirDados, std::nullopt));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::New, testPages());
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTRY_COMPARE(QApplication::focusWidget(), s.inscricaoField());
        QTest::keyClicks(s.inscricaoField(), kIE);
        tab();
        QVERIFY(dialogs.shown().isEmpty()); // a known taxpayer: no question
        QCOMPARE(s.mesIField()->currentData().toString(), QStringLiteral("01"));
        QCOMPARE(s.mesFField()->currentData().toString(), QStringLiteral("12"));
        QVERIFY(!s.justificativaField()->isVisible());

        // Leaving the type of a whole year: the justification shows, the focus is not taken.
        s.tipoField()->setFocus();
        choose(s.tipoField(), 1);
        tab();
        QVERIFY(s.justificativaField()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s.anoField());
        QVERIFY(s.statusBar()->currentMessage().startsWith(QStringLiteral("545 - ")));
        QTest::keyClicks(s.anoField(), QStringLiteral("2004"));
        tab();
        QVERIFY(s.statusBar()->currentMessage().startsWith(QStringLiteral("537 - ")));

        // A partial year, then justification 3: the change year and month.
        s.mesFField()->setFocus();
        choose(s.mesFField(), QStringLiteral("06"));
        tab();
        QVERIFY(s.justificativaField()->isVisible());
        s.justificativaField()->setFocus();
        choose(s.justificativaField(), 3);
        tab();
        QVERIFY(s.mudancaPanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s.anoMudancaField());
        QTest::keyClicks(s.anoMudancaField(), QStringLiteral("2003"));
        choose(s.mesMudancaField(), QStringLiteral("07"));

        // Another justification empties and hides them.
        s.justificativaField()->setFocus();
        choose(s.justificativaField(), 1);
        tab();
        QVERIFY(!s.mudancaPanel()->isVisible());
        QCOMPARE(s.anoMudancaField()->text(), QString());
        QCOMPARE(s.mesMudancaField()->currentData(), QVariant());

        // A retifying type shows its question (standing for a normal declaration) and the DAEQV.
        s.tipoField()->setFocus();
        choose(s.tipoField(), 3);
        tab();
        QVERIFY(s.retificadoraGroup()->isVisible());
        QVERIFY(s.daeqvGroup()->isVisible());
        QCOMPARE(s.retificadoraGroup()->findChildren<QAbstractButton *>().first()->isChecked(), true);
        s.tipoField()->setFocus();
        choose(s.tipoField(), 2);
        tab();
        QVERIFY(!s.retificadoraGroup()->isVisible());
        QVERIFY(!s.daeqvGroup()->isVisible());
        QVERIFY(!s.justificativaField()->isVisible()); // a closing declaration needs none
        QCOMPARE(QApplication::focusWidget(), s.anoField());
    }

    // A tab whose row is being typed keeps the user until the page saves or drops the row, on
    // switching tabs and on closing; a save on one tab makes the others read their rows again.
    void editingPageHoldsTheUser()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(storeTaxpayer(inst.db(), kIE, 1, 1));
        const DeclarationKey key{kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("05"), ZivNormal};
        QVERIFY(storeHeader(inst.db(), key));
        ScriptedDialogs dialogs;
        EditVisit visit;
        QVERIFY(visit.begin(DirDados, key));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::Edit, testPages());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        auto *entries = static_cast<TestPage *>(s.page(ZivSection::EntradaCfop));
        auto *exits = static_cast<TestPage *>(s.page(ZivSection::SaidaCfop));
        s.tabs()->setCurrentWidget(entries);
        entries->hint(QStringLiteral("661 - Informe o CFOP."));
        QCOMPARE(s.statusBar()->currentMessage(), QStringLiteral("661 - Informe o CFOP."));

        entries->editing = true;
        s.tabs()->setCurrentWidget(exits);
        QCOMPARE(entries->asked, 1);
        QCOMPARE(s.tabs()->currentWidget(), entries);
        s.retornarButton()->click();
        QCOMPARE(entries->asked, 2);
        QVERIFY(s.isVisible());
        s.close();
        QVERIFY(s.isVisible());
        QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY(s.isVisible());

        entries->saves = true;
        s.tabs()->setCurrentWidget(exits);
        QCOMPARE(s.tabs()->currentWidget(), exits);
        QVERIFY(!entries->editing);

        const int before = entries->reloads;
        exits->changeRows();
        QCOMPARE(entries->reloads, before + 1);
        QCOMPARE(exits->reloads, 0);

        // "&Sair": Yes stays, No ends the program without the closing step.
        dialogs.script({Dialogs::mrYes});
        s.sairButton()->click();
        QVERIFY(s.isVisible());
        dialogs.script({Dialogs::mrNo});
        s.sairButton()->click();
        QCOMPARE(dialogs.numbers(), (QList<int>{1415, 1415}));
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(TCad_Ziv::kSairDoSistema));
    }

    // The calculator comes from the settings file; one that is not installed says so.
    void calculator()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        {
            QSettings settings(inst.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Programas/Calculadora"), QStringLiteral("calculadora-que-nao-existe --modo"));
        }
        ScriptedDialogs dialogs;
        QString error;
        QVERIFY(!calculatorCommand(&error).isValid());
        QVERIFY(error.contains(QStringLiteral("calculadora-que-nao-existe")));
        QVERIFY(!startCalculator(&error));

        // A program on PATH with its arguments, split without a shell.
        {
            QSettings settings(inst.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Programas/Calculadora"), QStringLiteral("true --x \"a b\""));
        }
        const DesktopCommand c = calculatorCommand(&error);
        QVERIFY(c.isValid());
        QVERIFY(c.program.endsWith(QStringLiteral("/true")));
        QCOMPARE(c.arguments, (QStringList{QStringLiteral("--x"), QStringLiteral("a b")}));

        EditVisit visit;
        QVERIFY(visit.begin(DirDados, std::nullopt));
        TCad_Ziv s(visit, dialogs, TCad_Ziv::Mode::New, testPages());
        {
            QSettings settings(inst.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Programas/Calculadora"), QStringLiteral("calculadora-que-nao-existe"));
        }
        s.calculadoraButton()->click();
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("não foi encontrada")));

        // The DAEQV page: only http(s) addresses of the settings file are taken.
        {
            QSettings settings(inst.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Enderecos/DAEQV"), QStringLiteral("file:///etc/passwd"));
        }
        QCOMPARE(daeqvAddress(), defaultDaeqvAddress());
        {
            QSettings settings(inst.settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Enderecos/DAEQV"), QStringLiteral("https://daeqv.example/emitir"));
        }
        QCOMPARE(daeqvAddress(), QUrl(QStringLiteral("https://daeqv.example/emitir")));
    }
};

QTEST_MAIN(TestCadZiv)
#include "tst_cad_ziv.moc"
