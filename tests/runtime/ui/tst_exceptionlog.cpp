// The log of unhandled exceptions: where it is written, what a line holds, the program-ending
// path through std::terminate, and errors of event handlers caught by the application object.

#include "runtime/exceptionlog.h"
#include "runtime/ui/zulapplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

namespace {

// When this variable is set, main throws instead of running the tests. The uncaught-exception test
// starts a copy of this program with the variable set.
const char *kTerminateChild = "ZUL_TST_TERMINATE";

// The application object here keeps the messages passed to showException in "shown" instead of
// displaying them.
class RecordingApplication : public ZulApplication
{
public:
    using ZulApplication::ZulApplication;
    QStringList shown;

protected:
    void showException(const QString &message) override { shown << message; }
};

class Failing : public QObject
{
public:
    // This is the source line of the throw below. The logged line must name it together with this
    // file.
    int line = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            // __LINE__ + 1 is the line of the throw, which is where the ZulError is constructed.
            line = __LINE__ + 1;
            throw ZulError(QStringLiteral("falha no evento"));
        }
        return QObject::event(e);
    }
};

// It returns an empty string when the file cannot be opened, so a missing log makes the later
// matches fail.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstExceptionLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // XDG_DATA_HOME points into the temporary folder, so the AppLocalDataLocation fallback
        // resolves there. fallbackWhenFolderIsNotWritable depends on this.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg"))));
        // Any log left by an earlier run is removed, so the log is read from a clean start.
        QFile::remove(exceptionLogFile());
    }
    void cleanupTestCase() { QFile::remove(exceptionLogFile()); }

    void logBesideTheProgram()
    {
        QCOMPARE(exceptionLogFile(), QCoreApplication::applicationFilePath() + QStringLiteral(".log"));
        const QString program = m_dir.filePath(QStringLiteral("ZIV"));
        QCOMPARE(exceptionLogFile(program), program + QStringLiteral(".log"));
    }

    void fallbackWhenFolderIsNotWritable()
    {
        // Nothing can be created under /proc, whoever runs the test.
        const QString file = exceptionLogFile(QStringLiteral("/proc/zul-sem-pasta/ZIV"));
        // When the program's folder is not writable, the log goes to the app-local data folder
        // under the program's base name plus ".log".
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(appData.startsWith(m_dir.path()));
        QCOMPARE(file, appData + QStringLiteral("/ZIV.log"));
    }

    void textNamesTheSource()
    {
        const int line = __LINE__ + 1;
        const ZulError located(QStringLiteral("valor inválido"));
        // A ZulError's text gets "(file, line)" from where it was constructed. A
        // std::runtime_error gives only its message.
        QCOMPARE(exceptionText(located),
                 QStringLiteral("valor inválido (%1, %2)").arg(QString::fromUtf8(__FILE__)).arg(line));
        QCOMPARE(exceptionText(std::runtime_error("sem origem")), QStringLiteral("sem origem"));
    }

    void eventHandlerErrorIsLoggedAndShown()
    {
        // main constructs a RecordingApplication, so qApp is one.
        auto *app = static_cast<RecordingApplication *>(qApp);
        app->shown.clear();
        Failing target;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // The event is delivered synchronously. Its exception leaves Failing::event and is caught
        // by the application object, which both shows it and appends a line to the log.
        QCoreApplication::sendPostedEvents(&target, QEvent::User);
        QCOMPARE(app->shown, QStringList{QStringLiteral("falha no evento")});
        const QString log = readAll(exceptionLogFile());
        // The log line has a date and time, " - ", the message and "(file, line)". MultilineOption
        // lets ^ and $ match any one line of the log.
        const QRegularExpression line(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - falha no evento \\(.*tst_exceptionlog\\.cpp, %1\\)$")
                                          .arg(target.line),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(log).hasMatch(), qPrintable(log));
    }

    void uncaughtExceptionEndsProgramWithALogLine()
    {
        // A copy of this program in a folder of its own, so its log lands there.
        const QString copy = m_dir.filePath(QStringLiteral("programa"));
        // The copy sits in a folder of its own, so its log is copy + ".log" and never mixes with
        // this process's log.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kTerminateChild), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(copy, {});
        QVERIFY(child.waitForFinished(60000));
        // The thrown ZulError is never caught, so the language calls std::terminate and the child
        // ends as a crash, not a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString log = readAll(copy + QStringLiteral(".log"));
        QVERIFY2(log.contains(QStringLiteral(" - fim inesperado (")), qPrintable(log));
    }
};

int main(int argc, char **argv)
{
    // The child has a plain QCoreApplication, not RecordingApplication, and lets the exception
    // escape main.
    if (qEnvironmentVariableIsSet(kTerminateChild)) {
        QCoreApplication app(argc, argv);
        throw ZulError(QStringLiteral("fim inesperado"));
    }
    // main is written out because of the child branch above. The application object must exist
    // before qExec runs the slots.
    RecordingApplication app(argc, argv);
    TstExceptionLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionlog.moc"
