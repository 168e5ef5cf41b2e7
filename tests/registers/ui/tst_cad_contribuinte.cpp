// The taxpayer register as a user types into it: the pages each kind of taxpayer is offered, a
// refused save that keeps the input and shows the page of the field, and a saved taxpayer that
// the declaration module can then list.

#include "common/testinstall.h"
#include "declaration/store/zivstore.h"
#include "registers/ui/cad_contribuinte.h"
#include "registers/ui/cadastrobase.h"
#include "registers/ui/painelbusca.h"
#include "runtime/scripteddialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zul;

namespace {

bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Picks the entry of a list whose stored value is `value`, as a click would.
void escolher(QComboBox *combo, const QVariant &value)
{
    const int at = combo->findData(value);
    QVERIFY2(at >= 0, qPrintable(value.toString()));
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

QComboBox *lista(TCad_Contribuinte &screen, const char *field)
{
    return qobject_cast<QComboBox *>(screen.controlOf(QString::fromLatin1(field)));
}

} // namespace

class TstCadContribuinte : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagesByKind_data();
    void pagesByKind();
    void typeRefuseAndSave();
    void registerButtons();

private:
    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue;
};

void TstCadContribuinte::initTestCase()
{
    m_install = std::make_unique<zultest::TestInstall>();
    QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    QVERIFY(m_catalogue.load(m_install->db()));
}

void TstCadContribuinte::pagesByKind_data()
{
    QTest::addColumn<int>("kind"); // radio id: 0 IE, 1 CNPJ, 2 CPF, 3 OI
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("pages"); // mailing, establishment, specifications, responsibles
    QTest::newRow("company with state registration") << 0 << "283456787" << "-ESR";
    QTest::newRow("rural producer") << 0 << "285000019" << "ME-R";
    QTest::newRow("another state registration") << 0 << "123456789" << "MESR";
    QTest::newRow("CNPJ") << 1 << "11222333000181" << "M---";
    QTest::newRow("CPF") << 2 << "11144477735" << "M---";
    QTest::newRow("other registration") << 3 << "12345" << "M---";
}

void TstCadContribuinte::pagesByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, pages);
    ScriptedDialogs dialogs(&m_catalogue);
    TCad_Contribuinte screen({m_install->db(), &dialogs, nullptr}, dialogs, QStringLiteral("ZUL_Mod"));
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    // A new row starts as a state registration with only the establishment to fill.
    QCOMPARE(screen.paginaVisivel(screen.paginaEstabelecimento()), true);
    QCOMPARE(screen.paginaVisivel(screen.paginaCorrespondencia()), false);
    screen.tipo()->button(kind)->click();
    screen.numero()->setFocus();
    QTest::keyClicks(screen.numero(), number);
    QTest::keyClick(screen.numero(), Qt::Key_Return); // Enter leaves the field as Tab does
    QVERIFY(!screen.numero()->hasFocus());
    QString shown;
    const QList<QPair<QWidget *, QChar>> order = {{screen.paginaCorrespondencia(), 'M'},
                                                  {screen.paginaEstabelecimento(), 'E'},
                                                  {screen.paginaEspecificacoes(), 'S'},
                                                  {screen.paginaResponsaveis(), 'R'}};
    for (const auto &p : order)
        shown += screen.paginaVisivel(p.first) ? p.second : QLatin1Char('-');
    QCOMPARE(shown, pages);
    screen.btCancelarClick();
}

void TstCadContribuinte::typeRefuseAndSave()
{
    ScriptedDialogs dialogs(&m_catalogue);
    TCad_Contribuinte screen({m_install->db(), &dialogs, nullptr}, dialogs, QStringLiteral("ZUL_Mod"));
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    screen.numero()->setFocus();
    QTest::keyClicks(screen.numero(), QStringLiteral("283456787"));
    QTest::keyClick(screen.numero(), Qt::Key_Tab);
    screen.nome()->setFocus();
    QTest::keyClicks(screen.nome(), QStringLiteral("Mercearia Boa Praca"));
    escolher(lista(screen, "Con_RegICMS"), 1);
    escolher(lista(screen, "Con_FormaEntrega"), 1);

    // The establishment's municipality is required for a company: refused, still typing, the
    // establishment page in front with the list focused, nothing stored.
    screen.paginas()->setCurrentWidget(screen.paginaEspecificacoes());
    screen.btGravar->click();
    QCOMPARE(dialogs.numbers(), QList<int>{615});
    QCOMPARE(screen.registros().state(), RecordSet::State::Insert);
    QCOMPARE(screen.nome()->text(), QStringLiteral("Mercearia Boa Praca"));
    QCOMPARE(screen.paginas()->currentWidget(), screen.paginaEstabelecimento());
    QCOMPARE(QApplication::focusWidget(), lista(screen, "Mun_Propriedade"));
    QSqlQuery q(m_install->db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Contribuinte")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);

    // Choosing the municipality brings its state; the taxpayer is then stored as typed.
    QComboBox *municipio = lista(screen, "Mun_Propriedade");
    QVERIFY(municipio->count() > 1);
    const QVariant codigo = municipio->itemData(1);
    escolher(municipio, codigo);
    QCOMPARE(qobject_cast<QLineEdit *>(screen.controlOf(QStringLiteral("Con_UFEstab")))->text(), QStringLiteral("QV"));
    auto *cep = qobject_cast<QLineEdit *>(screen.controlOf(QStringLiteral("Con_CEPEstab")));
    if (!cep->isReadOnly() && cep->text().isEmpty()) {
        // A municipality with a range of postal codes: the first of the range is typed.
        QSqlQuery r(m_install->db());
        r.prepare(QStringLiteral("SELECT Mun_CEPInicial FROM Municipio WHERE Mun_Codigo = ?"));
        r.addBindValue(codigo);
        QVERIFY(r.exec() && r.next());
        cep->setFocus();
        QTest::keyClicks(cep, r.value(0).toString());
    }
    screen.btGravar->click();
    QVERIFY2(screen.registros().state() == RecordSet::State::Browse, qPrintable(dialogs.shown().last().text));
    QCOMPARE(screen.CancelaContrib, QStringLiteral("283456787"));
    QVERIFY(screen.numero()->isReadOnly());
    QVERIFY(q.exec(QStringLiteral("SELECT Con_Nome, Con_Tipo, Mun_Propriedade, Con_RegICMS FROM Contribuinte "
                                  "WHERE Con_IECNPJCPF = '283456787'"))
            && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Mercearia Boa Praca"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("IE"));
    QCOMPARE(q.value(2).toString(), codigo.toString());
    QCOMPARE(q.value(3).toInt(), 1);

    // The declaration module lists it for a first declaration: a registration of the state with
    // an ICMS regime.
    ZivStore zivs(m_install->db());
    const std::optional<QList<ZivStore::TaxpayerRow>> listed = zivs.taxpayers();
    QVERIFY2(listed, qPrintable(zivs.errorString()));
    QVERIFY(std::any_of(listed->cbegin(), listed->cend(),
                        [](const ZivStore::TaxpayerRow &t) { return t.inscricao == QLatin1String("283456787"); }));

    // The search finds it by name as one types.
    screen.busca()->edit()->setText(QStringLiteral("merc"));
    QCOMPARE(screen.registros().value(QStringLiteral("Con_IECNPJCPF")).toString(), QStringLiteral("283456787"));
}

void TstCadContribuinte::registerButtons()
{
    QSqlQuery q(m_install->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_Nome) VALUES ('11144477735', 'Contador')")));
    // A municipality of the home state with a single postal code: choosing it fills and locks it.
    QVERIFY(q.exec(QStringLiteral("SELECT Mun_Codigo, Mun_CEPInicial FROM Municipio WHERE Mun_UF = 'QV' "
                                  "AND Mun_CEPInicial = Mun_CEPFinal AND Mun_CEPInicial <> '' LIMIT 1")));
    const bool singleCode = q.next();
    const QString munCodigo = singleCode ? q.value(0).toString() : QString();
    const QString munCep = singleCode ? q.value(1).toString() : QString();

    ScriptedDialogs dialogs(&m_catalogue);
    TCad_Contribuinte screen({m_install->db(), &dialogs, nullptr}, dialogs, QStringLiteral("ZUL_Mod"));
    QString picked; // the row the opened register chooses; empty closes it without a choice
    QString opened;
    screen.aoAbrirRegistro = [&](TFtemplate &registro) {
        opened = registro.metaObject()->className();
        auto &cadastro = static_cast<TCadastroBase &>(registro);
        QTimer::singleShot(0, &registro, [&cadastro, &picked] {
            const QString key = cadastro.metaObject()->className() == QLatin1String("zul::TCad_Municipio")
                                    ? QStringLiteral("Mun_Codigo")
                                    : QStringLiteral("Resp_CPF");
            if (picked.isEmpty() || !cadastro.registros().locate([&](const Row &r) { return r.value(key).toString() == picked; })) {
                cadastro.close();
                return;
            }
            cadastro.DBGridDblClick();
        });
    };
    QVERIFY(showActive(screen));
    // Browsing: nothing to copy a choice into.
    QVERIFY(!screen.botaoMunicipioEstab()->isEnabled());
    QVERIFY(!screen.botaoContabilista()->isEnabled());

    screen.btIncluir->click();
    screen.numero()->setFocus();
    QTest::keyClicks(screen.numero(), QStringLiteral("287654320"));
    QTest::keyClick(screen.numero(), Qt::Key_Tab);
    QVERIFY(screen.botaoMunicipioEstab()->isEnabled());
    // A company offers its accountant and legal representative.
    QVERIFY(!screen.botaoContabilista()->isHidden() && screen.botaoContabilista()->isEnabled());

    // The accountant's register picks a row: it lands in the taxpayer and its page comes forward.
    screen.paginas()->setCurrentWidget(screen.paginaEspecificacoes());
    picked = QStringLiteral("11144477735");
    screen.botaoContabilista()->click();
    QCOMPARE(opened, QStringLiteral("zul::TCad_Contabilista"));
    QCOMPARE(screen.registros().value(QStringLiteral("Resp_CPF")).toString(), picked);
    QCOMPARE(lista(screen, "Resp_CPF")->currentData().toString(), picked);
    QCOMPARE(screen.paginas()->currentWidget(), screen.paginaResponsaveis());

    // Opened from the keyboard (its Alt letter) and closed without a choice: the field keeps
    // what it had.
    picked.clear();
    opened.clear();
    QVERIFY(showActive(screen));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, 'o', Qt::AltModifier);
    QTRY_COMPARE(opened, QStringLiteral("zul::TCad_Contabilista")); // a mnemonic clicks a moment later
    QCOMPARE(screen.registros().value(QStringLiteral("Resp_CPF")).toString(), QStringLiteral("11144477735"));

    if (singleCode) {
        picked = munCodigo;
        screen.botaoMunicipioEstab()->click();
        QCOMPARE(opened, QStringLiteral("zul::TCad_Municipio"));
        QCOMPARE(screen.registros().value(QStringLiteral("Mun_Propriedade")).toString(), munCodigo);
        QCOMPARE(screen.paginas()->currentWidget(), screen.paginaEstabelecimento());
        QCOMPARE(qobject_cast<QLineEdit *>(screen.controlOf(QStringLiteral("Con_UFEstab")))->text(), QStringLiteral("QV"));
        auto *cep = qobject_cast<QLineEdit *>(screen.controlOf(QStringLiteral("Con_CEPEstab")));
        QCOMPARE(cep->text(), munCep);
    }
    screen.btCancelar->click();
    QVERIFY(!screen.botaoContabilista()->isEnabled());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM Responsavel WHERE Resp_CPF = '11144477735'")));
}

QTEST_MAIN(TstCadContribuinte)
#include "tst_cad_contribuinte.moc"
