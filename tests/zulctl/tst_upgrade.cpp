// zulctl upgrade and zulctl init on data folders left by an earlier release: init says the folder
// needs MoveBase and changes nothing, upgrade prints the upgrade's log and the safety copies, a
// folder upgraded by a later release is refused by both, and a declaration of an upgraded folder
// goes through the current programs: opened, edited, validated and generated.

#include "common/olderfolder.h"
#include "common/testinstall.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/sectionrows.h"
#include "runtime/folders.h"
#include "zulctl/zulctlrun.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using zul::Row;
using zultest::runZulctl;
using Run = zultest::ZulctlRun;

namespace {

// The first nine digits of this key match the Con_IECNPJCPF of taxpayer(), so the Ziv header built
// from it and the Contribuinte row refer to the same taxpayer.
const QString kChave = QStringLiteral("283456787202000031");

// A taxpayer whose declaration has nothing to report, as a current folder would hold it.
Row taxpayer()
{
    // Resp_CPF here matches the Responsavel row that makeOlderInstall inserts next to this one.
    return {{QStringLiteral("Con_IECNPJCPF"), QStringLiteral("283456787")},
            {QStringLiteral("Con_Nome"), QStringLiteral("COMERCIO DE TESTE LTDA")},
            {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
            {QStringLiteral("End_CPF"), QStringLiteral("11222333000181")},
            {QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")},
            {QStringLiteral("Mun_Propriedade"), 500010},
            {QStringLiteral("Con_Fone"), QStringLiteral("33221100")}};
}

// What the taxpayer register asks for the columns an older folder did not have.
Row completedTaxpayer()
{
    // Used twice: merged into the full row before makeOlder runs, and applied again as an update
    // after the upgrade in declarationOfAnUpgradedFolderGoesThrough.
    return {{QStringLiteral("Con_FormaEntrega"), 1},
            {QStringLiteral("Con_RegICMS"), 5},
            {QStringLiteral("Con_EmailEstab"), QStringLiteral("loja@teste.com.br")},
            {QStringLiteral("TipLog_CodigoEstab"), QStringLiteral("R")},
            {QStringLiteral("Con_LogradouroEstab"), QStringLiteral("DAS FLORES")},
            {QStringLiteral("Tip_Bai_CodigoEstab"), QStringLiteral("CTO")},
            {QStringLiteral("Con_CEPEstab"), QStringLiteral("79150100")},
            {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("S")},
            {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N")}};
}

} // namespace

// Each test builds its own TestInstall, and cleanup drops it, so no folder state carries from one
// test to the next.
class TstUpgradeCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

    // The test's own open connection to the data folder; while it stays open zulctl refuses the
    // folder as in use.
    QSqlDatabase db() const { return m_install->db(); }

    // A failing QVERIFY here returns only from this helper; the caller still goes on, with the
    // failure already recorded.
    void makeOlderInstall()
    {
        // Replaces any install left from an earlier call in the same test.
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        zul::DeclarationKey key;
        QVERIFY(zul::DeclarationKey::fromChave(kChave, &key));
        Row header = zul::rows::keyRow(key);
        // The header starts as "?", the status validate replaces with "N" and generate with "G",
        // as gerada() later checks.
        header.insert(QStringLiteral("Ziv_Gerada"), QStringLiteral("?"));
        Row full = taxpayer();
        full.insert(completedTaxpayer());
        QString error;
        // The inserts are chained with &&, so the first one that fails stops the rest and its
        // message is the one shown.
        QVERIFY2(zul::rows::insert(db(), QStringLiteral("Contribuinte"), full, &error)
                     && zul::rows::insert(db(), QStringLiteral("Responsavel"),
                                          {{QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")},
                                           {QStringLiteral("Resp_CRC"), QStringLiteral("QV123456O4")},
                                           {QStringLiteral("Resp_Nome"), QStringLiteral("JOSE DA SILVA")},
                                           {QStringLiteral("Resp_Email"), QStringLiteral("jose@contab.com.br")}},
                                          &error)
                     && zul::rows::insert(db(), QStringLiteral("Ziv"), header, &error),
                 qPrintable(error));
        // The rows are inserted before makeOlder runs, so the older folder already holds them.
        QVERIFY2(zultest::makeOlder(db(), {}, &error), qPrintable(error));
    }

    QString gerada()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT Ziv_Gerada FROM Ziv"));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    // Destroying the install here is what closes its connection and removes its folder between
    // tests.
    void cleanup() { m_install.reset(); }

    void initSendsAnOlderFolderToMoveBase()
    {
        makeOlderInstall();
        // The dump is taken while the connection is still open and compared after init, to prove
        // init wrote nothing.
        const QStringList before = zultest::dumpDatabase(db());
        // Closed before running zulctl; with it open, zulctl reports the folder as in use (see
        // folderInUseIsRefused).
        m_install->database().close();
        const Run init = runZulctl({QStringLiteral("init")});
        QCOMPARE(init.status, 3);
        QVERIFY2(init.err.contains(QStringLiteral("versão anterior")) && init.err.contains(QStringLiteral("MoveBase"))
                     && init.err.contains(QStringLiteral("zulctl upgrade")),
                 qPrintable(init.err));
        // Reopened only after zulctl has exited, so the second dump reads what init left.
        QVERIFY(m_install->database().open(zul::DirDados));
        QCOMPARE(zultest::dumpDatabase(db()), before);
    }

    void upgradePrintsTheLogAndTheCopies()
    {
        makeOlderInstall();
        m_install->database().close();
        const Run upgrade = runZulctl({QStringLiteral("upgrade")});
        QVERIFY2(upgrade.status == 0, qPrintable(upgrade.err));
        QStringList expected = {"Iniciando processo", "Copiando os dados para a tabela!", "Terminou!"};
        // One safety copy per table, in this order, each named after its table under DirBackup.
        for (const char *t : {"Contribuinte", "Responsavel", "Endereco", "Entrega", "Ziv"})
            expected << QStringLiteral("Cópia de segurança: %1%2.db").arg(zul::DirBackup, QLatin1String(t));
        QCOMPARE(upgrade.outLines(), expected);

        // After the upgrade, init accepts the folder and reports that nothing was changed.
        const Run init = runZulctl({QStringLiteral("init")});
        QVERIFY2(init.status == 0, qPrintable(init.err));
        QVERIFY(init.outLines().join(QLatin1Char('\n')).contains(QStringLiteral("nada foi alterado")));

        // A second upgrade leaves the folder alone and prints a different middle line, but still
        // exits 0.
        const Run again = runZulctl({QStringLiteral("upgrade")});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.outLines(), (QStringList{"Iniciando processo", "A pasta de dados já está atualizada.", "Terminou!"}));
    }

    void folderInUseIsRefused()
    {
        makeOlderInstall();
        const Run upgrade = runZulctl({QStringLiteral("upgrade")}); // the test's connection holds the folder
        QCOMPARE(upgrade.status, 3);
        // The same text is expected both as the last stdout line and inside stderr.
        const QString line = "O arquivo " + zul::DirDados + "zul.db está sendo utilizado pelo ZUL!";
        QCOMPARE(upgrade.outLines(), (QStringList{"Iniciando processo", line}));
        QVERIFY(upgrade.err.contains(line));
    }

    void folderOfALaterReleaseIsRefused()
    {
        // This folder is never passed through makeOlder; the inserted VersaoPasso row is all that
        // makes both commands report a newer release.
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY(m_install->ok());
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO VersaoPasso (Passo, Descricao) VALUES (99, 'futuro')")));
        const QStringList before = zultest::dumpDatabase(db());
        m_install->database().close();
        const Run init = runZulctl({QStringLiteral("init")});
        QCOMPARE(init.status, 3);
        QVERIFY2(init.err.contains(QStringLiteral("versão mais nova")), qPrintable(init.err));
        const Run upgrade = runZulctl({QStringLiteral("upgrade")});
        QCOMPARE(upgrade.status, 3);
        QVERIFY2(upgrade.err.contains(QStringLiteral("versão mais nova")), qPrintable(upgrade.err));
        QVERIFY(m_install->database().open(zul::DirDados));
        // Neither refused command may have touched the folder; the dump must match the one taken
        // before.
        QCOMPARE(zultest::dumpDatabase(db()), before);
    }

    void declarationOfAnUpgradedFolderGoesThrough()
    {
        makeOlderInstall();
        m_install->database().close();
        // The connection was closed first; it is reopened only after the upgrade has finished.
        QCOMPARE(runZulctl({QStringLiteral("upgrade")}).status, 0);
        QVERIFY(m_install->database().open(zul::DirDados));

        // The register fills in what the older folder did not have.
        QString error;
        // Only the row whose Con_IECNPJCPF matches is updated, with the same columns the older
        // folder lacked.
        QVERIFY2(zul::rows::update(db(), QStringLiteral("Contribuinte"), completedTaxpayer(),
                                   {{QStringLiteral("Con_IECNPJCPF"), QStringLiteral("283456787")}}, &error),
                 qPrintable(error));

        // Opened and edited on the entry screen's visit.
        zul::DeclarationKey key;
        QVERIFY(zul::DeclarationKey::fromChave(kChave, &key));
        zul::EditVisit visit;
        // Changes go through visit.db() between begin and commit; nothing reaches the folder until
        // commit succeeds.
        QVERIFY2(visit.begin(zul::DirDados, key), qPrintable(visit.errorString()));
        QVERIFY2(zul::rows::update(visit.db(), QStringLiteral("Ziv"), {{QStringLiteral("Ziv_TipoZivSubstituta"), 1}},
                                   zul::rows::keyRow(key), &error),
                 qPrintable(error));
        QVERIFY2(visit.commit(), qPrintable(visit.errorString()));

        // Validation of this one key must pass and move its status from "?" to "N".
        const Run validate = runZulctl({QStringLiteral("validate"), kChave});
        QVERIFY2(validate.status == 0, qPrintable(validate.outLines().join('\n') + validate.err));
        QCOMPARE(gerada(), QStringLiteral("N"));

        const Run generate = runZulctl({QStringLiteral("generate"), kChave});
        QVERIFY2(generate.status == 0, qPrintable(generate.outLines().join('\n') + generate.err));
        QCOMPARE(gerada(), QStringLiteral("G"));
        // Counts every file in DirArquivos, not only the ones this generate wrote.
        QCOMPARE(QDir(zul::DirArquivos).entryList(QDir::Files).size(), 2);
        QSqlQuery q(db());
        // Generation records a delivery row under the same key, with no processing result yet.
        QVERIFY(q.exec(QStringLiteral("SELECT Chave, ResultadoProcessamento FROM Entrega")) && q.next());
        QCOMPARE(q.value(0).toString(), kChave);
        QVERIFY(q.value(1).isNull());
    }
};

QTEST_MAIN(TstUpgradeCommand)
#include "tst_upgrade.moc"
