/*
 * Builds the SOAP calls of the update information service from a base address that always ends in
 * "/". Each operation creates a new SoapClient over the same shared HttpClient and sends one RPC
 * call.
 */
#include "shell/update/wszulinformasoap.h"

#include "net/httpclient.h"

namespace zul {

namespace {

QString comBarra(const QString &base)
{
    return base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
}

} // namespace

wszulinformaSoap::wszulinformaSoap(HttpClient &http, const QString &base)
    : m_http(http)
    , m_base(comBarra(base))
{
}

QString wszulinformaSoap::endpoint(const QString &base) { return comBarra(base) + QStringLiteral("wszulinforma.asmx"); }

SoapResult wszulinformaSoap::HelloWorld() { return chamar(QStringLiteral("HelloWorld")); }

SoapResult wszulinformaSoap::carregarUpdates() { return chamar(QStringLiteral("carregarUpdates")); }

// With a base B ending in "/" and the operation carregarUpdates, the endpoint is B +
// "wszulinforma.asmx", the namespace is B, and the action is B + "carregarUpdates".
SoapResult wszulinformaSoap::chamar(const QString &operacao)
{
    SoapCall call;
    call.endpoint = endpoint(m_base);
    call.ns = m_base;
    call.operation = operacao;
    call.soapAction = m_base + operacao;
    call.style = SoapCall::Style::Rpc;
    SoapClient soap(m_http);
    return soap.call(call);
}

} // namespace zul
