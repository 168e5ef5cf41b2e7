// The smaller registers as a user types into them: a new municipality numbered by the register,
// the delivered ones protected, an accountant saved after its questions, the sender/receiver's
// number checked against its kind, and a register in picker mode closing on the chosen row.

#include "common/testinstall.h"
#include "registers/ui/cad_contabilista.h"
#include "registers/ui/cad_municipio.h"
#include "registers/ui/cad_remdest.h"
#include "runtime/scripteddialogs.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zul;

namespace {

bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Types text into the line edit bound to the named field as a user would. It focuses the edit and
// selects its content so the keys replace it. With an empty text nothing is typed, so the field
// keeps whatever it held. A field without a line edit fails the current test function through
// QVERIFY2, which returns only from this helper.
void digitar(TFtemplate &screen, const char *field, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(screen.controlOf(QString::fromLatin1(field)));
    QVERIFY2(edit, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Returns the first column of the first row as an int. A failed query or one with no row gives -1,
// so it never matches an expected count of 0 or 1.
int contar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Each test builds its own screen and ScriptedDialogs over the install, catalogue and clock that
// initTestCase prepares, so initTestCase must run first.
class TstCadastros : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void municipality();
    void accountant();
    void senderNumberByKind_data();
    void senderNumberByKind();

private:
    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue;
    // Handed to every screen so each run sees the same current moment.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 15), QTime(10, 0))};
};

// If the install or the catalogue fails here, QtTest skips every later test function.
void TstCadastros::initTestCase()
{
    m_install = std::make_unique<zultest::TestInstall>();
    QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    QVERIFY(m_catalogue.load(m_install->db()));
}

void TstCadastros::municipality()
{
    ScriptedDialogs dialogs(&m_catalogue);
    TCad_Municipio screen({m_install->db(), &dialogs, &m_clock}, dialogs);
    QVERIFY(showActive(screen));
    const int before = screen.registros().recordCount();
    QVERIFY(before > 0);

    // A delivered municipality is the authority's: Alterar and Excluir only say so.
    screen.registros().first();
    // Codes under 999000 are the delivered ones. The first row must be one of them for the Alterar
    // and Excluir clicks to reach the protected case.
    QVERIFY(screen.registros().value(QStringLiteral("Mun_Codigo")).toInt() < 999000);
    screen.btAlterar->click();
    screen.btExcluir->click();
    // Each button shows only its own message, in click order, and changes neither the state nor
    // the row count.
    QCOMPARE(dialogs.numbers(), (QList<int>{87, 88}));
    QCOMPARE(screen.registros().state(), RecordSet::State::Browse);
    QCOMPARE(screen.registros().recordCount(), before);

    // A new one is numbered by the register and typed from its name on.
    dialogs.clear();
    screen.btIncluir->click();
    // The register fills in the code itself and disables the field; after this save, the next
    // Incluir gives 999003.
    QCOMPARE(screen.codigo()->text(), QStringLiteral("999002"));
    QVERIFY(!screen.codigo()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), screen.descricao());
    QTest::keyClicks(screen.descricao(), QStringLiteral("Vila Nova do Norte"));
    digitar(screen, "Mun_UF", QStringLiteral("qv"));
    // A state typed in lower case is kept in upper case.
    QCOMPARE(screen.uf()->text(), QStringLiteral("QV"));
    QVERIFY(!screen.cepInicial()->isHidden());
    digitar(screen, "Mun_CEPInicial", QStringLiteral("78990000"));
    digitar(screen, "Mun_CEPFinal", QStringLiteral("78980000"));
    screen.btGravar->click();
    QCOMPARE(dialogs.numbers(), QList<int>{82}); // the range ends before it starts
    QCOMPARE(screen.registros().state(), RecordSet::State::Insert);
    // The refused save left the record in Insert, so only the end of the range is retyped before
    // saving again.
    digitar(screen, "Mun_CEPFinal", QStringLiteral("78999999"));
    screen.btGravar->click();
    QCOMPARE(screen.registros().state(), RecordSet::State::Browse);
    QCOMPARE(contar(m_install->db(), QStringLiteral("SELECT COUNT(*) FROM Municipio WHERE Mun_Codigo = 999002 "
                                                    "AND Mun_Descricao = 'Vila Nova do Norte'")),
             1);

    // Abroad there is no postal range to ask for.
    screen.btIncluir->click();
    QCOMPARE(screen.codigo()->text(), QStringLiteral("999003"));
    digitar(screen, "Mun_UF", QStringLiteral("EX"));
    QVERIFY(screen.cepInicial()->isHidden());
    screen.btCancelar->click();
}

void TstCadastros::accountant()
{
    ScriptedDialogs dialogs(&m_catalogue);
    TCad_Contabilista screen({m_install->db(), &dialogs, &m_clock}, dialogs);
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    digitar(screen, "Resp_CPF", QStringLiteral("11144477735"));
    digitar(screen, "Resp_CRC", QStringLiteral("QV123456O1"));
    digitar(screen, "Resp_Nome", QStringLiteral("Ana Contadora"));
    dialogs.script({Dialogs::mrNo}); // no e-mail: "save anyway?" No keeps the record in edit
    screen.btGravar->click();
    QVERIFY(dialogs.numbers().contains(622));
    QCOMPARE(screen.registros().state(), RecordSet::State::Insert);
    // Answering No stored nothing; the table still has no rows.
    QCOMPARE(contar(m_install->db(), QStringLiteral("SELECT COUNT(*) FROM Responsavel")), 0);
    dialogs.clear();
    // With the script used up, every later question gets Yes, so this save goes through.
    dialogs.setDefaultAnswer(Dialogs::mrYes);
    screen.btGravar->click();
    QCOMPARE(screen.registros().state(), RecordSet::State::Browse);
    QCOMPARE(contar(m_install->db(), QStringLiteral("SELECT COUNT(*) FROM Responsavel WHERE Resp_CPF = '11144477735'")), 1);
    screen.close();

    // Opened as a picker, a double click on the row chooses it and closes the register.
    TCad_Contabilista picker({m_install->db(), &dialogs, &m_clock}, dialogs);
    // Set before the register is shown. The table held no rows before this test, so row 0 is the
    // accountant just saved; the single click selects it and the double click chooses it.
    picker.fechar = true;
    QVERIFY(showActive(picker));
    const QRect cell = picker.DBGrid->visualRect(picker.DBGrid->model()->index(0, 0));
    QTest::mouseClick(picker.DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(picker.DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!picker.isVisible());
    // A choice closes the register as accepted, which tells a pick apart from a plain close.
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.registros().value(QStringLiteral("Resp_CPF")).toString(), QStringLiteral("11144477735"));
}

void TstCadastros::senderNumberByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("message");
    // Each number is one digit short for its kind (8, 13 and 10 digits), and each kind has its own
    // message. An empty number is refused with 1408 before any length check.
    QTest::newRow("state registration of 8 digits") << 0 << "28345678" << 117;
    QTest::newRow("CNPJ of 13 digits") << 1 << "1122233300018" << 118;
    QTest::newRow("CPF of 10 digits") << 2 << "1114447773" << 119;
    QTest::newRow("no number") << 0 << "" << 1408;
}

void TstCadastros::senderNumberByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(int, message);
    ScriptedDialogs dialogs(&m_catalogue);
    TCad_RemDest screen({m_install->db(), &dialogs, &m_clock}, dialogs);
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    screen.tipo()->button(kind)->click();
    digitar(screen, "Con_IECNPJCPF", number);
    digitar(screen, "Con_Nome", QStringLiteral("Distribuidora Sul"));
    screen.btGravar->click();
    // Exactly one message is shown. The record stays in Insert with the typed number untouched,
    // and Cancelar then discards it.
    QCOMPARE(dialogs.numbers(), QList<int>{message});
    QCOMPARE(screen.registros().state(), RecordSet::State::Insert);
    QCOMPARE(screen.numero()->text(), number);
    screen.btCancelar->click();
}

QTEST_MAIN(TstCadastros)
#include "tst_cadastros.moc"
