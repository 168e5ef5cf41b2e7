// The live update against the authority double's update side, with a throw-away signing key:
// the list asked by RPC with the base address as namespace and SOAP action, "ERRO: ..." kept
// apart from a SOAP fault and from a reply that is not XML; two signed scripts downloaded and
// run in list order, the second starting only after the first ended; an unsigned or wrongly
// signed file never run while the others still are; "../../evil.sh" never written outside the
// update folder and an empty name skipped; a 404 page, a body cut short or a dropped
// connection leaving no file behind and running nothing; a file that cannot be started
// reported; nothing ticked asking nothing of the server; the proxy of table "Proxy" used, with
// its authentication choice limiting the downloads.

#include "common/authorityfixture.h"
#include "common/signingkey.h"
#include "common/updatescripts.h"
#include "net/servidores.h"
#include "shell/update/atualizacaorun.h"
#include "shell/update/thttpdownload.h"
#include "shell/update/wszulinformasoap.h"

#include <QDir>
#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;
using zultest::AuthorityFixture;
using zultest::SigningKey;

namespace {

// Chooses what publicar leaves as the ".sig" beside a published file. Only Boa passes the key to
// the helper. Every other value publishes without a key. Nenhuma then leaves it at that, and the
// rest write a signature by the stranger key, one by the right key over different content, or
// plain text.
enum class Assinatura { Boa, Nenhuma, DeOutraChave, DeOutroConteudo, Lixo };

QByteArray script(const QString &nome, const QString &registro, int codigo = 0)
{
    return zultest::scriptQueAnota(nome, registro, codigo);
}

QStringList linhas(const QString &arquivo) { return zultest::linhasDoRegistro(arquivo); }

} // namespace

Q_DECLARE_METATYPE(Assinatura)

class TestAtualizacaoRun : public QObject
{
    Q_OBJECT

    SigningKey *m_chave = nullptr;
    SigningKey *m_estranha = nullptr;
    QTemporaryDir m_registros;

    void publicar(AuthorityFixture &f, const QString &nome, const QByteArray &conteudo,
                  Assinatura assinatura = Assinatura::Boa)
    {
        // The key goes to the helper only for Boa. For every other case it gets nullptr, and the
        // switch below writes whatever ".sig" that case needs.
        zultest::publicarAtualizacao(f.dbl, assinatura == Assinatura::Boa ? m_chave : nullptr, nome, conteudo);
        switch (assinatura) {
        case Assinatura::Boa: break;
        case Assinatura::Nenhuma: break;
        case Assinatura::DeOutraChave: f.dbl.setUpdateFile(nome + ".sig", m_estranha->sign(conteudo)); break;
        case Assinatura::DeOutroConteudo: f.dbl.setUpdateFile(nome + ".sig", m_chave->sign(conteudo + "#")); break;
        case Assinatura::Lixo: f.dbl.setUpdateFile(nome + ".sig", "isto não é uma assinatura"); break;
        }
    }

    // Each run reads its server from the "LiveUpdate" setting, writes into DirUpd, uses no proxy
    // (std::nullopt) and trusts the suite key's keyring. It is returned by value, so
    // AtualizacaoRun must be movable or copyable.
    AtualizacaoRun novoRun(QStringList *log = nullptr)
    {
        AtualizacaoRun run(LerServidor(QStringLiteral("LiveUpdate")), DirUpd, std::nullopt, m_chave->keyring());
        run.setTimeout(5000);
        // With a list given, every log line is appended in the order the run writes it.
        if (log)
            run.setLog([log](const QString &l) { log->append(l); });
        return run;
    }

    // Progress files live in m_registros, which lasts for the whole suite. Each test picks its own
    // name, and data-driven tests use the data tag and remove the file first, because it outlives
    // each row.
    QString registro(const char *nome) const { return m_registros.filePath(QString::fromLatin1(nome)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment's proxy is never used: the suite's own settings decide.
        qputenv("http_proxy", "http://127.0.0.1:1");
        // Both keys are made once and deleted in cleanupTestCase. Runs trust m_chave's keyring,
        // and m_estranha signs what must be refused.
        m_chave = new SigningKey;
        QVERIFY2(m_chave->ok(), qPrintable(m_chave->error()));
        m_estranha = new SigningKey(QStringLiteral("Outra Pessoa"));
        QVERIFY2(m_estranha->ok(), qPrintable(m_estranha->error()));
    }
    void cleanupTestCase()
    {
        delete m_chave;
        delete m_estranha;
    }

    void servico()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString base = f.dbl.liveUpdateUrl();
        // Entries end with "§" and fields are split by ";", with the description second and the
        // file name third. This list parses into two entries.
        f.dbl.setUpdateList(QStringLiteral("1;Correção do módulo ZIV;ziv.sh;;§2;Tabela de municípios;mun.sh;;§"));
        HttpClient http;
        wszulinformaSoap servico(http, base);
        const SoapResult hello = servico.HelloWorld();
        QVERIFY2(hello.ok, qPrintable(hello.failure));
        QCOMPARE(hello.value, QStringLiteral("Hello World"));
        const SoapResult lista = servico.carregarUpdates();
        QVERIFY2(lista.ok, qPrintable(lista.failure));
        QCOMPARE(lerListaUpdates(lista.value).size(), 2);
        QCOMPARE(lerListaUpdates(lista.value).at(0).Descricao, QStringLiteral("Correção do módulo ZIV"));

        const auto pedidos = f.dbl.requests(QStringLiteral("liveupdate"));
        QCOMPARE(pedidos.size(), 2);
        // Both calls post to the same path. Each SOAP action is the base address followed by the
        // operation name.
        QCOMPARE(QString::fromLatin1(pedidos[0].target), QStringLiteral("/liveupdate/wszulinforma.asmx"));
        QCOMPARE(pedidos[0].operation, QStringLiteral("HelloWorld"));
        QCOMPARE(pedidos[0].soapAction, base + QStringLiteral("HelloWorld"));
        QCOMPARE(pedidos[1].operation, QStringLiteral("carregarUpdates"));
        QCOMPARE(pedidos[1].soapAction, base + QStringLiteral("carregarUpdates"));
        // RPC style: the operation qualified by the base address, with the encoding style.
        QVERIFY(pedidos[1].body.contains(("xmlns:NS1=\"" + base + "\"").toUtf8()));
        QVERIFY(pedidos[1].body.contains("NS1:carregarUpdates"));
        QVERIFY(pedidos[1].body.contains("encodingStyle"));
    }

    void verificar_data()
    {
        QTest::addColumn<Answer>("resposta");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entradas");
        QTest::newRow("lista") << Answer::text("1;Atualização;a.sh;;§") << int(AtualizacaoRun::Resultado::Ok) << QString() << 1;
        // An empty reply text is still Ok, just with no entries.
        QTest::newRow("lista vazia") << Answer::text("") << int(AtualizacaoRun::Resultado::Ok) << QString() << 0;
        QTest::newRow("ERRO mostrado como veio")
            << Answer::text("ERRO: serviço em manutenção até às 18h") << int(AtualizacaoRun::Resultado::Recusa)
            << QStringLiteral("ERRO: serviço em manutenção até às 18h") << 0;
        // A fault is a failure even when its text starts with "ERRO". Only an "ERRO" text given as
        // the reply's value makes a Recusa.
        QTest::newRow("falha SOAP não é uma recusa")
            << Answer::fault(QStringLiteral("ERRO interno do servidor")) << int(AtualizacaoRun::Resultado::Falha)
            << QStringLiteral("ERRO interno do servidor") << 0;
        // HTTP 200 with the list as bare text is not a SOAP reply, so it is a failure reported as
        // unreadable.
        QTest::newRow("texto que não é XML")
            << Answer::httpStatus(200, "1;Atualização;a.sh;;§") << int(AtualizacaoRun::Resultado::Falha)
            << QStringLiteral("Resposta ilegível") << 0;
        QTest::newRow("página de erro") << Answer::httpStatus(503, "<html>fora do ar</html>")
                                        << int(AtualizacaoRun::Resultado::Falha) << QStringLiteral("O serviço de atualização") << 0;
        QTest::newRow("resposta cortada") << Answer::truncated(50, "<soap:Envelope") << int(AtualizacaoRun::Resultado::Falha)
                                          << QStringLiteral("O serviço de atualização") << 0;
    }
    void verificar()
    {
        QFETCH(Answer, resposta);
        QFETCH(int, resultado);
        QFETCH(QString, texto);
        QFETCH(int, entradas);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        f.dbl.enqueue(AuthorityDouble::Channel::LiveUpdate, resposta);
        AtualizacaoRun run = novoRun();
        QCOMPARE(int(run.Verificar()), resultado);
        // A refusal's text must equal the server's text exactly. Failures only need to contain the
        // expected fragment, since they add their own wording around it.
        if (resultado == int(AtualizacaoRun::Resultado::Recusa))
            QCOMPARE(run.texto(), texto);
        else
            QVERIFY2(run.texto().contains(texto), qPrintable(run.texto()));
        QCOMPARE(run.updates().size(), entradas);
    }

    void semEnderecoConfigurado()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        AtualizacaoRun run(QStringLiteral("Erro"), DirUpd, std::nullopt, m_chave->keyring());
        // With "Erro" given as the server, Verificar fails before any request, and its text points
        // at the Servidor/LiveUpdate setting.
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Falha);
        QVERIFY(run.texto().contains(QStringLiteral("Servidor/LiveUpdate")));
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void nadaMarcadoNaoPedeNada()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        f.dbl.setUpdateList(QStringLiteral("1;A;a.sh;;§2;B;b.sh;;§"));
        AtualizacaoRun run = novoRun();
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        // Verificar's requests are cleared so the final count covers only the Baixar calls.
        f.dbl.clearRequests();
        QCOMPARE(run.Baixar({}), AtualizacaoRun::Resultado::NadaMarcado);
        // Index 7 lies past the two-entry list, so the call counts as nothing ticked, the same as
        // an empty set.
        QCOMPARE(run.Baixar({7}), AtualizacaoRun::Resultado::NadaMarcado); // not an entry of the list
        QCOMPARE(f.dbl.requestCount(), 0);
    }

    void doisScriptsAssinadosEmOrdem()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = registro("ordem.txt");
        // The list's order, not the names' or the ticks', decides.
        f.dbl.setUpdateList(QStringLiteral("1;Segunda letra primeiro;b.sh;;§2;Módulo não marcado;c.sh;;§3;Depois;a.sh;;§"));
        publicar(f, "b.sh", script("b", reg));
        publicar(f, "c.sh", script("c", reg));
        publicar(f, "a.sh", script("a", reg));
        QStringList log;
        AtualizacaoRun run = novoRun(&log);
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        // Indices are positions in the list, so {2, 0} ticks a.sh and b.sh. Downloads and runs
        // follow the list, b.sh then a.sh, and c.sh at index 1 is never fetched.
        QCOMPARE(run.Baixar({2, 0}), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.aprovados(), 2);
        // The plan numbers the approved files in the order they will run.
        QVERIFY(run.plano().contains(QStringLiteral("1. b.sh\n  2. a.sh")));
        // Nothing ran yet: the user sees the plan first.
        QVERIFY(linhas(reg).isEmpty());
        QVERIFY(run.Executar());
        // Each script writes "inicio" at start and "fim" at the end. a.sh starting after b.sh's
        // "fim" shows the second run waited for the first.
        QCOMPARE(linhas(reg), (QStringList{"b inicio", "b fim", "a inicio", "a fim"}));
        QCOMPARE(run.execucoes().size(), 2);
        QVERIFY(run.execucoes()[0].iniciado && run.execucoes()[1].iniciado);
        QVERIFY(QFile::exists(DirUpd + "b.sh") && QFile::exists(DirUpd + "a.sh"));
        QVERIFY(!QFile::exists(DirUpd + "c.sh"));
        QCOMPARE(log.filter(QStringLiteral("Baixando o arquivo ")),
                 (QStringList{"Baixando o arquivo b.sh", "Baixando o arquivo a.sh"}));
        QCOMPARE(log.filter(QStringLiteral("Instalando o arquivo ")),
                 (QStringList{"Instalando o arquivo b.sh", "Instalando o arquivo a.sh"}));
        QVERIFY(log.contains(QStringLiteral("Conectando ao servidor")));
        QStringList pedidos;
        for (const auto &r : f.dbl.requests(QStringLiteral("download")))
            pedidos << QString::fromLatin1(r.target);
        // For each file, the file is requested first and then its .sig, in list order.
        QCOMPARE(pedidos, (QStringList{"/liveupdate/updates/b.sh", "/liveupdate/updates/b.sh.sig",
                                       "/liveupdate/updates/a.sh", "/liveupdate/updates/a.sh.sig"}));
    }

    void assinaturaRecusada_data()
    {
        QTest::addColumn<Assinatura>("assinatura");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sem assinatura") << Assinatura::Nenhuma << QStringLiteral("não foi publicada");
        QTest::newRow("assinada por outra chave") << Assinatura::DeOutraChave << QStringLiteral("não é de uma chave do chaveiro");
        QTest::newRow("arquivo trocado depois de assinado") << Assinatura::DeOutroConteudo << QStringLiteral("não confere");
        QTest::newRow("assinatura ilegível") << Assinatura::Lixo << QStringLiteral("assinatura");
    }
    void assinaturaRecusada()
    {
        QFETCH(Assinatura, assinatura);
        QFETCH(QString, motivo);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // The data tag names the progress file. It is removed first because the folder keeps files
        // from earlier rows.
        const QString reg = registro(QTest::currentDataTag());
        QFile::remove(reg);
        f.dbl.setUpdateList(QStringLiteral("1;Primeira;um.sh;;§2;Suspeita;mau.sh;;§3;Terceira;tres.sh;;§"));
        publicar(f, "um.sh", script("um", reg));
        publicar(f, "mau.sh", script("mau", reg), assinatura);
        publicar(f, "tres.sh", script("tres", reg));
        QStringList log;
        AtualizacaoRun run = novoRun(&log);
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        // Baixar still returns Ok with one file refused. All three files are listed, and only the
        // refused one carries a reason, which the plan repeats.
        QCOMPARE(run.Baixar({0, 1, 2}), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.arquivos().size(), 3);
        QVERIFY(!run.arquivos()[1].aprovado);
        QVERIFY2(run.arquivos()[1].motivo.contains(motivo), qPrintable(run.arquivos()[1].motivo));
        QVERIFY(run.plano().contains(QStringLiteral("mau.sh: ") + run.arquivos()[1].motivo));
        QVERIFY(log.filter(QStringLiteral("O arquivo mau.sh não será executado")).size() == 1);
        QVERIFY(run.Executar());
        // The refused middle file is skipped, and the files on either side of it still run in
        // order.
        QCOMPARE(linhas(reg), (QStringList{"um inicio", "um fim", "tres inicio", "tres fim"}));
        QVERIFY(log.filter(QStringLiteral("Instalando o arquivo mau.sh")).isEmpty());
    }

    void semChaveiroNadaExecuta()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = registro("semchaveiro.txt");
        f.dbl.setUpdateList(QStringLiteral("1;A;a.sh;;§"));
        publicar(f, "a.sh", script("a", reg));
        // The keyring path names a file never created. Every file is then refused with a reason
        // naming the keyring, and Executar still returns true having run nothing.
        AtualizacaoRun run(LerServidor(QStringLiteral("LiveUpdate")), DirUpd, std::nullopt,
                           m_registros.filePath(QStringLiteral("nao-instalado.gpg")));
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.Baixar({0}), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.aprovados(), 0);
        QVERIFY(run.arquivos()[0].motivo.contains(QStringLiteral("chaveiro")));
        QVERIFY(run.Executar());
        QVERIFY(linhas(reg).isEmpty());
    }

    void nomesPerigososNuncaSaemDaPasta()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = registro("nomes.txt");
        // Four entries: one climbing out of the folder, one with no name, one in a subfolder, and
        // one with a space and accented letters. Only the last is requested, percent-encoded from
        // UTF-8, and the first three are each logged once as ignored, the empty name second.
        f.dbl.setUpdateList(QStringLiteral("1;Fuga;../../evil.sh;;§2;Sem nome;;;§3;Subpasta;sub/x.sh;;§"
                                           "4;Com espaço;instalação 2.sh;;§"));
        // Even a server that would serve those names gets no request for them.
        publicar(f, "../../evil.sh", script("evil", reg));
        publicar(f, "sub/x.sh", script("x", reg));
        publicar(f, "instalação 2.sh", script("bom", reg));
        QStringList log;
        AtualizacaoRun run = novoRun(&log);
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.Baixar({0, 1, 2, 3}), AtualizacaoRun::Resultado::Ok);
        QVERIFY(run.Executar());
        QCOMPARE(linhas(reg), (QStringList{"bom inicio", "bom fim"}));
        QStringList pedidos;
        for (const auto &r : f.dbl.requests(QStringLiteral("download")))
            pedidos << QString::fromLatin1(r.target);
        QCOMPARE(pedidos, (QStringList{"/liveupdate/updates/instala%C3%A7%C3%A3o%202.sh",
                                       "/liveupdate/updates/instala%C3%A7%C3%A3o%202.sh.sig"}));
        QVERIFY(!QFile::exists(DirUpd + "../../evil.sh"));
        // Checks both the literal joined path and DirZUL, so no copy of the file exists at either
        // place.
        QVERIFY(!QFile::exists(DirZUL + "evil.sh"));
        QVERIFY(!QDir(DirUpd + "sub").exists());
        QCOMPARE(log.filter(QStringLiteral("ignorada")).size(), 3);
        QVERIFY(log.filter(QStringLiteral("ignorada")).at(1).contains(QStringLiteral("não informa o nome do arquivo")));
        QCOMPARE(run.aprovados(), 1);
    }

    void downloadFalho_data()
    {
        QTest::addColumn<QList<Answer>>("respostas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("404 do arquivo") << QList<Answer>{Answer::httpStatus(404, "<html>404</html>")} << QStringLiteral("HTTP 404");
        QTest::newRow("arquivo cortado") << QList<Answer>{Answer::truncated(1000)} << QStringLiteral("a.sh");
        QTest::newRow("conexão derrubada") << QList<Answer>{Answer::drop()} << QStringLiteral("a.sh");
        QTest::newRow("assinatura cortada")
            << QList<Answer>{Answer::standard(), Answer::truncated(1000)} << QStringLiteral("a.sh.sig");
        QTest::newRow("assinatura com erro do servidor")
            << QList<Answer>{Answer::standard(), Answer::httpStatus(500)} << QStringLiteral("HTTP 500");
    }
    void downloadFalho()
    {
        QFETCH(QList<Answer>, respostas);
        QFETCH(QString, texto);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = registro(QTest::currentDataTag());
        QFile::remove(reg);
        // z.sh at index 0 gets two standard answers queued first. The failing answers then go to
        // a.sh and, where two are given, to its .sig. The request count of 2 plus the answers
        // shows b.sh is never asked for after the failure.
        f.dbl.setUpdateList(QStringLiteral("1;Primeira;z.sh;;§2;A;a.sh;;§3;Depois;b.sh;;§"));
        publicar(f, "z.sh", script("z", reg));
        publicar(f, "a.sh", script("a", reg));
        publicar(f, "b.sh", script("b", reg));
        // An older copy of the file stays as it was.
        QFile antigo(DirUpd + "a.sh");
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
        antigo.close();
        AtualizacaoRun run = novoRun();
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        f.dbl.enqueue(AuthorityDouble::Channel::Download, Answer::standard()); // z.sh
        f.dbl.enqueue(AuthorityDouble::Channel::Download, Answer::standard()); // z.sh.sig
        f.dbl.enqueue(AuthorityDouble::Channel::Download, respostas);
        QCOMPARE(run.Baixar({0, 1, 2}), AtualizacaoRun::Resultado::Falha);
        QVERIFY2(run.texto().contains(texto), qPrintable(run.texto()));
        QStringList naPasta = QDir(DirUpd).entryList(QDir::Files);
        naPasta.sort();
        QStringList esperado{"a.sh", "z.sh", "z.sh.sig"};
        // The sorted listing holds only the older a.sh, z.sh and its .sig: no partial file, no
        // temporary file and no b.sh.
        QCOMPARE(naPasta, esperado); // no partial file, no temporary left behind
        QFile a(DirUpd + "a.sh");
        QVERIFY(a.open(QIODevice::ReadOnly));
        // In the two rows where only the .sig failed, a.sh's own download had already succeeded,
        // so its content is checked only in the other rows.
        if (texto != QLatin1String("a.sh.sig") && texto != QLatin1String("HTTP 500"))
            QCOMPARE(a.readAll(), QByteArray("antigo"));
        QCOMPARE(f.dbl.requestCount(QStringLiteral("download")), 2 + int(respostas.size()));
        // A failed Baixar runs nothing, not even z.sh, which downloaded and verified.
        QVERIFY(linhas(reg).isEmpty());
    }

    void downloadSozinho()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // A 300000-byte body checks that a large file arrives intact, byte for byte.
        const QByteArray grande(300000, 'x');
        f.dbl.setUpdateFile(QStringLiteral("grande.bin"), grande);
        THttpDownload d;
        d.setDestino(DirUpd + "grande.bin");
        QVERIFY2(d.Baixar(f.dbl.liveUpdateUrl() + "updates/grande.bin"), qPrintable(d.errorString()));
        QFile g(DirUpd + "grande.bin");
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), grande);
        // The second download keeps the same destination. The listing then shows the 404 neither
        // removed grande.bin nor left any other file.
        QVERIFY(!d.Baixar(f.dbl.liveUpdateUrl() + "updates/outro.bin"));
        QCOMPARE(d.status(), 404);
        QCOMPARE(QDir(DirUpd).entryList(QDir::Files), QStringList{"grande.bin"});
    }

    // The list and the downloads go through the proxy of table "Proxy"; its authentication
    // choice limits the downloads' schemes ("httpoNoNTLMAuth": basic only), while the service
    // call offers both.
    void peloProxy_data()
    {
        QTest::addColumn<QString>("autenticacao");
        QTest::addColumn<bool>("baixa");
        QTest::newRow("sem NTLM: básica aceita") << QStringLiteral("httpoNoNTLMAuth") << true;
        QTest::newRow("sem básica: o proxy que só aceita básica recusa") << QStringLiteral("httpoNoBasicAuth") << false;
    }
    void peloProxy()
    {
        QFETCH(QString, autenticacao);
        QFETCH(bool, baixa);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        // A nonzero port shows the double's proxy started. It asks for the user and password given
        // here.
        const quint16 porta = f.dbl.startProxy(QStringLiteral("ana"), QStringLiteral("s3nha"));
        QVERIFY(porta != 0);
        ProxySettings proxy;
        // The address is padded with spaces, and Verificar must succeed in both rows, so the run
        // has to trim it before connecting.
        proxy.Servidor = QStringLiteral(" 127.0.0.1 ");
        proxy.Porta = porta;
        proxy.Usuario = QStringLiteral("ana");
        proxy.Senha = QStringLiteral("s3nha");
        proxy.Autenticacao = autenticacao;
        f.dbl.setUpdateList(QStringLiteral("1;A;a.sh;;§"));
        publicar(f, "a.sh", "#!/bin/sh\n");
        AtualizacaoRun run(LerServidor(QStringLiteral("LiveUpdate")), DirUpd, proxy, m_chave->keyring());
        run.setTimeout(5000);
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.updates().size(), 1);
        QCOMPARE(run.Baixar({0}), baixa ? AtualizacaoRun::Resultado::Ok : AtualizacaoRun::Resultado::Falha);
        // Under httpoNoBasicAuth the proxy refuses the downloads, so the double's download side
        // sees none. The proxy still counts at least two requests: the service call and the
        // refused attempt.
        QCOMPARE(f.dbl.requestCount(QStringLiteral("download")), baixa ? 2 : 0);
        QVERIFY(f.dbl.requestCount(QStringLiteral("proxy")) >= 2);
        QCOMPARE(QFile::exists(DirUpd + "a.sh"), baixa);
    }

    void execucaoQueNaoIniciaOuFalha()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = registro("inicio.txt");
        f.dbl.setUpdateList(QStringLiteral("1;Texto puro;leia.txt;;§2;Falha;falha.sh;;§3;Boa;boa.sh;;§"));
        // leia.txt cannot be started, and falha.sh ends with code 3. Executar reports false for
        // these but still goes on and runs boa.sh.
        publicar(f, "leia.txt", "isto não é um programa\n");
        publicar(f, "falha.sh", script("falha", reg, 3));
        publicar(f, "boa.sh", script("boa", reg));
        QStringList log;
        AtualizacaoRun run = novoRun(&log);
        QCOMPARE(run.Verificar(), AtualizacaoRun::Resultado::Ok);
        QCOMPARE(run.Baixar({0, 1, 2}), AtualizacaoRun::Resultado::Ok);
        QVERIFY(!run.Executar());
        QCOMPARE(run.execucoes().size(), 3);
        QVERIFY(!run.execucoes()[0].iniciado);
        QVERIFY(run.execucoes()[0].falha.contains(QStringLiteral("leia.txt não pôde ser iniciado")));
        QVERIFY(run.execucoes()[1].iniciado);
        QCOMPARE(run.execucoes()[1].codigo, 3);
        QVERIFY(run.execucoes()[1].falha.contains(QStringLiteral("código 3")));
        QVERIFY(run.execucoes()[2].iniciado && run.execucoes()[2].falha.isEmpty());
        QCOMPARE(linhas(reg), (QStringList{"falha inicio", "falha fim", "boa inicio", "boa fim"}));
        // The reason a file could not start is also written to the log, word for word.
        QVERIFY(log.contains(run.execucoes()[0].falha));
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, since these runs use no widgets.
QTEST_GUILESS_MAIN(TestAtualizacaoRun)
#include "tst_atualizacaorun.moc"
