// The generation selection screen driven as a user drives it: the validated declarations listed,
// the ticked ones generated on the screen's own thread into files, statuses and queue rows, the
// run's messages shown, the list read again, the receipts handed to the preview; a failure stops
// the run with its reason and message 504.

#include "common/geracaofixture.h"
#include "common/testinstall.h"
#include "common/ticklisthelpers.h"
#include "queue/entregastore.h"
#include "declaration/ui/reciboview.h"
#include "declaration/ui/sel_ziv_gera.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/scripteddialogs.h"

#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

DeclarationKey key(const char *ie, const char *mesI, const char *mesF)
{
    return {QString::fromLatin1(ie), QStringLiteral("2008"), QString::fromLatin1(mesI), QString::fromLatin1(mesF),
            ZivNormal};
}

const DeclarationKey kLoja = key("281234567", "01", "03");
const DeclarationKey kMercearia = key("289876543", "00", "12"); // micro-enterprise
const DeclarationKey kArmazem = key("285555550", "00", "06");

} // namespace

class TestSelZivGera : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue;

    QSqlDatabase db() const { return m_install->db(); }
    QString status(const DeclarationKey &k) const { return zultest::statusOf(db(), k); }
    QStringList folderFiles() const { return QDir(DirArquivos).entryList(QDir::Files, QDir::Name); }

    // Runs "&Gerar Arquivo" and waits for the run's end; the receipts the screen would preview
    // are collected instead of shown.
    static void generate(TSel_ZIV_Gera &screen, QList<DeclarationKey> *previewed)
    {
        screen.mostrarRecibos = [previewed](const QList<DeclarationKey> &keys) { *previewed << keys; };
        screen.button(QStringLiteral("&Gerar Arquivo"))->click();
        QVERIFY(screen.isRunning());
        QVERIFY(!screen.button(QStringLiteral("&Retornar"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isRunning(), 60000);
        QVERIFY(screen.button(QStringLiteral("&Retornar"))->isEnabled());
        QVERIFY(!screen.progressDialog());
    }

private Q_SLOTS:
    void init()
    {
        m_install.reset();
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(m_catalogue.load(db()));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), "281234567", QStringLiteral("Loja Um")));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), "289876543", QStringLiteral("Mercearia ME"), 3));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), "285555550", QStringLiteral("Armazém Três")));
        QVERIFY(zultest::insertAccountant(db(), QStringLiteral("12345678909"), QStringLiteral("Contador")));
        for (const DeclarationKey &k : {kLoja, kMercearia, kArmazem})
            QVERIFY(zultest::insertValidatedDeclaration(db(), k));
    }

    void cleanup() { m_install.reset(); }

    void generatesTheTicked()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ZIV_Gera screen(db(), dialogs, DirDados, DirArquivos);
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Seleção de ZIVs para Geração/Disponibilização para Entrega"));
        QCOMPARE(zultest::listedKeys(screen.list()), (QList<DeclarationKey>{kLoja, kArmazem, kMercearia}));
        QVERIFY(zultest::tickKeys(screen.list(), {kMercearia, kLoja}));

        QList<DeclarationKey> previewed;
        generate(screen, &previewed);
        QCOMPARE(dialogs.numbers(), QList<int>{485});
        QCOMPARE(folderFiles(), (QStringList{"G1234561.308", "G9876541.C08", "P1234561.308", "P9876541.C08"}));
        QCOMPARE(status(kLoja), QStringLiteral("G"));
        QCOMPARE(status(kMercearia), QStringLiteral("G"));
        QCOMPARE(status(kArmazem), QStringLiteral("N"));
        const QList<EntregaRow> queue = TDMEntrega(db()).todas().value_or(QList<EntregaRow>());
        QCOMPARE(queue.size(), 2);
        // The generated declarations leave the list; their receipts go to the preview.
        QCOMPARE(zultest::listedKeys(screen.list()), QList<DeclarationKey>{kArmazem});
        QCOMPARE(previewed, (QList<DeclarationKey>{kLoja, kMercearia}));

        // The preview's pages are the receipts as generated: the layout by regime, the version
        // stored, and the amounts to be paid from the declaration's sections.
        ReciboDados loja, mercearia;
        QString error;
        QVERIFY2(reciboDaZiv(db(), kLoja, &loja, &error), qPrintable(error));
        QVERIFY2(reciboDaZiv(db(), kMercearia, &mercearia, &error), qPrintable(error));
        QCOMPARE(loja.modelo, ReciboModelo::Ordinario);
        QCOMPARE(mercearia.modelo, ReciboModelo::MicroEmpresa);
        QCOMPARE(loja.cabecalho.value(QStringLiteral("Ziv_VersaoGeracao")).toString(), QStringLiteral("2.1.1.0"));
        QCOMPARE(loja.diferencialAliquota, Cents(123456780));
        QVERIFY(!reciboDaZiv(db(), key("281234567", "04", "06"), &loja, &error));
        QVERIFY(!error.isEmpty());
    }

    void nothingTicked()
    {
        // No run starts, and the screen says that nothing was chosen instead of announcing a
        // finished generation (485).
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ZIV_Gera screen(db(), dialogs, DirDados, DirArquivos);
        QList<DeclarationKey> previewed;
        screen.mostrarRecibos = [&previewed](const QList<DeclarationKey> &keys) { previewed << keys; };
        screen.button(QStringLiteral("&Gerar Arquivo"))->click();
        QVERIFY(!screen.isRunning());
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(!dialogs.numbers().contains(485));
        QVERIFY2(dialogs.shown().first().text.contains("Nenhuma ZIV foi selecionada"),
                 qPrintable(dialogs.shown().first().text));
        QVERIFY(folderFiles().isEmpty());
        QVERIFY(previewed.isEmpty());
        QCOMPARE(zultest::listedKeys(screen.list()).size(), 3);
    }

    void failureStopsTheRun()
    {
        // The second declaration has a value one digit too wide for its field: it is refused
        // with its reason and 504, the run stops there, and the one after it is not reached.
        QSqlQuery q(db());
        q.prepare(QStringLiteral("UPDATE Ziv_CFOP SET ValorContabil = 99999999999999999 WHERE Contrib_InscEstad = ?"));
        q.addBindValue(kArmazem.inscricao);
        QVERIFY(q.exec());

        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ZIV_Gera screen(db(), dialogs, DirDados, DirArquivos);
        screen.list()->selecionarTodas();
        QList<DeclarationKey> previewed;
        generate(screen, &previewed);

        QCOMPARE(dialogs.numbers(), (QList<int>{-1, 504}));
        QCOMPARE(dialogs.shown().first().kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.shown().first().text.contains(kArmazem.display()), qPrintable(dialogs.shown().first().text));
        QCOMPARE(status(kLoja), QStringLiteral("G"));
        QCOMPARE(status(kArmazem), QStringLiteral("N"));
        QCOMPARE(status(kMercearia), QStringLiteral("N"));
        QCOMPARE(folderFiles(), (QStringList{"G1234561.308", "P1234561.308"}));
        QCOMPARE(zultest::listedKeys(screen.list()), (QList<DeclarationKey>{kArmazem, kMercearia}));
        QCOMPARE(previewed, QList<DeclarationKey>{kLoja});
    }
};

QTEST_MAIN(TestSelZivGera)
#include "tst_sel_ziv_gera.moc"
