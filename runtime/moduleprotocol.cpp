/*
 * Implements the launcher–module wire format, the module's command-line and placement rules, the
 * checks that keep the socket folder private, and the ZulConnection endpoint. encodeFrame and
 * decodeFrames convert between ZulFrame and 32-byte big-endian blocks. ZulConnection adds socket
 * bytes to m_buffer, decodes them, hands each request to the handler and writes its reply at once.
 * It queues incoming replies in m_replies, where send looks for its own serial while it keeps
 * reading until the deadline. The file checks use lstat, so a symbolic link is never taken for a
 * folder or socket.
 */
#include "runtime/moduleprotocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zul {

namespace {

constexpr char kMagic[4] = {'Z', 'U', 'L', 0x01};

template <class T>
void put(char *at, T value)
{
    // Writes sizeof(T) bytes at `at`; the caller keeps them inside the 32-byte frame.
    qToBigEndian(value, at);
}

template <class T>
T get(const char *at)
{
    return qFromBigEndian<T>(at);
}

} // namespace

QByteArray encodeFrame(const ZulFrame &f)
{
    // The zero fill leaves bytes 5–7 zero, which decodeFrames requires.
    QByteArray out(kZulFrameSize, '\0');
    char *p = out.data();
    std::memcpy(p, kMagic, 4);
    p[4] = char(f.kind);
    put<quint32>(p + 8, f.serial);
    put<quint32>(p + 12, f.message);
    put<qint64>(p + 16, f.wParam);
    put<qint64>(p + 24, f.lParam);
    return out;
}

bool decodeFrames(QByteArray &buffer, QList<ZulFrame> *frames)
{
    qsizetype at = 0;
    while (buffer.size() - at >= kZulFrameSize) {
        const char *p = buffer.constData() + at;
        // `at` only moves past frames that passed every check. Frames already appended stay in
        // *frames even when a later block fails.
        if (std::memcmp(p, kMagic, 4) != 0 || p[5] != 0 || p[6] != 0 || p[7] != 0)
            return false;
        const quint8 kind = quint8(p[4]);
        if (kind != ZulFrame::Request && kind != ZulFrame::Reply)
            return false;
        ZulFrame f;
        f.kind = ZulFrame::Kind(kind);
        f.serial = get<quint32>(p + 8);
        f.message = get<quint32>(p + 12);
        f.wParam = get<qint64>(p + 16);
        f.lParam = get<qint64>(p + 24);
        frames->append(f);
        at += kZulFrameSize;
    }
    // A partial frame at the end stays in the buffer for the next read. On failure nothing is
    // removed.
    buffer.remove(0, at);
    return true;
}

bool parseModuleCommandLine(const QStringList &arguments, ModuleCommandLine *out, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // The list must start after the program name, so its first item is the socket path.
    if (arguments.size() < 1 || arguments.at(0).isEmpty())
        return fail(QStringLiteral("falta o primeiro argumento (o canal do ZUL)"));
    const QString server = arguments.at(0);
    // Comparing with cleanPath rejects "..", ".", doubled or trailing slashes, such as
    // "/run/a/../b".
    if (!QDir::isAbsolutePath(server) || QDir::cleanPath(server) != server)
        return fail(QStringLiteral("o canal do ZUL \"%1\" não é um caminho absoluto").arg(server));
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return fail(QStringLiteral("falta o segundo argumento (a altura da barra do ZUL)"));
    const QString h = arguments.at(1);
    // At most five digits keeps toInt from overflowing before the range check. Signs are rejected,
    // and leading zeros are allowed, so "0048" is 48.
    if (h.size() > 5)
        return fail(QStringLiteral("a altura da barra \"%1\" não é um número válido").arg(h));
    for (QChar c : h)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fail(QStringLiteral("a altura da barra \"%1\" não é um número válido").arg(h));
    const int height = h.toInt();
    if (height > kMaxBarHeight)
        return fail(QStringLiteral("a altura da barra %1 é maior que %2").arg(height).arg(kMaxBarHeight));
    out->serverName = server;
    out->barHeight = height;
    return true;
}

QRect modulePlacement(const QRect &workArea, int barHeight)
{
    // The offset is clamped to 0..work-area height. With a work area (0,0,1920,1040) and a bar of
    // 60 the result is (0,60,1920,980), and a bar of 2000 gives height 0.
    const int offset = qBound(0, barHeight, qMax(0, workArea.height()));
    // Left, top, width and the height that reaches the work area's bottom edge.
    return QRect(workArea.left(), workArea.top() + offset, workArea.width(), workArea.height() - offset);
}

bool isPrivateFolder(const QString &dir, QString *why)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(dir);
    // lstat does not follow links, so a link to a folder fails the S_ISDIR test.
    if (::lstat(path.constData(), &st) != 0) {
        if (why)
            *why = QStringLiteral("a pasta %1 não existe").arg(dir);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (why)
            *why = QStringLiteral("%1 não é uma pasta").arg(dir);
        return false;
    }
    if (st.st_uid != ::getuid()) {
        if (why)
            *why = QStringLiteral("a pasta %1 pertence a outro usuário").arg(dir);
        return false;
    }
    // 077 covers every group and other permission bit.
    if ((st.st_mode & 077) != 0) {
        if (why)
            *why = QStringLiteral("a pasta %1 pode ser aberta por outros usuários").arg(dir);
        return false;
    }
    return true;
}

QString privateSocketFolder(QString *error)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString dir = QDir::cleanPath(base + QStringLiteral("/zul-%1").arg(::getuid()));
    const QByteArray path = QFile::encodeName(dir);
    // An existing path is accepted here and checked below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("Não foi possível criar a pasta %1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    struct stat st;
    // Only a real folder owned by this user is narrowed. A link or a foreign folder is left for
    // isPrivateFolder to refuse, and a failed chmod is caught by that same check.
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) != 0)
        ::chmod(path.constData(), 0700); // ours, but opened too wide by someone's umask or hand
    QString why;
    if (!isPrivateFolder(dir, &why)) {
        if (error)
            *error = QStringLiteral("Pasta de comunicação recusada: %1.").arg(why);
        return QString();
    }
    return dir;
}

bool isPrivateSocket(const QString &path, QString *why)
{
    // Refused up front because absolutePath would resolve a relative path against the current
    // folder.
    if (!QDir::isAbsolutePath(path)) {
        if (why)
            *why = QStringLiteral("%1 não é um caminho absoluto").arg(path);
        return false;
    }
    if (!isPrivateFolder(QFileInfo(path).absolutePath(), why))
        return false;
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    // The socket itself is checked with lstat too, so a link in its place is refused.
    if (::lstat(p.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) {
        if (why)
            *why = QStringLiteral("%1 não é um canal aberto pelo ZUL deste usuário").arg(path);
        return false;
    }
    return true;
}

bool peerCredentials(qintptr socketDescriptor, qint64 *uid, qint64 *pid)
{
    // An unconnected QLocalSocket reports descriptor -1.
    if (socketDescriptor < 0)
        return false;
    struct ucred cred;
    socklen_t len = sizeof cred;
    // SO_PEERCRED with struct ucred is Linux-specific; a short result is treated as unknown.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    if (uid)
        *uid = cred.uid;
    if (pid)
        *pid = cred.pid;
    return true;
}

bool peerIsThisUser(const QLocalSocket *socket)
{
    qint64 uid = -1;
    return socket && peerCredentials(socket->socketDescriptor(), &uid, nullptr) && uid == qint64(::getuid());
}

// ZulConnection -------------------------------------------------------------------------------

ZulConnection::ZulConnection(QLocalSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // The socket becomes a child and dies with the connection. m_socket is a QPointer, so it turns
    // null if the socket is deleted elsewhere.
    socket->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, &ZulConnection::readIncoming);
    connect(socket, &QLocalSocket::disconnected, this, &ZulConnection::disconnected);
}

ZulConnection::~ZulConnection()
{
    // Signals the socket emits while it is torn down as a child no longer reach this object.
    if (m_socket)
        m_socket->disconnect(this);
}

bool ZulConnection::isConnected() const
{
    return m_socket && !m_broken && m_socket->state() == QLocalSocket::ConnectedState;
}

void ZulConnection::close()
{
    if (m_socket)
        m_socket->abort();
}

void ZulConnection::readIncoming()
{
    if (!m_socket || m_broken)
        return;
    // Bytes are kept across reads, so a frame split between two reads is decoded once it is
    // complete.
    m_buffer += m_socket->readAll();
    QList<ZulFrame> frames;
    const bool ok = decodeFrames(m_buffer, &frames);
    for (const ZulFrame &f : frames) {
        if (f.kind == ZulFrame::Reply) {
            m_replies.append(f);
            continue;
        }
        // The handler can run inside a send on this same connection, because send calls
        // readIncoming while it waits.
        const qint64 answer = m_handler ? m_handler(f.message, f.wParam, f.lParam) : 0;
        // The handler may have deleted the socket, which nulls the QPointer.
        if (!m_socket)
            return;
        // The reply echoes serial and message and carries the answer in wParam.
        m_socket->write(encodeFrame({ZulFrame::Reply, f.serial, f.message, answer, 0}));
        m_socket->flush();
    }
    // Frames decoded before the bad bytes are still answered before the connection is aborted.
    if (!ok) {
        // Not our protocol: nothing more from this peer is believed.
        m_broken = true;
        m_buffer.clear();
        m_socket->abort();
    }
}

bool ZulConnection::send(quint32 message, qint64 wParam, qint64 lParam, qint64 *answer, int timeoutMs)
{
    if (answer)
        *answer = 0;
    if (!isConnected())
        return false;
    // Serials start at 1 and only increase.
    const quint32 serial = m_nextSerial++;
    m_socket->write(encodeFrame({ZulFrame::Request, serial, message, wParam, lParam}));
    m_socket->flush();
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const ZulFrame &r : std::as_const(m_replies)) {
            if (r.serial == serial) {
                if (answer)
                    *answer = r.wParam;
                // Answers to earlier sends that gave up waiting are of no use any more.
                m_replies.removeIf([serial](const ZulFrame &x) { return x.serial <= serial; });
                return true;
            }
        }
        // The queue is scanned before the deadline check, so a reply that is already queued is
        // taken even at expiry.
        if (!isConnected() || deadline.hasExpired())
            return false;
        // The peer's own messages that arrive meanwhile are answered as they come.
        m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readIncoming();
    }
}

} // namespace zul
