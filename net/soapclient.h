#pragma once
// Our SOAP 1.1 layer over HttpClient: the envelope of one call, the endpoint and namespace read
// from a service description (WSDL), and the reply read leniently (any prefixes, the first
// element of the body, the first value inside it). A SOAP fault, an HTTP error or an unreadable
// reply is a failure with its own text, never a value.
//
// Both styles the authority's services use are built: document/literal (the results service)
// and RPC/encoded (the update information service).

#include "net/httpclient.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zul {

// What a service description says about the service.
struct WsdlInfo {
    QString targetNamespace;
    QString endpoint;                   // soap:address of the first SOAP 1.1 port
    QHash<QString, QString> soapActions; // operation name -> soapAction of its binding
};

// Reads a service description; nothing (and *error) when it is not one or names no endpoint.
std::optional<WsdlInfo> lerWsdl(const QByteArray &xml, QString *error);

struct SoapCall {
    enum class Style { Document, Rpc };

    QString endpoint;
    QString ns;         // the service namespace
    QString operation;  // the body element's name
    QString soapAction; // sent in the SOAPAction header, quoted
    QList<QPair<QString, QString>> params; // text parameters, in order
    Style style = Style::Document;
};

struct SoapResult {
    bool ok = false;
    QString value;   // the returned text when ok
    QString failure; // what went wrong when not ok: transport, HTTP status, fault, unreadable
    bool fault = false;
    QString faultCode;
    int httpStatus = 0; // 0 when no reply came back
};

class SoapClient
{
public:
    // Calls go through `http` (its proxy, certificates and time-out).
    explicit SoapClient(HttpClient &http);

    // The request body of one call, UTF-8.
    static QByteArray envelope(const SoapCall &call);
    // Reads the reply of a call: a value, or a failure (fault, HTTP status, unreadable body).
    static SoapResult lerResposta(int httpStatus, const QByteArray &body);

    SoapResult call(const SoapCall &call);

private:
    HttpClient &m_http;
};

} // namespace zul
