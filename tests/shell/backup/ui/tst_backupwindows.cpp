// The windows of backup and restore and of verify and repair, offscreen: the questions and
// messages in their order, the run on its thread, the buttons while it runs.

#include "../datasafetyfixture.h"
#include "common/testinstall.h"

#include "runtime/scripteddialogs.h"
#include "shell/backup/ui/tbackup.h"
#include "shell/backup/ui/trepararbasezul.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace zul;
using namespace zultest;

// ScriptedDialogs records the catalogue number of every message or question shown, and answers
// questions from a script. The tests compare those numbers in order.
class TestBackupWindows : public QObject
{
    Q_OBJECT
private slots:
    void copyThenRestore();
    void restoreWithoutArchiveAndAnsweringNo();
    void sameDayArchiveAnsweredNoIsKept();
    void repairWindow();
};

void TestBackupWindows::copyThenRestore()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    // The database is closed so the window does not find the folder held, which would show 523.
    install.database().close();
    ScriptedDialogs dialogs;
    TBackup screen(dialogs, foldersAt(install.root()));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Cópia de Segurança"));
    // The default destination is the installation's backup folder, with its path cleaned.
    QCOMPARE(screen.destino(), QDir::cleanPath(install.root() + QStringLiteral("backup")));
    const QString to = install.root() + QStringLiteral("pendrive");
    QVERIFY(QDir().mkpath(to));
    screen.setDestino(to);
    // QTRY_ macros poll while processing events, so changes the window makes through the event
    // loop are seen.
    QTRY_COMPARE(screen.destino(), to);

    screen.copiar();
    // The copy runs on a thread. Right after the call it is either still running or has already
    // finished and shown its messages, and both are accepted so the check does not race.
    QVERIFY(screen.isRunning() || !dialogs.numbers().isEmpty());
    QTRY_VERIFY(!screen.isRunning());
    // 486 comes first, then 9, after the thread ends.
    QTRY_COMPARE(dialogs.numbers(), (QList<int>{486, 9}));
    // The archive name is BakZUL followed by today's date in yyyyMMdd form and .zip, inside the
    // chosen destination.
    const QString archive = to + QStringLiteral("/BakZUL") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".zip";
    QVERIFY(QFile::exists(archive));
    // The progress bar is back at 0 once the run ends.
    QCOMPARE(screen.progresso()->value(), 0);

    dialogs.clear();
    dialogs.script({Dialogs::mrYes}); // 12: the data will be replaced
    screen.selecionarArquivo(archive);
    QTRY_COMPARE(screen.arquivoSelecionado(), archive);
    screen.restaurar();
    QTRY_VERIFY(!screen.isRunning());
    // The question 12 is answered Yes, then 13 follows once the restore ends.
    QTRY_COMPARE(dialogs.numbers(), (QList<int>{12, 13}));
}

void TestBackupWindows::restoreWithoutArchiveAndAnsweringNo()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    install.database().close();
    ScriptedDialogs dialogs;
    TBackup screen(dialogs, foldersAt(install.root()));
    // With no archive selected, the restore shows 525 and asks nothing.
    screen.restaurar();
    QCOMPARE(dialogs.numbers(), QList<int>{525});

    // Copying while another program holds the folder: 523 and nothing else.
    dialogs.clear();
    // Reopening the database gives the folder a hold, as another running program would.
    QVERIFY(install.database().open(install.root() + QStringLiteral("dados/")));
    screen.copiar();
    QCOMPARE(dialogs.numbers(), QList<int>{523});
    // The refusal happens before any thread starts.
    QVERIFY(!screen.isRunning());
}

void TestBackupWindows::sameDayArchiveAnsweredNoIsKept()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    install.database().close();
    ScriptedDialogs dialogs;
    TBackup screen(dialogs, foldersAt(install.root()));
    const QString archive = install.root() + QStringLiteral("backup/BakZUL")
                            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".zip";
    {
        QFile old(archive);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A same-day archive is written first with known contents, so the test can check that it
        // is left alone.
        old.write("antigo");
    }
    screen.copiar(); // the default answer to 462 is No
    // Because the same-day archive exists, 462 follows 486. The scripted No ends the copy before
    // any run starts.
    QCOMPARE(dialogs.numbers(), (QList<int>{486, 462}));
    QVERIFY(!screen.isRunning());
    QFile old(archive);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old archive is unchanged.
    QCOMPARE(old.readAll(), QByteArray("antigo"));
}

void TestBackupWindows::repairWindow()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    install.database().close();
    ScriptedDialogs dialogs;
    TRepararBaseZUL screen(dialogs, foldersAt(install.root()));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Reparar banco de dados do ZUL"));
    // This looks up a push button of the window and fails the test if there is none.
    auto *button = screen.findChild<QPushButton *>();
    QVERIFY(button);
    screen.verificarReparar();
    QTRY_VERIFY(!screen.isRunning());
    QTRY_COMPARE(dialogs.numbers(), QList<int>{1424});
    // The log memo receives a line for each table verified.
    QVERIFY(screen.memo()->toPlainText().contains(QStringLiteral("Verificando tabela Contribuinte")));
    // The verify bar is full after the run.
    QCOMPARE(screen.pbVerify()->value(), 100);
    // Every button is enabled again once the run ends.
    for (QPushButton *b : screen.findChildren<QPushButton *>())
        QVERIFY(b->isEnabled());

    // Busy folder: 523.
    dialogs.clear();
    // The hold is reopened, so the next run is refused with 523.
    QVERIFY(install.database().open(install.root() + QStringLiteral("dados/")));
    screen.verificarReparar();
    QTRY_VERIFY(!screen.isRunning());
    QTRY_COMPARE(dialogs.numbers(), QList<int>{523});
}

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
