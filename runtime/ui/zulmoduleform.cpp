#include "runtime/ui/zulmoduleform.h"

#include "runtime/ui/windowgeometry.h"

#include "runtime/programinfo.h"
#include "runtime/singleinstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QWindow>

namespace zul {

TZULModuleForm::TZULModuleForm(const QString &moduleName, QWidget *parent)
    : QMainWindow(parent)
    , m_moduleName(moduleName)
{
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAttribute(Qt::WA_TranslucentBackground);
    setCentralWidget(m_image);

    m_panel0 = new QLabel(this);
    m_panel0->setAlignment(Qt::AlignCenter);
    m_panel1 = new QLabel(this);
    m_panel1->setMinimumWidth(50);
    statusBar()->addWidget(m_panel0, 1);
    statusBar()->addPermanentWidget(m_panel1);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            NotificarZUL(ZulNotifyShown, m_id);
    });
}

TZULModuleForm::~TZULModuleForm()
{
    NotificarZUL(ZulNotifyDestroyed, m_id);
    if (m_link)
        m_link->close();
}

TZULModuleForm::StartResult TZULModuleForm::start(const QStringList &arguments)
{
    // A second start of the module brings the first forward and goes no further.
    m_instance = new SingleInstance(m_moduleName, this);
    const SingleInstance::Claim claim = m_instance->claim();
    if (claim == SingleInstance::Claim::AlreadyRunning)
        return StartResult::AlreadyRunning;
    connect(m_instance, &SingleInstance::raiseRequested, this, &TZULModuleForm::bringForward);

    // Both arguments are checked before anything is set up, so a refused start leaves nothing
    // half made: no placement, no registration.
    ModuleCommandLine line;
    QString why;
    QLocalSocket *socket = nullptr;
    bool ok = parseModuleCommandLine(arguments, &line, &why) && isPrivateSocket(line.serverName, &why);
    if (ok) {
        socket = new QLocalSocket(this);
        socket->connectToServer(line.serverName);
        ok = socket->waitForConnected(kSendTimeoutMs) && peerIsThisUser(socket);
        if (!ok)
            why = QStringLiteral("o ZUL não atende em %1").arg(line.serverName);
    }
    if (!ok) {
        delete socket;
        qWarning("%s: %s", qPrintable(m_moduleName), qPrintable(why));
        showRefusal(QString::fromUtf8(kForaDoZul));
        return StartResult::Refused;
    }
    // Commands are obeyed on this connection only: the one to the launcher we were given.
    m_link = new ZulConnection(socket, this);
    m_link->setHandler([this](quint32 message, qint64 wParam, qint64 lParam) {
        return launcherMessage(message, wParam, lParam);
    });

    m_barHeight = line.barHeight;
    setLauncherBarHeight(m_barHeight); // every window of the module stays below the bar
    m_placed = true;
    placeBelowBar();
    watchScreen(QGuiApplication::primaryScreen());
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen *screen) {
        watchScreen(screen);
        WMSettingChange();
    });

    if (!QCoreApplication::closingDown())
        SendHandleToZUL();
    return StartResult::Registered;
}

void TZULModuleForm::watchScreen(QScreen *screen)
{
    if (m_screen)
        m_screen->disconnect(this);
    m_screen = screen;
    if (screen)
        connect(screen, &QScreen::availableGeometryChanged, this, &TZULModuleForm::WMSettingChange);
}

void TZULModuleForm::placeBelowBar()
{
    if (m_tag == kTagPosicaoPropria || !m_placed)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect target = modulePlacement(screen->availableGeometry(), m_barHeight);
    // The target includes the window frame; the frame is known once the window was shown.
    const QRect frame = frameGeometry(), inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    setGeometry(target.marginsRemoved(margins));
}

void TZULModuleForm::WMSettingChange()
{
    placeBelowBar();
}

void TZULModuleForm::SendHandleToZUL()
{
    if (!m_link)
        return;
    qint64 answer = 0;
    // The process id stands where the application's own window was: the launcher can tell
    // which of the programs it started is speaking.
    m_link->send(WM_ZULModMainFormHandle, qint64(winId()), QCoreApplication::applicationPid(), &answer);
    m_id = answer;
}

void TZULModuleForm::NotificarZUL(qint64 wParam, qint64 lParam)
{
    if (m_link)
        m_link->send(WM_ZULNotify, wParam, lParam);
}

void TZULModuleForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    NotificarZUL(ZulNotifyShown, m_id);
    // Panel 0 stretches over what the version text leaves.
    m_panel1->setText(QStringLiteral("Versão: ") + GetVersionExe(QCoreApplication::applicationFilePath()));
}

void TZULModuleForm::showRefusal(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}

void TZULModuleForm::terminateApplication()
{
    Q_EMIT terminating();
    // Every event loop ends; the code after each modal window runs as after a normal close,
    // so an open declaration is ended the way closing its screen ends it.
    QCoreApplication::quit();
}

qint64 TZULModuleForm::launcherMessage(quint32 message, qint64 wParam, qint64)
{
    if (message != WM_ZULModNotify)
        return 0;
    switch (wParam) {
    case ZulCmdHide:
        QMetaObject::invokeMethod(this, &TZULModuleForm::hideApplication, Qt::QueuedConnection);
        return 1;
    case ZulCmdShowNoActivate:
        QMetaObject::invokeMethod(this, &TZULModuleForm::CMShowNOActivate, Qt::QueuedConnection);
        return 1;
    case ZulCmdShowActivate: {
        const qint64 active = activeFormHandle();
        QMetaObject::invokeMethod(this, &TZULModuleForm::CMShowActivate, Qt::QueuedConnection);
        return active;
    }
    case ZulCmdTerminate:
        QMetaObject::invokeMethod(this, &TZULModuleForm::terminateApplication, Qt::QueuedConnection);
        return 1;
    default:
        return 1;
    }
}

// The form the user works in: the topmost modal window, else the active one, else this one.
qint64 TZULModuleForm::activeFormHandle() const
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (!w)
        w = const_cast<TZULModuleForm *>(this);
    return qint64(w->winId());
}

QList<QWidget *> TZULModuleForm::visibleForms() const
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        forms.append(w);
    }
    return forms;
}

void TZULModuleForm::hideApplication()
{
    for (QWidget *w : visibleForms()) {
        if (!m_hiddenByLauncher.contains(w))
            m_hiddenByLauncher.append(w);
        // Hiding the window, not the widget: a modal window hidden as a widget would end its
        // dialog, and the user would find it closed when the module comes back.
        if (QWindow *window = w->windowHandle())
            window->hide();
        else
            w->hide();
    }
}

void TZULModuleForm::CMShowNOActivate() { showForms(nullptr); }

void TZULModuleForm::CMShowActivate()
{
    QWidget *active = QApplication::activeModalWidget();
    showForms(active ? active : this);
}

void TZULModuleForm::showForms(QWidget *activate)
{
    QList<QWidget *> forms{this};
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenByLauncher))
        if (w && !forms.contains(w.data()))
            forms.append(w.data());
    m_hiddenByLauncher.clear();
    // Modal windows go above the others, the topmost modal one last.
    QList<QWidget *> modal;
    for (QWidget *w : forms)
        if (w->isModal() || w->windowModality() != Qt::NonModal)
            modal.append(w);
    QWidget *top = QApplication::activeModalWidget();
    if (top && modal.removeOne(top))
        modal.append(top);
    for (QWidget *w : modal)
        forms.removeOne(w);
    forms += modal;
    for (QWidget *w : forms) {
        const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        QWindow *window = w->windowHandle();
        if (window)
            window->setProperty("_q_showWithoutActivating", true);
        // A window hidden by the launcher is shown the same way; the widget still counts itself
        // as shown and would ignore a show() of its own.
        if (window && !w->isHidden())
            window->show();
        else
            w->show();
        if (window)
            window->setProperty("_q_showWithoutActivating", had);
        w->setAttribute(Qt::WA_ShowWithoutActivating, had);
        if (modal.contains(w))
            w->raise();
    }
    if (activate) {
        activate->raise();
        activate->activateWindow();
    }
}

void TZULModuleForm::bringForward()
{
    Q_EMIT broughtForward();
    showForms(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this);
}

} // namespace zul
