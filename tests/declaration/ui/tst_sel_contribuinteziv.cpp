// The declaration list screen, driven as a user drives it: create a declaration through the
// identification screen, see it listed with its status, open it, delete it.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/store/entregalookup.h"
#include "declaration/ui/sel_contribuinteziv.h"
#include "declaration/ui/tchama.h"
#include "declaration/ui/cad_ziv.h"
#include "declaration/ui/zivlistmodels.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/scripteddialogs.h"
#include "runtime/ui/screenrules.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace zul;

class TestSelContribuinteZiv : public QObject
{
    Q_OBJECT

private:
    // Runs `fill` on the identification screen once it is shown modally by `press`, then closes
    // it with "&Retornar" unless told not to.
    static void onEntryScreen(const std::function<void(TCad_Ziv *)> &fill, QPushButton *press,
                              bool retornar = true)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *screen = qobject_cast<TCad_Ziv *>(QApplication::activeModalWidget());
            QVERIFY(screen);
            seen = true;
            fill(screen);
            if (retornar && screen->isVisible())
                screen->retornarButton()->click();
        });
        press->click();
        QVERIFY(seen);
    }

    static QString cell(const QAbstractItemModel *m, int row, int column)
    {
        return m->index(row, column).data().toString();
    }

private Q_SLOTS:
    void createListOpenAndDelete()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertCompleteTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Mercearia Sol"), 1));
        QVERIFY(zultest::insertCompleteTaxpayer(inst.db(), QStringLiteral("281234566"), QStringLiteral("Armazém Lua"), 2));

        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Seleção Para Acesso à ZIV"));
        QCOMPARE(list.taxpayerModel()->rowCount(), 2);
        list.ultimo();
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456787"));
        QCOMPARE(cell(list.taxpayerModel(), 1, TaxpayerListModel::ColInscricao), QStringLiteral("28.345.678-7"));

        // No declaration yet: "&Movimento" says so and does nothing else.
        list.button(QStringLiteral("&Movimento"))->click();
        QCOMPARE(dialogs.numbers(), QList<int>{1076});
        dialogs.clear();

        // The header's rules refuse a year before 1990; closing without a saved header drops the
        // visit and nothing is stored.
        onEntryScreen(
            [](TCad_Ziv *s) {
                s->inscricaoField()->setText(QStringLiteral("283456787"));
                s->anoField()->setText(QStringLiteral("1989"));
                s->gravarButton()->click();
                QVERIFY(!s->saved());
                // Nothing is saved: the declaration is dropped on closing.
                s->cancelarButton()->click();
            },
            list.button(QStringLiteral("&Nova ZIV")));
        QCOMPARE(dialogs.numbers(), QList<int>{538});
        QCOMPARE(list.declarationModel()->rowCount(), 0);
        dialogs.clear();

        // A monthly taxpayer: the month asked is the month of reference; the first month is "00".
        onEntryScreen(
            [&](TCad_Ziv *s) {
                QCOMPARE(s->mode(), TCad_Ziv::Mode::New);
                s->inscricaoField()->setText(QStringLiteral("283456787"));
                s->anoField()->setText(QStringLiteral("2004"));
                s->mesFField()->setCurrentIndex(s->mesFField()->findData(QStringLiteral("03")));
                s->tipoField()->setCurrentIndex(s->tipoField()->findData(1));
                s->gravarButton()->click();
                QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().value(0).text));
                QVERIFY(s->saved());
                QVERIFY(s->mesIField()->isHidden());
                // The declaration's tabs are the section pages of a monthly March declaration.
                QCOMPARE(s->sectionTabs().size(), 7);
                QVERIFY(!s->anoField()->isEnabled());
                // While the declaration is open, another program writes to the data folder at once.
                Database other;
                QVERIFY(other.open(DirDados));
                QSqlQuery q(other.db());
                QVERIFY2(q.exec(QStringLiteral("INSERT INTO Entrega (Sistema, Chave) VALUES ('DUQ', 'outro')")),
                         qPrintable(q.lastError().text()));
                QVERIFY(!ZivStore(other.db()).exists({QStringLiteral("283456787"), QStringLiteral("2004"),
                                                      QStringLiteral("00"), QStringLiteral("03"), ZivNormal}));
            },
            list.button(QStringLiteral("&Nova ZIV")));

        const DeclarationKey march{QStringLiteral("283456787"), QStringLiteral("2004"), QStringLiteral("00"),
                                   QStringLiteral("03"), ZivNormal};
        QVERIFY(ZivStore(inst.db()).exists(march));
        QCOMPARE(ZivStore(inst.db()).status(march), QStringLiteral("?"));
        QCOMPARE(list.declarationModel()->rowCount(), 1);
        QCOMPARE(list.currentDeclaration(), march);
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColAno), QStringLiteral("2004"));
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColMesI), QStringLiteral("00"));
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColMesF), QStringLiteral("03"));
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColStatus), QStringLiteral("? - Pendente"));

        // The same key again is refused and nothing more is stored.
        onEntryScreen(
            [&](TCad_Ziv *s) {
                s->inscricaoField()->setText(QStringLiteral("283456787"));
                s->anoField()->setText(QStringLiteral("2004"));
                s->mesFField()->setCurrentIndex(s->mesFField()->findData(QStringLiteral("03")));
                s->gravarButton()->click();
                QVERIFY(!s->saved());
                s->cancelarButton()->click();
            },
            list.button(QStringLiteral("&Nova ZIV")));
        QCOMPARE(dialogs.numbers(), QList<int>{550});
        QCOMPARE(list.declarationModel()->rowCount(), 1);
        dialogs.clear();

        // A generated declaration already delivered opens read-only, after message 1268.
        QVERIFY(ZivStore(inst.db()).setStatus(march, QStringLiteral("G")));
        QSqlQuery q(inst.db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Entrega (Sistema, Chave, Inscricao, Referencia, Motivo, "
                                      "Data_Entrega) VALUES ('ZIV', '283456787200400031', '283456787', "
                                      "'2004 - 00/03', '1', '2004-04-10T09:00:00')")));
        list.releituraDasListas(march);
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColStatus), QStringLiteral("Gerada"));
        onEntryScreen(
            [&](TCad_Ziv *s) {
                QCOMPARE(s->mode(), TCad_Ziv::Mode::ReadOnly);
                QVERIFY(!s->gravarButton()->isEnabled());
                QCOMPARE(s->anoField()->text(), QStringLiteral("2004"));
            },
            list.button(QStringLiteral("&Movimento")));
        QCOMPARE(dialogs.numbers(), QList<int>{1268});
        QVERIFY(list.readOnly());
        QCOMPARE(ZivStore(inst.db()).status(march), QStringLiteral("G"));
        dialogs.clear();

        // Deleting it asks 1093; No keeps everything, Yes removes the declaration, then its queue row.
        dialogs.script({Dialogs::mrNo});
        list.button(QStringLiteral("&Excluir ZIV"))->click();
        QVERIFY(ZivStore(inst.db()).exists(march));
        dialogs.script({Dialogs::mrYes});
        list.button(QStringLiteral("&Excluir ZIV"))->click();
        QCOMPARE(dialogs.numbers(), (QList<int>{1093, 1093}));
        // A question that deletes has "Não" for its default answer and names the declaration.
        QCOMPARE(dialogs.shown().first().kind, Dialogs::Kind::Destructive);
        QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("ZIV de 28.345.678-7, ano 2004, mês 03, Normal")));
        QVERIFY(!ZivStore(inst.db()).exists(march));
        QVERIFY(!EntregaLookup(inst.db()).state(march).exists);
        QCOMPARE(list.declarationModel()->rowCount(), 0);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456787"));
    }

    void searchAndSair()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Mercearia Sol")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281234566"), QStringLiteral("Armazém Lua")));
        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);

        list.byInscricao()->setChecked(true);
        list.searchBox()->setText(QStringLiteral("2834"));
        list.buscar();
        QCOMPARE(list.taxpayerModel()->rowCount(), 1);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456787"));
        // Blank search box: moving through the list takes the filter away first.
        list.searchBox()->clear();
        list.primeiro();
        QCOMPARE(list.taxpayerModel()->rowCount(), 2);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("281234566"));

        dialogs.script({Dialogs::mrNo});
        list.sair();
        QCOMPARE(list.result(), 0);
        dialogs.script({Dialogs::mrYes});
        list.sair();
        QCOMPARE(dialogs.numbers(), (QList<int>{86, 86}));
        QCOMPARE(list.result(), TSel_ContribuinteZiv::kSairDoSistema);
    }

    void maskedSearchFindsTheTaxpayer()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281000020"), QStringLiteral("Mercearia Sol")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Armazém Lua")));
        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.byInscricao()->setChecked(true);
        // Typed as the list shows it, then Enter: the search runs and the screen stays open.
        list.searchBox()->setFocus();
        QTest::keyClicks(list.searchBox(), QStringLiteral("28.100.002"));
        QTest::keyClick(list.searchBox(), Qt::Key_Return);
        QVERIFY(list.isVisible());
        QCOMPARE(list.taxpayerModel()->rowCount(), 1);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("281000020"));
        // A search that finds nothing says so and shows nobody.
        list.searchBox()->setText(QStringLiteral("28.999"));
        list.buscar();
        QCOMPARE(list.taxpayerModel()->rowCount(), 0);
        QCOMPARE(list.declarationModel()->rowCount(), 0);
        QCOMPARE(list.statusBar()->currentMessage(), QStringLiteral("Nenhum contribuinte encontrado para \"28.999\"."));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // On the identification screen Enter moves from field to field and never closes it; closing it
    // with a typed year asks first, and the answer's default keeps the screen.
    void enterNeverClosesTheIdentificationScreen()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Mercearia Sol"), 2));
        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        list.show();
        onEntryScreen(
            [&](TCad_Ziv *s) {
                QVERIFY(QTest::qWaitForWindowActive(s));
                s->anoField()->setFocus();
                QTest::keyClicks(s->anoField(), QStringLiteral("2004"));
                QTest::keyClick(s->anoField(), Qt::Key_Return);
                QVERIFY(s->isVisible());
                QCOMPARE(QApplication::focusWidget(), s->mesIField());
                QTest::keyClick(s->mesIField(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), s->mesFField());
                QVERIFY(s->isVisible());
                QCOMPARE(s->anoField()->text(), QStringLiteral("2004"));
                QVERIFY(dialogs.shown().isEmpty());
                // Escape and the window's close button ask before dropping the year; the
                // default answer stays. ("&Retornar" waits for "&Gravar" or "&Cancelar".)
                QVERIFY(!s->retornarButton()->isEnabled());
                QTest::keyClick(s->mesFField(), Qt::Key_Escape);
                QVERIFY(s->isVisible());
                s->close();
                QVERIFY(s->isVisible());
                QCOMPARE(dialogs.shown().size(), 2);
                QCOMPARE(dialogs.shown().first().kind, Dialogs::Kind::Destructive);
                // Yes drops it.
                dialogs.script({Dialogs::mrYes});
                QTest::keyClick(s->mesFField(), Qt::Key_Escape);
                QVERIFY(!s->isVisible());
            },
            list.button(QStringLiteral("&Nova ZIV")), false);
        QCOMPARE(list.declarationModel()->rowCount(), 0);
    }

    // Tab runs as the eye reads and leaves the lists without moving their rows; no two buttons
    // or menu entries of a window share an Alt letter.
    void keyboardOrderAndAltLetters()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281234566"), QStringLiteral("Armazém Lua"), 2));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Mercearia Sol"), 2));
        ScriptedDialogs dialogs;
        Tchama module;
        QCOMPARE(mnemonicConflicts(&module), QStringList());
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        QCOMPARE(mnemonicConflicts(&list), QStringList());
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.taxpayerView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), list.taxpayerView());
        const int row = list.taxpayerView()->currentIndex().row();
        QTest::keyClick(list.taxpayerView(), Qt::Key_Tab);
        auto *next = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(next);
        QCOMPARE(next->text(), QStringLiteral("|<"));
        QCOMPARE(list.taxpayerView()->currentIndex().row(), row);

        onEntryScreen(
            [&](TCad_Ziv *s) {
                QCOMPARE(mnemonicConflicts(s), QStringList());
                QVERIFY(QTest::qWaitForWindowActive(s));
                s->anoField()->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), s->anoField());
                QTest::keyClick(s->anoField(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), s->mesIField());
                QTest::keyClick(s->mesIField(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), s->mesFField());
                s->cancelarButton()->click();
            },
            list.button(QStringLiteral("&Nova ZIV")));
    }

    // Ending the application (the launcher's command 13) while a declaration is open ends the
    // visit as closing its screen does: the saved header is kept. Last, since the application's
    // loops stay ended afterwards.
    void endingTheApplicationKeepsTheSavedHeader()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertCompleteTaxpayer(inst.db(), QStringLiteral("283456787"), QStringLiteral("Mercearia Sol"), 2));
        ScriptedDialogs dialogs;
        dialogs.setDefaultAnswer(Dialogs::mrYes); // 1103: yes, a periodic taxpayer
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        onEntryScreen(
            [](TCad_Ziv *s) {
                s->inscricaoField()->setText(QStringLiteral("283456787"));
                s->anoField()->setText(QStringLiteral("2005"));
                s->gravarButton()->click();
                QVERIFY(s->saved());
                // What quit() comes to once the application's loop runs: every loop ends.
                QCoreApplication::exit(0);
            },
            list.button(QStringLiteral("&Nova ZIV")), false);
        QVERIFY(ZivStore(inst.db()).exists({QStringLiteral("283456787"), QStringLiteral("2005"), QStringLiteral("01"),
                                            QStringLiteral("12"), ZivNormal}));
    }
};

QTEST_MAIN(TestSelContribuinteZiv)
#include "tst_sel_contribuinteziv.moc"
