// The live-update wizard against the authority double, as a user goes through it: the caption,
// the three pages and the buttons' states; "ERRO" shown in a box with "Verificar Atualizações"
// still on; nothing ticked → message 1729 and no request; two signed scripts ticked, the plan
// shown before anything runs, then run in list order while the window keeps handling events
// (the first script waits for the test, which can only act because the window is not frozen);
// an unsigned file left out; and the answer "Não" running nothing.

#include "common/authorityfixture.h"
#include "common/signingkey.h"
#include "common/updatescripts.h"
#include "shell/update/ui/uatualizacao.h"
#include "shell/update/verificadorassinatura.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace zul;
using zultest::Answer;
using zultest::AuthorityDouble;
using zultest::AuthorityFixture;
using zultest::SigningKey;

namespace {

QStringList linhas(const QString &arquivo) { return zultest::linhasDoRegistro(arquivo); }

QByteArray script(const QString &nome, const QString &registro, const QString &espera = QString())
{
    return zultest::scriptQueAnota(nome, registro, 0, espera);
}

void marcar(QListWidget *lista, std::initializer_list<int> linhas)
{
    for (int i : linhas)
        lista->item(i)->setCheckState(Qt::Checked);
}

} // namespace

class TestUAtualizacao : public QObject
{
    Q_OBJECT

    SigningKey *m_chave = nullptr;
    QTemporaryDir m_tmp;

    void publicar(AuthorityFixture &f, const QString &nome, const QByteArray &conteudo, bool assinar = true)
    {
        zultest::publicarAtualizacao(f.dbl, assinar ? m_chave : nullptr, nome, conteudo);
    }

    static void passo(TuAtualizacao &w, void (TuAtualizacao::*acao)())
    {
        QSignalSpy fim(&w, &TuAtualizacao::passoTerminado);
        (w.*acao)();
        if (w.ocupado())
            QTRY_VERIFY_WITH_TIMEOUT(fim.count() >= 1, 60000);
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

    void comoOUsuarioVe()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        const QString reg = m_tmp.filePath("ordem.txt");
        const QString continuar = m_tmp.filePath("continuar");
        f.dbl.setUpdateList(QStringLiteral("1;Correção do cálculo do ICMS;calc.sh;;§2;Manual em PDF;manual.sh;;§"
                                           "3;Tabela de municípios;mun.sh;;§4;Não assinada;suspeita.sh;;§"));
        publicar(f, "calc.sh", script("calc", reg, continuar));
        publicar(f, "manual.sh", script("manual", reg));
        publicar(f, "mun.sh", script("mun", reg));
        publicar(f, "suspeita.sh", script("suspeita", reg), false);

        TuAtualizacao w(f.dialogs, f.proxies);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Atualização \"ao vivo\""));
        QCOMPARE(w.pagina(), QStringLiteral("Inicio"));
        QVERIFY(w.verificarButton()->isEnabled());
        QVERIFY(!w.baixarButton()->isEnabled());
        QVERIFY(!w.concluirButton()->isEnabled());
        QCOMPARE(w.verificarButton()->text(), QStringLiteral("&Verificar Atualizações"));
        QCOMPARE(w.baixarButton()->text(), QStringLiteral("&Baixar Atualizações"));
        QCOMPARE(w.concluirButton()->text(), QStringLiteral("&Concluir"));

        // The authority refuses: its text in a plain box, and the user may try again.
        f.dbl.enqueue(AuthorityDouble::Channel::LiveUpdate, Answer::text("ERRO: serviço em manutenção"));
        passo(w, &TuAtualizacao::Verificar);
        QCOMPARE(f.lastText(), QStringLiteral("ERRO: serviço em manutenção"));
        QCOMPARE(w.pagina(), QStringLiteral("Inicio"));
        QVERIFY(w.verificarButton()->isEnabled());
        QVERIFY(!w.baixarButton()->isEnabled());

        QTest::mouseClick(w.verificarButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.pagina(), QStringLiteral("Verificando"), 30000);
        QCOMPARE(w.lista()->count(), 4);
        QCOMPARE(w.lista()->item(0)->text(), QStringLiteral("Correção do cálculo do ICMS"));
        QVERIFY(!w.verificarButton()->isEnabled());
        QVERIFY(w.baixarButton()->isEnabled());
        QVERIFY(!w.concluirButton()->isEnabled());

        // Nothing ticked.
        f.dbl.clearRequests();
        f.dialogs.clear();
        passo(w, &TuAtualizacao::Baixar);
        QCOMPARE(f.shown(), QList<int>{1729});
        QCOMPARE(w.pagina(), QStringLiteral("Verificando"));
        QCOMPARE(f.dbl.requestCount(), 0);

        // "Não" to the plan: downloaded, nothing run.
        marcar(w.lista(), {1});
        f.dialogs.clear();
        f.dialogs.script({Dialogs::mrNo});
        passo(w, &TuAtualizacao::Baixar);
        QCOMPARE(w.pagina(), QStringLiteral("Baixando"));
        QCOMPARE(f.dialogs.shown().size(), 1);
        QVERIFY(f.lastText().contains(QStringLiteral("1. manual.sh")));
        QVERIFY(linhas(reg).isEmpty());
        QVERIFY(w.logLines().contains(QStringLiteral("Nenhum arquivo foi executado.")));
        QVERIFY(w.baixarButton()->isEnabled());
        w.lista()->item(1)->setCheckState(Qt::Unchecked);

        // Ticked out of screen order does not matter: list order. The plan comes first.
        marcar(w.lista(), {3, 2, 0});
        f.dialogs.clear();
        f.dialogs.script({Dialogs::mrYes});
        QSignalSpy fim(&w, &TuAtualizacao::passoTerminado);
        w.Baixar();
        QTRY_VERIFY_WITH_TIMEOUT(fim.count() >= 1, 60000); // downloads done, plan answered
        QCOMPARE(f.dialogs.shown().size(), 1);
        const QString plano = f.dialogs.shown().at(0).text;
        QVERIFY2(plano.contains(QStringLiteral("1. calc.sh\n  2. mun.sh")), qPrintable(plano));
        QVERIFY2(plano.contains(QStringLiteral("suspeita.sh: a assinatura suspeita.sh.sig não foi publicada")), qPrintable(plano));
        // The first script is running and waits; the window still takes events meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(w.logLines().contains(QStringLiteral("Instalando o arquivo calc.sh")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(linhas(reg), QStringList{"calc inicio"}, 30000);
        QVERIFY(w.ocupado());
        QVERIFY(!w.concluirButton()->isEnabled());
        QVERIFY(!w.close()); // not while an installer runs
        QVERIFY(!w.logLines().contains(QStringLiteral("Instalando o arquivo mun.sh")));
        QFile sinal(continuar);
        QVERIFY(sinal.open(QIODevice::WriteOnly));
        sinal.close();
        QTRY_VERIFY_WITH_TIMEOUT(fim.count() >= 2, 60000);
        QCOMPARE(linhas(reg), (QStringList{"calc inicio", "calc fim", "mun inicio", "mun fim"}));
        const QStringList log = w.logLines();
        QCOMPARE(log.filter(QStringLiteral("Baixando o arquivo ")),
                 (QStringList{"Baixando o arquivo manual.sh", "Baixando o arquivo calc.sh", "Baixando o arquivo mun.sh",
                              "Baixando o arquivo suspeita.sh"}));
        QCOMPARE(log.filter(QStringLiteral("Instalando o arquivo ")),
                 (QStringList{"Instalando o arquivo calc.sh", "Instalando o arquivo mun.sh"}));
        QVERIFY(log.contains(QStringLiteral("Conectando ao servidor")));
        QVERIFY(!w.verificarButton()->isEnabled());
        QVERIFY(!w.baixarButton()->isEnabled());
        QVERIFY(w.concluirButton()->isEnabled());
        QCOMPARE(f.dialogs.shown().size(), 1); // no error box: every run went well

        QTest::mouseClick(w.concluirButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void falhaDoServicoEmCaixaDeErro()
    {
        AuthorityFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error));
        f.dbl.enqueue(AuthorityDouble::Channel::LiveUpdate, Answer::fault(QStringLiteral("Banco de dados fora do ar")));
        TuAtualizacao w(f.dialogs, f.proxies);
        passo(w, &TuAtualizacao::Verificar);
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().at(0).kind, Dialogs::Kind::Error);
        QVERIFY(f.lastText().contains(QStringLiteral("Banco de dados fora do ar")));
        QCOMPARE(w.pagina(), QStringLiteral("Inicio"));
        QVERIFY(w.verificarButton()->isEnabled());
    }
};

QTEST_MAIN(TestUAtualizacao)
#include "tst_uatualizacao.moc"
