// The declaration list screen, driven as a user drives it: create a declaration through the
// identification screen, see it listed with its status, open it, delete it.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/store/entregalookup.h"
#include "declaration/ui/sel_contribuinteziv.h"
#include "declaration/ui/zivheaderscreen.h"
#include "declaration/ui/zivlistmodels.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
    static void onEntryScreen(const std::function<void(ZivHeaderScreen *)> &fill, QPushButton *press,
                              bool retornar = true)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *screen = qobject_cast<ZivHeaderScreen *>(QApplication::activeModalWidget());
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
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456789"), QStringLiteral("Mercearia Sol"), 1));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281111111"), QStringLiteral("Armazém Lua"), 2));

        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Seleção Para Acesso à ZIV"));
        QCOMPARE(list.taxpayerModel()->rowCount(), 2);
        list.ultimo();
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456789"));
        QCOMPARE(cell(list.taxpayerModel(), 1, TaxpayerListModel::ColInscricao), QStringLiteral("28.345.678-9"));

        // No declaration yet: "&Movimento" says so and does nothing else.
        list.button(QStringLiteral("&Movimento"))->click();
        QCOMPARE(dialogs.numbers(), QList<int>{1076});
        dialogs.clear();

        // The header's rules refuse a year before 1990; closing without a saved header drops the
        // visit and nothing is stored.
        onEntryScreen(
            [](ZivHeaderScreen *s) {
                s->anoField()->setText(QStringLiteral("1989"));
                s->gravarButton()->click();
                QVERIFY(!s->saved());
            },
            list.button(QStringLiteral("&Nova ZIV")));
        QCOMPARE(dialogs.numbers(), QList<int>{538});
        QCOMPARE(list.declarationModel()->rowCount(), 0);
        dialogs.clear();

        // A monthly taxpayer: the month asked is the month of reference; the first month is "00".
        onEntryScreen(
            [&](ZivHeaderScreen *s) {
                QCOMPARE(s->mode(), ZivHeaderScreen::Mode::New);
                QCOMPARE(s->inscricaoField()->currentData().toString(), QStringLiteral("283456789"));
                QVERIFY(s->mesIField()->isHidden());
                s->anoField()->setText(QStringLiteral("2004"));
                s->mesFField()->setCurrentIndex(s->mesFField()->findData(QStringLiteral("03")));
                s->tipoField()->setCurrentIndex(s->tipoField()->findData(1));
                s->gravarButton()->click();
                QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().value(0).text));
                QVERIFY(s->saved());
                QVERIFY(!s->anoField()->isEnabled());
                // While the declaration is open, another program writes to the data folder at once.
                Database other;
                QVERIFY(other.open(DirDados));
                QSqlQuery q(other.db());
                QVERIFY2(q.exec(QStringLiteral("INSERT INTO Entrega (Sistema, Chave) VALUES ('DUQ', 'outro')")),
                         qPrintable(q.lastError().text()));
                QVERIFY(!ZivStore(other.db()).exists({QStringLiteral("283456789"), QStringLiteral("2004"),
                                                      QStringLiteral("00"), QStringLiteral("03"), ZivNormal}));
            },
            list.button(QStringLiteral("&Nova ZIV")));

        const DeclarationKey march{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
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
            [&](ZivHeaderScreen *s) {
                s->anoField()->setText(QStringLiteral("2004"));
                s->mesFField()->setCurrentIndex(s->mesFField()->findData(QStringLiteral("03")));
                s->gravarButton()->click();
                QVERIFY(!s->saved());
            },
            list.button(QStringLiteral("&Nova ZIV")));
        QCOMPARE(dialogs.numbers(), QList<int>{550});
        QCOMPARE(list.declarationModel()->rowCount(), 1);
        dialogs.clear();

        // A generated declaration already delivered opens read-only, after message 1268.
        QVERIFY(ZivStore(inst.db()).setStatus(march, QStringLiteral("G")));
        QSqlQuery q(inst.db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Entrega (Sistema, Chave, Inscricao, Referencia, Motivo, "
                                      "Data_Entrega) VALUES ('ZIV', '283456789200400031', '283456789', "
                                      "'2004 - 00/03', '1', '2004-04-10T09:00:00')")));
        list.releituraDasListas(march);
        QCOMPARE(cell(list.declarationModel(), 0, DeclarationListModel::ColStatus), QStringLiteral("Gerada"));
        onEntryScreen(
            [&](ZivHeaderScreen *s) {
                QCOMPARE(s->mode(), ZivHeaderScreen::Mode::ReadOnly);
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
        list.button(QStringLiteral("Excluir ZIV"))->click();
        QVERIFY(ZivStore(inst.db()).exists(march));
        dialogs.script({Dialogs::mrYes});
        list.button(QStringLiteral("Excluir ZIV"))->click();
        QCOMPARE(dialogs.numbers(), (QList<int>{1093, 1093}));
        QVERIFY(!ZivStore(inst.db()).exists(march));
        QVERIFY(!EntregaLookup(inst.db()).state(march).exists);
        QCOMPARE(list.declarationModel()->rowCount(), 0);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456789"));
    }

    void searchAndSair()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456789"), QStringLiteral("Mercearia Sol")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281111111"), QStringLiteral("Armazém Lua")));
        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);

        list.byInscricao()->setChecked(true);
        list.searchBox()->setText(QStringLiteral("2834"));
        list.buscar();
        QCOMPARE(list.taxpayerModel()->rowCount(), 1);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("283456789"));
        // Blank search box: moving through the list takes the filter away first.
        list.searchBox()->clear();
        list.primeiro();
        QCOMPARE(list.taxpayerModel()->rowCount(), 2);
        QCOMPARE(list.currentTaxpayer(), QStringLiteral("281111111"));

        dialogs.script({Dialogs::mrNo});
        list.sair();
        QCOMPARE(list.result(), 0);
        dialogs.script({Dialogs::mrYes});
        list.sair();
        QCOMPARE(dialogs.numbers(), (QList<int>{86, 86}));
        QCOMPARE(list.result(), TSel_ContribuinteZiv::kSairDoSistema);
    }

    // Ending the application (the launcher's command 13) while a declaration is open ends the
    // visit as closing its screen does: the saved header is kept. Last, since the application's
    // loops stay ended afterwards.
    void endingTheApplicationKeepsTheSavedHeader()
    {
        zultest::TestInstall inst(true);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456789"), QStringLiteral("Mercearia Sol"), 2));
        ScriptedDialogs dialogs;
        TSel_ContribuinteZiv list(inst.db(), dialogs, DirDados, DirArquivos);
        onEntryScreen(
            [](ZivHeaderScreen *s) {
                s->anoField()->setText(QStringLiteral("2005"));
                s->gravarButton()->click();
                QVERIFY(s->saved());
                // What quit() comes to once the application's loop runs: every loop ends.
                QCoreApplication::exit(0);
            },
            list.button(QStringLiteral("&Nova ZIV")), false);
        QVERIFY(ZivStore(inst.db()).exists({QStringLiteral("283456789"), QStringLiteral("2005"), QStringLiteral("01"),
                                            QStringLiteral("12"), ZivNormal}));
    }
};

QTEST_MAIN(TestSelContribuinteZiv)
#include "tst_sel_contribuinteziv.moc"
