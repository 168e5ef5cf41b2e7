/*
 * A test double of the authority's servers: one local HTTP or HTTPS listener, plus an optional
 * forwarding proxy. The listener answers delivery uploads, the return service's WSDL and SOAP
 * calls, the live-update SOAP service and update downloads. Servers and sockets belong to a worker
 * object moved to a private thread. Tests reach them only through Private's mutex-guarded state:
 * scripted answers per channel, canned data and recorded requests. A request is parsed once its
 * head and body have arrived, then routed by path and method to a channel and recorded. It is
 * answered by that channel's next scripted Answer or, when the queue is empty, by the channel's
 * default reply.
 */
#include "authoritydouble.h"

#include "runtime/win1252.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace zultest {

namespace {

// The multipart separator: 29 dashes followed by a fixed token. readUpload requires it byte for
// byte, both at the start of the body and in the closing line.
const QByteArray kBoundary = QByteArray(29, '-') + "7d0b01120378";
const QString kSoapEnvNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kRetornoNs = QStringLiteral("http://www.quent.orvelia.example/ZUL_Retorno");
const QString kRetornoPath = QStringLiteral("/retorno/ZUL_Retorno.asmx");
const QString kLiveUpdatePath = QStringLiteral("/liveupdate/");
// The sistema names for which writeSettings writes a delivery address. acceptance formats ZIV, DUQ
// and KIX differently from the rest.
const char *const kFormKinds[] = {"ZIV", "DUQ", "QEL", "YOD", "JUV", "KIX", "PIW", "XUF"};

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Every reply carries Content-Length and "Connection: close", so each connection serves exactly
// one request. Extra headers come after the fixed ones.
QByteArray response(int status, const QByteArray &contentType, const QByteArray &body,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto &h : headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    return out + body;
}

// A reply whose Content-Length promises `missing` bytes more than the body that follows.
QByteArray truncatedResponse(const QByteArray &contentType, const QByteArray &body, int missing)
{
    // Rewrites the exact Content-Length line that response wrote. For example, a 10-byte body with
    // missing 5 announces 15 bytes and sends 10, and then the connection closes.
    QByteArray out = response(200, contentType, body);
    out.replace("Content-Length: " + QByteArray::number(body.size()) + "\r\n",
                "Content-Length: " + QByteArray::number(body.size() + missing) + "\r\n");
    return out;
}

// One parsed request head; complete once the body named by Content-Length has arrived.
struct Parsed {
    enum class State { Incomplete, Complete, Bad };
    State state = State::Incomplete;
    RecordedRequest req;
    qsizetype consumed = 0;
};

Parsed parseRequest(const QByteArray &buf)
{
    Parsed p;
    // The request stays Incomplete until the blank line arrives. A head that passes 64 KiB without
    // one is marked Bad instead of being waited for.
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buf.size() > 64 * 1024)
            p.state = Parsed::State::Bad;
        return p;
    }
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    // Splitting on '\n' leaves each '\r' in place, hence the trims. The request line must be
    // exactly three words: method, target, version.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
        p.state = Parsed::State::Bad;
        return p;
    }
    p.req.method = requestLine[0];
    p.req.target = requestLine[1];
    p.req.version = requestLine[2];
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with a colon as their first character, are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        p.req.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            p.state = Parsed::State::Bad; // the clients we play against never chunk a request
            return p;
        }
    }
    // Example: if the blank line starts at index 100 and Content-Length is 20, 124 bytes are
    // needed; with fewer, the state stays Incomplete and the caller waits. consumed marks where
    // bytes after this request begin.
    const qsizetype total = headEnd + 4 + length;
    if (buf.size() < total)
        return p;
    p.req.raw = buf.left(total);
    p.req.body = buf.mid(headEnd + 4, length);
    p.consumed = total;
    p.state = Parsed::State::Complete;
    return p;
}

// Reads an upload as the delivery servers expect it, byte for byte; says what differs.
void readUpload(RecordedRequest &r)
{
    // Expected layout: the boundary, the disposition header with filename, the octet-stream type,
    // a blank line, the file bytes, then CRLF, the boundary and "--". The first difference found
    // sets bodyProblem and stops; fileName may already be filled in by then.
    const QByteArray &b = r.body;
    const QByteArray head1 = kBoundary + "\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"";
    if (!b.startsWith(head1)) {
        r.bodyProblem = QStringLiteral("o corpo não começa pela linha de separação e pelo cabeçalho do arquivo");
        return;
    }
    const qsizetype nameEnd = b.indexOf("\"\r\n", head1.size());
    if (nameEnd < 0) {
        r.bodyProblem = QStringLiteral("o nome do arquivo não termina");
        return;
    }
    // The name is read as Latin-1, up to the first quote that is followed by CRLF.
    r.fileName = QString::fromLatin1(b.mid(head1.size(), nameEnd - head1.size()));
    const QByteArray head2 = "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    if (b.mid(nameEnd, head2.size()) != head2) {
        r.bodyProblem = QStringLiteral("o tipo do arquivo falta ou não é application/octet-stream");
        return;
    }
    const QByteArray tail = "\r\n" + kBoundary + "--";
    if (!b.endsWith(tail)) {
        r.bodyProblem = QStringLiteral("o corpo não termina pela linha de separação final");
        return;
    }
    const qsizetype start = nameEnd + head2.size();
    // The file bytes are everything between the end of head2 and the start of the tail.
    r.fileBytes = b.mid(start, b.size() - start - tail.size());
}

// Reads a SOAP request: its operation and text parameters.
void readSoapCall(RecordedRequest &r)
{
    // The SOAPAction header with all double quotes removed.
    r.soapAction = QString::fromUtf8(r.header("SOAPAction")).remove(QLatin1Char('"'));
    QXmlStreamReader x(r.body);
    // depthInBody is the depth of the first element named Body, in any namespace. Its child gives
    // the operation name and its grandchildren the parameters.
    int depthInBody = -1;
    int depth = 0;
    QString param;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depthInBody < 0 && x.name() == QLatin1String("Body")) {
                depthInBody = depth;
            } else if (depthInBody > 0 && depth == depthInBody + 1) {
                r.operation = x.name().toString();
            } else if (depthInBody > 0 && depth == depthInBody + 2) {
                param = x.name().toString();
                r.params.insert(param, x.readElementText(QXmlStreamReader::IncludeChildElements));
                // readElementText consumes the parameter up to its end element, so no EndElement
                // is seen for it. The depth is lowered here instead.
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// Wraps what `body` writes in an Envelope and Body, with the "soap" prefix bound to the envelope
// namespace.
QByteArray soapEnvelope(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnvNs, QStringLiteral("soap"));
    w.writeStartElement(kSoapEnvNs, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnvNs, QStringLiteral("Body"));
    body(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray soapResult(const QString &ns, const QString &operation, const QString &value)
{
    return soapEnvelope([&](QXmlStreamWriter &w) {
        // The response element and its Result child use the service's namespace as the default.
        // For example, "carregarUpdates" gives carregarUpdatesResponse holding
        // carregarUpdatesResult with the value.
        w.writeDefaultNamespace(ns);
        w.writeStartElement(ns, operation + QStringLiteral("Response"));
        w.writeTextElement(ns, operation + QStringLiteral("Result"), value);
        w.writeEndElement();
    });
}

QByteArray soapFault(const QString &code, const QString &text)
{
    return soapEnvelope([&](QXmlStreamWriter &w) {
        // The faultcode and faultstring children are written unqualified, unlike Fault itself.
        w.writeStartElement(kSoapEnvNs, QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), code);
        w.writeTextElement(QStringLiteral("faultstring"), text);
        w.writeEndElement();
    });
}

// A WSDL with one document-literal operation, "pesquisar": two optional string inputs and one
// string result, served at `endpoint`.
QByteArray retornoWsdl(const QString &endpoint)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    const QString wsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
    const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(wsdl, QStringLiteral("wsdl"));
    w.writeNamespace(soap, QStringLiteral("soap"));
    w.writeNamespace(xsd, QStringLiteral("s"));
    w.writeNamespace(kRetornoNs, QStringLiteral("tns"));
    w.writeStartElement(wsdl, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kRetornoNs);
    w.writeStartElement(wsdl, QStringLiteral("types"));
    w.writeStartElement(xsd, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("elementFormDefault"), QStringLiteral("qualified"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kRetornoNs);
    auto element = [&](const QString &name, const QStringList &fields) {
        w.writeStartElement(xsd, QStringLiteral("element"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeStartElement(xsd, QStringLiteral("complexType"));
        w.writeStartElement(xsd, QStringLiteral("sequence"));
        for (const QString &f : fields) {
            w.writeEmptyElement(xsd, QStringLiteral("element"));
            w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("name"), f);
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("s:string"));
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    element(QStringLiteral("pesquisar"), {QStringLiteral("nomearq"), QStringLiteral("protocolo")});
    element(QStringLiteral("pesquisarResponse"), {QStringLiteral("pesquisarResult")});
    w.writeEndElement(); // schema
    w.writeEndElement(); // types
    for (const QString &m : {QStringLiteral("pesquisarSoapIn"), QStringLiteral("pesquisarSoapOut")}) {
        w.writeStartElement(wsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), m);
        w.writeEmptyElement(wsdl, QStringLiteral("part"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("parameters"));
        w.writeAttribute(QStringLiteral("element"), m.endsWith(QLatin1String("In")) ? QStringLiteral("tns:pesquisar")
                                                                                  : QStringLiteral("tns:pesquisarResponse"));
        w.writeEndElement();
    }
    w.writeStartElement(wsdl, QStringLiteral("portType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZUL_RetornoSoap"));
    w.writeStartElement(wsdl, QStringLiteral("operation"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("pesquisar"));
    w.writeEmptyElement(wsdl, QStringLiteral("input"));
    w.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:pesquisarSoapIn"));
    w.writeEmptyElement(wsdl, QStringLiteral("output"));
    w.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:pesquisarSoapOut"));
    w.writeEndElement();
    w.writeEndElement(); // portType
    w.writeStartElement(wsdl, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZUL_RetornoSoap"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:ZUL_RetornoSoap"));
    w.writeEmptyElement(soap, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("transport"), QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
    w.writeStartElement(wsdl, QStringLiteral("operation"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("pesquisar"));
    w.writeEmptyElement(soap, QStringLiteral("operation"));
    // The SOAP action is the return namespace followed by "/Pesquisar".
    w.writeAttribute(QStringLiteral("soapAction"), kRetornoNs + QStringLiteral("/Pesquisar"));
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("document"));
    for (const QString &io : {QStringLiteral("input"), QStringLiteral("output")}) {
        w.writeStartElement(wsdl, io);
        w.writeEmptyElement(soap, QStringLiteral("body"));
        w.writeAttribute(QStringLiteral("use"), QStringLiteral("literal"));
        w.writeEndElement();
    }
    w.writeEndElement(); // operation
    w.writeEndElement(); // binding
    w.writeStartElement(wsdl, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZUL_Retorno"));
    w.writeStartElement(wsdl, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZUL_RetornoSoap"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("tns:ZUL_RetornoSoap"));
    w.writeEmptyElement(soap, QStringLiteral("address"));
    w.writeAttribute(QStringLiteral("location"), endpoint);
    w.writeEndElement();
    w.writeEndElement(); // service
    w.writeEndElement(); // definitions
    w.writeEndDocument();
    return out;
}

bool loopbackHost(const QString &host)
{
    // Any name other than "localhost" that is not an IP literal parses as a null address, which is
    // not loopback, so it is refused.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

// Returns the value of the first header whose name matches, ignoring case, or an empty array when
// there is none.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

Answer Answer::standard() { return Answer(); }

Answer Answer::text(const QByteArray &text)
{
    Answer a;
    a.kind = Kind::Text;
    a.body = text;
    return a;
}

Answer Answer::httpStatus(int status, const QByteArray &body)
{
    Answer a;
    a.kind = Kind::Status;
    a.status = status;
    a.body = body;
    return a;
}

Answer Answer::redirects(int hops)
{
    Answer a;
    a.kind = Kind::Redirect;
    a.hops = hops;
    return a;
}

Answer Answer::redirectTo(const QString &url)
{
    Answer a;
    a.kind = Kind::Redirect;
    // redirectTo makes a single hop straight to `url`. redirects(n) leaves location empty so that
    // answer() builds its own chain.
    a.hops = 1;
    a.location = url;
    return a;
}

Answer Answer::stall()
{
    Answer a;
    a.kind = Kind::Stall;
    return a;
}

Answer Answer::drop()
{
    Answer a;
    a.kind = Kind::Drop;
    return a;
}

Answer Answer::truncated(int missing, const QByteArray &body)
{
    Answer a;
    a.kind = Kind::Truncated;
    a.missing = missing;
    a.body = body;
    return a;
}

Answer Answer::fault(const QString &faultString, const QString &faultCode)
{
    Answer a;
    a.kind = Kind::Fault;
    // A SOAP fault is always sent with status 500.
    a.status = 500;
    a.body = soapFault(faultCode, faultString);
    return a;
}

// State shared between the test thread and the worker thread. The members from mutex down are read
// and written under mutex. server, proxy, tls, port and error are set during start and startProxy,
// while the calling thread is blocked.
struct AuthorityDouble::Private {
    QThread thread;
    QObject *worker = nullptr; // lives on `thread`; owns servers and sockets
    QTcpServer *server = nullptr;
    QTcpServer *proxy = nullptr;
    bool tls = false;
    quint16 port = 0;
    QString error;

    mutable QMutex mutex;
    mutable QWaitCondition recorded;
    QHash<int, QQueue<Answer>> script;
    QList<RecordedRequest> records;
    QDateTime receptionTime;
    int nextProtocol = 1;
    QString nire = QStringLiteral("28300012345");
    QString cnpj = QStringLiteral("12345678000195");
    QString nome = QStringLiteral("Comércio de Teste Ltda");
    QByteArray result = AuthorityDouble::defaultResult();
    QHash<QString, QByteArray> files;
    QString updateList;
    QByteArray proxyCredentials; // "user:password", empty: no credentials asked
    std::function<void(const RecordedRequest &)> onRequest;

    // onRequest is copied under the lock but called after the lock is released, so the callback
    // may call the double's own methods without deadlocking. wakeAll wakes waitForRequests.
    void record(const RecordedRequest &r)
    {
        std::function<void(const RecordedRequest &)> notify;
        {
            QMutexLocker lock(&mutex);
            records.append(r);
            recorded.wakeAll();
            notify = onRequest;
        }
        if (notify)
            notify(r);
    }

    Answer next(AuthorityDouble::Channel c)
    {
        QMutexLocker lock(&mutex);
        QQueue<Answer> &q = script[int(c)];
        // Each request on a channel consumes one queued answer. An empty queue gives the standard
        // answer.
        return q.isEmpty() ? Answer::standard() : q.dequeue();
    }

    QByteArray acceptance(const QString &sistema);
    void accept(QTcpSocket *s);
    void serve(QTcpSocket *s, const QByteArray &buffer);
    void answer(QTcpSocket *s, RecordedRequest &r, const QString &path, const QString &query);
    void proxyAccept(QTcpSocket *s);
    void proxyServe(QTcpSocket *s, RecordedRequest r, const QByteArray &rest);
};

QByteArray AuthorityDouble::Private::acceptance(const QString &sistema)
{
    QMutexLocker lock(&mutex);
    // The reply is "200", the protocol zero-padded to 8 digits (7 gives "00000007"), then the
    // reception time. Then ZIV adds the NIRE cut or padded to 11 plus the name, DUQ a space plus
    // the name, KIX nothing, and all others the CNPJ cut or padded to 14 plus the name.
    const QDateTime when = receptionTime.isValid() ? receptionTime : QDateTime::currentDateTime();
    QString reply = QStringLiteral("200") + QStringLiteral("%1").arg(nextProtocol++, 8, 10, QLatin1Char('0'))
                    + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (sistema == QLatin1String("ZIV"))
        reply += nire.leftJustified(11, QLatin1Char(' '), true) + nome;
    else if (sistema == QLatin1String("DUQ"))
        reply += QLatin1Char(' ') + nome;
    else if (sistema != QLatin1String("KIX"))
        reply += cnpj.leftJustified(14, QLatin1Char(' '), true) + nome;
    // Encoded as Windows-1252 to match the content type the reply is sent with.
    return zul::toWindows1252(reply);
}

void AuthorityDouble::Private::accept(QTcpSocket *s)
{
    auto *buffer = new QByteArray;
    // The buffer lives as long as the socket: it is deleted when the socket is destroyed, which
    // the disconnected signal schedules.
    QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
        // Once a request has been answered, any further bytes on the connection are read and
        // dropped.
        if (s->property("handled").toBool()) {
            s->readAll();
            return;
        }
        buffer->append(s->readAll());
        serve(s, *buffer);
    });
}

void AuthorityDouble::Private::serve(QTcpSocket *s, const QByteArray &buffer)
{
    Parsed p = parseRequest(buffer);
    if (p.state == Parsed::State::Incomplete)
        return;
    // Marked handled before answering, so bytes that arrive during the reply are dropped and never
    // parsed as a second request.
    s->setProperty("handled", true);
    if (p.state == Parsed::State::Bad) {
        RecordedRequest r;
        r.channel = QStringLiteral("outro");
        r.raw = buffer;
        record(r);
        s->write(response(400, "text/plain", "pedido mal formado"));
        s->disconnectFromHost();
        return;
    }
    const QUrl url(QString::fromLatin1(p.req.target));
    answer(s, p.req, url.path(), url.query());
}

void AuthorityDouble::Private::answer(QTcpSocket *s, RecordedRequest &r, const QString &requestPath,
                                      const QString &query)
{
    const QByteArray scheme = tls ? "https://" : "http://";
    // Absolute redirect and namespace addresses use the Host header, or this server's loopback
    // address and port when the header is absent.
    const QByteArray host = r.header("Host").isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : r.header("Host");
    QString path = requestPath;

    // A hop of a redirection chain: "/_hop/<k>/<n><original path>".
    int hop = 0;
    int hops = 0;
    // Example: "/_hop/2/3/liveupdate/wszulinforma.asmx" splits into "", "_hop", "2", "3", … which
    // gives hop 2, hops 3 and the path "/liveupdate/wszulinforma.asmx".
    if (path.startsWith(QLatin1String("/_hop/"))) {
        const QStringList parts = path.split(QLatin1Char('/'));
        hop = parts.value(2).toInt();
        hops = parts.value(3).toInt();
        path = QLatin1Char('/') + parts.mid(4).join(QLatin1Char('/'));
    }
    const QString originalTarget = path + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    auto redirect = [&](const QByteArray &location) {
        s->write(response(302, "text/plain", "redirecionado", {{"Location", location}}));
        s->disconnectFromHost();
    };

    // Entrega stays the channel unless one of the branches below sets another.
    AuthorityDouble::Channel channel = AuthorityDouble::Channel::Entrega;
    bool soap = false;
    if (path.startsWith(QLatin1String("/entrega/")) && r.method == "POST") {
        r.channel = QStringLiteral("entrega");
        // mid(9) skips "/entrega/". The rest, percent-decoded, is the sistema name that acceptance
        // formats by.
        r.sistema = QUrl::fromPercentEncoding(path.mid(9).toLatin1());
        readUpload(r);
    } else if (path == kRetornoPath && r.method == "GET" && query.compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0) {
        r.channel = QStringLiteral("wsdl");
        channel = AuthorityDouble::Channel::Wsdl;
    } else if (path == kRetornoPath && r.method == "POST") {
        r.channel = QStringLiteral("retorno");
        channel = AuthorityDouble::Channel::Retorno;
        soap = true;
        readSoapCall(r);
    } else if (path == kLiveUpdatePath + QStringLiteral("wszulinforma.asmx") && r.method == "POST") {
        r.channel = QStringLiteral("liveupdate");
        channel = AuthorityDouble::Channel::LiveUpdate;
        soap = true;
        readSoapCall(r);
    } else if (path.startsWith(kLiveUpdatePath + QStringLiteral("updates/")) && r.method == "GET") {
        r.channel = QStringLiteral("download");
        // Downloads are recorded and answered within this branch. They use the Download queue and
        // skip the hop logic below.
        record(r);
        // The name as the request carries it, decoded once; a name with a folder part is not a
        // file of the folder.
        const QString name = path.mid(kLiveUpdatePath.size() + 8);
        QByteArray file;
        bool found = false;
        {
            QMutexLocker lock(&mutex);
            found = files.contains(name);
            file = files.value(name);
        }
        const Answer a = next(AuthorityDouble::Channel::Download);
        switch (a.kind) {
        case Answer::Kind::Status:
            s->write(response(a.status, "text/html; charset=utf-8", a.body, a.headers));
            break;
        case Answer::Kind::Truncated:
            // A truncated answer with no body of its own sends the stored file, announcing
            // `missing` bytes more than it sends.
            s->write(truncatedResponse("application/octet-stream", a.body.isEmpty() ? file : a.body, a.missing));
            break;
        case Answer::Kind::Stall:
            // Returning before the disconnect leaves the socket open and silent.
            return;
        case Answer::Kind::Drop:
            s->abort();
            return;
        default:
            // A name not among the stored files, including one with a folder part, gets a 404 with
            // an HTML page.
            s->write(found ? response(200, "application/octet-stream", file)
                           : response(404, "text/html; charset=utf-8",
                                      "<html><body><h1>404 - Arquivo não encontrado</h1></body></html>"));
            break;
        }
        s->disconnectFromHost();
        return;
    } else {
        // Anything unmatched is recorded as "outro" and gets a 404 without consulting any script.
        r.channel = QStringLiteral("outro");
        record(r);
        s->write(response(404, "text/plain", "não encontrado"));
        s->disconnectFromHost();
        return;
    }
    record(r);

    // Hops before the last one redirect to the next hop without using a scripted answer. Example:
    // redirects(3) sends 302s to /_hop/1/3, then /_hop/2/3, then /_hop/3/3. That last request
    // takes the channel's next answer.
    if (hop > 0 && hop < hops) {
        redirect(scheme + host + "/_hop/" + QByteArray::number(hop + 1) + '/' + QByteArray::number(hops)
                 + originalTarget.toUtf8());
        return;
    }
    const Answer a = next(channel);
    switch (a.kind) {
    case Answer::Kind::Redirect:
        if (!a.location.isEmpty())
            redirect(a.location.toUtf8());
        else
            redirect(scheme + host + "/_hop/1/" + QByteArray::number(a.hops) + originalTarget.toUtf8());
        return;
    case Answer::Kind::Stall:
        return; // the connection stays open, silent
    case Answer::Kind::Drop:
        s->abort();
        return;
    case Answer::Kind::Status:
        // On these channels a status answer is sent as Windows-1252 plain text.
        s->write(response(a.status, "text/plain; charset=windows-1252", a.body, a.headers));
        break;
    case Answer::Kind::Fault:
        s->write(response(a.status, "text/xml; charset=utf-8", a.body, a.headers));
        break;
    case Answer::Kind::Truncated:
        s->write(truncatedResponse("text/xml; charset=utf-8", a.body, a.missing));
        break;
    case Answer::Kind::Text:
        // On a SOAP channel, text becomes the operation's Result element: retorno uses the return
        // namespace, liveupdate the base address plus "/liveupdate/". On other channels the text
        // is sent as it is.
        if (soap)
            s->write(response(200, "text/xml; charset=utf-8",
                              soapResult(channel == AuthorityDouble::Channel::Retorno ? kRetornoNs
                                                                                      : QString::fromLatin1(scheme + host) + kLiveUpdatePath,
                                         r.operation, QString::fromUtf8(a.body)),
                              a.headers));
        else
            s->write(response(200, channel == AuthorityDouble::Channel::Wsdl ? "text/xml; charset=utf-8"
                                                                           : "text/plain; charset=windows-1252",
                              a.body, a.headers));
        break;
    case Answer::Kind::Default:
        // Delivery gets the acceptance line if the upload parsed. Otherwise it gets a "-1" refusal
        // naming the problem, still with status 200.
        if (channel == AuthorityDouble::Channel::Entrega) {
            // A real server refuses an upload it cannot read; so does the double.
            const QByteArray reply = r.bodyProblem.isEmpty()
                                         ? acceptance(r.sistema)
                                         : zul::toWindows1252(QStringLiteral("-1 Arquivo não recebido: ") + r.bodyProblem);
            s->write(response(200, "text/plain; charset=windows-1252", reply));
        } else if (channel == AuthorityDouble::Channel::Wsdl) {
            s->write(response(200, "text/xml; charset=utf-8",
                              retornoWsdl(QString::fromLatin1(scheme + host) + kRetornoPath)));
        } else if (channel == AuthorityDouble::Channel::Retorno) {
            QByteArray value;
            {
                QMutexLocker lock(&mutex);
                value = result;
            }
            s->write(response(200, "text/xml; charset=utf-8",
                              soapResult(kRetornoNs, r.operation, QString::fromUtf8(value))));
        } else {
            QString value;
            // The live-update default is "Hello World" for HelloWorld and the stored update list
            // for any other operation.
            if (r.operation == QLatin1String("HelloWorld")) {
                value = QStringLiteral("Hello World");
            } else {
                QMutexLocker lock(&mutex);
                value = updateList;
            }
            s->write(response(200, "text/xml; charset=utf-8",
                              soapResult(QString::fromLatin1(scheme + host) + kLiveUpdatePath, r.operation, value)));
        }
        break;
    }
    s->disconnectFromHost();
}

void AuthorityDouble::Private::proxyAccept(QTcpSocket *s)
{
    auto *buffer = new QByteArray;
    QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
        if (s->property("handled").toBool())
            return; // a tunnel or a forwarded request reads on its own
        buffer->append(s->readAll());
        Parsed p = parseRequest(*buffer);
        if (p.state == Parsed::State::Incomplete)
            return;
        s->setProperty("handled", true);
        if (p.state == Parsed::State::Bad) {
            s->write(response(400, "text/plain", "pedido mal formado"));
            s->disconnectFromHost();
            return;
        }
        // Bytes already received after the parsed request are passed on as `rest`. A tunnel writes
        // them upstream once it is connected.
        proxyServe(s, p.req, buffer->mid(p.consumed));
    });
}

void AuthorityDouble::Private::proxyServe(QTcpSocket *s, RecordedRequest r, const QByteArray &rest)
{
    r.channel = QStringLiteral("proxy");
    record(r);
    QByteArray credentials;
    {
        QMutexLocker lock(&mutex);
        credentials = proxyCredentials;
    }
    // When credentials are set, the header must equal "Basic " plus base64 of "user:password"
    // exactly; for example, "u:p" must arrive as "Basic dTpw".
    if (!credentials.isEmpty() && r.header("Proxy-Authorization") != "Basic " + credentials.toBase64()) {
        s->write(response(407, "text/plain", "credenciais do proxy exigidas",
                          {{"Proxy-Authenticate", "Basic realm=\"ZUL\""}}));
        s->disconnectFromHost();
        return;
    }
    QString host;
    quint16 targetPort = 0;
    const bool tunnel = r.method == "CONNECT";
    QByteArray forward;
    if (tunnel) {
        // A CONNECT target is "host:port". The "//" prefix makes QUrl read it as an authority, and
        // the port defaults to 443.
        const QUrl u(QStringLiteral("//") + QString::fromLatin1(r.target));
        host = u.host();
        targetPort = quint16(u.port(443));
    } else {
        const QUrl u(QString::fromLatin1(r.target));
        if (u.scheme() != QLatin1String("http")) {
            s->write(response(400, "text/plain", "o proxy só encaminha endereços http absolutos"));
            s->disconnectFromHost();
            return;
        }
        host = u.host();
        targetPort = quint16(u.port(80));
        // The forwarded request has an origin-form target, the client's headers minus Proxy-* and
        // Connection, then "Connection: close" and the body.
        forward = r.method + ' ' + u.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + ' ' + r.version + "\r\n";
        for (const auto &h : r.headers) {
            if (h.first.startsWith("Proxy-") || h.first.compare("Connection", Qt::CaseInsensitive) == 0)
                continue;
            forward += h.first + ": " + h.second + "\r\n";
        }
        forward += "Connection: close\r\n\r\n" + r.body;
    }
    // Only loopback targets are reached; any other host gets a 502.
    if (!loopbackHost(host)) {
        s->write(response(502, "text/plain", "o proxy de teste só alcança o próprio computador"));
        s->disconnectFromHost();
        return;
    }
    // up is a child of the client socket, so it is deleted along with the client.
    auto *up = new QTcpSocket(s);
    // A QPointer, because the client may be deleted on disconnect while up still emits signals.
    QPointer<QTcpSocket> client(s);
    QObject::connect(up, &QTcpSocket::connected, up, [=] {
        if (tunnel) {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!rest.isEmpty())
                up->write(rest);
            // From here on, client bytes flow upstream. proxyAccept's readyRead handler has
            // returned early since the handled flag was set.
            QObject::connect(client, &QTcpSocket::readyRead, up, [=] { up->write(client->readAll()); });
        } else {
            up->write(forward);
        }
    });
    QObject::connect(up, &QTcpSocket::readyRead, up, [=] {
        if (client)
            client->write(up->readAll());
    });
    QObject::connect(up, &QTcpSocket::disconnected, up, [=] {
        if (client)
            client->disconnectFromHost();
    });
    QObject::connect(up, &QTcpSocket::errorOccurred, up, [=](QAbstractSocket::SocketError) {
        // A 502 is written only if up never connected. After the connection opened, an error just
        // closes the client.
        if (client && up->state() != QAbstractSocket::ConnectedState && !up->property("opened").toBool())
            client->write(response(502, "text/plain", "o destino não respondeu"));
        if (client)
            client->disconnectFromHost();
    });
    // The "opened" flag lets the error handler tell a failed connect from a connection lost later.
    QObject::connect(up, &QTcpSocket::connected, up, [up] { up->setProperty("opened", true); });
    // If the client goes away, the upstream connection is aborted.
    QObject::connect(s, &QTcpSocket::disconnected, up, [up] { up->abort(); });
    up->connectToHost(host, targetPort);
}

QString AuthorityDouble::retornoNamespace() { return kRetornoNs; }

QString AuthorityDouble::testCaFile() { return QStringLiteral(ZUL_AUTHORITY_CERTS_DIR "/ca.crt"); }

QByteArray AuthorityDouble::defaultResult()
{
    // The layout is "OK", "Processado" padded to 20 characters, 25 zeros, then the message.
    return QByteArray("OK") + QByteArray("Processado").leftJustified(20, ' ')
           + QByteArray("0000000000000000000000000") + "Declaração processada sem erros.";
}

AuthorityDouble::AuthorityDouble()
    : d(std::make_unique<Private>())
{
}

AuthorityDouble::~AuthorityDouble() { stop(); }

bool AuthorityDouble::start(const Options &options)
{
    // A second start while the double is running returns true and ignores the new options.
    if (d->worker)
        return true;
    d->tls = options.tls;
    // The thread must be running before the blocking call below. The lambda runs on it while this
    // thread waits, which is why it may capture locals by reference.
    d->thread.start();
    d->worker = new QObject;
    d->worker->moveToThread(&d->thread);
    bool ok = false;
    QMetaObject::invokeMethod(
        d->worker,
        [&] {
            Private *p = d.get();
            if (options.tls) {
                QFile certFile(options.certFile.isEmpty() ? QStringLiteral(ZUL_AUTHORITY_CERTS_DIR "/server.crt")
                                                          : options.certFile);
                QFile keyFile(options.keyFile.isEmpty() ? QStringLiteral(ZUL_AUTHORITY_CERTS_DIR "/server.key")
                                                        : options.keyFile);
                if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
                    p->error = QStringLiteral("certificado do duble não encontrado");
                    return;
                }
                QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
                conf.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
                conf.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
                // The server never asks clients for a certificate.
                conf.setPeerVerifyMode(QSslSocket::VerifyNone);
                auto *ssl = new QSslServer(p->worker);
                ssl->setSslConfiguration(conf);
                p->server = ssl;
            } else {
                p->server = new QTcpServer(p->worker);
            }
            QObject::connect(p->server, &QTcpServer::pendingConnectionAvailable, p->server, [p] {
                // Every connection pending at the signal is taken and handed to accept, on the
                // worker thread.
                while (QTcpSocket *s = p->server->nextPendingConnection())
                    p->accept(s);
            });
            // When options.port is 0 the system picks a free port, and serverPort reports it.
            ok = p->server->listen(QHostAddress::LocalHost, options.port);
            if (!ok)
                p->error = p->server->errorString();
            p->port = p->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // On failure the worker and thread are torn down, so start can be called again.
    if (!ok)
        stop();
    return ok;
}

void AuthorityDouble::stop()
{
    if (!d->worker)
        return;
    QObject *worker = d->worker;
    // The worker is deleted on its own thread, taking the servers and sockets with it. The call
    // blocks, so no socket handler runs after it returns.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    d->worker = nullptr;
    d->server = nullptr;
    d->proxy = nullptr;
    d->thread.quit();
    d->thread.wait();
}

QString AuthorityDouble::errorString() const { return d->error; }
quint16 AuthorityDouble::port() const { return d->port; }

QString AuthorityDouble::baseUrl() const
{
    // Always the loopback address with the listening port, ending in "/", which the addresses
    // below append to.
    return QStringLiteral("%1://127.0.0.1:%2/").arg(d->tls ? QStringLiteral("https") : QStringLiteral("http")).arg(d->port);
}

QString AuthorityDouble::entregaUrl(const QString &sistema) const { return baseUrl() + QStringLiteral("entrega/") + sistema; }
QString AuthorityDouble::wsdlUrl() const { return retornoUrl() + QStringLiteral("?WSDL"); }
// mid(1) drops the path's leading "/", because baseUrl already ends with one.
QString AuthorityDouble::retornoUrl() const { return baseUrl() + kRetornoPath.mid(1); }
QString AuthorityDouble::liveUpdateUrl() const { return baseUrl() + kLiveUpdatePath.mid(1); }

void AuthorityDouble::writeSettings(QSettings &settings) const
{
    // Writes a delivery address for each kind, the WSDL address as Processamento and the
    // live-update base address. The final sync writes the settings out.
    for (const char *kind : kFormKinds)
        settings.setValue(QStringLiteral("Servidor/") + QLatin1String(kind), entregaUrl(QLatin1String(kind)));
    settings.setValue(QStringLiteral("Servidor/Processamento"), wsdlUrl());
    settings.setValue(QStringLiteral("Servidor/LiveUpdate"), liveUpdateUrl());
    settings.sync();
}

void AuthorityDouble::enqueue(Channel channel, const Answer &answer)
{
    QMutexLocker lock(&d->mutex);
    // Answers queue in the order given, per channel, and each request on that channel consumes
    // one.
    d->script[int(channel)].enqueue(answer);
}

void AuthorityDouble::enqueue(Channel channel, const QList<Answer> &answers)
{
    for (const Answer &a : answers)
        enqueue(channel, a);
}

void AuthorityDouble::clearScript()
{
    QMutexLocker lock(&d->mutex);
    d->script.clear();
}

int AuthorityDouble::scriptedLeft(Channel channel) const
{
    QMutexLocker lock(&d->mutex);
    return int(d->script.value(int(channel)).size());
}

void AuthorityDouble::setReceptionTime(const QDateTime &when)
{
    QMutexLocker lock(&d->mutex);
    d->receptionTime = when;
}

void AuthorityDouble::setNextProtocol(int protocol)
{
    QMutexLocker lock(&d->mutex);
    d->nextProtocol = protocol;
}

void AuthorityDouble::setContribuinte(const QString &nire, const QString &cnpj, const QString &nome)
{
    QMutexLocker lock(&d->mutex);
    d->nire = nire;
    d->cnpj = cnpj;
    d->nome = nome;
}

void AuthorityDouble::setDefaultResult(const QByteArray &text)
{
    QMutexLocker lock(&d->mutex);
    d->result = text;
}

void AuthorityDouble::setOnRequest(std::function<void(const RecordedRequest &)> callback)
{
    QMutexLocker lock(&d->mutex);
    d->onRequest = std::move(callback);
}

void AuthorityDouble::setUpdateFile(const QString &name, const QByteArray &bytes)
{
    QMutexLocker lock(&d->mutex);
    d->files.insert(name, bytes);
}

void AuthorityDouble::setUpdateList(const QString &list)
{
    QMutexLocker lock(&d->mutex);
    d->updateList = list;
}

// Returns 0 if the double is not started or the proxy cannot listen. Credentials are set first and
// also apply to an existing proxy; an empty user means none are asked. Later calls reuse the
// listener and return its port.
quint16 AuthorityDouble::startProxy(const QString &user, const QString &password)
{
    if (!d->worker)
        return 0;
    {
        QMutexLocker lock(&d->mutex);
        d->proxyCredentials = user.isEmpty() ? QByteArray() : (user + QLatin1Char(':') + password).toUtf8();
    }
    quint16 port = 0;
    QMetaObject::invokeMethod(
        d->worker,
        [&] {
            Private *p = d.get();
            if (!p->proxy) {
                p->proxy = new QTcpServer(p->worker);
                QObject::connect(p->proxy, &QTcpServer::pendingConnectionAvailable, p->proxy, [p] {
                    while (QTcpSocket *s = p->proxy->nextPendingConnection())
                        p->proxyAccept(s);
                });
                if (!p->proxy->listen(QHostAddress::LocalHost, 0)) {
                    p->error = p->proxy->errorString();
                    delete p->proxy;
                    p->proxy = nullptr;
                    return;
                }
            }
            port = p->proxy->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return port;
}

QList<RecordedRequest> AuthorityDouble::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->records;
}

QList<RecordedRequest> AuthorityDouble::requests(const QString &channel) const
{
    QMutexLocker lock(&d->mutex);
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : d->records)
        if (r.channel == channel)
            out.append(r);
    return out;
}

int AuthorityDouble::requestCount(const QString &channel) const
{
    // An empty channel counts every recorded request.
    return int(channel.isEmpty() ? requests().size() : requests(channel).size());
}

void AuthorityDouble::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->records.clear();
}

bool AuthorityDouble::waitForRequests(const QString &channel, int count, int ms) const
{
    // The count is taken under the lock, and wait() releases the lock only while sleeping, so a
    // request recorded between count and wait is not missed. Returns false once the deadline
    // passes first.
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&d->mutex);
    for (;;) {
        int n = 0;
        for (const RecordedRequest &r : d->records)
            if (r.channel == channel)
                ++n;
        if (n >= count)
            return true;
        if (!d->recorded.wait(&d->mutex, deadline))
            return false;
    }
}

} // namespace zultest
