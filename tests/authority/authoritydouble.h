#pragma once
// The authority double: a small loopback HTTP server that plays the tax authority's side for
// tests and walk-throughs. It speaks as the delivery servers (POST of one file, fixed-position
// text reply), the results web service (its WSDL and the SOAP operation `pesquisar`) and the
// update service (the RPC operations `carregarUpdates` and `HelloWorld`, and the update files
// with their signatures under "updates/"). It records
// every request, byte for byte, and answers from a script: per channel a queue of answers,
// used first to last, and a default answer once the queue is empty. It can also listen with
// TLS (tests/authority/certs) and play an HTTP proxy that requires credentials.
//
// The server runs on a thread of its own, so a test can call it with a blocking client from
// its own thread; every public operation may be called from any thread.
//
// Addresses (see the *Url() operations):
//   POST /entrega/<Sistema>                 a delivery server ("/entrega/ZIV", "/entrega/PIW")
//   GET  /retorno/ZUL_Retorno.asmx?WSDL     the results service's description
//   POST /retorno/ZUL_Retorno.asmx          the results service
//   POST /liveupdate/wszulinforma.asmx      the update information service (setUpdateList())
//   GET  /liveupdate/updates/<file>         files given with setUpdateFile(), 404 for others

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace zultest {

struct RecordedRequest {
    QString channel; // "entrega", "wsdl", "retorno", "liveupdate", "download", "proxy", "outro"
    QByteArray raw;  // every byte received, head and body
    QByteArray method;
    QByteArray target; // as in the request line (absolute through a proxy)
    QByteArray version; // "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Delivery: the form kind of the address, the upload's file name and bytes, and what was
    // wrong with the body when it was not the expected upload (empty when it was).
    QString sistema;
    QString fileName;
    QByteArray fileBytes;
    QString bodyProblem;
    // SOAP calls: the SOAPAction header (unquoted), the operation and its parameters.
    QString soapAction;
    QString operation;
    QHash<QString, QString> params;

    QByteArray header(const QByteArray &name) const;
};

struct Answer {
    enum class Kind { Default, Text, Status, Redirect, Stall, Drop, Fault, Truncated };

    Kind kind = Kind::Default;
    int status = 200;
    QByteArray body;
    int hops = 0;     // Redirect: this many redirections before the next answer is used
    QString location; // Redirect: one redirection to exactly this address
    QList<QPair<QByteArray, QByteArray>> headers;

    // What the channel answers when nothing is scripted: a delivery server accepts (a reply
    // built for the address's form kind), the WSDL is served, the results service answers
    // defaultResult().
    static Answer standard();
    // A reply of status 200 with this text: a delivery server's body as it stands
    // ("-1 Arquivo inválido", garbage); for the SOAP services, the value returned by the call.
    static Answer text(const QByteArray &text);
    // A reply with this status and this body, without any SOAP wrapping.
    static Answer httpStatus(int status, const QByteArray &body = QByteArray());
    // `hops` redirections (302), each to a new address of the same server, then the next
    // scripted answer (or the default) for the original request.
    static Answer redirects(int hops);
    // One redirection to `url`.
    static Answer redirectTo(const QString &url);
    // Reads the request and never answers, keeping the connection open.
    static Answer stall();
    // Reads the request and drops the connection without a byte.
    static Answer drop();
    // A SOAP 1.1 fault (status 500) with this faultstring.
    static Answer fault(const QString &faultString, const QString &faultCode = QStringLiteral("soap:Server"));
    // Status 200 announcing `missing` bytes more than `body` holds, then the connection closed
    // after the body: a download cut short. An empty body stands for the requested file's.
    static Answer truncated(int missing, const QByteArray &body = QByteArray());

    int missing = 0; // Truncated
};

class AuthorityDouble
{
public:
    // Download: the files under "updates/" (signatures included), one answer per file asked.
    enum class Channel { Entrega, Wsdl, Retorno, LiveUpdate, Download };

    struct Options {
        quint16 port = 0; // 0: any free port
        bool tls = false; // HTTPS with tests/authority/certs/server.crt
        QString certFile; // defaults to the test certificate
        QString keyFile;
    };

    // The results service's namespace, as its WSDL declares it.
    static QString retornoNamespace();
    // The test certificate authority that signed the TLS mode's certificate.
    static QString testCaFile();

    AuthorityDouble();
    ~AuthorityDouble();
    AuthorityDouble(const AuthorityDouble &) = delete;
    AuthorityDouble &operator=(const AuthorityDouble &) = delete;

    // Starts listening on 127.0.0.1. False with errorString() when it cannot.
    bool start(const Options &options);
    bool start() { return start(Options()); }
    void stop();
    QString errorString() const;

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>/" (https in TLS mode)
    QString entregaUrl(const QString &sistema) const;
    QString wsdlUrl() const;
    QString retornoUrl() const;
    QString liveUpdateUrl() const; // the update service's base address, ending with "/"

    // Points a settings file at this double: "Servidor/<kind>" for every form kind,
    // "Processamento" and "LiveUpdate".
    void writeSettings(QSettings &settings) const;

    // The script.
    void enqueue(Channel channel, const Answer &answer);
    void enqueue(Channel channel, const QList<Answer> &answers);
    void clearScript();
    int scriptedLeft(Channel channel) const;

    // What an acceptance carries: the server's reception time (the current time when not set),
    // the next protocol number (8 digits, counting up from 1 unless set), the taxpayer's NIRE,
    // CNPJ and name (written in Windows-1252).
    void setReceptionTime(const QDateTime &when);
    void setNextProtocol(int protocol);
    void setContribuinte(const QString &nire, const QString &cnpj, const QString &nome);
    // The value the results service returns when nothing is scripted.
    void setDefaultResult(const QByteArray &text);
    static QByteArray defaultResult();
    // A file served under "updates/".
    void setUpdateFile(const QString &name, const QByteArray &bytes);
    // What `carregarUpdates` returns when nothing is scripted (empty unless set);
    // `HelloWorld` returns "Hello World".
    void setUpdateList(const QString &list);

    // An HTTP proxy on a port of its own, asking for basic credentials when `user` is not empty;
    // it forwards plain requests and tunnels (CONNECT) to loopback addresses only. Returns the
    // port, 0 when it could not listen.
    quint16 startProxy(const QString &user, const QString &password);

    // Called on the double's thread after each request was recorded (the program prints them).
    void setOnRequest(std::function<void(const RecordedRequest &)> callback);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString &channel) const;
    int requestCount(const QString &channel = QString()) const;
    void clearRequests();

    // Blocks until `count` requests of `channel` were recorded or `ms` passed.
    bool waitForRequests(const QString &channel, int count, int ms) const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace zultest

// Answers go into test data tables.
Q_DECLARE_METATYPE(zultest::Answer)
