// The launcher against real module programs: this test program doubles as a module when it is
// started under a module's name (links "ZIV" and "ZUL_Mod" in a temporary program folder).

#include "launcher/launcherbar.h"
#include "launcher/modulehost.h"
#include "runtime/moduleregistry.h"
#include "runtime/settings.h"
#include "runtime/ui/zulmoduleform.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

// The module side: the suite's own module main form, nothing else.
static int runModule(int argc, char **argv, const QString &name)
{
    // The module process builds its own application object, since this branch runs instead of the
    // test suite.
    QApplication app(argc, argv);
    auto form = std::make_unique<TZULModuleForm>(name);
    form->setWindowTitle(name);
    // The first argument is the program path. Dropping it leaves start() only what the launcher
    // passed, such as the server path and the number that the second ZIV start below supplies.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const TZULModuleForm::StartResult started = form->start(args);
    // A start that finds the module already running exits with 0, which the second start of ZIV
    // checks for.
    if (started == TZULModuleForm::StartResult::AlreadyRunning)
        return 0;
    // Any result other than Registered ends the process with 3.
    if (started != TZULModuleForm::StartResult::Registered)
        return 3;
    form->show();
    const int code = app.exec();
    // The form is destroyed while the QApplication still exists, as Qt requires widgets to be
    // destroyed before it.
    form.reset();
    return code;
}

// The test functions share one settings file, so a registry change one of them makes is undone
// before it ends.
class TestLauncher : public QObject
{
    Q_OBJECT

private:
    // Holds the runtime folder, the settings file and the program folder for the whole suite.
    QTemporaryDir m_dir;
    QString m_programs;

    // True when the host has recorded the given notice code from the named module.
    static bool noticed(const ModuleHost &host, const QString &name, int code)
    {
        return host.notices().contains(qMakePair(name, code));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString runtime = m_dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        // A runtime folder must be usable only by its owner, as the XDG base directory rules
        // require.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Both variables are set before the settings file is made, so the runtime folder and the
        // settings point inside the temporary folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("ZUL_SETTINGS", QFile::encodeName(m_dir.filePath(QStringLiteral("ZUL.ini"))));
        QVERIFY(ensureSettingsFile(nullptr, nullptr));
        m_programs = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(m_programs));
        // Each shipped module name becomes a link to this test program. main recognises the link
        // by its file name and runs it as that module.
        for (const QString &name : ModuleHost::shippedModules())
            QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), m_programs + QLatin1Char('/') + name));
    }

    void installedModulesFollowTheRegistry()
    {
        ModuleHost host(m_programs);
        // A fresh registry lists nothing until the shipped modules are registered.
        QVERIFY(host.installedModules().isEmpty());
        host.registerShippedModules();
        QCOMPARE(host.installedModules(), (QStringList{"ZUL_Mod", "ZIV"}));
        QVERIFY(EnableZULModule(QStringLiteral("ZUL_Mod"), false));
        host.registerShippedModules(); // a module the user switched off stays off
        QCOMPARE(host.installedModules(), QStringList{"ZIV"});
        LauncherBar bar(host);
        QVERIFY(bar.moduleButton(QStringLiteral("ZIV")));
        QVERIFY(!bar.moduleButton(QStringLiteral("ZUL_Mod")));
        // A registered module whose program is missing gets no button either.
        RegisterModule(QStringLiteral("DUQ"), QStringLiteral("1.0"), true);
        QCOMPARE(host.installedModules(), QStringList{"ZIV"});
        // ZUL_Mod is switched back on so the next test function finds it installed.
        QVERIFY(EnableZULModule(QStringLiteral("ZUL_Mod"), true));
    }

    void switchingStrangersSecondStartAndClosing()
    {
        ModuleHost host(m_programs);
        host.registerShippedModules();
        QString error;
        QVERIFY2(host.listen(&error), qPrintable(error));
        host.setBarHeight(LauncherBar::kAltura);
        LauncherBar bar(host);
        // Counts registrations for the whole function. The stranger and the second start must both
        // leave the count at 2.
        QSignalSpy registered(&host, &ModuleHost::moduleRegistered);

        bar.moduleButton(QStringLiteral("ZIV"))->click();
        // A real process has to start and register, hence the ten-second wait.
        QTRY_VERIFY_WITH_TIMEOUT(host.isRegistered(QStringLiteral("ZIV")), 10000);
        QTRY_VERIFY(noticed(host, QStringLiteral("ZIV"), ZulNotifyShown));
        QTRY_VERIFY(bar.moduleButton(QStringLiteral("ZIV"))->isChecked());

        bar.moduleButton(QStringLiteral("ZUL_Mod"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(host.isRegistered(QStringLiteral("ZUL_Mod")), 10000);
        QVERIFY(host.idOf(QStringLiteral("ZUL_Mod")) != host.idOf(QStringLiteral("ZIV")));
        QCOMPARE(host.current(), QStringLiteral("ZUL_Mod"));

        bar.moduleButton(QStringLiteral("ZIV"))->click();
        // Over the three clicks the host has sent four commands, in this order. Only the last one
        // carries an answer that varies, so it is checked field by field.
        QCOMPARE(host.sent().size(), 4);
        QCOMPARE(host.sent().at(0), (ModuleHost::Sent{"ZIV", ZulCmdHide, 1}));
        QCOMPARE(host.sent().at(1), (ModuleHost::Sent{"ZUL_Mod", ZulCmdHide, 1}));
        QCOMPARE(host.sent().at(2), (ModuleHost::Sent{"ZIV", ZulCmdShowNoActivate, 1}));
        QCOMPARE(host.sent().at(3).module, QStringLiteral("ZIV"));
        QCOMPARE(host.sent().at(3).command, int(ZulCmdShowActivate));
        QVERIFY(host.sent().at(3).answer != 0); // the handle of the module's active window
        QCOMPARE(host.current(), QStringLiteral("ZIV"));

        // A program the launcher did not start is not listened to.
        QLocalSocket stranger;
        stranger.connectToServer(host.serverPath());
        QVERIFY(stranger.waitForConnected(2000));
        // The socket speaks the frame protocol but was not started by the host. The host drops it,
        // and no registration follows.
        stranger.write(encodeFrame({ZulFrame::Request, 1, WM_ZULModMainFormHandle, 1, 1}));
        stranger.flush();
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(registered.size(), 2);

        // Starting ZIV a second time: that start ends at once and nothing new registers.
        QProcess second;
        // The second ZIV gets the server path and a number as arguments, reaches AlreadyRunning in
        // runModule and exits with 0.
        second.start(m_programs + QStringLiteral("/ZIV"), {host.serverPath(), QStringLiteral("40")});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // A short wait gives any late registration time to reach the spy before the count is
        // checked.
        QTest::qWait(100);
        QCOMPARE(registered.size(), 2);
        QVERIFY(host.isRunning(QStringLiteral("ZIV")));

        // Closing the bar terminates every module; each says its window is gone.
        QSignalSpy ended(&host, &ModuleHost::moduleEnded);
        // Closing the bar stops the modules before close() returns, as the next two checks expect
        // at once. The destroyed notices and the ended signals arrive later, hence the retrying
        // checks.
        bar.close();
        QVERIFY(!host.isRunning(QStringLiteral("ZIV")));
        QVERIFY(!host.isRunning(QStringLiteral("ZUL_Mod")));
        QVERIFY(host.sent().contains(ModuleHost::Sent{"ZIV", ZulCmdTerminate, 1}));
        QVERIFY(host.sent().contains(ModuleHost::Sent{"ZUL_Mod", ZulCmdTerminate, 1}));
        QTRY_VERIFY(noticed(host, QStringLiteral("ZIV"), ZulNotifyDestroyed));
        QTRY_VERIFY(noticed(host, QStringLiteral("ZUL_Mod"), ZulNotifyDestroyed));
        QTRY_COMPARE(ended.size(), 2);
    }
};

int main(int argc, char **argv)
{
    // The name this program was started under decides its role: a shipped module's name runs the
    // module side, and any other name runs the tests.
    const QString self = QFileInfo(QFile::decodeName(argv[0])).fileName();
    if (ModuleHost::shippedModules().contains(self))
        return runModule(argc, argv, self);
    QApplication app(argc, argv);
    TestLauncher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"
