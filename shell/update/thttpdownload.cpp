/*
 * Downloads one URL into m_destino through QSaveFile. The destination is replaced only when the
 * reply is HTTP 200 and its size matches any Content-Length the server declared; otherwise the
 * existing file is left untouched. m_status and m_erro describe only the last call.
 */
#include "shell/update/thttpdownload.h"

#include <QFileInfo>
#include <QSaveFile>

namespace zul {

THttpDownload::THttpDownload(Log log)
    : m_log(std::move(log))
{
}

bool THttpDownload::Baixar(const QString &url)
{
    m_erro.clear();
    m_status = 0;
    if (m_log)
        m_log(QStringLiteral("Conectando ao servidor"));
    const QString nome = QFileInfo(m_destino).fileName();
    QSaveFile arquivo(m_destino);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        m_erro = QStringLiteral("O arquivo %1 não pôde ser criado: %2").arg(m_destino, arquivo.errorString());
        return false;
    }
    const HttpResult r = m_http.get(url, &arquivo);
    // A missing reply sets the status to 0, so a caller's 404 check matches only a real server
    // answer.
    m_status = r.replied ? r.status : 0;
    auto falhar = [&](const QString &motivo) {
        arquivo.cancelWriting();
        arquivo.commit(); // discards the temporary file; the destination is left as it was
        m_erro = motivo;
        return false;
    };
    if (!r.replied)
        return falhar(QStringLiteral("O arquivo %1 não pôde ser baixado: %2").arg(nome, r.error));
    if (r.status != 200)
        return falhar(QStringLiteral("O arquivo %1 não pôde ser baixado: o servidor respondeu HTTP %2.")
                          .arg(nome)
                          .arg(r.status));
    const QByteArray declarado = r.header("Content-Length");
    bool numero = false;
    const qint64 esperado = declarado.trimmed().toLongLong(&numero);
    // Without a Content-Length header the size is not checked. A value that is not a number counts
    // as a mismatch. For example, "1000" with 900 bytes written fails.
    if (!declarado.isEmpty() && (!numero || esperado != arquivo.size()))
        return falhar(QStringLiteral("O arquivo %1 chegou incompleto: %2 de %3 bytes.")
                          .arg(nome)
                          .arg(arquivo.size())
                          .arg(QString::fromLatin1(declarado)));
    if (!arquivo.commit()) {
        m_erro = QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(m_destino, arquivo.errorString());
        return false;
    }
    return true;
}

} // namespace zul
