// The MoveBase window and program: caption, no border icons, the hidden start button, the log
// lines of a run on a worker thread, and the program run once on an installation (and, with
// "debug", only waiting).

#include "common/olderfolder.h"
#include "common/testinstall.h"
#include "movebase/ui/movebasewindow.h"
#include "runtime/folders.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

// Each test builds its own installation into m_install, and cleanup resets it, so no test sees a
// folder left behind by another.
class TstMoveBaseWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

    void makeOlderInstall()
    {
        // The installation is built and then made older with an empty list. Each test therefore
        // starts from a data folder that still needs the upgrade, and both the window and the
        // program find work to do.
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QString error;
        QVERIFY2(zultest::makeOlder(m_install->db(), {}, &error), qPrintable(error));
        // The test's connection is closed here. While another connection holds the folder, the run
        // reports InUse instead of upgrading, as windowShowsWhyTheFolderWasLeftAlone shows.
        m_install->database().close();
    }

    // The steps recorded in the data folder, read through a connection of the test's own.
    QString recordedSteps()
    {
        // A connection of the test's own is opened after the run has ended. It reads what the run
        // wrote, not what the window's or the program's connection still holds.
        Database d;
        if (!d.open(DirDados))
            return d.errorString();
        QSqlQuery q(d.db());
        // In SQLite, group_concat over a table with no rows still returns one row, read here as an
        // empty string. "none" therefore means the query itself failed, for example because the
        // table does not exist yet.
        if (!q.exec(QStringLiteral("SELECT group_concat(Passo) FROM VersaoPasso")) || !q.next())
            return QStringLiteral("none");
        return q.value(0).toString();
    }

    QProcess *moveBase(const QStringList &args)
    {
        // The process is a child of the test object, so it is deleted with it. Each caller waits
        // for it or kills it itself.
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ZUL_SETTINGS points the program at this installation's settings, and the offscreen
        // platform lets it make its window without a display.
        env.insert(QStringLiteral("ZUL_SETTINGS"), m_install->settingsFile());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/MoveBase"), args);
        return p;
    }

private Q_SLOTS:
    void cleanup() { m_install.reset(); }

    void windowShowsTheLogOfARun()
    {
        makeOlderInstall();
        // The window is given the data, backup and modules folders of the installation.
        MoveBaseWindow window({DirDados, DirBackup, DirModulos});
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Alterar Banco de Dados"));
        // Neither the close button nor the minimize and maximize buttons may be offered while a
        // run can be in progress.
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(window.iniciarButton()->text(), QStringLiteral("&Iniciar"));
        QVERIFY(window.iniciarButton()->isHidden());
        QVERIFY(window.logLines().isEmpty());

        // The spy is connected before start(), so a run that ends quickly still has its finished
        // signal counted.
        QSignalSpy finished(&window, &MoveBaseWindow::finished);
        window.start();
        QVERIFY(window.isRunning());
        QVERIFY(finished.wait(60000));
        QVERIFY(!window.isRunning());
        QCOMPARE(window.outcome(), UpgradeRun::Outcome::Upgraded);
        // The log holds exactly these three lines, in this order, and nothing else.
        QCOMPARE(window.logLines(), (QStringList{"Iniciando processo", "Copiando os dados para a tabela!", "Terminou!"}));
        // The steps 1 and 2, joined by group_concat, show that the run really changed the data
        // folder, beyond what the log says.
        QCOMPARE(recordedSteps(), QStringLiteral("1,2"));
    }

    void windowShowsWhyTheFolderWasLeftAlone()
    {
        makeOlderInstall();
        Database other;
        // This connection stays open for the whole test, which is what makes the run see the
        // folder as held by another program.
        QVERIFY(other.open(DirDados)); // another program of the suite holds the folder
        MoveBaseWindow window({DirDados, DirBackup, DirModulos});
        QSignalSpy finished(&window, &MoveBaseWindow::finished);
        window.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(window.outcome(), UpgradeRun::Outcome::InUse);
        // value(1) returns an empty string when there is no second line, so a short log fails this
        // comparison instead of aborting the test.
        QCOMPARE(window.logLines().value(1), "O arquivo " + DirDados + "zul.db está sendo utilizado pelo ZUL!");
        QCOMPARE(window.errorString(), window.logLines().value(1));
    }

    void programRunsOnceAndEnds()
    {
        makeOlderInstall();
        QProcess *p = moveBase({});
        // The wait allows up to 60 seconds. A false result means the program did not end within
        // that time.
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        // On a non-zero exit code, the program's standard error becomes the failure message.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        QCOMPARE(recordedSteps(), QStringLiteral("1,2"));
    }

    void programWithDebugOnlyWaits()
    {
        makeOlderInstall();
        QProcess *p = moveBase({QStringLiteral("debug")});
        QVERIFY(p->waitForStarted());
        // waitForFinished returning false after 1.5 seconds means the program is still running,
        // which is the expected waiting state.
        QVERIFY(!p->waitForFinished(1500));
        QCOMPARE(recordedSteps(), QStringLiteral("none")); // the folder was not touched
        // The process is killed, and then waited for, so it does not outlive the test or keep the
        // folder open.
        p->kill();
        p->waitForFinished();
    }
};

QTEST_MAIN(TstMoveBaseWindow)
#include "tst_movebasewindow.moc"
