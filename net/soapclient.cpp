/*
 * Builds SOAP requests with QXmlStreamWriter and reads service descriptions and replies with
 * QXmlStreamReader. Elements are matched by local name, ignoring case, so any namespace prefix is
 * accepted. call() builds the envelope and posts it through the shared HttpClient with a quoted
 * SOAPAction header, then hands the reply's status and body to lerResposta. A transport failure
 * stops there with httpStatus 0. The readers only move forward through the document, so each
 * helper leaves the reader positioned for the next one.
 */
#include "net/soapclient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zul {

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kWsdlSoap11Ns = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

// Only the local name is compared, ignoring case: "soap:Body" and "SOAP-ENV:body" both match
// "Body".
bool is(const QXmlStreamReader &r, const char *localName)
{
    return r.name().compare(QLatin1String(localName), Qt::CaseInsensitive) == 0;
}

// Moves to the next child element of the current one; false at the current element's end.
bool nextChild(QXmlStreamReader &r)
{
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    return false;
}

// The text of the current element, child elements included (a lenient reading of values that
// come wrapped once more than expected).
QString textOf(QXmlStreamReader &r)
{
    // An element marked xsi:nil="true" yields an empty string, and the reader is moved past its
    // end.
    if (r.attributes().value(kXsiNs, QStringLiteral("nil")) == QLatin1String("true")) {
        r.skipCurrentElement();
        return QString();
    }
    return r.readElementText(QXmlStreamReader::IncludeChildElements);
}

// Reads a fault's texts: SOAP 1.1 faultcode/faultstring, or SOAP 1.2 Code/Reason.
void readFault(QXmlStreamReader &r, SoapResult &result)
{
    // Reason and Code hold their text one level down (Text, Value). nextChild enters that child,
    // textOf reads it, and skipCurrentElement then leaves the parent. If a fault gives no reason
    // text, the code is used: faultcode "soap:Server" gives "Falha SOAP soap:Server", and no code
    // gives just "Falha SOAP".
    QString text;
    while (nextChild(r)) {
        if (is(r, "faultstring")) {
            text = textOf(r).trimmed();
        } else if (is(r, "faultcode")) {
            result.faultCode = textOf(r).trimmed();
        } else if (is(r, "Reason")) {
            if (nextChild(r)) {
                text = textOf(r).trimmed();
                r.skipCurrentElement();
            }
        } else if (is(r, "Code")) {
            if (nextChild(r)) {
                result.faultCode = textOf(r).trimmed();
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    result.fault = true;
    result.failure = text.isEmpty() ? QStringLiteral("Falha SOAP %1").arg(result.faultCode).trimmed() : text;
}

} // namespace

// Reads the document in one pass over start elements. The first must be "definitions", or the
// document is refused. A named "operation" element records the operation in force. A later
// "operation" element with a soapAction but no name belongs to that named operation, and only the
// first soapAction per name is kept. An element with both attributes counts as a named one.
std::optional<WsdlInfo> lerWsdl(const QByteArray &xml, QString *error)
{
    QXmlStreamReader r(xml);
    WsdlInfo info;
    QString anyAddress; // a SOAP 1.2 or unknown binding's address, used when no SOAP 1.1 one
    QString operation;  // the binding operation being read
    bool root = true;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root) {
            root = false;
            if (!is(r, "definitions")) {
                if (error)
                    *error = QStringLiteral("A descrição do serviço não é um WSDL (elemento \"%1\").").arg(r.name());
                return std::nullopt;
            }
            info.targetNamespace = r.attributes().value(QStringLiteral("targetNamespace")).toString().trimmed();
            continue;
        }
        if (is(r, "operation") && r.attributes().hasAttribute(QStringLiteral("name"))) {
            operation = r.attributes().value(QStringLiteral("name")).toString();
        } else if (is(r, "operation") && r.attributes().hasAttribute(QStringLiteral("soapAction"))) {
            if (!operation.isEmpty() && !info.soapActions.contains(operation))
                info.soapActions.insert(operation, r.attributes().value(QStringLiteral("soapAction")).toString());
        } else if (is(r, "address") && r.attributes().hasAttribute(QStringLiteral("location"))) {
            const QString location = r.attributes().value(QStringLiteral("location")).toString().trimmed();
            // The first SOAP 1.1 address wins. Otherwise the first address of any other binding is
            // kept as a fallback.
            if (r.namespaceUri() == kWsdlSoap11Ns) {
                if (info.endpoint.isEmpty())
                    info.endpoint = location;
            } else if (anyAddress.isEmpty()) {
                anyAddress = location;
            }
        }
    }
    // A parse error fails the whole description, even when an endpoint was already found.
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("A descrição do serviço não pôde ser lida: %1 (linha %2)")
                         .arg(r.errorString())
                         .arg(r.lineNumber());
        return std::nullopt;
    }
    if (info.endpoint.isEmpty())
        info.endpoint = anyAddress;
    if (info.endpoint.isEmpty()) {
        if (error)
            *error = QStringLiteral("A descrição do serviço não informa o endereço do serviço.");
        return std::nullopt;
    }
    return info;
}

SoapClient::SoapClient(HttpClient &http)
    : m_http(http)
{
}

// Namespaces written before a start element are declared on it. The three fixed ones land on
// Envelope; the service namespace lands on the operation element. Document style gives <Op
// xmlns="ns"><p>v</p></Op>, so the parameters are qualified. RPC style gives <NS1:Op><p
// xsi:type="xsd:string">v</p></NS1:Op>, so they are unqualified.
QByteArray SoapClient::envelope(const SoapCall &call)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    if (call.style == SoapCall::Style::Document) {
        // Literal: the operation and its parameters qualified by the service namespace.
        w.writeDefaultNamespace(call.ns);
        w.writeStartElement(call.ns, call.operation);
        for (const auto &p : call.params)
            w.writeTextElement(call.ns, p.first, p.second);
    } else {
        // Encoded: the operation in the service namespace, typed unqualified parameters.
        w.writeNamespace(call.ns, QStringLiteral("NS1"));
        w.writeStartElement(call.ns, call.operation);
        w.writeAttribute(kEnvelopeNs, QStringLiteral("encodingStyle"), kEncodingNs);
        for (const auto &p : call.params) {
            w.writeStartElement(p.first);
            w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:string"));
            w.writeCharacters(p.second);
            w.writeEndElement();
        }
    }
    w.writeEndElement(); // operation
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
    w.writeEndDocument();
    return out;
}

// Skips to Body, then reads only Body's first element: a Fault goes to readFault, and anything
// else is the response. For the response, text before any child accumulates, but the first child
// element replaces it with that child's text. So <R><return>42</return></R> and <R>42</R> both
// give "42". Reading stops there, so XML after the value is never checked.
SoapResult SoapClient::lerResposta(int httpStatus, const QByteArray &body)
{
    SoapResult result;
    result.httpStatus = httpStatus;
    const QString statusText = QStringLiteral("HTTP %1").arg(httpStatus);
    QXmlStreamReader r(body);
    bool inBody = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!inBody) {
            // Anything before the body (the envelope, a header) is passed over.
            if (is(r, "Header")) {
                r.skipCurrentElement();
            } else if (is(r, "Body")) {
                inBody = true;
            }
            continue;
        }
        // The body's first element: a fault or the operation's response.
        if (is(r, "Fault")) {
            readFault(r, result);
        } else {
            // The value is the response's first child element, or its own text when it has none.
            QString own;
            while (!r.atEnd()) {
                const auto token = r.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    own = textOf(r);
                    break;
                }
                if (token == QXmlStreamReader::Characters)
                    own += r.text();
                else if (token == QXmlStreamReader::EndElement)
                    break;
            }
            result.ok = !r.hasError();
            result.value = own;
        }
        break;
    }
    // A parse error and a reply with no Body element get different texts; a fault keeps its own
    // text.
    if (!result.fault && r.hasError() && !result.ok) {
        result.failure = QStringLiteral("Resposta ilegível do serviço (%1): %2").arg(statusText, r.errorString());
    } else if (!result.fault && !result.ok) {
        result.failure = QStringLiteral("Resposta ilegível do serviço (%1): não é uma mensagem SOAP.").arg(statusText);
    }
    // For example, status 500 with a readable value gives ok false and failure "HTTP 500". A fault
    // under 500 keeps the fault's text.
    if (result.ok && httpStatus != 200) {
        // A value that comes with an error status is not trusted.
        result.ok = false;
        result.value.clear();
        result.failure = statusText;
    }
    return result;
}

SoapResult SoapClient::call(const SoapCall &call)
{
    // SOAPAction "urn:x" is sent as "\"urn:x\"". The body is the UTF-8 envelope.
    const HttpResult reply = m_http.post(call.endpoint, envelope(call), "text/xml; charset=utf-8",
                                         {{"SOAPAction", '"' + call.soapAction.toUtf8() + '"'}});
    // httpStatus stays 0 and fault false, so the caller can tell a transport failure from a
    // server's answer.
    if (!reply.replied) {
        SoapResult failed;
        failed.failure = reply.error;
        return failed;
    }
    return lerResposta(reply.status, reply.body);
}

} // namespace zul
