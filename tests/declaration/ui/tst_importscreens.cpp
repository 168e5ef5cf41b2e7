// The import screens and the amending screen driven as a user drives them: a file chosen and
// imported on the screen's own thread with its log, the mask left as it was refused with 1074, a
// cancel that keeps whole declarations only; a declaration ticked, the new header entered with
// the justification its period needs, and the retifying declaration stored with its copy.

#include "common/declfixture.h"
#include "common/geracaofixture.h"
#include "common/importfixture.h"
#include "common/testinstall.h"
#include "declaration/ui/importscreens.h"
#include "declaration/ui/sel_retificadora.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/scripteddialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;
using zivlayout::Record;

namespace {

// Two declarations of the same taxpayer and year with different months, 01 to 03 and 04 to 06, so
// their files import into two separate headers.
const DeclarationKey kA{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("01"),
                        QStringLiteral("03"), ZivNormal};
const DeclarationKey kB{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("04"),
                        QStringLiteral("06"), ZivNormal};

// Builds a minimal import file with CRLF line ends: a header line made of the key's text plus a
// fixed tail, an R01 record carrying CFOP 5102, then one R02 assessment record.
QByteArray textFile(const DeclarationKey &k)
{
    return k.chave().toLatin1() + "000    000000      0\r\n"
        + zultest::recordLine(Record::R01, k, {{"Cfop_Codigo", 5102}}) + "\r\n"
        + zultest::recordLine(Record::R02Apuracao, k) + "\r\n";
}

} // namespace

class TestImportScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Holds the files each test writes; it is reset in cleanup before the install is dropped.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled from the install's database in init and handed to every ScriptedDialogs, which
    // records the message numbers shown together with their texts.
    MessageCatalogue m_catalogue;
    QSqlDatabase db() const { return m_install->db(); }

    // Clicks Importar and polls for up to 60 s until the screen's worker has stopped, then checks
    // that the progress dialog has been removed.
    static void runImport(ImportScreen &screen)
    {
        screen.button(QStringLiteral("&Importar"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isRunning(), 60000);
        QVERIFY(!screen.progressDialog());
    }

private Q_SLOTS:
    // Each test gets a fresh install with the catalogue loaded and a taxpayer row for kA's
    // inscription, which the imports and the amending screen rely on.
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(m_catalogue.load(db()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(zultest::insertRow(db(), "Contribuinte", {{"Con_IECNPJCPF", kA.inscricao}, {"Con_Tipo", "IE"},
                                                         {"Con_Nome", "Loja Um"}, {"Con_FormaEntrega", 2},
                                                         {"Con_RegICMS", 1}}));
    }
    void cleanup()
    {
        m_dir.reset();
        m_install.reset();
    }

    void startsInTheBackupFolder()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        TImportaArquivo screen(dialogs, DirDados, pastaInicialImportacao(DirBackup));
        QCOMPARE(screen.windowTitle(), QStringLiteral("Importar arquivo gerado pelo módulo ZIV"));
        // The screen is given DirDados but an initial folder derived from DirBackup, and it opens
        // in the backup folder's absolute path.
        QCOMPARE(screen.folder(), QDir(DirBackup).absolutePath());
        QCOMPARE(screen.fileNameEdit()->text(), QStringLiteral("G*.*"));
        // Checks that none of the three buttons has autoDefault turned on.
        for (const QString &b : {QStringLiteral("&Importar"), QStringLiteral("&Retornar"), QStringLiteral("&Sair")})
            QVERIFY(!screen.button(b)->autoDefault());
        // The mask still in the box: nothing chosen.
        screen.button(QStringLiteral("&Importar"))->click();
        // Clicking Importar while the box still holds the G*.* mask records 1074 as the only
        // message, and no import starts.
        QCOMPARE(dialogs.numbers(), QList<int>{1074});
        QVERIFY(!screen.isRunning());
        // "&Sair" asks 86; No stays, Yes ends the program.
        dialogs.script({Dialogs::mrNo, Dialogs::mrYes});
        screen.sair();
        // After No the result stays 0; only the second call, answered Yes, sets kSairDoSistema.
        QCOMPARE(screen.result(), 0);
        screen.sair();
        QCOMPARE(screen.result(), ImportScreen::kSairDoSistema);
    }

    void importsTheChosenFiles()
    {
        zultest::writeFile(m_dir->path(), "a.txt", textFile(kA));
        zultest::writeFile(m_dir->path(), "b.txt", textFile(kB));
        ScriptedDialogs dialogs(&m_catalogue);
        TImportaDados screen(dialogs, DirDados, m_dir->path());
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Importar Dados da ZIV"));
        // The file list fills after show, so the row count is polled until both files appear.
        QTRY_VERIFY(screen.fileList()->model()->rowCount(screen.fileList()->rootIndex()) == 2);
        screen.selectFiles({"a.txt", "b.txt"});
        // Selecting two files puts their names, separated by a space, into the file name box.
        QCOMPARE(screen.fileNameEdit()->text(), QStringLiteral("a.txt b.txt"));
        runImport(screen);
        QVERIFY(dialogs.numbers().isEmpty());
        QStringList log;
        for (int i = 0; i < screen.log()->count(); ++i)
            log << screen.log()->item(i)->text();
        // Each imported file logs its header line once and the end-of-import text once, which
        // gives 2 of each for two files.
        QCOMPARE(log.count(QStringLiteral("0 : 00 - Cabeçalho")), 2);
        QCOMPARE(log.count(QString::fromUtf8(kFimImportacao)), 2);
        // kA's CFOP row and kB's assessment row show that both files reached the store.
        QCOMPARE(zultest::rowsOf(db(), "Ziv_CFOP", kA), 1);
        QCOMPARE(zultest::rowsOf(db(), "Ziv_ApuraICMS", kB), 1);

        // Again: the first file stops at its header with 550 and its plain message.
        runImport(screen);
        // The recorded numbers are 550 and then -1, and the text of the last dialog shown is the
        // plain message for an already existing declaration.
        QCOMPARE(dialogs.numbers(), (QList<int>{550, -1}));
        QCOMPARE(dialogs.shown().last().text, QStringLiteral("Este contribuinte já possui ZIV deste tipo neste período!"));
        QVERIFY(screen.log()->item(screen.log()->count() - 2)->text().startsWith("Linha 1: 550 - "));
    }

    // A cancel right after the start: every declaration in the store is whole.
    void cancelKeepsWholeDeclarations()
    {
        QStringList names;
        // Six files for years 2001 to 2006 with the same months, so every key is distinct; six
        // files give the worker time to be cancelled midway.
        for (int i = 1; i <= 6; ++i) {
            const DeclarationKey k{kA.inscricao, QStringLiteral("200%1").arg(i), "01", "03", ZivNormal};
            names << QStringLiteral("d%1.txt").arg(i);
            zultest::writeFile(m_dir->path(), names.last(), textFile(k));
        }
        ScriptedDialogs dialogs(&m_catalogue);
        TImportaDados screen(dialogs, DirDados, m_dir->path());
        screen.show();
        QTRY_VERIFY(screen.fileList()->model()->rowCount(screen.fileList()->rootIndex()) == 6);
        screen.selectFiles(names);
        screen.button(QStringLiteral("&Importar"))->click();
        // The progress dialog exists as soon as the import starts, and Retornar stays disabled
        // while it runs.
        QVERIFY(screen.progressDialog());
        QVERIFY(!screen.button(QStringLiteral("&Retornar"))->isEnabled());
        screen.progressDialog()->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isRunning(), 60000);
        // Every file holds exactly one CFOP record and one assessment record, so equal counts show
        // that no header was kept without its rows.
        const int headers = zultest::scalar(db(), "SELECT COUNT(*) FROM Ziv").toInt();
        QCOMPARE(zultest::scalar(db(), "SELECT COUNT(*) FROM Ziv_CFOP").toInt(), headers);
        QCOMPARE(zultest::scalar(db(), "SELECT COUNT(*) FROM Ziv_ApuraICMS").toInt(), headers);
        // When fewer than six headers were stored, either no results were recorded or the last one
        // is marked cancelled.
        if (headers < 6)
            QVERIFY(screen.lastResults().isEmpty() || screen.lastResults().last().cancelled);
    }

    void amendsTheTickedDeclaration()
    {
        // An existing declaration for months 03 to 12 of 2008 with one CFOP row, which the
        // amendment must copy.
        const DeclarationKey period{kA.inscricao, "2008", "03", "12", ZivNormal};
        QVERIFY(zultest::insertHeader(db(), period, QStringLiteral("G")));
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", {{"Contrib_InscEstad", period.inscricao}, {"Ziv_AnoRef", "2008"},
                                                     {"Ziv_MesIRef", "03"}, {"Ziv_MesFRef", "12"}, {"TipoZiv_Codigo", 1},
                                                     {"Ziv_TipoNumero", 1}, {"Cfop_Codigo", 5102}}));
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_Retificadora screen(db(), dialogs);
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Seleção para retificação de ZIV"));
        // The data panel stays hidden until a ticked declaration is confirmed.
        QVERIFY(!screen.panel()->isVisible());
        QVERIFY(screen.selectTaxpayer(kA.inscricao));
        screen.button(QStringLiteral("&Informar Dados da ZIV Retificadora"))->click();
        // Confirming with nothing ticked records 1081 and leaves the panel closed.
        QCOMPARE(dialogs.numbers(), QList<int>{1081});

        QVERIFY(screen.tick(period));
        screen.button(QStringLiteral("&Informar Dados da ZIV Retificadora"))->click();
        QVERIFY(screen.panel()->isVisible());
        // While the panel is open, the taxpayer list and Re&tornar are locked.
        QVERIFY(!screen.taxpayers()->isEnabled());
        QVERIFY(!screen.button(QStringLiteral("Re&tornar"))->isEnabled());
        // A taxpayer who delivers by period, months 03 to 12: the justification is asked for.
        QVERIFY(screen.justificativaBox()->isVisible());
        // The change-date box stays hidden until justification 3 is chosen.
        QVERIFY(!screen.mudancaBox()->isVisible());
        screen.tipoSubstituta()->setCurrentIndex(screen.tipoSubstituta()->findData(2));
        screen.retificar();
        // Retificar with no justification chosen records 546.
        QCOMPARE(dialogs.numbers(), (QList<int>{1081, 546}));
        screen.justificativa()->setCurrentIndex(screen.justificativa()->findData(3));
        QVERIFY(screen.mudancaBox()->isVisible());
        screen.retificar();
        // With justification 3, leaving the change year and month empty records 547.
        QCOMPARE(dialogs.numbers().last(), 547);
        screen.anoMudanca()->setText("2008");
        screen.mesMudanca()->setText("03");
        screen.button(QStringLiteral("&Retificar ZIV Selecionada"))->click();
        // 1090 reports the stored amendment, and the panel closes afterwards.
        QCOMPARE(dialogs.numbers().last(), 1090);
        QVERIFY(!screen.panel()->isVisible());
        // The new declaration keeps the same inscription, year and months, with only the type
        // changed to ZivRetificadora.
        const DeclarationKey created{kA.inscricao, "2008", "03", "12", ZivRetificadora};
        // The CFOP row of the amended declaration was copied to the new one.
        QCOMPARE(zultest::rowsOf(db(), "Ziv_CFOP", created), 1);
        QCOMPARE(zultest::columnOf(db(), created, "Ziv_TipoZivSubstituta").toInt(), 2);
        QCOMPARE(zultest::columnOf(db(), created, "Justif_Codigo").toInt(), 3);
        QCOMPARE(zultest::columnOf(db(), created, "Ziv_MesMudanca").toString(), QStringLiteral("03"));

        // Once more: 550, nothing written.
        const QStringList before = zultest::dumpImportTables(db());
        QVERIFY(screen.tick(period));
        screen.button(QStringLiteral("&Informar Dados da ZIV Retificadora"))->click();
        screen.justificativa()->setCurrentIndex(screen.justificativa()->findData(1));
        screen.retificar();
        QCOMPARE(dialogs.numbers().last(), 550);
        QCOMPARE(zultest::dumpImportTables(db()), before);
        // Cancelar closes the panel and unlocks the taxpayer list again.
        screen.button(QStringLiteral("&Cancelar"))->click();
        QVERIFY(!screen.panel()->isVisible());
        QVERIFY(screen.taxpayers()->isEnabled());
    }
};

QTEST_MAIN(TestImportScreens)
#include "tst_importscreens.moc"
