#pragma once
// THttpDownload: one file fetched over HTTP into the update folder. The body is written to a
// temporary file beside the destination and renamed into place only when the whole body came
// with status 200; an error page, a refused request or a body cut short leaves nothing behind
// (and an older file of the same name untouched).

#include "net/httpclient.h"

#include <QString>
#include <functional>

namespace zul {

class THttpDownload
{
public:
    using Log = std::function<void(const QString &)>;

    explicit THttpDownload(Log log = {});

    // The client the download goes through (proxy, certificates, time-out).
    HttpClient &cliente() { return m_http; }

    void setDestino(const QString &arquivo) { m_destino = arquivo; }
    QString destino() const { return m_destino; }

    // Fetches `url` into the destination. False with errorString() when the file did not arrive
    // whole; status() is then the reply's status (0 when none came back).
    bool Baixar(const QString &url);

    QString errorString() const { return m_erro; }
    int status() const { return m_status; }

private:
    HttpClient m_http;
    Log m_log;
    QString m_destino;
    QString m_erro;
    int m_status = 0;
};

} // namespace zul
