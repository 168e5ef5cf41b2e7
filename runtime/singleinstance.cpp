#include "runtime/singleinstance.h"

#include "runtime/moduleprotocol.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace zul {

SingleInstance::SingleInstance(const QString &moduleName, QObject *parent)
    : QObject(parent)
    , m_name(moduleName)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Claim SingleInstance::claim()
{
    const QString folder = privateSocketFolder(&m_error);
    if (folder.isEmpty())
        return Claim::Unavailable;
    m_serverPath = folder + QLatin1Char('/') + m_name + QStringLiteral(".instance");
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
    // A lock left by an instance that died is taken over (QLockFile checks the process).
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            askRunningInstance();
            return Claim::AlreadyRunning;
        }
        m_error = QStringLiteral("Não foi possível criar a trava %1.").arg(m_lock->fileName());
        return Claim::Unavailable;
    }
    QLocalServer::removeServer(m_serverPath); // a socket file left by an instance that died
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverPath)) {
        m_error = m_server->errorString();
        return Claim::First; // still the only instance; later starts just cannot bring it forward
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return Claim::First;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *link = new ZulConnection(socket, this);
        link->setHandler([this](quint32 message, qint64, qint64) -> qint64 {
            // Only "come forward" is listened to here; commands come from the launcher alone.
            if (message != kRaiseMessage)
                return 0;
            QMetaObject::invokeMethod(this, &SingleInstance::raiseRequested, Qt::QueuedConnection);
            return 1;
        });
        connect(link, &ZulConnection::disconnected, link, &QObject::deleteLater);
    }
}

bool SingleInstance::askRunningInstance()
{
    // The running instance may still be starting up: give it a moment to listen.
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        auto *socket = new QLocalSocket;
        socket->connectToServer(m_serverPath);
        if (socket->waitForConnected(500) && peerIsThisUser(socket)) {
            // Nothing to wait for: the new instance ends whatever the answer.
            socket->write(encodeFrame({ZulFrame::Request, 1, kRaiseMessage, 0, 0}));
            socket->flush();
            if (socket->bytesToWrite() > 0)
                socket->waitForBytesWritten(1000);
            const bool written = socket->bytesToWrite() == 0;
            socket->disconnectFromServer();
            delete socket;
            return written;
        }
        delete socket;
        QThread::msleep(100);
    }
    return false;
}

} // namespace zul
