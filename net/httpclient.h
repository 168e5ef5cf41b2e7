#pragma once
// The suite's one HTTP client, on libcurl. It sends requests exactly as the authority's servers
// expect them (request line version, header set, body bytes), through the proxy of table
// "Proxy" when there is one, follows at most five redirections and never from https to http,
// verifies server certificates and gives up when the server stays silent for the time-out.
//
// What came back is kept apart from what went wrong: a reply (any status, with its body) or a
// transport failure with libcurl's own text. Nothing is retried. A call blocks its thread; the
// screens make it on a worker thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <optional>

class QIODevice;

namespace zul {

struct ProxySettings;

struct HttpProxy {
    // Which authentication the proxy may ask for.
    enum class Auth { BasicOrNtlm, BasicOnly, NtlmOnly };

    QString host;
    int port = 0;
    QString user;
    QString password;
    Auth auth = Auth::BasicOrNtlm;

    // The proxy of a "Proxy" row: host and user trimmed, the password as kept. `useAuthChoice`
    // applies the row's Autenticacao ("httpoNoBasicAuth" switches basic off, anything else NTLM);
    // without it both schemes are offered.
    static HttpProxy fromRow(const ProxySettings &row, bool useAuthChoice);
};

struct HttpResult {
    bool replied = false; // an HTTP reply came back; its status and body follow
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // of the last reply, in order
    QString error; // why no reply came back (connection, time-out, certificate, redirection)
    QString finalUrl;
    int redirects = 0;

    // A reply with this status.
    bool isStatus(int s) const { return replied && status == s; }
    // What to tell the user when the call did not give the expected reply: the transport
    // failure, or the status of a reply.
    QString failureText() const;
    QByteArray header(const QByteArray &name) const;
};

class HttpClient
{
public:
    enum class Version { Http10, Http11 };

    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kMaxRedirects = 5;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void setVersion(Version v) { m_version = v; }
    // How long the connection may take to open and how long the server may stay silent
    // (nothing sent or received) before the call is given up.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    void setAccept(const QByteArray &accept) { m_accept = accept; }
    // A further header, sent after the others in the order added.
    void addHeader(const QByteArray &name, const QByteArray &value);
    void setProxy(const std::optional<HttpProxy> &proxy) { m_proxy = proxy; }
    // A file of certificate authorities trusted besides the system's (an authority with a
    // private CA). Empty: the system's only.
    void setCaFile(const QString &file) { m_caFile = file; }
    void setMaxRedirects(int n) { m_maxRedirects = n; }
    // When set, the call is given up as soon as the flag turns true.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // POST of `body` with the given content type and, after the client's own, `headers`; the
    // reply body is kept in the result.
    HttpResult post(const QString &url, const QByteArray &body, const QByteArray &contentType,
                    const Headers &headers = {});
    // GET; the reply body goes to `sink` when given (a download), else into the result.
    HttpResult get(const QString &url, QIODevice *sink = nullptr);

private:
    HttpResult perform(const QString &url, const QByteArray *body, const QByteArray &contentType,
                       const Headers &headers, QIODevice *sink);

    Version m_version = Version::Http11;
    int m_timeoutMs = kDefaultTimeoutMs;
    QByteArray m_userAgent;
    QByteArray m_accept;
    Headers m_headers;
    std::optional<HttpProxy> m_proxy;
    QString m_caFile;
    int m_maxRedirects = kMaxRedirects;
    const std::atomic<bool> *m_cancel = nullptr;
};

} // namespace zul
