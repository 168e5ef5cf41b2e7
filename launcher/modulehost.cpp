/*
 * Keeps one Module record per name, created by activate, and pairs each started process with the
 * socket connection it opens back to the launcher's private server. acceptConnection takes only
 * peers of the same user whose pid matches a started process. answer then handles that link's
 * messages: the main-form message assigns a per-run id and records the window, and notifications
 * carrying that id are logged and turned into signals. Commands go over the link and are logged in
 * m_sent. A finished process resets its record to the bare name, so a later activate starts it
 * again.
 */
#include "launcher/modulehost.h"

#include "runtime/moduleregistry.h"
#include "runtime/settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <unistd.h>

namespace zul {

const QStringList &ModuleHost::shippedModules()
{
    static const QStringList names{QStringLiteral("ZUL_Mod"), QStringLiteral("ZIV")};
    return names;
}

ModuleHost::ModuleHost(const QString &programDir, QObject *parent)
    : QObject(parent)
    , m_programDir(programDir)
{
}

ModuleHost::~ModuleHost()
{
    for (Module &m : m_modules) {
        if (m.process) {
            // Disconnecting first keeps the finished handler from resetting records while the host
            // is being destroyed.
            m.process->disconnect(this);
            if (m.process->state() != QProcess::NotRunning) {
                m.process->kill();
                m.process->waitForFinished(1000);
            }
        }
    }
}

QString ModuleHost::programPath(const QString &name) const { return m_programDir + QLatin1Char('/') + name; }

void ModuleHost::registerShippedModules()
{
    QStringList known;
    ListUpdatesDone(known);
    for (const QString &name : shippedModules()) {
        const QFileInfo program(programPath(name));
        // A module is registered only when ListUpdatesDone does not list it and its program exists
        // and is executable.
        if (!known.contains(name) && program.isFile() && program.isExecutable())
            RegisterModule(name, QStringLiteral(ZUL_VERSION_TEXT), true);
    }
}

QStringList ModuleHost::installedModules() const
{
    QStringList registered;
    ListUpdatesDone(registered);
    auto settings = openSettings();
    QStringList out;
    // Shipped names come first, then the other registered names in listed order. For example,
    // registered {"ZIV","X"} gives the order ZUL_Mod, ZIV, X, and ZUL_Mod is then skipped because
    // it is unregistered.
    QStringList order = shippedModules();
    for (const QString &name : registered)
        if (!order.contains(name))
            order << name;
    for (const QString &name : order) {
        if (!registered.contains(name))
            continue;
        if (settings->value(QStringLiteral("Modulos/%1/Enable").arg(name)).toInt() != 1)
            continue;
        const QFileInfo program(programPath(name));
        if (program.isFile() && program.isExecutable())
            out << name;
    }
    return out;
}

bool ModuleHost::listen(QString *error)
{
    const QString folder = privateSocketFolder(error);
    if (folder.isEmpty())
        return false;
    // The launcher's pid makes the path unique to this process. removeServer clears a socket file
    // left at that path so that listen can bind.
    m_serverPath = folder + QStringLiteral("/launcher-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(m_serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverPath)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o canal %1: %2").arg(m_serverPath, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ModuleHost::acceptConnection);
    return true;
}

bool ModuleHost::isRunning(const QString &name) const
{
    const auto it = m_modules.constFind(name);
    return it != m_modules.constEnd() && it->process && it->process->state() != QProcess::NotRunning;
}

bool ModuleHost::isRegistered(const QString &name) const
{
    const auto it = m_modules.constFind(name);
    return it != m_modules.constEnd() && it->link && it->link->isConnected() && it->id != 0;
}

qint64 ModuleHost::idOf(const QString &name) const { return m_modules.value(name).id; }

bool ModuleHost::start(Module &m)
{
    m.process = new QProcess(this);
    m.process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString name = m.name;
    // Runs whether the module quits or is killed: link and process are freed later, the record
    // keeps only its name, and the current module is cleared if it was this one.
    connect(m.process, &QProcess::finished, this, [this, name] {
        Module &gone = m_modules[name];
        if (gone.link)
            gone.link->deleteLater();
        if (gone.process)
            gone.process->deleteLater();
        gone = Module{name};
        if (m_current == name)
            m_current.clear();
        Q_EMIT moduleEnded(name);
    });
    // The program receives the server path and the bar height, so setBarHeight must come before
    // the first activate.
    m.process->start(programPath(name), {m_serverPath, QString::number(m_barHeight)});
    if (!m.process->waitForStarted(5000)) {
        m_error = QStringLiteral("Não foi possível iniciar %1: %2").arg(programPath(name), m.process->errorString());
        m.process->deleteLater();
        m.process = nullptr;
        Q_EMIT failed(m_error);
        return false;
    }
    return true;
}

bool ModuleHost::command(Module &m, int cmd)
{
    if (!m.link)
        return false;
    qint64 result = 0;
    const bool ok = m.link->send(WM_ZULModNotify, cmd, 0, &result);
    // Every attempt is logged, and a failed send is recorded with answer 0.
    m_sent.append({m.name, cmd, ok ? result : 0});
    return ok;
}

bool ModuleHost::activate(const QString &name)
{
    m_error.clear();
    // The previous module is hidden only when it differs from the chosen one and is still running.
    if (!m_current.isEmpty() && m_current != name && isRunning(m_current))
        command(m_modules[m_current], ZulCmdHide);
    Module &m = m_modules[name];
    m.name = name;
    m_current = name;
    if (!isRunning(name))
        return start(m); // it shows itself once started
    command(m, ZulCmdShowNoActivate);
    command(m, ZulCmdShowActivate);
    return true;
}

void ModuleHost::terminateAll()
{
    // QPointer is used because the finished handler schedules deletion of the processes while the
    // loop below runs events.
    QList<QPointer<QProcess>> running;
    for (Module &m : m_modules) {
        if (m.link && m.link->isConnected())
            command(m, ZulCmdTerminate);
        if (m.process && m.process->state() != QProcess::NotRunning)
            running << m.process;
    }
    auto anyRunning = [&running] {
        for (const QPointer<QProcess> &p : std::as_const(running))
            if (p && p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    // The modules say goodbye while they end, so their messages are answered meanwhile. A module
    // may be finishing a write to the data folder: it gets its time, then a signal.
    QDeadlineTimer deadline(10000);
    while (anyRunning() && !deadline.hasExpired()) {
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    for (const QPointer<QProcess> &p : std::as_const(running)) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
}

void ModuleHost::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        qint64 uid = -1, pid = -1;
        QString name;
        // The peer must run as the same user and have the pid of a process this host started.
        if (peerCredentials(socket->socketDescriptor(), &uid, &pid) && uid == qint64(getuid())) {
            for (const Module &m : std::as_const(m_modules))
                if (m.process && m.process->processId() == pid)
                    name = m.name;
        }
        // Only the programs this launcher started are listened to.
        if (name.isEmpty()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Module &m = m_modules[name];
        // A new connection from the same module replaces its earlier link.
        if (m.link)
            m.link->deleteLater();
        m.link = new ZulConnection(socket, this);
        ZulConnection *link = m.link;
        link->setHandler([this, link](quint32 message, qint64 wParam, qint64 lParam) {
            return answer(link, message, wParam, lParam);
        });
    }
}

qint64 ModuleHost::answer(ZulConnection *link, quint32 message, qint64 wParam, qint64 lParam)
{
    Module *m = nullptr;
    for (Module &x : m_modules)
        if (x.link == link)
            m = &x;
    if (!m)
        return 0;
    const QString name = m->name;
    switch (message) {
    case WM_ZULModMainFormHandle:
        // The id is given only once per run. A repeated main-form message only updates the window.
        if (m->id == 0)
            m->id = m_nextId++;
        m->window = wParam;
        // The signal is queued so that it is emitted after this answer has gone back to the
        // module.
        QMetaObject::invokeMethod(this, [this, name] { Q_EMIT moduleRegistered(name); }, Qt::QueuedConnection);
        return m->id;
    case WM_ZULNotify:
        // A notification whose id is not the module's own is ignored and answered with 0.
        if (lParam != m->id)
            return 0;
        m_notices.append({name, int(wParam)});
        if (wParam == ZulNotifyShown) {
            QMetaObject::invokeMethod(this, [this, name] { Q_EMIT moduleShown(name); }, Qt::QueuedConnection);
        } else if (wParam == ZulNotifyDestroyed) {
            m->window = 0;
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace zul
