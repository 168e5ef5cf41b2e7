// zulctl send and zulctl results against the authority double: one line per file with what
// happened to it, and exit 0 only when every file went through.

#include "common/authorityfixture.h"
#include "zulctl/zulctlrun.h"

#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;
using zultest::AuthorityFixture;

using zultest::runZulctl;
using Run = zultest::ZulctlRun;

class TestSend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The proxy variable points at a local port where nothing listens, so any request sent through
    // a proxy fails at once instead of reaching a real network.
    void initTestCase() { qputenv("http_proxy", "http://127.0.0.1:1"); }

    void sendThenAskForResults()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // A fixed reception time keeps the protocol line below exact.
        f.dbl.setReceptionTime(QDateTime(QDate(2009, 3, 9), QTime(10, 11, 12)));
        // The row queued with "2" is the one this run refuses to send over the internet.
        const EntregaRow normal = f.queue("ZIV", "283456789", "1");
        const EntregaRow closing = f.queue("ZIV", "281111111", "2");

        // The closing declaration cannot go over the internet: the run says so and fails.
        Run r = runZulctl({"send"});
        // One file did not go through, so the run fails even though the other was delivered.
        QCOMPARE(r.status, int(zulctl::Failure));
        QCOMPARE(r.outLines().size(), 3);
        // The refused file's line comes first, then the delivered one with its protocol and
        // reception time, then the count.
        QCOMPARE(r.outLines()[0], closing.Chave + "  " + closing.Arquivo + "  não pode ser entregue pela internet");
        QCOMPARE(r.outLines()[1], normal.Chave + "  " + normal.Arquivo + "  entregue, protocolo 00000001 em 09/03/2009 10:11:12");
        QCOMPARE(r.outLines()[2], QStringLiteral("1 de 2 arquivos entregues"));
        // Standard error carries message 511, built by the same catalogue for this declaration.
        QVERIFY(r.err.contains(f.dialogs.GetErrorMessage(511, {"A ZIV 28.111.111-1 - 2008 - 01/03"})));

        // Nothing left to send for the delivered key; an unknown key is an error.
        r = runZulctl({"send", normal.Chave});
        // Naming a key with nothing left to send is a failure, and the key appears in the error.
        QCOMPARE(r.status, int(zulctl::Failure));
        QVERIFY(r.err.contains(normal.Chave));

        f.dbl.enqueue(AuthorityDouble::Channel::Retorno,
                      Answer::text("ER" + QByteArray("Recusado").leftJustified(20, ' ') + "Linha 2: valor negativo"));
        r = runZulctl({"results"});
        QCOMPARE(r.status, int(zulctl::Ok));
        QCOMPARE(r.outLines(), QStringList{normal.Chave + "  " + normal.Arquivo + "  Recusado: Linha 2: valor negativo"});
        QCOMPARE(f.reread(normal)->ResultadoTipo, QStringLiteral("Recusado"));

        // Settled: not asked again.
        r = runZulctl({"results", normal.Chave});
        QCOMPARE(r.status, int(zulctl::Ok));
        QCOMPARE(r.outLines(), QStringList{normal.Chave + "  " + normal.Arquivo + "  já Recusado"});
        // A settled row is reported from the store, so the double has seen only one results
        // request.
        QCOMPARE(f.dbl.requestCount("retorno"), 1);
    }

    void failuresGiveANonZeroExit()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow a = f.queue("ZIV", "283456789", "1");
        const EntregaRow b = f.queue("ZIV", "281111111", "1");
        // One 503 is queued on the delivery channel. The first file sent, b, fails with it, and a
        // is not tried.
        f.dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::httpStatus(503));
        Run r = runZulctl({"send", "--timeout", "5"});
        QCOMPARE(r.status, int(zulctl::Failure));
        QVERIFY(r.outLines()[0].startsWith(b.Chave + "  " + b.Arquivo + "  falhou: HTTP 503"));
        QCOMPARE(r.outLines()[1], a.Chave + "  " + a.Arquivo + "  não enviado (a entrega parou antes)");
        QVERIFY(r.err.contains(QLatin1String("519 - ")));
        QVERIFY(r.err.contains(QLatin1String("515 - ")));

        // With no failure queued, the retry sends the remaining files and succeeds.
        r = runZulctl({"send"});
        QCOMPARE(r.status, int(zulctl::Ok));
        // An "EX" answer makes results fail, and the rows after the failing one are not queried.
        f.dbl.enqueue(AuthorityDouble::Channel::Retorno, Answer::text("EXfalha interna"));
        r = runZulctl({"results"});
        QCOMPARE(r.status, int(zulctl::Failure));
        QVERIFY(r.outLines()[0].endsWith(QLatin1String("falhou: EXfalha interna")));
        QVERIFY(r.outLines().value(1).endsWith(QStringLiteral("não consultado (a consulta parou antes)")));
        QVERIFY(r.err.contains(QLatin1String("1555 - ")));

        // A zero timeout is a usage error.
        QCOMPARE(runZulctl({"send", "--timeout", "0"}).status, int(zulctl::Usage));
    }
};

QTEST_GUILESS_MAIN(TestSend)
#include "tst_send.moc"
