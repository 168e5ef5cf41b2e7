/*
 * Builds the byte-exact body of a delivery upload, screens the file name that goes into its header
 * and into paths, and sets an HTTP client up for the delivery servers. MontarCorpoEntrega writes
 * the name unchecked, so the name is checked first.
 */
#include "shell/delivery/pedidoentrega.h"

#include "net/httpclient.h"
#include "runtime/win1252.h"

namespace zul {

QByteArray limiteEntrega() { return QByteArray(29, '-') + "7d0b01120378"; }

QByteArray MontarCorpoEntrega(const QString &nomeArquivo, const QByteArray &conteudo)
{
    const QByteArray crlf = "\r\n";
    QByteArray body;
    // Room for the file plus the fixed framing lines, so the appends below rarely reallocate.
    body.reserve(conteudo.size() + 200);
    body += limiteEntrega() + crlf;
    body += "Content-Disposition: form-data; name=\"file1\"; filename=\"" + toWindows1252(nomeArquivo) + '"' + crlf;
    body += "Content-Type: application/octet-stream" + crlf;
    body += crlf;
    body += conteudo;
    body += crlf;
    // The closing boundary ends the body with no trailing CR LF.
    body += limiteEntrega() + "--";
    return body;
}

bool nomeArquivoAceitavel(const QString &Arquivo, QString *motivo)
{
    auto refuse = [&](const QString &why) {
        if (motivo)
            *motivo = QStringLiteral("O nome de arquivo \"%1\" da fila de entrega não pode ser usado: %2.")
                          .arg(Arquivo, why);
        return false;
    };
    // Tested before the loop, because "." and ".." hold no refused character yet would name a
    // folder in a path.
    if (Arquivo.isEmpty() || Arquivo == QLatin1String(".") || Arquivo == QLatin1String(".."))
        return refuse(QStringLiteral("o nome está vazio"));
    for (const QChar c : Arquivo) {
        if (c == QLatin1Char('"'))
            return refuse(QStringLiteral("contém aspas"));
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return refuse(QStringLiteral("contém uma quebra de linha"));
        // Runs after the quote and line-break tests, so those keep their own messages; any other
        // character below 0x20, or DEL, ends up here.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refuse(QStringLiteral("contém um caractere de controle"));
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return refuse(QStringLiteral("contém um separador de pastas"));
    }
    // Only the lossless flag matters here; the converted bytes are thrown away.
    bool lossless = true;
    toWindows1252(Arquivo, &lossless);
    if (!lossless)
        return refuse(QStringLiteral("contém um caractere que a página de código Windows-1252 não representa"));
    return true;
}

void prepararClienteEntrega(HttpClient &client)
{
    client.setVersion(HttpClient::Version::Http10);
    client.setUserAgent(kUserAgentEntrega);
    client.setAccept(kAcceptEntrega);
}

} // namespace zul
