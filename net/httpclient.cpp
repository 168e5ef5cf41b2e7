/*
 * Runs each HTTP request on its own libcurl easy handle, made and freed inside perform. perform
 * checks the address, then fills a Transfer that the body, header and progress callbacks share
 * through libcurl's user pointers. The callbacks write straight into the HttpResult being built.
 * The progress callback gives up a silent or cancelled call. After the transfer, the result holds
 * either the reply's status and headers or one error text, chosen from flags the callbacks set.
 */
#include "net/httpclient.h"

#include "registers/proxystore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zul {

namespace {

void initialiseCurl()
{
    // call_once runs libcurl's process-wide initialisation once, even when clients are first built
    // on several worker threads at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let unique_ptr free the easy handle and the header list on every early return of
// perform.
struct EasyFree {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// What the callbacks share during one transfer.
struct Transfer {
    // Points at the caller's result, so body bytes and headers land in it as they arrive.
    HttpResult *result = nullptr;
    QIODevice *sink = nullptr;
    QString sinkError;
    int timeoutMs = 0;
    const std::atomic<bool> *cancel = nullptr;
    QElapsedTimer idle;
    // Starts at -1, so the first progress call always counts as movement and restarts the idle
    // timer.
    curl_off_t seen = -1;
    // libcurl reports time-out and cancel alike as an abort by the callback; these flags tell
    // perform which one it was.
    bool timedOut = false;
    bool cancelled = false;
};

// Each chunk of reply data is n = size * count bytes and counts as activity for the silence
// time-out. Without a sink the bytes go into result.body; a sink that takes fewer than n bytes
// stops the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->idle.restart();
    if (!t->sink) {
        t->result->body.append(data, qsizetype(n));
        return n;
    }
    if (t->sink->write(data, qint64(n)) != qint64(n)) {
        t->sinkError = t->sink->errorString();
        return 0; // libcurl ends the transfer with a write error
    }
    return n;
}

// The trimmed line is either a status line, which clears the headers gathered so far, or "Name:
// value". The blank line that ends the headers has no colon and is dropped, and so is a line that
// starts with a colon. For example, after a 302 and then a 200, only the 200 reply's headers
// remain.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->idle.restart();
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    // Each reply of a redirection chain starts with its status line; keep the last reply's.
    if (line.startsWith("HTTP/")) {
        t->result->headers.clear();
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            t->result->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return n;
}

// Called by libcurl about once a second and whenever data moves: gives up a silent server and
// a cancelled call.
int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    Q_UNUSED(dltotal);
    Q_UNUSED(ultotal);
    auto *t = static_cast<Transfer *>(user);
    if (t->cancel && t->cancel->load()) {
        t->cancelled = true;
        return 1;
    }
    // Uploaded and downloaded bytes are added together, so an upload in progress also keeps the
    // call alive. With a 30000 ms time-out and calls about once a second, the call is given up on
    // the first callback after 30 s in which the total has not changed.
    const curl_off_t moved = dlnow + ulnow;
    if (moved != t->seen) {
        t->seen = moved;
        t->idle.restart();
    } else if (t->idle.elapsed() >= t->timeoutMs) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

// 30000 gives "30 s"; 1500 gives "1500 ms".
QString secondsText(int ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

} // namespace

// Host, port, user and password are always copied, with the texts trimmed. Without useAuthChoice,
// auth keeps its default BasicOrNtlm.
HttpProxy HttpProxy::fromRow(const ProxySettings &row, bool useAuthChoice)
{
    HttpProxy p;
    p.host = row.Servidor.trimmed();
    p.port = int(row.Porta);
    p.user = row.Usuario.trimmed();
    p.password = row.Senha.trimmed();
    if (useAuthChoice)
        p.auth = row.Autenticacao.trimmed() == QLatin1String("httpoNoBasicAuth") ? Auth::NtlmOnly : Auth::BasicOnly;
    return p;
}

// For example, a reply with status 404 gives "HTTP 404", while a connection failure gives the
// transport error text.
QString HttpResult::failureText() const
{
    if (!replied)
        return error;
    return QStringLiteral("HTTP %1").arg(status);
}

// The first header whose name matches, ignoring case. A missing header and a header with an empty
// value both give an empty array.
QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

HttpClient::HttpClient() { initialiseCurl(); }

HttpClient::~HttpClient() = default;

void HttpClient::addHeader(const QByteArray &name, const QByteArray &value) { m_headers.append({name, value}); }

HttpResult HttpClient::post(const QString &url, const QByteArray &body, const QByteArray &contentType,
                            const Headers &headers)
{
    return perform(url, &body, contentType, headers, nullptr);
}

HttpResult HttpClient::get(const QString &url, QIODevice *sink)
{
    return perform(url, nullptr, QByteArray(), {}, sink);
}

HttpResult HttpClient::perform(const QString &url, const QByteArray *body, const QByteArray &contentType,
                               const Headers &extraHeaders, QIODevice *sink)
{
    HttpResult result;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("Endereço inválido: \"%1\"").arg(url);
        return result;
    }

    std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
    if (!easy) {
        result.error = QStringLiteral("A biblioteca de rede não pôde ser iniciada.");
        return result;
    }
    CURL *c = easy.get();
    // libcurl writes its detailed failure text here during the transfer, so the buffer must live
    // until the error is read at the end.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer t;
    t.result = &result;
    t.sink = sink;
    t.timeoutMs = m_timeoutMs;
    t.cancel = m_cancel;
    t.idle.start();

    const QByteArray urlBytes = parsed.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // The calls run on worker threads. Signals are process-wide, so libcurl must not use them.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirections: a limited number, and a secure address never leads to a plain one.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(m_maxRedirects));
    // An https call may be redirected only to https; an http call may move to either scheme. Five
    // redirects at most by default, set through m_maxRedirects.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == QLatin1String("https") ? "https" : "http,https");
    // A redirected upload stays an upload: the file must reach the server that answers.
    curl_easy_setopt(c, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                     m_version == Version::Http10 ? long(CURL_HTTP_VERSION_1_0) : long(CURL_HTTP_VERSION_1_1));
    // The same value bounds connection set-up here and server silence in onProgress.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    // Progress reporting must be switched on, or onProgress is never called and neither the
    // silence time-out nor the cancel flag takes effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host being called, on top of the peer check above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(m_caFile);
    // An empty m_caFile leaves libcurl's default authorities in place.
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray agent = m_userAgent;
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    std::unique_ptr<curl_slist, ListFree> headers;
    // Each append hands the list back to headers, so ListFree frees the whole list on any return.
    auto addLine = [&headers](const QByteArray &line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    if (!m_accept.isEmpty())
        addLine("Accept: " + m_accept);
    if (body) {
        addLine("Content-Type: " + contentType);
        // No "Expect: 100-continue" round trip: the servers answer the request as a whole.
        addLine("Expect:");
    }
    // The client's own headers come first and the call's extra headers follow, each group in the
    // order it was given.
    for (const auto &h : m_headers + extraHeaders)
        addLine(h.first + ": " + h.second);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The size is set explicitly, so the body is sent byte for byte even when it contains NUL
        // bytes. libcurl reads the caller's buffer during the transfer, so body must stay
        // unchanged until curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    // Declared at function scope, so the password's bytes are still here to overwrite once the
    // transfer ends.
    QByteArray proxyHost;
    QByteArray proxyUser;
    QByteArray proxyPassword;
    if (m_proxy) {
        proxyHost = m_proxy->host.toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(m_proxy->port));
        // The proxy row holds for every address; the environment's exceptions do not apply.
        curl_easy_setopt(c, CURLOPT_NOPROXY, "");
        if (!m_proxy->user.isEmpty()) {
            proxyUser = m_proxy->user.toUtf8();
            proxyPassword = m_proxy->password.toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
        // BasicOrNtlm offers both schemes and the proxy picks one; for example, NtlmOnly passes
        // only CURLAUTH_NTLM.
        long auth = CURLAUTH_BASIC | CURLAUTH_NTLM;
        if (m_proxy->auth == HttpProxy::Auth::BasicOnly)
            auth = CURLAUTH_BASIC;
        else if (m_proxy->auth == HttpProxy::Auth::NtlmOnly)
            auth = CURLAUTH_NTLM;
        curl_easy_setopt(c, CURLOPT_PROXYAUTH, auth);
    } else {
        // No proxy row: a direct connection, whatever the environment says.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    const CURLcode code = curl_easy_perform(c);
    // The password leaves memory with the call.
    proxyPassword.fill('\0');

    // The redirect count and final address are recorded on success and failure alike, so a failed
    // redirect chain still shows where it ended.
    long redirects = 0;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
    result.redirects = int(redirects);
    char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.finalUrl = QString::fromUtf8(effective);

    // CURLE_OK means any HTTP reply came back, including 404 or 500. The body is already in the
    // result or the sink.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        result.replied = true;
        result.status = int(status);
        return result;
    }
    // Headers of an incomplete reply are dropped, so a result carries headers only when replied is
    // true.
    result.headers.clear();
    // Time-out is checked before cancel, and a sink write failure before libcurl's own text.
    // libcurl's detailed buffer is preferred, with the generic text for the code as a fallback.
    if (t.timedOut)
        result.error = QStringLiteral("Tempo de espera esgotado: o servidor %1 ficou %2 sem responder.")
                           .arg(parsed.host(), secondsText(m_timeoutMs));
    else if (t.cancelled)
        result.error = QStringLiteral("Operação cancelada pelo usuário.");
    else if (code == CURLE_WRITE_ERROR && !t.sinkError.isEmpty())
        result.error = QStringLiteral("O arquivo recebido não pôde ser gravado: %1").arg(t.sinkError);
    else
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    return result;
}

} // namespace zul
