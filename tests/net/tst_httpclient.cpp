// The HTTP client against the authority double: the request goes out exactly as built (request
// line version, headers, body), replies and transport failures come back apart, a silent server
// ends at the time-out, redirections stop at five and never lead from https to http,
// certificates are verified, and the proxy is used (with its credentials) or not at all.

#include "authoritydouble.h"
#include "net/httpclient.h"
#include "registers/proxystore.h"

#include <QBuffer>
#include <QTcpServer>
#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;

// The enum is registered as a metatype so it can be a column of test data and be read back with
// QFETCH.
Q_DECLARE_METATYPE(zul::HttpProxy::Auth)

namespace {

// The length is passed explicitly because the constructor taking only a pointer would stop at the
// embedded NUL. The NUL and 0xff bytes check that the body goes out as binary, untouched.
const QByteArray kBody = QByteArray("linha 1\r\n\x00\xff bytes", 19);

// The client as the delivery run sets it up.
struct DeliveryClient : HttpClient {
    DeliveryClient()
    {
        // HTTP/1.0, this user agent and this Accept list are what postGoesOutExactly expects to
        // find on the wire.
        setVersion(HttpClient::Version::Http10);
        setUserAgent("Mozilla/4.0 (compatible; ICS)");
        setAccept("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    }
};

QList<QByteArray> headerNames(const zultest::RecordedRequest &r)
{
    // Names are lowercased but kept in the order they were received, so the comparison checks both
    // the order and the set of headers, regardless of case.
    QList<QByteArray> names;
    for (const auto &h : r.headers)
        names << h.first.toLower();
    return names;
}

// A port nothing listens on.
quint16 closedPort()
{
    // Port 0 lets the system choose a free port. The server closes when it goes out of scope, so
    // the returned port has nothing listening on it, although nothing reserves it either.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A proxy in the environment must not catch the calls: no proxy row means direct.
        qputenv("http_proxy", "http://127.0.0.1:1");
        // Port 1 on the loopback address is where any call that honoured these variables would go,
        // and fail. Because no_proxy is empty, no host is exempted.
        qputenv("https_proxy", "http://127.0.0.1:1");
        qputenv("no_proxy", "");
    }

    void postGoesOutExactly()
    {
        AuthorityDouble dbl;
        QVERIFY2(dbl.start(), qPrintable(dbl.errorString()));
        dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::text("aceito"));
        DeliveryClient c;
        // The double is configured to answer the first request on the Entrega channel with the
        // text "aceito".
        const HttpResult r = c.post(dbl.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QVERIFY2(r.replied, qPrintable(r.error));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("aceito"));
        QVERIFY(r.error.isEmpty());

        const auto sent = dbl.requests("entrega");
        QCOMPARE(sent.size(), 1);
        const zultest::RecordedRequest &q = sent.first();
        // The request line shows both the version chosen in DeliveryClient and the path built by
        // entregaUrl("ZIV").
        QVERIFY2(q.raw.startsWith("POST /entrega/ZIV HTTP/1.0\r\n"), q.raw.left(60).constData());
        QCOMPARE(q.header("User-Agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
        QCOMPARE(q.header("Accept"), QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
        QCOMPARE(q.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // Content-Length must count every byte of the body, including the NUL.
        QCOMPARE(q.header("Content-Length"), QByteArray::number(kBody.size()));
        // Exactly these five headers are expected, in this order. Any header added by the client
        // or by libcurl would make the list longer and fail the test.
        QCOMPARE(headerNames(q), (QList<QByteArray>{"host", "user-agent", "accept", "content-type", "content-length"}));
        QCOMPARE(q.body, kBody);
        // The body follows the blank line directly and ends the raw request, with nothing appended
        // after it.
        QVERIFY(q.raw.endsWith("\r\n\r\n" + kBody));
    }

    void repliesAndFailuresApart_data()
    {
        QTest::addColumn<int>("answer"); // 0 status 500, 1 dropped, 2 nothing listening
        QTest::addColumn<bool>("replied");
        QTest::newRow("HTTP 500 is a reply") << 0 << true;
        QTest::newRow("dropped connection") << 1 << false;
        QTest::newRow("nobody listening") << 2 << false;
    }
    void repliesAndFailuresApart()
    {
        QFETCH(int, answer);
        QFETCH(bool, replied);
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        QString url = dbl.entregaUrl("ZIV");
        // Case 0 is a real reply with status 500, case 1 is a connection the double drops, and
        // case 2 sends the request to a port where nothing listens.
        if (answer == 0)
            dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::httpStatus(500, "OKProcessado falso"));
        else if (answer == 1)
            dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::drop());
        else
            url = QStringLiteral("http://127.0.0.1:%1/entrega/ZIV").arg(closedPort());
        DeliveryClient c;
        const HttpResult r = c.post(url, kBody, "application/x-www-form-urlencoded");
        QCOMPARE(r.replied, replied);
        if (replied) {
            QCOMPARE(r.status, 500);
            QCOMPARE(r.body, QByteArray("OKProcessado falso"));
            QVERIFY(r.error.isEmpty());
            // A reply with an error status gets the failure text "HTTP 500", while its body is
            // still kept in r.body.
            QCOMPARE(r.failureText(), QStringLiteral("HTTP 500"));
        } else {
            // libcurl's own words, and no body or status to mistake for a reply.
            QVERIFY(!r.error.isEmpty());
            QVERIFY(r.body.isEmpty());
            QCOMPARE(r.status, 0);
            // With no reply, failureText falls back to the transport error itself.
            QCOMPARE(r.failureText(), r.error);
        }
    }

    void silentServerEndsAtTheTimeout()
    {
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::stall());
        DeliveryClient c;
        // The time-out is in milliseconds, as the "300 ms" in the error text confirms.
        c.setTimeout(300);
        const HttpResult r = c.post(dbl.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QVERIFY(!r.replied);
        // The double stalls instead of answering, so only the client's time-out can end the call.
        // The error has to name the limit that was reached.
        QVERIFY2(r.error.contains(QLatin1String("300 ms")), qPrintable(r.error));
        // One request shows that the client does not retry after the time-out.
        QCOMPARE(dbl.requestCount("entrega"), 1);
    }

    void redirections_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("replied");
        QTest::newRow("five followed") << 5 << true;
        QTest::newRow("the sixth refused") << 6 << false;
    }
    void redirections()
    {
        QFETCH(int, hops);
        QFETCH(bool, replied);
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        // Worked example with 5 hops: the first request and 5 redirections followed make 6
        // requests, and the sixth receives "fim". With 6 hops, the sixth request receives a sixth
        // redirection, which is refused, so "fim" is never consumed.
        dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::redirects(hops));
        dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::text("fim"));
        DeliveryClient c;
        const HttpResult r = c.post(dbl.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QCOMPARE(r.replied, replied);
        // The first request and one per redirection followed; the upload goes with each.
        const auto sent = dbl.requests("entrega");
        // In both rows the double sees 6 requests, because the refused redirection is never
        // requested.
        QCOMPARE(sent.size(), 6);
        for (const auto &q : sent) {
            QCOMPARE(q.method, QByteArray("POST"));
            QCOMPARE(q.body, kBody);
        }
        if (replied) {
            QCOMPARE(r.redirects, 5);
            QCOMPARE(r.body, QByteArray("fim"));
        } else {
            QVERIFY2(r.error.contains(QLatin1String("5")), qPrintable(r.error));
            // The one answer left unread is the "fim" that the refused redirection would have
            // reached.
            QCOMPARE(dbl.scriptedLeft(AuthorityDouble::Channel::Entrega), 1);
        }
    }

    void certificatesAreVerified_data()
    {
        QTest::addColumn<bool>("trustTestCa");
        QTest::newRow("unknown authority refused") << false;
        QTest::newRow("authority named in the settings") << true;
    }
    void certificatesAreVerified()
    {
        QFETCH(bool, trustTestCa);
        AuthorityDouble dbl;
        AuthorityDouble::Options o;
        o.tls = true;
        // With tls set, the double serves https, signed by the authority that testCaFile()
        // provides.
        QVERIFY2(dbl.start(o), qPrintable(dbl.errorString()));
        QVERIFY(dbl.baseUrl().startsWith(QLatin1String("https://")));
        DeliveryClient c;
        if (trustTestCa)
            c.setCaFile(AuthorityDouble::testCaFile());
        const HttpResult r = c.post(dbl.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QCOMPARE(r.replied, trustTestCa);
        if (trustTestCa) {
            QCOMPARE(r.status, 200);
            QCOMPARE(dbl.requestCount("entrega"), 1);
        } else {
            QVERIFY2(r.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive), qPrintable(r.error));
            // Zero requests means the refusal happened during the handshake, before any request
            // was sent.
            QCOMPARE(dbl.requestCount("entrega"), 0);
        }
    }

    void neverFromHttpsToHttp()
    {
        AuthorityDouble plain;
        QVERIFY(plain.start());
        AuthorityDouble secure;
        AuthorityDouble::Options o;
        o.tls = true;
        QVERIFY(secure.start(o));
        // The secure double answers with a redirection to the plain double's address.
        secure.enqueue(AuthorityDouble::Channel::Entrega, Answer::redirectTo(plain.entregaUrl("ZIV")));
        DeliveryClient c;
        c.setCaFile(AuthorityDouble::testCaFile());
        const HttpResult r = c.post(secure.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QVERIFY(!r.replied);
        QVERIFY(!r.error.isEmpty());
        // Calling requestCount() with no argument counts every channel of the plain double. None
        // may have been reached.
        QCOMPARE(plain.requestCount(), 0);
    }

    void throughTheProxy_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<HttpProxy::Auth>("auth");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("status");
        // The password contains "@" and a space, so the Basic credentials must be built from the
        // raw text and not from a URL.
        QTest::newRow("basic, right credentials") << "s3nh@ secreta" << HttpProxy::Auth::BasicOnly << false << 200;
        QTest::newRow("either scheme, right credentials") << "s3nh@ secreta" << HttpProxy::Auth::BasicOrNtlm << false << 200;
        // With the wrong password the proxy itself replies 407. That is still a reply, not a
        // transport failure.
        QTest::newRow("wrong password") << "outra" << HttpProxy::Auth::BasicOnly << false << 407;
        QTest::newRow("tunnel to https") << "s3nh@ secreta" << HttpProxy::Auth::BasicOnly << true << 200;
    }
    void throughTheProxy()
    {
        QFETCH(QString, password);
        QFETCH(HttpProxy::Auth, auth);
        QFETCH(bool, tls);
        QFETCH(int, status);
        AuthorityDouble dbl;
        AuthorityDouble::Options o;
        o.tls = tls;
        QVERIFY(dbl.start(o));
        // startProxy returns the port the proxy listens on. The check on the next line treats 0 as
        // a failure to start.
        const quint16 proxyPort = dbl.startProxy("usuario", "s3nh@ secreta");
        QVERIFY(proxyPort);
        DeliveryClient c;
        c.setCaFile(AuthorityDouble::testCaFile());
        HttpProxy p;
        p.host = "127.0.0.1";
        p.port = proxyPort;
        p.user = "usuario";
        p.password = password;
        p.auth = auth;
        c.setProxy(p);
        const HttpResult r = c.post(dbl.entregaUrl("ZIV"), kBody, "application/x-www-form-urlencoded");
        QVERIFY2(r.replied, qPrintable(r.error));
        QCOMPARE(r.status, status);
        const auto viaProxy = dbl.requests("proxy");
        QVERIFY(!viaProxy.isEmpty());
        // Expected value: "Basic " followed by base64 of "usuario:" and the row's password. The
        // last request the proxy saw must carry it in every row, including the row that allows
        // either scheme.
        const QByteArray expected = "Basic " + QByteArray("usuario:" + password.toUtf8()).toBase64();
        QCOMPARE(viaProxy.last().header("Proxy-Authorization"), expected);
        // For https the client asks the proxy for a tunnel with CONNECT. For http it sends the
        // POST to the proxy with the full URL in the request line.
        if (tls)
            QCOMPARE(viaProxy.last().method, QByteArray("CONNECT"));
        else
            QVERIFY(viaProxy.last().raw.startsWith("POST " + dbl.entregaUrl("ZIV").toUtf8() + " HTTP/1.0\r\n"));
        // Only when the proxy accepted the credentials does a request reach the entrega channel,
        // with the body intact.
        QCOMPARE(dbl.requestCount("entrega"), status == 200 ? 1 : 0);
        if (status == 200)
            QCOMPARE(dbl.requests("entrega").first().body, kBody);
    }

    void proxyOfARow_data()
    {
        QTest::addColumn<QString>("autenticacao");
        QTest::addColumn<bool>("useChoice");
        QTest::addColumn<HttpProxy::Auth>("auth");
        // Each row maps the stored authentication text to a scheme. When useChoice is false the
        // stored text is ignored and either scheme is allowed.
        QTest::newRow("basic chosen") << "httpoNoNTLMAuth" << true << HttpProxy::Auth::BasicOnly;
        QTest::newRow("NTLM chosen") << "httpoNoBasicAuth" << true << HttpProxy::Auth::NtlmOnly;
        QTest::newRow("choice not used") << "httpoNoBasicAuth" << false << HttpProxy::Auth::BasicOrNtlm;
    }
    void proxyOfARow()
    {
        QFETCH(QString, autenticacao);
        QFETCH(bool, useChoice);
        QFETCH(HttpProxy::Auth, auth);
        // The surrounding spaces check that fromRow trims the host, the user and the password.
        ProxySettings row{" proxy.local ", 3128, " joao ", " segredo ", autenticacao};
        const HttpProxy p = HttpProxy::fromRow(row, useChoice);
        QCOMPARE(p.host, QStringLiteral("proxy.local"));
        QCOMPARE(p.port, 3128);
        QCOMPARE(p.user, QStringLiteral("joao"));
        QCOMPARE(p.password, QStringLiteral("segredo"));
        QCOMPARE(p.auth, auth);
    }

    void getIntoAFile()
    {
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        // The file is 70000 bytes, so the download has to arrive in more than a few bytes at a
        // time.
        const QByteArray file(70000, 'z');
        dbl.setUpdateFile("atualiza.run", file);
        HttpClient c;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        // When a sink device is given, the body is written to it and r.body stays empty.
        HttpResult r = c.get(dbl.liveUpdateUrl() + "updates/atualiza.run", &sink);
        QVERIFY2(r.isStatus(200), qPrintable(r.failureText()));
        QCOMPARE(sink.data(), file);
        QVERIFY(r.body.isEmpty());
        r = c.get(dbl.liveUpdateUrl() + "updates/outro.run");
        // A missing file is still a reply, with status 404, not a failure of the call.
        QVERIFY(r.isStatus(404));
    }

    void addressesThatAreNotHttpRefused()
    {
        HttpClient c;
        // A text with no scheme, a file address and an empty string must each fail before anything
        // is sent, with an error text and no reply.
        for (const QString &url : {QStringLiteral("Erro"), QStringLiteral("file:///etc/passwd"), QString()}) {
            const HttpResult r = c.get(url);
            QVERIFY(!r.replied);
            QVERIFY(!r.error.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
