#pragma once
// The conversation between the launcher ZUL and a module program (ZUL_Mod, ZIV).
//
// The launcher listens on a local socket in a folder only the user can open and starts each
// module with two arguments: the socket's path and the height of its bar. The module connects,
// registers its main window and receives its number (`Id`); from then on the launcher sends it
// commands (hide, show, show and activate, terminate) and the module tells the launcher when it
// is shown, activated and destroyed. Every message is sent synchronously: the sender waits for
// the answer and meanwhile answers whatever the other side sends it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include <QLocalSocket>

namespace zul {

// The three messages (they were window messages registered by these names).
enum ZulMessage : quint32 {
    WM_ZULNotify = 1,            // module -> launcher; wParam a ZulNotifyCode, lParam the module's Id
    WM_ZULModMainFormHandle = 2, // module -> launcher; wParam the main window, lParam the application; answer: Id
    WM_ZULModNotify = 3,         // launcher -> module; wParam a ZulCommand
};

enum ZulNotifyCode : int { ZulNotifyShown = 1, ZulNotifyDestroyed = 2 };

enum ZulCommand : int {
    ZulCmdHide = 0,
    ZulCmdShowNoActivate = 1,
    ZulCmdShowActivate = 2,
    ZulCmdTerminate = 13,
};

// What a module says, and how it ends, when it was not started by the launcher.
inline constexpr const char *kForaDoZul = "Esta aplicação não deve ser inicializada fora do ZUL.";

// A main window with this tag keeps its own position and size.
inline constexpr int kTagPosicaoPropria = 333;

// How long a sender waits for an answer. A peer that does not answer in time is treated like a
// window that no longer exists: the message is lost and the answer is 0.
inline constexpr int kSendTimeoutMs = 3000;

// One message or answer on the wire: 32 bytes, big-endian.
//   "ZUL" 0x01 | kind (1) | three zero bytes | serial (4) | message (4) | wParam (8) | lParam (8)
// An answer repeats the serial of its message and carries the result in wParam.
struct ZulFrame {
    enum Kind : quint8 { Request = 1, Reply = 2 };
    Kind kind = Request;
    quint32 serial = 0;
    quint32 message = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;

    bool operator==(const ZulFrame &) const = default;
};
inline constexpr int kZulFrameSize = 32;

QByteArray encodeFrame(const ZulFrame &frame);
// Takes every complete frame off the front of `buffer` into *frames. Returns false on bytes that
// are not a frame of ours; the connection is then dropped (what is left in `buffer` is garbage).
bool decodeFrames(QByteArray &buffer, QList<ZulFrame> *frames);

// The module's command line: the launcher's socket and the bar's height.
struct ModuleCommandLine {
    QString serverName;
    int barHeight = 0;
};
// The bar is at most this tall; a larger number is not a height anyone meant.
inline constexpr int kMaxBarHeight = 4096;
// Reads the two arguments after the program name. Both must be present: an absolute socket path
// and a height written in decimal digits from 0 to kMaxBarHeight. *why says what was wrong.
bool parseModuleCommandLine(const QStringList &arguments, ModuleCommandLine *out, QString *why = nullptr);

// Where a module's main window goes: the full width of the work area, from just below the bar to
// the bottom of the work area. A bar taller than the work area leaves a window of no height.
QRect modulePlacement(const QRect &workArea, int barHeight);

// The folder holding the suite's sockets and instance locks: "zul-<uid>" in the user's runtime
// folder (the temporary folder when there is none), created with mode 0700. A folder that exists
// but belongs to someone else, or is a link, is refused; one of ours with a wider mode is narrowed.
// Empty on failure, with *error set.
QString privateSocketFolder(QString *error = nullptr);
// Whether `dir` is a real folder owned by this user that nobody else can open.
bool isPrivateFolder(const QString &dir, QString *why = nullptr);
// Whether `path` is a socket owned by this user inside such a folder.
bool isPrivateSocket(const QString &path, QString *why = nullptr);
// The user and process at the other end of a connected local socket; false when unknown.
bool peerCredentials(qintptr socketDescriptor, qint64 *uid, qint64 *pid);
// Whether the other end of the socket runs as this user.
bool peerIsThisUser(const QLocalSocket *socket);

// One end of a connection: frames in and out, synchronous sends, the handler that answers the
// other side's messages. The handler must not show windows or wait: it returns the answer at once
// and leaves any window work to a queued call, so the answer always goes out first.
class ZulConnection : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<qint64(quint32 message, qint64 wParam, qint64 lParam)>;

    // Takes ownership of a connected socket.
    explicit ZulConnection(QLocalSocket *socket, QObject *parent = nullptr);
    ~ZulConnection() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool isConnected() const;
    QLocalSocket *socket() const { return m_socket; }

    // Sends a message and waits for its answer, answering the peer's messages meanwhile.
    // Returns false, with *answer 0, when the peer is gone or silent for timeoutMs.
    bool send(quint32 message, qint64 wParam, qint64 lParam, qint64 *answer = nullptr,
              int timeoutMs = kSendTimeoutMs);

    // Drops the connection.
    void close();

Q_SIGNALS:
    void disconnected();

private:
    void readIncoming();

    QPointer<QLocalSocket> m_socket;
    Handler m_handler;
    QByteArray m_buffer;
    QList<ZulFrame> m_replies;
    quint32 m_nextSerial = 1;
    bool m_broken = false;
};

} // namespace zul
