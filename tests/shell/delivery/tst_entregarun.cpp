// The send and copy runs against the authority double: the request that goes out, acceptance
// recorded with the server's time and protocol, refusals that let the next row go, failures
// that stop the run (HTTP 500, a silent server, no address, an unreadable acceptance), rows
// not eligible, the proxy, the copy for hand delivery and the receipts; every message in order.

#include "common/authorityfixture.h"
#include "shell/delivery/entregarun.h"
#include "shell/delivery/pedidoentrega.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;
using zultest::AuthorityFixture;


namespace {

const int kLiteral = -1; // a text shown without a catalogue number

// Receipts "printed" into a list.
struct FakeImpressao : ImpressaoProtocolo {
    struct Impresso {
        QString arquivo;
        ModoProtocolo modo;
        DadosRecepcao dados;
    };
    // Each print records the file name, the mode and the reception data, so tests can check which
    // receipts were printed and with what protocol.
    QList<Impresso> impressos;
    // When set, every print fails with a fixed error text.
    bool falhar = false;
    // The page count comes from paginasFixasDoProtocolo, and counting always succeeds.
    bool ContarPaginas(const EntregaRow &row, int *paginas, QString *) override
    {
        *paginas = paginasFixasDoProtocolo(row);
        return true;
    }
    bool ImprimirProtocolo(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                           QString *error) override
    {
        if (falhar) {
            *error = QStringLiteral("impressora desligada");
            return false;
        }
        impressos.append({row.Arquivo, modo, dados});
        return true;
    }
};

// Reads the stored proxy password as it sits in the table, so a test can see that it is not plain
// text. The result is empty when there is no row.
QString sealedPasswordInDatabase(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT Senha FROM Proxy"));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

class TestEntregaRun : public QObject
{
    Q_OBJECT

private:
    // Builds a run from the fixture's queue, proxies, dialogs and fake clock, always in Entrega
    // mode. The timeout is in milliseconds. A null `impressao` means no receipt printer.
    static EntregaResultado send(AuthorityFixture &f, const QList<EntregaRow> &rows, int timeoutMs = 5000,
                                 ImpressaoProtocolo *impressao = nullptr)
    {
        EntregaRun run(f.fila, f.proxies, f.dialogs, &f.clock);
        run.setTimeout(timeoutMs);
        run.setImpressao(impressao);
        return run.ProcessarSelecao(rows, ModoEntrega::Entrega);
    }

private Q_SLOTS:
    // The environment proxy points at port 1 on the local host, where nothing listens. A request
    // that followed the environment setting would therefore not reach the double.
    void initTestCase() { qputenv("http_proxy", "http://127.0.0.1:1"); }

    void acceptanceRecordsTheServersTimeAndProtocol()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // A fixed reception time and next protocol make the recorded values exactly predictable.
        f.dbl.setReceptionTime(QDateTime(QDate(2009, 3, 9), QTime(23, 59, 58)));
        f.dbl.setNextProtocol(4711);
        // The length is given explicitly: 15 bytes for the first line and 27 for the second. The
        // second line mixes UTF-8 letters with a single raw 0xE7 byte, so the test checks that the
        // body is built from the file's bytes as they are.
        const QByteArray content("1ZIV registro\r\n2linha com acentuação \xe7\r\n", 42);
        const EntregaRow row = f.queue("ZIV", "283456789", "1", content);
        QList<EntregaProgresso> progress;
        EntregaRun run(f.fila, f.proxies, f.dialogs, &f.clock);
        run.onProgresso = [&](const EntregaProgresso &p) { progress << p; };
        const EntregaResultado r = run.ProcessarSelecao({row}, ModoEntrega::Entrega);

        // A successful send shows only the opening message, 508.
        QCOMPARE(f.shown(), (QList<int>{508}));
        QVERIFY(r.todasPassaram());
        QCOMPARE(r.itens[0].situacao, EntregaItem::Situacao::Enviada);

        // The request: the kind's address, HTTP/1.0, the body built from the file.
        const auto sent = f.dbl.requests("entrega");
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].raw.startsWith("POST /entrega/ZIV HTTP/1.0\r\n"));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent[0].header("User-Agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
        QCOMPARE(sent[0].body, MontarCorpoEntrega(row.Arquivo, content));
        QCOMPARE(sent[0].bodyProblem, QString());
        QCOMPARE(sent[0].fileBytes, content);

        // The row: the server's time and protocol, the whole reply decoded, in the sent list.
        const auto after = f.reread(row);
        QVERIFY(after);
        QCOMPARE(after->state(), EntregaRow::State::Entregue);
        // The protocol is stored zero-padded to eight digits: 4711 becomes "00004711".
        QCOMPARE(after->Protocolo, QStringLiteral("00004711"));
        QCOMPARE(after->Data_Entrega, QDateTime(QDate(2009, 3, 9), QTime(23, 59, 58)));
        // The stored text is the reply's fields run together, including the reception time written
        // as dd/MM/yyyy hh:mm:ss.
        QCOMPARE(after->Dados_Entrega, QStringLiteral("20000004711" "09/03/2009 23:59:58" "28300012345" "Comércio de Teste Ltda"));
        QCOMPARE(r.itens[0].recibo.nome, QStringLiteral("Comércio de Teste Ltda"));
        // No reply file is kept after an acceptance that could be read.
        QVERIFY(!QFile::exists(DirArquivos + row.Arquivo + ".txt"));

        // The panel: its counter, the four steps of a send without receipts done, then hidden.
        QVERIFY(!progress.isEmpty());
        // The title counts rows, here "1 de 1".
        QCOMPARE(progress.first().titulo, QStringLiteral("Enviando Declaração 1 de 1."));
        QVERIFY(progress.first().visivel);
        const EntregaProgresso &last = progress.last();
        QVERIFY(!last.visivel);
        using M = EntregaProgresso::Marca;
        // Five marks are tracked. The fifth stays Nenhuma because no receipts were asked for.
        QCOMPARE(last.marcas, (std::array<M, 5>{M::Feito, M::Feito, M::Feito, M::Feito, M::Nenhuma}));
    }

    void refusalLetsTheNextRowGo_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");
        // The Latin-1 byte in the reply decodes to "á" in the reason. A reply that cannot be
        // parsed gives an empty reason.
        QTest::newRow("-1 with a reason") << QByteArray("-1 Arquivo j\xe1 entregue") << "Arquivo já entregue";
        QTest::newRow("garbage") << QByteArray("<html>Manutenção</html>") << "";
    }
    void refusalLetsTheNextRowGo()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow refused = f.queue("ZIV", "283456789", "1");
        const EntregaRow accepted = f.queue("ZIV", "281111111", "1");
        // Only the first request gets this reply. The second row is accepted, which shows that a
        // refusal does not stop the run.
        f.dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::text(reply));
        const EntregaResultado r = send(f, {refused, accepted});

        QCOMPARE(f.shown(), (QList<int>{508, kLiteral}));
        QCOMPARE(f.dialogs.shown().at(1).kind, Dialogs::Kind::Error);
        // The refusal is shown as a literal error: message 1340 with the file name, a blank line,
        // then the reason.
        QCOMPARE(f.dialogs.shown().at(1).text, f.dialogs.GetErrorMessage(1340, {refused.Arquivo}) + "\n\n" + reason);
        QCOMPARE(r.itens[0].situacao, EntregaItem::Situacao::Recusada);
        QCOMPARE(r.itens[1].situacao, EntregaItem::Situacao::Enviada);
        // A refused row stays pending, so it can be sent again.
        QCOMPARE(f.reread(refused)->state(), EntregaRow::State::Pendente);
        QCOMPARE(f.reread(accepted)->state(), EntregaRow::State::Entregue);
        QCOMPARE(f.dbl.requestCount("entrega"), 2);
    }

    void failuresStopTheRun_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QList<int>>("messages");
        QTest::addColumn<QString>("in515");
        // The in515 column is the text the last message must contain. It is empty for a dropped
        // connection, which any text contains. For the stall it is "300 ms", matching the timeout
        // passed below.
        QTest::newRow("HTTP 500") << Answer::httpStatus(500, "200000000011") << QList<int>{508, 519, 515} << "HTTP 500";
        QTest::newRow("dropped connection") << Answer::drop() << QList<int>{508, 519, 515} << "";
        QTest::newRow("silent server") << Answer::stall() << QList<int>{508, 519, 515} << "300 ms";
    }
    void failuresStopTheRun()
    {
        QFETCH(Answer, answer);
        QFETCH(QList<int>, messages);
        QFETCH(QString, in515);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow first = f.queue("ZIV", "283456789", "1");
        const EntregaRow second = f.queue("ZIV", "281111111", "1");
        f.dbl.enqueue(AuthorityDouble::Channel::Entrega, answer);
        // A 300 ms timeout keeps the stalled case short, and it is the value the final message
        // quotes.
        const EntregaResultado r = send(f, {first, second}, 300);

        QCOMPARE(f.shown(), messages);
        QVERIFY(r.interrompida);
        QCOMPARE(r.itens[0].situacao, EntregaItem::Situacao::Falhou);
        // The second row was never tried. Only one request went out.
        QCOMPARE(r.itens[1].situacao, EntregaItem::Situacao::NaoAlcancada);
        QVERIFY2(f.lastText().contains(in515), qPrintable(f.lastText()));
        // The failure's detail is kept on the item.
        QVERIFY(!r.itens[0].detalhe.isEmpty());
        QCOMPARE(f.dbl.requestCount("entrega"), 1);
        QCOMPARE(f.reread(first)->state(), EntregaRow::State::Pendente);
        QCOMPARE(f.reread(second)->state(), EntregaRow::State::Pendente);
    }

    void unreadableAcceptanceIsReportedAndKept()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow first = f.queue("ZIV", "283456789", "1");
        const EntregaRow second = f.queue("ZIV", "281111111", "1");
        // The reply is 25 bytes: it starts like an acceptance but lacks the fields the run needs.
        const QByteArray reply("200 recebido, processando", 25);
        f.dbl.enqueue(AuthorityDouble::Channel::Entrega, Answer::text(reply));
        const EntregaResultado r = send(f, {first, second});

        // 517 reports the unreadable acceptance, then 515 stops the run.
        QCOMPARE(f.shown(), (QList<int>{508, 517, 515}));
        QVERIFY(f.lastText().contains(QLatin1String("200 recebido, processando")));
        QVERIFY(r.interrompida);
        QCOMPARE(f.reread(first)->state(), EntregaRow::State::Pendente);
        QCOMPARE(f.dbl.requestCount("entrega"), 1);
        // The unreadable reply is saved byte for byte next to the file, with a .txt suffix.
        QFile kept(DirArquivos + first.Arquivo + ".txt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), reply);
    }

    void rowsNotEligibleAreNeverSent()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // Motivo 2 on ZIV gives 511. DUQ 030 two years back gives 510. The ABC row is skipped
        // without a message, which is why three rows not eligible show only two messages.
        const EntregaRow closing = f.queue("ZIV", "283456789", "2");
        const EntregaRow oldDuq = f.queue("DUQ", "281111111", "030", "d", "D1.TXT", "13.0", "2007");
        const EntregaRow sibling = f.queue("ABC", "282222222", "1", "x", "A1.TXT");
        const EntregaRow normal = f.queue("ZIV", "283333333", "1");
        const EntregaResultado r = send(f, {closing, oldDuq, sibling, normal});

        QCOMPARE(f.shown(), (QList<int>{508, 511, 510}));
        QCOMPARE(f.dialogs.shown().at(1).text,
                 f.dialogs.GetErrorMessage(511, {QStringLiteral("A ZIV 28.345.678-9 - 2008 - 01/03")}));
        QCOMPARE(f.dialogs.shown().at(2).text,
                 f.dialogs.GetErrorMessage(510, {QStringLiteral("A DUQ 28.111.111-1 - 2007 - 030")}));
        QCOMPARE(r.itens[0].situacao, EntregaItem::Situacao::NaoElegivel);
        QCOMPARE(r.itens[1].situacao, EntregaItem::Situacao::NaoElegivel);
        QCOMPARE(r.itens[2].situacao, EntregaItem::Situacao::NaoElegivel);
        QCOMPARE(r.itens[3].situacao, EntregaItem::Situacao::Enviada);
        // Only the eligible row was sent.
        QCOMPARE(f.dbl.requestCount("entrega"), 1);
        QCOMPARE(f.dbl.requests("entrega").first().fileName, normal.Arquivo);
    }

    void eligibility_data()
    {
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("referencia");
        // 0 means the row may be sent.
        QTest::addColumn<int>("mensagem"); // 0 and sent, or the message shown
        QTest::newRow("ZIV normal") << "ZIV" << "1" << "2008" << 0;
        QTest::newRow("ZIV retifying") << "ZIV" << "3" << "2008" << 0;
        QTest::newRow("ZIV without movement") << "ZIV" << "4" << "2008" << 0;
        QTest::newRow("ZIV closing") << "ZIV" << "2" << "2008" << 511;
        QTest::newRow("DUQ 030 last year") << "DUQ" << "030" << "2008" << 0;
        QTest::newRow("DUQ 043 last year") << "DUQ" << "043" << "2008" << 0;
        QTest::newRow("DUQ 030 the year before") << "DUQ" << "030" << "2007" << 510;
        QTest::newRow("DUQ 051") << "DUQ" << "051" << "2008" << 511;
        QTest::newRow("PIW/Com") << "PIW/Com" << "C" << "" << 0;
        QTest::newRow("KIX") << "KIX" << "" << "" << 0;
    }
    void eligibility()
    {
        QFETCH(QString, sistema);
        QFETCH(QString, motivo);
        QFETCH(QString, referencia);
        QFETCH(int, mensagem);
        EntregaRow row;
        row.Sistema = sistema;
        row.Motivo = motivo;
        row.Referencia = referencia;
        row.Inscricao = "283456789";
        int shown = -1;
        QString arg;
        // With the year passed in, DUQ 030 and 043 for the previous year pass, while two years
        // back gives 510. `shown` is written as 0 when the row passes, replacing the initial -1.
        QCOMPARE(EntregaRun::podeEnviar(row, 2009, &shown, &arg), mensagem == 0);
        QCOMPARE(shown, mensagem);
    }

    void noAddressForTheKind()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        {
            // The scope ends the QSettings object, which writes the empty address before the run
            // reads it.
            QSettings s(f.install.settingsFile(), QSettings::IniFormat);
            s.setValue("Servidor/PIW", "");
        }
        const EntregaRow row = f.queue("PIW/Com", "283456789", "C", "x", "C1.TXT");
        const EntregaResultado r = send(f, {row});
        // A missing address shows 516 and stops the run before any request.
        QCOMPARE(f.shown(), (QList<int>{508, 516}));
        QVERIFY(r.interrompida);
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void fileNamesThatWouldBreakTheRequestAreRefused()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // A double quote in the file name is refused before any request. The literal message names
        // the quotes.
        const EntregaRow row = f.queue("ZIV", "283456789", "1", "x", "G12\".C08");
        const EntregaResultado r = send(f, {row});
        QCOMPARE(f.shown(), (QList<int>{508, kLiteral}));
        QVERIFY(f.lastText().contains(QLatin1String("aspas")));
        QVERIFY(r.interrompida);
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void fileThatCannotBeReadStopsWithItsOwnText()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow gone = f.queue("ZIV", "283456789", "1");
        const EntregaRow next = f.queue("ZIV", "281111111", "1");
        // Removing the file makes reading it fail. The literal message starts with the full path
        // followed by ": ".
        QVERIFY(QFile::remove(DirArquivos + gone.Arquivo));
        const EntregaResultado r = send(f, {gone, next});
        QCOMPARE(f.shown(), (QList<int>{508, kLiteral}));
        QVERIFY(f.lastText().startsWith(DirArquivos + gone.Arquivo + ": "));
        QVERIFY(r.interrompida);
        QCOMPARE(r.itens[1].situacao, EntregaItem::Situacao::NaoAlcancada);
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void throughTheProxyWithItsCredentials()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // The proxy double requires these credentials.
        const quint16 port = f.dbl.startProxy("joao", "senha do proxy");
        // The host, user and password are saved with surrounding spaces. The Basic header below
        // shows they are stored trimmed.
        QVERIFY(f.proxies.gravar({" 127.0.0.1 ", port, "joao ", " senha do proxy ", "httpoNoNTLMAuth"}));
        // At rest the password is sealed: not in the database, not in its backups.
        const QString stored = sealedPasswordInDatabase(f.install.db());
        // The stored password starts with a fixed prefix and does not contain the plain password.
        QVERIFY(stored.startsWith(QLatin1String("ZULS1:")));
        QVERIFY(!stored.contains(QLatin1String("senha")));

        const EntregaRow row = f.queue("ZIV", "283456789", "1");
        const EntregaResultado r = send(f, {row});
        QVERIFY2(r.todasPassaram(), qPrintable(f.lastText()));
        const auto viaProxy = f.dbl.requests("proxy");
        QVERIFY(!viaProxy.isEmpty());
        // The header is Basic with the Base64 of user:password.
        QCOMPARE(viaProxy.last().header("Proxy-Authorization"), "Basic " + QByteArray("joao:senha do proxy").toBase64());
        QCOMPARE(f.dbl.requestCount("entrega"), 1);
    }

    void proxyPortOutOfRangeStopsTheRun()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // Saving rejects a port above 65535.
        QVERIFY(!f.proxies.gravar({"127.0.0.1", 65536, "joao", "x", "httpoNoNTLMAuth"}));
        // A row written by another tool with a port that would wrap to 1.
        QSqlQuery q(f.install.db());
        QVERIFY(q.exec("INSERT INTO Proxy (Servidor, Porta, Usuario, Senha, Autenticacao) "
                       "VALUES ('127.0.0.1', 65537, 'joao', 'x', 'httpoNoNTLMAuth')"));
        const EntregaRow row = f.queue("ZIV", "283456789", "1");
        const EntregaResultado r = send(f, {row});
        // The port stored from outside stops the run with 515. The message quotes the port, and no
        // request goes out.
        QCOMPARE(f.shown(), (QList<int>{508, 515}));
        QVERIFY(f.lastText().contains(QLatin1String("65537")));
        QVERIFY(r.interrompida);
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void receiptsPrintedAfterEachSend()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        f.dbl.setNextProtocol(7);
        const EntregaRow a = f.queue("ZIV", "283456789", "1");
        const EntregaRow b = f.queue("PIW", "281111111", "N", "p", "M1.TXT");
        // The scripted Yes answers the question about printing receipts.
        f.dialogs.script({Dialogs::mrYes});
        FakeImpressao printer;
        const EntregaResultado r = send(f, {a, b}, 5000, &printer);
        QVERIFY(r.todasPassaram());
        QCOMPARE(f.shown(), (QList<int>{508, 509}));
        // 509 reports how many receipts were printed, here 2.
        QCOMPARE(f.dialogs.shown().at(1).text, f.dialogs.GetErrorMessage(509, {2}));
        QCOMPARE(printer.impressos.size(), 2);
        QCOMPARE(printer.impressos[0].modo, ModoProtocolo::Internet);
        // A sent row's receipt uses mode Internet and the padded protocol, 7 becoming "00000007".
        QCOMPARE(printer.impressos[0].dados.protocolo, QStringLiteral("00000007"));
        QCOMPARE(printer.impressos[1].dados.documento, QStringLiteral("12345678000195"));
    }

    void receiptsAskedForButAFileMissing()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow a = f.queue("ZIV", "283456789", "1");
        QVERIFY(QFile::remove(DirArquivos + a.Arquivo));
        f.dialogs.script({Dialogs::mrYes});
        FakeImpressao printer;
        const EntregaResultado r = send(f, {a}, 5000, &printer);
        // The missing file is found before sending, so 505 appears and no request goes out.
        QCOMPARE(f.shown(), (QList<int>{508, 505}));
        QCOMPARE(f.dialogs.shown().at(1).text, f.dialogs.GetErrorMessage(505, {"a entrega", "a entrega", "ZIV"}));
        QVERIFY(r.interrompida);
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void nothingTicked()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaResultado r = send(f, {});
        // An empty selection shows only 170. todasPassaram is false for an empty result.
        QCOMPARE(f.shown(), (QList<int>{170}));
        QVERIFY(!r.todasPassaram());
    }

    void copyForHandDelivery()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // Motivo 2 cannot be sent, yet this copy mode accepts it.
        const EntregaRow row = f.queue("ZIV", "283456789", "2", "conteudo");
        QTemporaryDir pendrive;
        f.dialogs.script({Dialogs::mrYes});
        FakeImpressao printer;
        EntregaRun run(f.fila, f.proxies, f.dialogs, &f.clock);
        run.setImpressao(&printer);
        const EntregaResultado r = run.ProcessarSelecao({row}, ModoEntrega::Copia, pendrive.path());
        QVERIFY(r.todasPassaram());
        QCOMPARE(f.shown(), (QList<int>{508, 509}));
        // The opening message names the copy mode instead of sending.
        QCOMPARE(f.dialogs.shown().first().text, f.dialogs.GetErrorMessage(508, {QStringLiteral("cópia")}));
        // The file is copied byte for byte into the chosen folder.
        QFile copy(pendrive.path() + "/" + row.Arquivo);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("conteudo"));
        const auto after = f.reread(row);
        QCOMPARE(after->state(), EntregaRow::State::Copiado);
        // The copy time comes from the fake clock.
        QCOMPARE(after->Data_Copia, f.clock.now());
        QCOMPARE(printer.impressos.size(), 1);
        // A copy's receipt uses mode Agenfa and its own protocol, and nothing goes to the server.
        QCOMPARE(printer.impressos[0].modo, ModoProtocolo::Agenfa);
        QCOMPARE(printer.impressos[0].dados.protocolo, QStringLiteral("0A1B2C3D"));
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void copyIntoTheFilesFolderItselfRefused()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const EntregaRow row = f.queue("ZIV", "283456789", "1", "conteudo");
        EntregaRun run(f.fila, f.proxies, f.dialogs, &f.clock);
        // The destination is the folder the files already live in.
        const EntregaResultado r = run.ProcessarSelecao({row}, ModoEntrega::Copia, DirArquivos);
        // 521 is shown, then a literal text starting with "ERRO: ". The row stays pending.
        QCOMPARE(f.shown(), (QList<int>{508, 521, kLiteral}));
        QVERIFY(f.lastText().startsWith(QLatin1String("ERRO: ")));
        QVERIFY(r.interrompida);
        QCOMPARE(f.reread(row)->state(), EntregaRow::State::Pendente);
    }
};


QTEST_GUILESS_MAIN(TestEntregaRun)
#include "tst_entregarun.moc"
