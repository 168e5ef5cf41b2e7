// The module's side of the conversation with the launcher: frames, command line, placement, and
// a module main window driven by a test launcher that runs on its own thread (as the real one
// runs in its own process).

#include "runtime/moduleprotocol.h"
#include "runtime/singleinstance.h"
#include "runtime/ui/zulmoduleform.h"

#include <QDialog>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <sys/stat.h>

using namespace zul;

// The launcher's end: answers registration with Id 7, records every message, sends commands.
class TestLauncher : public QObject
{
    Q_OBJECT
public:
    // A Message records one handled frame: its message id and its two parameters.
    struct Message {
        quint32 message;
        qint64 wParam, lParam;
    };
    // The launcher returns kId on registration. The form stores it as Id() and sends it back as
    // lParam of each WM_ZULNotify.
    static constexpr qint64 kId = 7;

    // The launcher lives on m_thread while the test thread reads these lists, so both getters copy
    // them under the mutex.
    QList<Message> received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    QList<qint64> answers() const
    {
        QMutexLocker lock(&m_mutex);
        return m_answers;
    }

public Q_SLOTS:
    // listen runs on the launcher thread through a blocking queued call. It returns an empty path
    // when listening fails. removeServer clears any stale socket file at the path first.
    QString listen(const QString &folder)
    {
        m_server = new QLocalServer(this);
        const QString path = folder + QStringLiteral("/launcher-test");
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return QString();
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // The newest connection becomes m_link. Its handler answers registration with kId and
            // every other message with 1, and records each message.
            while (QLocalSocket *s = m_server->nextPendingConnection()) {
                m_link = new ZulConnection(s, this);
                m_link->setHandler([this](quint32 message, qint64 w, qint64 l) -> qint64 {
                    QMutexLocker lock(&m_mutex);
                    m_received.append({message, w, l});
                    return message == WM_ZULModMainFormHandle ? kId : 1;
                });
            }
        });
        return path;
    }
    // command sends WM_ZULModNotify with the command in wParam and waits for the reply. It records
    // -1 when there is no link or the send fails.
    void command(int command)
    {
        qint64 answer = -1;
        const bool ok = m_link && m_link->send(WM_ZULModNotify, command, 0, &answer);
        QMutexLocker lock(&m_mutex);
        m_answers.append(ok ? answer : -1);
    }
    // The server and link are deleted on their own thread. cleanupTestCase calls this before
    // quitting the thread.
    void stop()
    {
        delete m_server;
        delete m_link;
        m_server = nullptr;
        m_link = nullptr;
    }

private:
    // The mutex is mutable so the const getters can lock it.
    mutable QMutex m_mutex;
    QList<Message> m_received;
    QList<qint64> m_answers;
    QLocalServer *m_server = nullptr;
    ZulConnection *m_link = nullptr;
};

// A module window that records its refusals and terminations instead of ending the test.
class ProbeForm : public TZULModuleForm
{
    Q_OBJECT
public:
    using TZULModuleForm::TZULModuleForm;
    // showRefusal and terminateApplication are overridden to record refusals and count
    // terminations, so a refused start or a terminate command does not end the test run.
    QStringList refusals;
    int terminations = 0;

protected:
    void showRefusal(const QString &text) override { refusals << text; }
    void terminateApplication() override { ++terminations; }
};

class TestModuleProtocol : public QObject
{
    Q_OBJECT

private:
    // m_runtime becomes XDG_RUNTIME_DIR before privateSocketFolder is first called, so the private
    // folder and its sockets live in this temporary folder.
    QTemporaryDir m_runtime;
    QThread m_thread;
    TestLauncher *m_launcher = nullptr;
    QString m_path;
    QTemporaryDir m_public;
    // This socket sits in a folder opened to 0755 and shows that start refuses a launcher socket
    // others can reach.
    QLocalServer m_publicServer;
    // Each test takes a new module name, so every form has its own instance socket.
    int m_names = 0;

    QString uniqueName() { return QStringLiteral("TST%1").arg(++m_names); }

    // The call is queued to the launcher thread. qWaitFor keeps processing this thread's events
    // while it waits, which lets the form answer the launcher's send. -2 marks a timeout, apart
    // from the -1 of a failed send.
    qint64 command(int cmd)
    {
        const int before = int(m_launcher->answers().size());
        QMetaObject::invokeMethod(m_launcher, "command", Qt::QueuedConnection, Q_ARG(int, cmd));
        if (!QTest::qWaitFor([&] { return m_launcher->answers().size() > before; }, 5000))
            return -2;
        return m_launcher->answers().last();
    }
    // This polls for up to 5 s for a WM_ZULNotify carrying this code, with lParam equal to kId.
    bool receivedNotify(qint64 code)
    {
        return QTest::qWaitFor([&] {
            for (const auto &m : m_launcher->received())
                if (m.message == WM_ZULNotify && m.wParam == code && m.lParam == TestLauncher::kId)
                    return true;
            return false;
        }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QString error;
        const QString folder = privateSocketFolder(&error);
        QVERIFY2(!folder.isEmpty(), qPrintable(error));
        // The launcher has no parent so it can move to m_thread. It is deleted in cleanupTestCase
        // after the thread has stopped.
        m_launcher = new TestLauncher;
        m_launcher->moveToThread(&m_thread);
        m_thread.start();
        // The blocking queued call runs listen on m_thread and waits for it, so m_path is filled
        // when invokeMethod returns.
        QMetaObject::invokeMethod(m_launcher, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(QString, m_path),
                                  Q_ARG(QString, folder));
        QVERIFY(!m_path.isEmpty());
        // A launcher-like socket in a folder every user can open.
        QVERIFY(::chmod(QFile::encodeName(m_public.path()).constData(), 0755) == 0);
        QVERIFY(m_publicServer.listen(m_public.path() + QStringLiteral("/launcher")));
    }
    void cleanupTestCase()
    {
        // stop must run before quit, so the server and link are deleted on the thread they live
        // on.
        QMetaObject::invokeMethod(m_launcher, "stop", Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_launcher;
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("frames");
        const QByteArray one = encodeFrame({ZulFrame::Request, 5, WM_ZULModNotify, 13, -1});
        QTest::newRow("one") << one << true << 1;
        // A trailing partial frame still decodes the whole frame, and its 10 bytes are kept for
        // the next read.
        QTest::newRow("one and a half") << one + one.left(10) << true << 1;
        QTest::newRow("two") << one + one << true << 2;
        QByteArray badMagic = one;
        // Changing the first byte breaks the magic. Setting byte 4 to 9 gives an unknown kind.
        // Either way the whole buffer is rejected with no frames.
        badMagic[0] = 'X';
        QTest::newRow("bad magic") << badMagic << false << 0;
        QByteArray badKind = one;
        badKind[4] = 9;
        QTest::newRow("bad kind") << badKind << false << 0;
        // Arbitrary text on the socket is rejected rather than read as frames.
        QTest::newRow("text") << QByteArray("GET / HTTP/1.0\r\n\r\nxxxxxxxxxxxxxxxx") << false << 0;
    }
    void frames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(int, frames);
        QList<ZulFrame> out;
        // decodeFrames removes the decoded bytes from its argument, which the size check below
        // relies on.
        QCOMPARE(decodeFrames(bytes, &out), valid);
        QCOMPARE(int(out.size()), frames);
        if (valid && frames > 0) {
            const ZulFrame expected{ZulFrame::Request, 5, WM_ZULModNotify, 13, -1};
            QCOMPARE(out.first(), expected);
            QVERIFY(bytes.size() < kZulFrameSize); // only the partial rest is left for later
        }
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("height");
        // The first argument is the launcher's socket path and the second is the bar height.
        QTest::newRow("both") << QStringList{"/run/zul-0/launcher-1", "40"} << true << 40;
        QTest::newRow("zero bar") << QStringList{"/run/zul-0/launcher-1", "0"} << true << 0;
        QTest::newRow("none") << QStringList{} << false << 0;
        QTest::newRow("no height") << QStringList{"/run/zul-0/launcher-1"} << false << 0;
        // A bare number, a relative path and a path containing ".." are all refused. The server
        // name must be a plain absolute path.
        QTest::newRow("window handle number") << QStringList{"123456", "40"} << false << 0;
        QTest::newRow("relative") << QStringList{"zul/launcher", "40"} << false << 0;
        QTest::newRow("dot dot") << QStringList{"/run/zul-0/../launcher", "40"} << false << 0;
        QTest::newRow("height text") << QStringList{"/run/zul-0/launcher-1", "quarenta"} << false << 0;
        // The height must be a non-negative whole number below a limit. 99999 is refused, and a
        // value beyond the integer range is refused rather than wrapped.
        QTest::newRow("negative") << QStringList{"/run/zul-0/launcher-1", "-4"} << false << 0;
        QTest::newRow("fraction") << QStringList{"/run/zul-0/launcher-1", "4.5"} << false << 0;
        QTest::newRow("huge") << QStringList{"/run/zul-0/launcher-1", "99999"} << false << 0;
        QTest::newRow("overflow") << QStringList{"/run/zul-0/launcher-1", "99999999999999999999"} << false << 0;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(int, height);
        ModuleCommandLine line;
        QString why;
        QCOMPARE(parseModuleCommandLine(args, &line, &why), ok);
        // why is filled exactly when parsing fails.
        QCOMPARE(why.isEmpty(), ok);
        if (ok) {
            QCOMPARE(line.serverName, args.first());
            QCOMPARE(line.barHeight, height);
        }
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QRect>("expected");
        // The area's top moves down by the bar and its height shrinks by the bar: 0,0,1280,800
        // with 40 gives y 40 and height 760.
        QTest::newRow("whole screen") << QRect(0, 0, 1280, 800) << 40 << QRect(0, 40, 1280, 760);
        QTest::newRow("no bar") << QRect(0, 0, 1280, 800) << 0 << QRect(0, 0, 1280, 800);
        // On a work area that starts at y 28, the top becomes 28+48 = 76 and the height 1052-48 =
        // 1004.
        QTest::newRow("panel on top") << QRect(0, 28, 1920, 1052) << 48 << QRect(0, 76, 1920, 1004);
        QTest::newRow("panel on the left") << QRect(64, 0, 1856, 1080) << 40 << QRect(64, 40, 1856, 1040);
        QTest::newRow("second screen") << QRect(1920, 0, 1024, 768) << 30 << QRect(1920, 30, 1024, 738);
        // The height never goes below 0, and the top stops at the area's bottom edge: a 700 bar on
        // a 600 area gives y 600 and height 0.
        QTest::newRow("bar as tall as the area") << QRect(0, 0, 800, 600) << 600 << QRect(0, 600, 800, 0);
        QTest::newRow("bar taller than the area") << QRect(0, 0, 800, 600) << 700 << QRect(0, 600, 800, 0);
    }
    void placement()
    {
        QFETCH(QRect, workArea);
        QFETCH(int, bar);
        QFETCH(QRect, expected);
        QCOMPARE(modulePlacement(workArea, bar), expected);
    }

    void privateFolder()
    {
        const QString folder = privateSocketFolder();
        QVERIFY(isPrivateFolder(folder));
        // One of ours opened too wide is narrowed again; a folder others can open is refused.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(!isPrivateFolder(folder));
        // Asking for the folder again narrows it back to private and returns the same path.
        QCOMPARE(privateSocketFolder(), folder);
        QVERIFY(isPrivateFolder(folder));
        // m_path is the launcher's socket inside the private folder. A path with nothing behind it
        // is not a private socket.
        QVERIFY(isPrivateSocket(m_path));
        QVERIFY(!isPrivateSocket(folder + QStringLiteral("/nothing-here")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("started by hand") << QStringList{};
        QTest::newRow("no bar height") << QStringList{m_path};
        QTest::newRow("bad bar height") << QStringList{m_path, "abc"};
        // This path is inside the private folder, but no server listens on it.
        QTest::newRow("nobody listening") << QStringList{privateSocketFolder() + "/launcher-gone", "40"};
        // A server does listen here, but the folder is public, so the start is still refused.
        QTest::newRow("public folder") << QStringList{m_public.path() + "/launcher", "40"};
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        const int before = int(m_launcher->received().size());
        ProbeForm form(uniqueName());
        const QRect designed(10, 20, 300, 200);
        form.setGeometry(designed);
        // A refused start shows the kForaDoZul message exactly once, registers nothing and leaves
        // the geometry untouched.
        QCOMPARE(form.start(args), TZULModuleForm::StartResult::Refused);
        QCOMPARE(form.refusals, QStringList{QString::fromUtf8(kForaDoZul)});
        QVERIFY(!form.isRegistered());
        QCOMPARE(form.geometry(), designed); // left where it was designed, not half placed
        // The short wait gives any stray message time to reach the launcher before the count is
        // compared.
        QTest::qWait(50);
        QCOMPARE(int(m_launcher->received().size()), before);
    }

    void registrationNotificationsAndCommands()
    {
        // QPointer lets the form be deleted by hand at the end while still being checked through
        // this pointer.
        QPointer<ProbeForm> form = new ProbeForm(uniqueName());
        QCOMPARE(form->start({m_path, QStringLiteral("40")}), TZULModuleForm::StartResult::Registered);
        QCOMPARE(form->Id(), TestLauncher::kId);
        // Registration sends the window id as wParam and the process id as lParam, and the
        // launcher's answer becomes Id().
        const auto reg = m_launcher->received().last();
        QCOMPARE(reg.message, quint32(WM_ZULModMainFormHandle));
        QCOMPARE(reg.wParam, qint64(form->winId()));
        QCOMPARE(reg.lParam, QCoreApplication::applicationPid());
        // start places the form below the 40-pixel bar on the primary screen's available area.
        QCOMPARE(form->geometry(), modulePlacement(QGuiApplication::primaryScreen()->availableGeometry(), 40));

        form->show();
        QVERIFY(receivedNotify(ZulNotifyShown));
        QVERIFY(form->statusPanel1()->text().startsWith(QStringLiteral("Versão: ")));

        // A modal window is open: command 2 answers with its handle and leaves it on top.
        QDialog &dialog = *new QDialog(form);
        dialog.setWindowModality(Qt::ApplicationModal);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);

        // Hide hides the modal dialog along with the form, and ShowNoActivate shows both again.
        // Each answers 1.
        QCOMPARE(command(ZulCmdHide), qint64(1));
        QTRY_VERIFY(!form->isVisible() && !dialog.isVisible());
        QCOMPARE(command(ZulCmdShowNoActivate), qint64(1));
        QTRY_VERIFY2(form->isVisible() && dialog.isVisible(), qPrintable(QStringLiteral("form %1 dialog %2").arg(form->isVisible()).arg(dialog.isVisible())));
        // With a modal dialog open, ShowActivate answers with the dialog's window id instead of 1.
        QCOMPARE(command(ZulCmdShowActivate), qint64(dialog.winId()));
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.size(), 0); // hiding and showing never closed the dialog
        dialog.reject();

        // An unknown command is answered with 1 and does nothing.
        QCOMPARE(command(42), qint64(1));
        QCOMPARE(form->terminations, 0);
        QCOMPARE(command(ZulCmdTerminate), qint64(1));
        // Terminate reaches terminateApplication, which ProbeForm only counts. The count is polled
        // until it arrives.
        QTRY_COMPARE(form->terminations, 1);

        delete form;
        // Destroying the form sends ZulNotifyDestroyed to the launcher.
        QVERIFY(receivedNotify(ZulNotifyDestroyed));
    }

    void placementKeptWithTag333()
    {
        ProbeForm form(uniqueName());
        // With kTagPosicaoPropria set, start and later calls to placeBelowBar keep the designed
        // geometry.
        form.setTag(kTagPosicaoPropria);
        const QRect designed(30, 30, 320, 240);
        form.setGeometry(designed);
        QCOMPARE(form.start({m_path, QStringLiteral("40")}), TZULModuleForm::StartResult::Registered);
        QCOMPARE(form.geometry(), designed);
        form.placeBelowBar(); // what a change of the work area does
        QCOMPARE(form.geometry(), designed);
    }

    void strangerIsIgnoredAndSecondStartBringsFirstForward()
    {
        const QString name = uniqueName();
        ProbeForm first(name);
        QCOMPARE(first.start({m_path, QStringLiteral("40")}), TZULModuleForm::StartResult::Registered);
        QSignalSpy forward(&first, &TZULModuleForm::broughtForward);

        // A stranger reaches the instance socket and orders "terminate": nothing happens.
        QLocalSocket stranger;
        // A form's instance socket is the private folder plus the module name plus ".instance".
        stranger.connectToServer(privateSocketFolder() + QLatin1Char('/') + name + QStringLiteral(".instance"));
        QVERIFY(stranger.waitForConnected(2000));
        // The frame is built like a launcher's terminate request. The single reply carries wParam
        // 0, and neither a termination nor broughtForward follows.
        stranger.write(encodeFrame({ZulFrame::Request, 1, WM_ZULModNotify, ZulCmdTerminate, 0}));
        stranger.flush();
        // The loop waits until a whole reply frame has arrived before reading it.
        QTRY_VERIFY(stranger.bytesAvailable() >= kZulFrameSize || stranger.waitForReadyRead(50));
        QByteArray bytes = stranger.readAll();
        QList<ZulFrame> replies;
        QVERIFY(decodeFrames(bytes, &replies));
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().wParam, qint64(0));
        QTest::qWait(50);
        QCOMPARE(first.terminations, 0);
        QCOMPARE(forward.size(), 0);

        // A second start of the same module: the first comes forward, the second is not registered.
        auto registrations = [this] {
            int n = 0;
            for (const auto &m : m_launcher->received())
                n += m.message == WM_ZULModMainFormHandle;
            return n;
        };
        const int before = registrations();
        ProbeForm second(name);
        // A second form with the same name finds the running instance and returns AlreadyRunning
        // without registering or showing a refusal. The first form emits broughtForward.
        QCOMPARE(second.start({m_path, QStringLiteral("40")}), TZULModuleForm::StartResult::AlreadyRunning);
        QTRY_COMPARE(forward.size(), 1);
        QVERIFY(!second.isRegistered());
        QVERIFY(second.refusals.isEmpty());
        QCOMPARE(registrations(), before);
    }
};

QTEST_MAIN(TestModuleProtocol)
#include "tst_moduleprotocol.moc"
