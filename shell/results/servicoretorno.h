#pragma once
// The authority's results web service (`TZUL_RetornoSoap`, operation `pesquisar`): given a
// delivered file's name and its protocol, it tells how the file was processed. The address in
// the settings file ("Servidor/Processamento") is the service's description (WSDL); it is
// fetched first (which also tells whether the service is up) and names the endpoint and the
// namespace of the call.
//
// A reply and a failure never share one text: a transport failure, an HTTP status, an
// unreadable description and a SOAP fault are failures, and only a value returned by the call
// is a reply to be read. Both the description and the call go through the proxy of table
// "Proxy", with certificates verified.

#include <QString>

namespace zul {

class ProxyStore;

struct ConsultaResultado {
    bool ok = false;
    QString resposta; // the text the service returned, when ok
    QString falha;    // why there is no reply, when not ok
};

class ServicoRetorno
{
public:
    // The service namespace when the description declares none.
    static QString namespacePadrao();
    static constexpr const char *kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    static constexpr const char *kAccept = "text/html, */*";

    explicit ServicoRetorno(ProxyStore &proxies);
    // How long the service may stay silent; 30 s unless set.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    ConsultaResultado ConsultarResultado(const QString &nomearq, const QString &protocolo);

private:
    ProxyStore &m_proxies;
    int m_timeoutMs;
};

} // namespace zul
