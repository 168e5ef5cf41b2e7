// The proxy screen: its button table from show to Excluir, the checks before a save (each
// missing value named by its field's caption, a port above 65535 refused and 0 accepted), the
// stored values of the authentication choice, and the stored password never coming back to the
// screen.

#include "common/authorityfixture.h"
#include "shell/ui/frmconfigproxy.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace zul;
using zultest::AuthorityFixture;

namespace {

// Incluir, Alterar, Excluir, Gravar, Cancelar, Retornar, Sair, fields.
QList<bool> estado(const TfrmConfigProxy &s)
{
    // The last entry is whether the editable fields are on.
    return {s.btIncluir->isEnabled(), s.btAlterar->isEnabled(), s.btExcluir->isEnabled(), s.btGravar->isEnabled(),
            s.btCancelar->isEnabled(), s.btSair->isEnabled(), s.BtSairGeral->isEnabled(), s.camposLigados()};
}

// Clearing with select-all and Delete, then typing key by key, edits the field as a user would. An
// empty text leaves the field blank.
void digitar(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

// A null auth leaves both authentication choices as they are, which is how a save with no choice
// is tested.
void preencher(TfrmConfigProxy &s, const QString &servidor, const QString &porta, const QString &usuario,
               const QString &senha, QRadioButton *auth)
{
    digitar(s.dbServidor, servidor);
    digitar(s.dbPorta, porta);
    digitar(s.dbUsuario, usuario);
    digitar(s.dbSenha, senha);
    if (auth)
        auth->click();
}

} // namespace

class TstFrmConfigProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonTable();
    void postChecks_data();
    void postChecks();
    void passwordNeverShown();
};

// Walks one row through its whole life: empty state, Incluir, Gravar, Alterar, Cancelar, then
// Excluir, checking the buttons after each step.
void TstFrmConfigProxy::buttonTable()
{
    AuthorityFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error));
    TfrmConfigProxy s(f.install.db(), f.dialogs);
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral("Configuração do Proxy"));
    using L = QList<bool>;
    // With no stored proxy only Incluir and the two exits are on, and the fields are locked.
    QCOMPARE(estado(s), (L{true, false, false, false, false, true, true, false}));

    s.btIncluir->click();
    // While inserting, the exits are off, so the screen can be left only through Gravar or
    // Cancelar.
    QCOMPARE(estado(s), (L{false, false, false, true, true, false, false, true}));
    preencher(s, QStringLiteral("proxy.local"), QStringLiteral("3128"), QStringLiteral("joao"),
              QStringLiteral("segredo"), s.rbNtlm);
    s.btGravar->click();
    QCOMPARE(estado(s), (L{false, true, true, false, false, true, true, false}));
    std::optional<ProxySettings> row;
    QVERIFY(f.proxies.qProxy(&row));
    QVERIFY(row);
    // The stored value names the option that is turned off: NTLM stores the basic-off value, and
    // basic stores the NTLM-off value.
    QCOMPARE(row->Autenticacao, QStringLiteral("httpoNoBasicAuth")); // NTLM switches basic off
    QCOMPARE(row->Porta, 3128);

    s.btAlterar->click();
    // Unlike inserting, editing keeps Excluir on.
    QCOMPARE(estado(s), (L{false, false, true, true, true, false, false, true}));
    s.rbBasica->click();
    s.btCancelar->click();
    QCOMPARE(estado(s), (L{false, true, true, false, false, true, true, false}));
    QVERIFY(f.proxies.qProxy(&row));
    // Cancel drops the switch to basic, so the stored row keeps the NTLM choice.
    QCOMPARE(row->Autenticacao, QStringLiteral("httpoNoBasicAuth")); // cancelled

    s.btExcluir->click(); // at once, without a question
    QVERIFY(f.shown().isEmpty());
    QCOMPARE(estado(s), (L{true, false, false, false, false, true, true, false}));
    QVERIFY(f.proxies.qProxy(&row));
    QVERIFY(!row);
}

// A code of 1724 is the "missing field" message, whose text ends with the field's caption. Values
// of nothing but spaces count as missing, the password included. Fields are checked in screen
// order, so an all-empty row names the server. Ports 0 to 65535 are accepted, and above that a
// literal message with no code is shown.
void TstFrmConfigProxy::postChecks_data()
{
    QTest::addColumn<QStringList>("valores"); // servidor, porta, usuario, senha, "B"/"N"/""
    QTest::addColumn<int>("mensagem");        // 0: saved; -1: a literal refusal
    QTest::addColumn<QString>("argumento");
    QTest::addColumn<QString>("foco");
    const QStringList ok = {"proxy.local", "8080", "joao", "segredo", "B"};
    // Copies the valid row and replaces only field i, so each row breaks one thing.
    auto com = [&ok](int i, const QString &v) {
        QStringList l = ok;
        l[i] = v;
        return l;
    };
    QTest::newRow("all filled") << ok << 0 << "" << "";
    QTest::newRow("server blank") << com(0, "   ") << 1724 << "Servidor Proxy (URL ou IP):" << "dbServidor";
    QTest::newRow("port empty") << com(1, "") << 1724 << "Porta do Servidor Proxy:" << "dbPorta";
    QTest::newRow("user blank") << com(2, "  ") << 1724 << "Nome de Usuário:" << "dbUsuario";
    QTest::newRow("password of spaces") << com(3, "   ") << 1724 << "Senha:" << "dbSenha";
    QTest::newRow("no authentication") << com(4, "") << 1724 << "Autenticação" << "rgAutenticacao";
    QTest::newRow("server checked before port") << QStringList{"", "", "", "", ""} << 1724
                                                << "Servidor Proxy (URL ou IP):" << "dbServidor";
    QTest::newRow("port 0 accepted") << com(1, "0") << 0 << "" << "";
    QTest::newRow("port 65535 accepted") << com(1, "65535") << 0 << "" << "";
    QTest::newRow("port 65536 refused") << com(1, "65536") << -1 << "" << "dbPorta";
}

void TstFrmConfigProxy::postChecks()
{
    QFETCH(QStringList, valores);
    QFETCH(int, mensagem);
    QFETCH(QString, argumento);
    QFETCH(QString, foco);
    AuthorityFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error));
    TfrmConfigProxy s(f.install.db(), f.dialogs);
    s.show();
    // The window must be active, or QApplication::focusWidget() would not report the field that
    // gets focus.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.btIncluir->click();
    QRadioButton *auth = valores.at(4) == QLatin1String("B") ? s.rbBasica
                         : valores.at(4) == QLatin1String("N") ? s.rbNtlm
                                                              : nullptr;
    preencher(s, valores.at(0), valores.at(1), valores.at(2), valores.at(3), auth);
    // The slot is called directly so its result shows whether the row was saved.
    const bool saved = s.btGravarClick();
    std::optional<ProxySettings> row;
    QVERIFY(f.proxies.qProxy(&row));
    if (mensagem == 0) {
        QVERIFY(saved);
        QVERIFY(f.shown().isEmpty());
        QVERIFY(row);
        // Comparing through QString::number shows the port is stored as a number: "0" is kept as
        // 0, not as empty.
        QCOMPARE(QString::number(row->Porta), valores.at(1));
        QCOMPARE(row->Autenticacao, QStringLiteral("httpoNoNTLMAuth")); // basic switches NTLM off
        return;
    }
    QVERIFY(!saved);
    QVERIFY(!row);
    // Each failed save shows exactly one message and stores nothing.
    QCOMPARE(f.shown().size(), 1);
    QCOMPARE(f.shown().first(), mensagem);
    if (mensagem == 1724)
        QVERIFY2(f.lastText().endsWith(argumento), qPrintable(f.lastText()));
    // The row stays in editing, with the focus on the field at fault.
    QVERIFY(s.btGravar->isEnabled() && s.camposLigados());
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // For the authentication choice the focus can land on a child button, so a parent with the
    // expected name is also accepted.
    QVERIFY2(focused->objectName() == foco || (focused->parentWidget() && focused->parentWidget()->objectName() == foco),
             qPrintable(focused->objectName()));
}

void TstFrmConfigProxy::passwordNeverShown()
{
    AuthorityFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error));
    {
        TfrmConfigProxy s(f.install.db(), f.dialogs);
        s.show();
        s.btIncluir->click();
        preencher(s, QStringLiteral("proxy.local"), QStringLiteral("3128"), QStringLiteral("joao"),
                  QStringLiteral("segredo"), s.rbBasica);
        QVERIFY(s.btGravarClick());
        // Right after a save the field no longer holds the password that was typed.
        QVERIFY(!s.dbSenha->text().contains(QLatin1String("segredo")));
    }
    // A new screen on the same database loads the stored row.
    TfrmConfigProxy s(f.install.db(), f.dialogs);
    s.show();
    QCOMPARE(s.dbSenha->echoMode(), QLineEdit::Password);
    QVERIFY(!s.dbSenha->text().contains(QLatin1String("segredo")));
    // The field shows 8 masked characters, not the 7 of the stored password.
    QCOMPARE(s.dbSenha->text().size(), 8);
    // Changing the user but not the password keeps the stored password.
    s.btAlterarClick();
    digitar(s.dbUsuario, QStringLiteral("maria"));
    QVERIFY(s.btGravarClick());
    std::optional<ProxySettings> row;
    QVERIFY(f.proxies.qProxy(&row));
    QCOMPARE(row->Usuario, QStringLiteral("maria"));
    QCOMPARE(row->Senha, QStringLiteral("segredo"));
}

QTEST_MAIN(TstFrmConfigProxy)
#include "tst_frmconfigproxy.moc"
