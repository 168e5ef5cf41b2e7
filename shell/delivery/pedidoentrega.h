#pragma once
// The request that hands one generated file to its delivery server: an HTTP/1.0 POST whose body
// is shaped like a multipart form although the servers expect it announced as
// "application/x-www-form-urlencoded". The body is built byte for byte here and nowhere else.

#include <QByteArray>
#include <QString>

namespace zul {

class HttpClient;

inline constexpr const char *kContentTypeEntrega = "application/x-www-form-urlencoded";
inline constexpr const char *kUserAgentEntrega = "Mozilla/4.0 (compatible; ICS)";
inline constexpr const char *kAcceptEntrega = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

// The boundary line: 29 hyphens and "7d0b01120378".
QByteArray limiteEntrega();

// The body: the boundary line, the two header lines of the file (its name without folder), an
// empty line, the file's bytes unchanged, CR LF and the closing boundary. Nothing follows.
// The name is written in Windows-1252; check it first with nomeArquivoAceitavel().
QByteArray MontarCorpoEntrega(const QString &nomeArquivo, const QByteArray &conteudo);

// A queue row's file name goes into the body's header and into paths; a name holding a double
// quote, a line break or another control character, a folder separator, a character
// Windows-1252 cannot write, or that is empty, "." or "..", is refused with *motivo saying why.
bool nomeArquivoAceitavel(const QString &Arquivo, QString *motivo);

// Sets a client up as the delivery servers expect: HTTP/1.0, their agent and accept headers.
void prepararClienteEntrega(HttpClient &client);

} // namespace zul
