// ZUL_Mod's main window as a user meets it: its menus, the message strip and "Ocultar", the
// about box's list of programs, and help with a missing file.

#include "runtime/scripteddialogs.h"
#include "runtime/ui/ajuda.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/zulmenuform.h"
#include "shell/update/ui/uatualizacao.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace zul;

namespace {

// Lists a menu's visible actions as their texts, with a separator as "-". Hidden entries drop out,
// and whole menus compare as string lists.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Matches a menu-bar caption exactly, ampersand included. Returns nullptr when no top-level action
// has that caption.
QMenu *menuNamed(const QMainWindow &w, const QString &caption)
{
    for (QAction *a : w.menuBar()->actions())
        if (a->text() == caption)
            return a->menu();
    return nullptr;
}

} // namespace

class TstZulMenuForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menus();
    void messageStrip_data();
    void messageStrip();
    void aboutListsOurProgramsButTheShell();
    void missingHelpFileIsTold();
    void liveUpdateOpensTheWizard();
};

void TstZulMenuForm::menus()
{
    TfZULMenuForm w;
    QCOMPARE(w.windowTitle(), QStringLiteral("ZUL - Tavolaria"));
    QStringList bar;
    // Only visible top-level entries count, so first and last are what a user sees on the bar.
    for (QAction *a : w.menuBar()->actions())
        if (a->isVisible())
            bar << a->text();
    QCOMPARE(bar.first(), QStringLiteral("&Cadastro"));
    QVERIFY(bar.contains(QStringLiteral("&Sistema")));
    QCOMPARE(bar.last(), QStringLiteral("S&air"));
    QMenu *sistema = menuNamed(w, QStringLiteral("&Sistema"));
    QCOMPARE(captions(sistema), (QStringList{"&Listagem...", "Configurar &impressora...", "Ajuda", "&Sobre"}));
    // The listings as the menu offers them; the juridical- and natural-person ones have no entry.
    QMenu *listagem = sistema->actions().at(0)->menu();
    QCOMPARE(captions(listagem), (QStringList{"AGENFA", "CFOP", "Contabilista", "&Prod./Dest./Rem. ", "Município",
                                              "Natureza de Operação - SEB      ", "Produto", "Tipo de Bairro",
                                              "Tipo de Logradouro"}));
    QMenu *cfop = listagem->actions().at(1)->menu();
    QCOMPARE(captions(cfop), (QStringList{"Até 2002", "A partir de 2003"}));
    QCOMPARE(captions(cfop->actions().at(0)->menu()), (QStringList{"Entrada", "Saida"}));
    // The two CFOP periods differ in spelling, "Saida" against "Saída", and both are held as they
    // are.
    QCOMPARE(captions(cfop->actions().at(1)->menu()), (QStringList{"Entrada", "Saída"}));
    QCOMPARE(captions(listagem->actions().at(3)->menu()), (QStringList{"P&rodutor", "&Dest./Remet."}));
    QCOMPARE(captions(listagem->actions().at(5)->menu()), (QStringList{"Entrada", "Saida", "Todas"}));
    QCOMPARE(captions(menuNamed(w, QStringLiteral("S&air"))), QStringList{"&Sair do Sistema"});
    QMenu *cadastro = menuNamed(w, QStringLiteral("&Cadastro"));
    QCOMPARE(captions(cadastro),
             (QStringList{"&Contabilista", "Con&tribuinte    ", "&Município", "Responsável &Legal"}));
    QCOMPARE(captions(cadastro->actions().at(1)->menu()), (QStringList{"&Dest./Remet.", "&Contribuinte"}));
    const QStringList rotina = captions(menuNamed(w, QStringLiteral("&Rotina")));
    QVERIFY(rotina.indexOf(QStringLiteral("&Entrega de Formulários")) >= 0);
    QVERIFY(rotina.indexOf(QStringLiteral("Configuração do &Proxy")) > rotina.indexOf(QStringLiteral("&Entrega de Formulários")));
    // The backup between delivery and proxy, the repair after the proxy.
    const qsizetype copia = rotina.indexOf(QStringLiteral("&Cópia de segurança"));
    QVERIFY(copia > rotina.indexOf(QStringLiteral("&Entrega de Formulários")));
    QVERIFY(rotina.indexOf(QStringLiteral("Reparar Banco de Dados")) > rotina.indexOf(QStringLiteral("Configuração do &Proxy")));
    // Reads the menu again, so this holds even if the indexOf checks above passed for other
    // entries.
    QVERIFY(captions(menuNamed(w, QStringLiteral("&Rotina"))).contains(QStringLiteral("&Atualização \"ao vivo\"")));
}

void TstZulMenuForm::liveUpdateOpensTheWizard()
{
    TfZULMenuForm w;
    QString title;
    QString page;
    QTimer poll;
    // The trigger opens the wizard modally and does not return until it closes. A timer ticking
    // every 20 ms inside that modal loop reads the title and the page and closes the wizard. It
    // stops on the first hit, so it reads only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *wizard = qobject_cast<TuAtualizacao *>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        poll.stop();
        title = wizard->windowTitle();
        page = wizard->pagina();
        wizard->close();
    });
    poll.start(20);
    for (QAction *a : menuNamed(w, QStringLiteral("&Rotina"))->actions())
        if (a->text() == QStringLiteral("&Atualização \"ao vivo\""))
            a->trigger();
    // These checks run after the trigger returns. If no wizard ever became the active modal
    // widget, title and page stay empty and fail here.
    QCOMPARE(title, QStringLiteral("Atualização \"ao vivo\""));
    QCOMPARE(page, QStringLiteral("Inicio"));
}

void TstZulMenuForm::messageStrip_data()
{
    // Each step either emits the label's linkActivated with "ocultar" or passes its text to
    // MostrarPaineldeMensagem, in list order.
    QTest::addColumn<QStringList>("steps"); // "text" shows a message; "#" clicks "Ocultar"
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden at start") << QStringList{} << false;
    QTest::newRow("a text shows it") << QStringList{"Há arquivos a entregar."} << true;
    QTest::newRow("a blank text hides it") << QStringList{"Há arquivos.", "   "} << false;
    // "Ocultar" lasts: a text shown after it leaves the strip hidden.
    QTest::newRow("after Ocultar, a text no longer shows it") << QStringList{"Um.", "#", "Dois."} << false;
}

void TstZulMenuForm::messageStrip()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, shown);
    TfZULMenuForm w;
    for (const QString &s : steps) {
        if (s == QLatin1String("#"))
            emit w.pnlMensagem()->findChild<QLabel *>(QStringLiteral("lblOcultar"))->linkActivated(QStringLiteral("ocultar"));
        else
            w.MostrarPaineldeMensagem(s);
    }
    // isHidden is checked instead of isVisible because the window is never shown, and isVisible
    // would be false for every row.
    QCOMPARE(!w.pnlMensagem()->isHidden(), shown);
}

void TstZulMenuForm::aboutListsOurProgramsButTheShell()
{
    QTemporaryDir dir;
    // Makes five executables in a temporary folder: the shell's own name, three the list expects
    // and one unknown name. Only the three come back, sorted by name, each with the build's
    // version.
    for (const char *name : {"ZUL_Mod", "ZIV", "ZUL", "MoveBase", "outro"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 3\n"); // never run: a run would be seen in the versions
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const QString v = QStringLiteral("%1.%2.%3.%4")
                          .arg(ZUL_VERSION_MAJOR, 2, 10, QLatin1Char('0'))
                          .arg(ZUL_VERSION_MINOR, 2, 10, QLatin1Char('0'))
                          .arg(ZUL_VERSION_PATCH, 2, 10, QLatin1Char('0'))
                          .arg(ZUL_VERSION_TWEAK, 2, 10, QLatin1Char('0'));
    QCOMPARE(TAboutBox::programasInstalados(dir.path()),
             (QList<QStringList>{{"MoveBase", v}, {"ZIV", v}, {"ZUL", v}}));
    TAboutBox box(dir.path());
    QCOMPARE(box.windowTitle(), QStringLiteral("ZUL - Tavolaria"));
    // One grid row per listed program, so three.
    QCOMPARE(box.grade()->rowCount(), 3);
    QCOMPARE(box.grade()->columnWidth(0), 90);
}

void TstZulMenuForm::missingHelpFileIsTold()
{
    ScriptedDialogs dialogs;
    // AbrirAjuda returns false for a file that is not there. It shows exactly one message, which
    // names the file and says it was not found.
    QVERIFY(!AbrirAjuda(dialogs, QStringLiteral("NaoExiste.html"), 12500));
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("NaoExiste.html")));
    QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("não foi encontrado")));
}

QTEST_MAIN(TstZulMenuForm)
#include "tst_zulmenuform.moc"
