// The SOAP layer: the envelope of a call, the service description's endpoint, namespace and
// actions, the lenient reading of replies, and faults, HTTP errors and unreadable replies kept
// apart from values, end to end against the authority double's results service.

#include "authoritydouble.h"
#include "net/soapclient.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;

class TestSoapClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentEnvelope()
    {
        SoapCall call;
        call.ns = "urn:servico";
        call.operation = "pesquisar";
        // The protocolo value contains the characters that XML must escape. It has to come back
        // unchanged after being parsed from the envelope.
        call.params = {{"nomearq", "G1234561.C08"}, {"protocolo", "<12&\"34>"}};
        const QByteArray xml = SoapClient::envelope(call);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QXmlStreamReader r(xml);
        QStringList path;
        QHash<QString, QString> values;
        while (!r.atEnd()) {
            // Only start elements are recorded, each as "namespace|name", so the path shows both
            // the nesting and the namespace of each element.
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            path << r.namespaceUri().toString() + '|' + r.name().toString();
            if (r.name() == QLatin1String("nomearq") || r.name() == QLatin1String("protocolo"))
                values.insert(r.name().toString(), r.readElementText());
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        // Because the list must match exactly, the envelope has no Header element, and the
        // operation and its parameters are all in call.ns.
        QCOMPARE(path, (QStringList{"http://schemas.xmlsoap.org/soap/envelope/|Envelope",
                                    "http://schemas.xmlsoap.org/soap/envelope/|Body", "urn:servico|pesquisar",
                                    "urn:servico|nomearq", "urn:servico|protocolo"}));
        QCOMPARE(values.value("protocolo"), QStringLiteral("<12&\"34>"));
    }

    void rpcEnvelope()
    {
        SoapCall call;
        call.ns = "http://127.0.0.1/liveupdate/";
        call.operation = "carregarUpdates";
        // RPC style must declare the SOAP encoding and write the operation under a namespace
        // prefix.
        call.style = SoapCall::Style::Rpc;
        const QByteArray xml = SoapClient::envelope(call);
        QVERIFY(xml.contains("encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""));
        QVERIFY(xml.contains(":carregarUpdates"));
    }

    void readingReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QString>("text"); // the value when ok, the failure otherwise

        const QByteArray env = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
        QTest::newRow("value") << 200
                               << env + "<soap:Body><r:pesquisarResponse xmlns:r=\"urn:x\"><r:pesquisarResult>OK"
                                        "Processado</r:pesquisarResult></r:pesquisarResponse></soap:Body></soap:Envelope>"
                               << true << false << "OKProcessado";
        // The prefix is not "soap", the Header is skipped, and the value sits in a "return" child.
        // The reading therefore goes by namespace and position, not by prefix or by element name.
        QTest::newRow("header passed over, other prefixes")
            << 200
            << QByteArray("<E:Envelope xmlns:E=\"http://schemas.xmlsoap.org/soap/envelope/\"><E:Header><a>x</a>"
                          "</E:Header><E:Body><m><return>ERRecusado</return></m></E:Body></E:Envelope>")
            << true << false << "ERRecusado";
        // A response element with no child gives its own text as the value.
        QTest::newRow("response holding its text") << 200 << env + "<soap:Body><m>texto</m></soap:Body></soap:Envelope>"
                                                    << true << false << "texto";
        // An empty response is still a success, with an empty value.
        QTest::newRow("empty response") << 200 << env + "<soap:Body><m/></soap:Body></soap:Envelope>" << true << false
                                        << "";
        // The fault text contains "OKProcessado", but a fault is never read as a value, whatever
        // its text.
        QTest::newRow("fault whose text looks like a result")
            << 500
            << env + "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>ERRO interno: OK"
                     "Processado</faultstring></soap:Fault></soap:Body></soap:Envelope>"
            << false << true << "ERRO interno: OKProcessado";
        // A fault is recognised by its element, even when the status is 200.
        QTest::newRow("fault with status 200")
            << 200 << env + "<soap:Body><soap:Fault><faultstring>falhou</faultstring></soap:Fault></soap:Body></soap:Envelope>"
            << false << true << "falhou";
        // A well-formed value is refused when the status is 500. It is neither a value nor a
        // fault, and the failure text is "HTTP 500".
        QTest::newRow("value with an error status")
            << 500 << env + "<soap:Body><m><r>OKProcessado</r></m></soap:Body></soap:Envelope>" << false << false
            << "HTTP 500";
        QTest::newRow("not XML") << 200 << QByteArray("OKProcessado") << false << false << "";
        QTest::newRow("HTML error page") << 503 << QByteArray("<html><body>indisponível</body></html>") << false
                                         << false << "";
        // For the last three rows the expected text is empty. The test then only checks that some
        // failure text was set.
        QTest::newRow("cut short") << 200 << env + "<soap:Body><m><r>OKPro" << false << false << "";
    }
    void readingReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(bool, fault);
        QFETCH(QString, text);
        // lerResposta works from the status and body alone, so it can be tested without any
        // network.
        const SoapResult r = SoapClient::lerResposta(status, body);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.fault, fault);
        if (ok) {
            QCOMPARE(r.value, text);
            QVERIFY(r.failure.isEmpty());
        } else {
            QVERIFY(r.value.isEmpty());
            QVERIFY(!r.failure.isEmpty());
            if (!text.isEmpty())
                QCOMPARE(r.failure, text);
        }
    }

    void serviceDescription()
    {
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        HttpClient http;
        const HttpResult wsdl = http.get(dbl.wsdlUrl());
        QVERIFY(wsdl.isStatus(200));
        QString error;
        // lerWsdl returns an empty result and fills error when it cannot read the description.
        const auto info = lerWsdl(wsdl.body, &error);
        QVERIFY2(info, qPrintable(error));
        QCOMPARE(info->endpoint, dbl.retornoUrl());
        QCOMPARE(info->targetNamespace, AuthorityDouble::retornoNamespace());
        // The SOAP actions are looked up by operation name. Here "pesquisar" maps to the namespace
        // followed by "/Pesquisar".
        QCOMPARE(info->soapActions.value("pesquisar"), AuthorityDouble::retornoNamespace() + "/Pesquisar");

        // Three descriptions must each fail: a page that is not a service description, a
        // definitions element with nothing inside, and a document cut short.
        QVERIFY(!lerWsdl("<html>não</html>", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!lerWsdl("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"/>", &error));
        QVERIFY(!lerWsdl("<definitions", &error));
    }

    void callAgainstTheDouble()
    {
        AuthorityDouble dbl;
        QVERIFY(dbl.start());
        // Answers queued on the Retorno channel are used in order: the first call gets the text,
        // the second gets the fault.
        dbl.enqueue(AuthorityDouble::Channel::Retorno, Answer::text("ERRecusado           linha 3: CFOP inválido"));
        dbl.enqueue(AuthorityDouble::Channel::Retorno, Answer::fault("OKfalha do servidor"));
        HttpClient http;
        SoapClient soap(http);
        SoapCall call;
        call.endpoint = dbl.retornoUrl();
        call.ns = AuthorityDouble::retornoNamespace();
        call.operation = "pesquisar";
        call.soapAction = call.ns + "/Pesquisar";
        call.params = {{"nomearq", "G1234561.C08"}, {"protocolo", "00000042"}};

        SoapResult r = soap.call(call);
        QVERIFY2(r.ok, qPrintable(r.failure));
        QCOMPARE(r.value, QStringLiteral("ERRecusado           linha 3: CFOP inválido"));
        const auto sent = dbl.requests("retorno");
        QCOMPARE(sent.size(), 1);
        // The SOAPAction header carries the action in double quotes.
        QCOMPARE(sent[0].header("SOAPAction"), '"' + call.soapAction.toUtf8() + '"');
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
        // The double reads the operation and the parameters back out of the envelope it received,
        // so these checks cover what actually went over the wire.
        QCOMPARE(sent[0].operation, QStringLiteral("pesquisar"));
        QCOMPARE(sent[0].params.value("nomearq"), QStringLiteral("G1234561.C08"));
        QCOMPARE(sent[0].params.value("protocolo"), QStringLiteral("00000042"));

        r = soap.call(call);
        QVERIFY(!r.ok);
        QVERIFY(r.fault);
        // The fault comes back with status 500. Its text starts with "OK", yet it is still
        // reported as a failure.
        QCOMPARE(r.httpStatus, 500);
        QCOMPARE(r.failure, QStringLiteral("OKfalha do servidor"));
    }
};

QTEST_GUILESS_MAIN(TestSoapClient)
#include "tst_soapclient.moc"
