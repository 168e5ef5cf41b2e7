#pragma once
// The authority's update information service (`wszulinformaSoap`): RPC style, the base address
// itself as the namespace and the base address followed by the operation's name as the SOAP
// action. Its endpoint is the base address + "wszulinforma.asmx".

#include "net/soapclient.h"

#include <QString>

namespace zul {

class HttpClient;

class wszulinformaSoap
{
public:
    // `base` is the service's base address ("Servidor/LiveUpdate"); a missing final "/" is
    // supplied, since every address is made by appending to it.
    wszulinformaSoap(HttpClient &http, const QString &base);

    static QString endpoint(const QString &base);

    QString base() const { return m_base; }

    SoapResult HelloWorld();
    // The update list, or a text beginning with "ERRO" when the authority refuses.
    SoapResult carregarUpdates();

private:
    SoapResult chamar(const QString &operacao);

    HttpClient &m_http;
    QString m_base;
};

} // namespace zul
