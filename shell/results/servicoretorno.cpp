/*
 * Queries the results web service about one delivered file and turns every outcome into a
 * ConsultaResultado. It reads the description address from the settings and fetches that
 * description through the configured proxy. It then parses the endpoint, namespace and SOAP
 * actions from it and calls "pesquisar" with nomearq and protocolo. Each failure along the way
 * returns a result with only falha set. Only a call that succeeds sets ok and resposta. Two
 * separate HTTP clients are used, one for the description and one for the call, and both get the
 * same timeout and proxy setup.
 */
#include "shell/results/servicoretorno.h"

#include "net/configuracaorede.h"
#include "net/httpclient.h"
#include "net/servidores.h"
#include "net/soapclient.h"

#include <QUrl>

namespace zul {

namespace {

// Builds a not-ok result carrying only the reason: ok stays false and resposta stays empty.
ConsultaResultado falhou(const QString &why)
{
    ConsultaResultado r;
    r.falha = why;
    return r;
}

} // namespace

QString ServicoRetorno::namespacePadrao() { return QStringLiteral("http://www.quent.orvelia.example/ZUL_Retorno"); }

ServicoRetorno::ServicoRetorno(ProxyStore &proxies)
    : m_proxies(proxies)
    , m_timeoutMs(HttpClient::kDefaultTimeoutMs)
{
}

ConsultaResultado ServicoRetorno::ConsultarResultado(const QString &nomearq, const QString &protocolo)
{
    const QString descricao = LerServidor(QStringLiteral("Processamento"));
    // The text "Erro" from LerServidor is taken to mean the setting is absent, so nothing is
    // fetched.
    if (descricao == QLatin1String("Erro"))
        return falhou(QStringLiteral("O endereço do serviço de resultados (Servidor/Processamento) não está "
                                     "configurado."));

    // The description first: it tells whether the service answers, and where.
    HttpClient http;
    http.setTimeout(m_timeoutMs);
    http.setUserAgent(kUserAgent);
    http.setAccept(kAccept);
    QString error;
    if (!configurarCliente(http, m_proxies, false, &error))
        return falhou(error);
    const HttpResult wsdl = http.get(descricao);
    if (!wsdl.replied)
        return falhou(wsdl.error);
    if (wsdl.status != 200)
        return falhou(QStringLiteral("O serviço de resultados respondeu %1 ao pedido da sua descrição (%2).")
                          .arg(wsdl.failureText(), descricao));
    const std::optional<WsdlInfo> info = lerWsdl(wsdl.body, &error);
    if (!info)
        return falhou(error);

    SoapCall call;
    const QUrl base(wsdl.finalUrl.isEmpty() ? descricao : wsdl.finalUrl);
    const QUrl endpoint = base.resolved(QUrl(info->endpoint));
    // A description fetched over a secure connection cannot send the call over a plain one.
    if (base.scheme() == QLatin1String("https") && endpoint.scheme() != QLatin1String("https"))
        return falhou(QStringLiteral("A descrição do serviço de resultados indica um endereço sem conexão segura (%1).")
                          .arg(endpoint.toString()));
    call.endpoint = endpoint.toString();
    call.ns = info->targetNamespace.isEmpty() ? namespacePadrao() : info->targetNamespace;
    call.operation = QStringLiteral("pesquisar");
    QString ns = call.ns;
    while (ns.endsWith(QLatin1Char('/')))
        ns.chop(1);
    // An action the description declares for "pesquisar" takes precedence over the built fallback.
    call.soapAction = info->soapActions.value(call.operation, ns + QStringLiteral("/Pesquisar"));
    call.params = {{QStringLiteral("nomearq"), nomearq}, {QStringLiteral("protocolo"), protocolo}};

    // A fresh client for the call; the user agent and Accept header are set only on the
    // description client.
    HttpClient soapHttp;
    soapHttp.setTimeout(m_timeoutMs);
    if (!configurarCliente(soapHttp, m_proxies, false, &error))
        return falhou(error);
    SoapClient soap(soapHttp);
    const SoapResult r = soap.call(call);
    if (!r.ok)
        return falhou(r.failure);
    ConsultaResultado ok;
    ok.ok = true;
    ok.resposta = r.value;
    return ok;
}

} // namespace zul
