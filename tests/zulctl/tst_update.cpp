// zulctl update against the authority double, with a throw-away signing key: the list with its
// accents, nothing chosen (message 1729, no request), the chosen entries run in list order with
// the plan printed first, a file without a good signature never run and a non-zero exit, the
// authority's "ERRO" text, and the keyring taken from beside the program itself.

#include "common/authorityfixture.h"
#include "common/signingkey.h"
#include "common/updatescripts.h"
#include "shell/update/verificadorassinatura.h"
#include "zulctl/zulctlrun.h"

#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;
using zultest::AuthorityFixture;
using zultest::SigningKey;

using zultest::runZulctl;
using Run = zultest::ZulctlRun;

namespace {

QByteArray script(const QString &nome, const QString &registro) { return zultest::scriptQueAnota(nome, registro); }

QStringList linhas(const QString &arquivo) { return zultest::linhasDoRegistro(arquivo); }

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

    SigningKey *m_chave = nullptr;
    QTemporaryDir m_tmp;

    void publicar(AuthorityFixture &f, const QString &nome, const QByteArray &conteudo, bool assinar = true)
    {
        zultest::publicarAtualizacao(f.dbl, assinar ? m_chave : nullptr, nome, conteudo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("http_proxy", "http://127.0.0.1:1");
        m_chave = new SigningKey;
        QVERIFY2(m_chave->ok(), qPrintable(m_chave->error()));
        VerificadorAssinatura::usarChaveiro(m_chave->keyring());
    }
    void cleanupTestCase()
    {
        VerificadorAssinatura::usarChaveiro(QString());
        delete m_chave;
    }

    void listaEAplica()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = m_tmp.filePath("ordem.txt");
        f.dbl.setUpdateList(QStringLiteral("1;Correção do cálculo;calc.sh;;§2;Tabela de municípios;mun.sh;;§"
                                           "3;Sem assinatura;suspeito.sh;;§"));
        publicar(f, "calc.sh", script("calc", reg));
        publicar(f, "mun.sh", script("mun", reg));
        publicar(f, "suspeito.sh", script("suspeito", reg), false);

        Run r = runZulctl({"update", "--list"});
        QCOMPARE(r.status, int(zulctl::Ok));
        QCOMPARE(r.outLines(), (QStringList{"1\tCorreção do cálculo\tcalc.sh", "2\tTabela de municípios\tmun.sh",
                                            "3\tSem assinatura\tsuspeito.sh"}));

        // Nothing chosen: the message, and not a single request.
        f.dbl.clearRequests();
        r = runZulctl({"update", "--apply"});
        QCOMPARE(r.status, int(zulctl::Usage));
        QVERIFY2(r.err.contains(f.dialogs.GetErrorMessage(1729)), qPrintable(r.err));
        QCOMPARE(f.dbl.requestCount(), 0);

        // Chosen out of order, run in list order; the plan comes before the first run.
        r = runZulctl({"update", "--apply", "mun.sh", "1"});
        QCOMPARE(r.status, int(zulctl::Ok));
        QCOMPARE(linhas(reg), (QStringList{"calc inicio", "calc fim", "mun inicio", "mun fim"}));
        const QStringList out = r.outLines();
        const int plano = int(out.indexOf(QStringLiteral("Serão executados, nesta ordem:")));
        QVERIFY(plano >= 0);
        QVERIFY(plano < out.indexOf(QStringLiteral("Instalando o arquivo calc.sh")));
        QCOMPARE(out.mid(plano + 1, 2), (QStringList{"  1. calc.sh", "  2. mun.sh"}));
        QVERIFY(out.contains(QStringLiteral("mun.sh\texecutado")));

        // The unsigned one is downloaded but never run; the exit says something was left out.
        QFile::remove(reg);
        r = runZulctl({"update", "--apply", "3", "2"});
        QCOMPARE(r.status, int(zulctl::Findings));
        QCOMPARE(linhas(reg), (QStringList{"mun inicio", "mun fim"}));
        QVERIFY(r.outLines().contains(QStringLiteral("  suspeito.sh: a assinatura suspeito.sh.sig não foi publicada")));

        r = runZulctl({"update", "--apply", "9"});
        QCOMPARE(r.status, int(zulctl::Usage));
        QVERIFY(r.err.contains(QStringLiteral("\"9\" não é uma atualização da lista")));
    }

    void servicoRecusaOuFalha_data()
    {
        QTest::addColumn<Answer>("resposta");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ERRO") << Answer::text("ERRO: cadastro de versões indisponível")
                              << QStringLiteral("ERRO: cadastro de versões indisponível");
        QTest::newRow("falha SOAP") << Answer::fault(QStringLiteral("Servidor sobrecarregado"))
                                    << QStringLiteral("Servidor sobrecarregado");
    }
    void servicoRecusaOuFalha()
    {
        QFETCH(Answer, resposta);
        QFETCH(QString, texto);
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        f.dbl.enqueue(AuthorityDouble::Channel::LiveUpdate, resposta);
        const Run r = runZulctl({"update", "--list"});
        QCOMPARE(r.status, int(zulctl::Failure));
        QVERIFY2(r.err.contains(texto), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // The program as installed: the keyring is the one beside it, whatever the settings say.
    void chaveiroAoLadoDoPrograma()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = m_tmp.filePath("instalado.txt");
        f.dbl.setUpdateList(QStringLiteral("1;Módulo;mod.sh;;§"));
        publicar(f, "mod.sh", script("mod", reg));
        QTemporaryDir programas;
        const QString zulctl = programas.filePath("zulctl");
        QVERIFY(QFile::copy(QStringLiteral(ZULCTL_BINARY), zulctl));
        auto rodar = [&] {
            QProcess p;
            p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            p.start(zulctl, {"update", "--apply", "1"});
            p.waitForFinished(60000);
            return p.exitCode();
        };
        QCOMPARE(rodar(), int(zulctl::Findings)); // no keyring installed yet: nothing runs
        QVERIFY(linhas(reg).isEmpty());
        QVERIFY(QFile::copy(m_chave->keyring(), programas.filePath(VerificadorAssinatura::kNomeChaveiro)));
        QCOMPARE(rodar(), int(zulctl::Ok));
        QCOMPARE(linhas(reg), (QStringList{"mod inicio", "mod fim"}));
    }
};

QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
