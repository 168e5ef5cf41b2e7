// The upgrade of a data folder left by an earlier release: stamps, added columns, the producer's
// record number kept as text, the taxpayer rows completed, the safety copies, a second run, a
// failing block that leaves everything as it was, a folder in use, the sibling module's tables
// and the help contents.

#include "common/olderfolder.h"
#include "common/testinstall.h"
#include "movebase/helpcontents.h"
#include "movebase/structure12step.h"
#include "movebase/upgraderun.h"
#include "movebase/upgradesteps.h"
#include "registers/datafolder.h"
#include "registers/schema.h"
#include "runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

using namespace zul;
using zultest::OlderFolder;

// Registered so that TableVersion and NumeroCpr can serve as data-driven test columns.
Q_DECLARE_METATYPE(zul::TableVersion)
Q_DECLARE_METATYPE(zultest::OlderFolder::NumeroCpr)

namespace {

// The log of a run that upgrades, line by line in order.
const QStringList kDone = {QStringLiteral("Iniciando processo"), QStringLiteral("Copiando os dados para a tabela!"),
                           QStringLiteral("Terminou!")};

// Taxpayers that show the row fixes and the record numbers:
// - 283456787 of the state, no property municipality, record number "00123";
// - a company of another state without a property municipality, record number "A12";
// - an "IO" registration of the state whose property municipality is set.
bool insertSampleRows(const QSqlDatabase &db, QString *error)
{
    // The DUQ delivery row fills only the columns it needs and leaves the others empty. The Ziv
    // row's total of 4321 is checked after the upgrade.
    const QStringList statements = {
        "INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_UF, Mun_Endereco, Con_CEP, Con_NumeroCPR, "
        "Nox_RevendaEmissora, End_CPF) VALUES ('283456787', 'IE', 'LOJA DO ESTADO', 'QV', 500010, '79150100', '00123', "
        "1, '11222333000181')",
        "INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_UF, Mun_Endereco, Con_CEP, Con_NumeroCPR) "
        "VALUES ('35555555000100', 'CNPJ', 'FORNECEDOR PAULISTA', 'SP', 3550308, '01001000', 'A12')",
        "INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_UF, Mun_Endereco, Mun_Propriedade, Con_CEP) "
        "VALUES ('12345', 'IO', 'OUTRA INSCRICAO', 'QV', 500010, 500020, '79000000')",
        "INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome) VALUES ('12345678909', 'QV123456O4', 'JOSE DA SILVA')",
        "INSERT INTO Endereco (End_CPF, End_Logradouro, Mun_Codigo) VALUES ('11222333000181', 'RUA UM', 500010)",
        "INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada, "
        "Ziv_TotalImposto) VALUES ('283456787', '2004', '00', '12', 1, 'G', 4321)",
        "INSERT INTO Entrega (Sistema, Versao, Arquivo, CRC, Chave, Inscricao) VALUES ('ZIV', '2.1.1.0', "
        "'G3456781.C04', '0A1B2C3D', '283456787200400121', '283456787')",
        "INSERT INTO Entrega (Sistema, Versao, Arquivo, Chave) VALUES ('DUQ', '1.0', 'D1.TXT', 'x')",
    };
    // Stops at the first statement that fails and reports the driver's message with that statement
    // in brackets.
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            return false;
        }
    }
    return true;
}

// Returns the first column of the first row. When the query fails or returns no row, the result is
// the error text in angle brackets ("<>" when there is no text). A comparison then fails with the
// reason visible instead of matching an empty value.
QVariant value(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<%1>").arg(q.lastError().text());
    return q.value(0);
}

// Returns the column's declared type. It returns "<absent>" when the table lacks the column or its
// columns cannot be read.
QString typeOf(const QSqlDatabase &db, const QString &table, const QString &column)
{
    QString error;
    const auto cols = DataFolder::columns(db, table, &error);
    for (const StoredColumn &c : cols.value_or(QList<StoredColumn>()))
        if (c.name == column)
            return c.declaredType;
    return QStringLiteral("<absent>");
}

// Leaves out the version and step tables that the upgrade keeps for itself, so only data tables
// are compared.
QStringList userTables(const QSqlDatabase &db)
{
    QString error;
    QStringList tables = DataFolder::tableNames(db, &error).value_or(QStringList());
    tables.removeAll(QLatin1String(schema::kVersionTable));
    tables.removeAll(QLatin1String(schema::kStepTable));
    return tables;
}

} // namespace

class TstUpgrade : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    QStringList m_log;
    // One fixed time for every run, so stamps and copies do not depend on when the test runs.
    FixedClock m_clock{QDateTime(QDate(2005, 3, 1), QTime(10, 0))};

    QSqlDatabase db() const { return m_install->db(); }
    // The data, backup and modules folders the upgrade works on.
    UpgradeFolders folders() const { return {DirDados, DirBackup, DirModulos}; }

    // Each call replaces the previous install with a new one built at the current layout. The
    // sample rows go in before makeOlder turns the folder into the older layout that how
    // describes.
    void makeFolder(const OlderFolder &how)
    {
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QString error;
        QVERIFY2(insertSampleRows(db(), &error), qPrintable(error));
        QVERIFY2(zultest::makeOlder(db(), how, &error), qPrintable(error));
    }

    // Runs the upgrade with the test's own connection closed, as no program may hold the folder.
    UpgradeRun::Outcome upgrade(UpgradeRun *run = nullptr)
    {
        // A caller that passes its own run can read errorString() and stepsApplied() afterwards.
        // Otherwise a local run writes its log into m_log.
        m_log.clear();
        UpgradeRun local([this](const QString &line) { m_log << line; }, m_clock);
        UpgradeRun &r = run ? *run : local;
        m_install->database().close();
        const UpgradeRun::Outcome outcome = r.run(folders());
        // Reopened so the checks that follow read the folder as the run left it.
        m_install->database().open(DirDados);
        return outcome;
    }

    // Sorted by name, to match the sorted lists the tests compare against.
    QStringList backupFiles() const { return QDir(DirBackup).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    // Runs after each test function, so no install outlives the function that made it.
    void cleanup() { m_install.reset(); }

    void stepsAreNumberedWithoutGaps()
    {
        const auto &steps = upgradeSteps();
        QVERIFY(!steps.empty());
        // The step at index i has number i+1, so there are no gaps, and the last step is the one
        // the schema names.
        for (size_t i = 0; i < steps.size(); ++i)
            QCOMPARE(steps[i]->number(), int(i) + 1);
        QCOMPARE(steps.back()->number(), schema::kUpgradeStep);
    }

    // The columns the step adds to the suite's own tables are the schema's, with its types and widths.
    void addedColumnsAreTheSchemas()
    {
        // Counts the columns compared; requiring more than 50 keeps an empty list from passing.
        int checked = 0;
        for (const auto &t : Structure12Step::addedColumns()) {
            const schema::Table *table = schema::findTable(QLatin1String(t.table));
            if (!table)
                continue; // a sibling module's table
            for (const auto &a : t.columns) {
                const schema::Column *c = schema::findColumn(*table, QLatin1String(a.name));
                QVERIFY2(c, a.name);
                // Types are compared through sqlType, that is, as the SQL type names the tables
                // get.
                QCOMPARE(schema::sqlType(a.type), schema::sqlType(c->type));
                QCOMPARE(a.size, c->size);
                ++checked;
            }
            // The step adds exactly the columns that the older layout lacks for this table.
            QCOMPARE(int(t.columns.size()), zultest::columnsAddedSince(QLatin1String(t.table)).size());
        }
        QVERIFY(checked > 50);
    }

    void stampsAndColumns_data()
    {
        QTest::addColumn<TableVersion>("before");
        QTest::addColumn<QString>("after");
        // Folders stamped 0.9 or 1.1 end up stamped 1.2. A folder already at 1.3 keeps its stamp,
        // yet the run still reports Upgraded.
        QTest::newRow("0.9") << TableVersion{0, 9} << "1.2";
        QTest::newRow("1.1") << TableVersion{1, 1} << "1.2";
        QTest::newRow("1.3 is kept") << TableVersion{1, 3} << "1.3";
    }
    void stampsAndColumns()
    {
        QFETCH(TableVersion, before);
        QFETCH(QString, after);
        makeFolder({before});
        const QStringList tablesBefore = userTables(db());
        // Row counts are taken before the run, to show that no table loses or gains rows.
        QMap<QString, int> rowsBefore;
        for (const QString &t : tablesBefore)
            rowsBefore[t] = value(db(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toInt();

        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        QCOMPARE(m_log, kDone);

        QCOMPARE(userTables(db()), tablesBefore);
        for (const QString &t : tablesBefore) {
            QVERIFY2(zultest::stampOf(db(), t) == after, qPrintable(t + " " + zultest::stampOf(db(), t)));
            QCOMPARE(value(db(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toInt(), rowsBefore[t]);
        }
        // Every table has every column the programs use, each kept as text or number as they expect.
        for (const schema::Table *t : schema::allTables())
            for (const schema::Column &c : t->columns) {
                const QString type = typeOf(db(), QLatin1String(t->name), QLatin1String(c.name));
                // Con_NumeroCPR is the one column allowed to be TEXT whatever type the schema
                // gives it.
                QVERIFY2(type == schema::sqlType(c.type) || (c.name == QLatin1String("Con_NumeroCPR") && type == "TEXT"),
                         qPrintable(QLatin1String(t->name) + "." + QLatin1String(c.name) + " " + type));
            }
        // The added columns start empty in the rows already there (but for the establishment's state
        // and postal code, which the row fixes fill, and the record number, which was there).
        for (const char *t : {"Contribuinte", "Responsavel", "Entrega", "Ziv"})
            for (const QString &c : zultest::columnsAddedSince(QLatin1String(t))) {
                if (c == QLatin1String("Con_NumeroCPR") || c == QLatin1String("Con_UFEstab")
                    || c == QLatin1String("Con_CEPEstab"))
                    continue;
                QVERIFY2(value(db(), QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" IS NOT NULL").arg(t, c))
                             == 0,
                         qPrintable(c));
            }
        // A number in an untouched column survives the upgrade unchanged.
        QCOMPARE(value(db(), "SELECT Ziv_TotalImposto FROM Ziv").toLongLong(), 4321LL);
        // Both steps are recorded, so a later run knows they are done.
        QCOMPARE(value(db(), "SELECT group_concat(Passo) FROM VersaoPasso").toString(), QStringLiteral("1,2"));
    }

    void numeroCpr_data()
    {
        QTest::addColumn<OlderFolder::NumeroCpr>("stored");
        QTest::addColumn<QString>("values");
        // Each item is typeof:value for one taxpayer row in row id order, or null. Stored as a
        // number, "00123" went in as 123 and comes out as the text "123", while "A12" stays text
        // under SQLite's affinity rules. Stored as text, "00123" keeps its zeros.
        QTest::newRow("absent: added empty") << OlderFolder::NumeroCpr::Absent << "null,null,null";
        QTest::newRow("numeric: converted") << OlderFolder::NumeroCpr::Integer << "text:123,text:A12,null";
        QTest::newRow("text: unchanged") << OlderFolder::NumeroCpr::Text << "text:00123,text:A12,null";
    }
    void numeroCpr()
    {
        QFETCH(OlderFolder::NumeroCpr, stored);
        QFETCH(QString, values);
        makeFolder({{1, 1}, stored});
        // A fingerprint of every taxpayer row by row id, taken before and after the run, to show
        // the rebuilt table keeps each row under its own id.
        const QString others = QStringLiteral("SELECT group_concat(rowid || ':' || Con_IECNPJCPF || ':' || Con_Nome || ':' "
                                              "|| ifnull(Mun_Endereco, '') || ':' || ifnull(Nox_RevendaEmissora, ''), ';') "
                                              "FROM (SELECT * FROM Contribuinte ORDER BY rowid)");
        const QString rowsBefore = value(db(), others).toString();

        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        QCOMPARE(typeOf(db(), "Contribuinte", "Con_NumeroCPR"), QStringLiteral("TEXT"));
        QCOMPARE(value(db(), "SELECT group_concat(ifnull(typeof(Con_NumeroCPR) || ':' || Con_NumeroCPR, 'null'), ',') "
                             "FROM (SELECT Con_NumeroCPR FROM Contribuinte ORDER BY rowid)")
                     .toString(),
                 values);
        // The rebuilt table keeps its rows under their row ids, and its indexes.
        QCOMPARE(value(db(), others).toString(), rowsBefore);
        QSqlQuery dup(db());
        // Inserting a taxpayer key that is already present still fails, so the constraint survived
        // the rebuild.
        QVERIFY(!dup.exec("INSERT INTO Contribuinte (Con_IECNPJCPF) VALUES ('283456787')"));
        QCOMPARE(value(db(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Contribuinte'")
                     .toInt(),
                 2);
    }

    void taxpayerRowsCompleted()
    {
        makeFolder({});
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        const QString row = QStringLiteral("SELECT ifnull(Mun_Propriedade, 'null') || '|' || ifnull(Con_UFEstab, 'null') "
                                           "|| '|' || ifnull(Con_CEPEstab, 'null') || '|' || Con_Tipo FROM Contribuinte "
                                           "WHERE Con_IECNPJCPF = '%1'");
        // Of the state without a property: the mailing address's municipality, state and postal code.
        QCOMPARE(value(db(), row.arg("283456787")).toString(), QStringLiteral("500010|QV|79150100|IE"));
        // Of another state: left empty.
        QCOMPARE(value(db(), row.arg("35555555000100")).toString(), QStringLiteral("null|null|null|CNPJ"));
        // "IO" becomes "OI"; its property stays.
        QCOMPARE(value(db(), row.arg("12345")).toString(), QStringLiteral("500020|null|null|OI"));
    }

    void safetyCopiesHoldTheTablesAsTheyWere()
    {
        // The two true flags add the Duq and Bovinos tables, as in siblingModuleTables, which
        // makes seven safety copies, one per table.
        makeFolder({{1, 1}, OlderFolder::NumeroCpr::Integer, true, true});
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        QCOMPARE(backupFiles(), (QStringList{"Bovinos.db", "Contribuinte.db", "Duq.db", "Endereco.db", "Entrega.db",
                                             "Responsavel.db", "Ziv.db"}));
        {
            // A named connection leaves the default one untouched. It lives in its own block so no
            // handle to it remains when removeDatabase runs, as Qt requires.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            copy.setDatabaseName(DirBackup + QStringLiteral("Contribuinte.db"));
            QVERIFY(copy.open());
            QCOMPARE(copy.tables(QSql::Tables).contains(QStringLiteral("Contribuinte")), true);
            // The copy holds the table as it was: the number type, none of the added columns,
            // stamp 1.1 and both indexes.
            QCOMPARE(typeOf(copy, "Contribuinte", "Con_NumeroCPR"), QStringLiteral("INTEGER"));
            QCOMPARE(typeOf(copy, "Contribuinte", "Con_FormaEntrega"), QStringLiteral("<absent>"));
            QCOMPARE(value(copy, "SELECT group_concat(ifnull(Con_NumeroCPR, 'null')) FROM Contribuinte").toString(),
                     QStringLiteral("123,A12,null"));
            QCOMPARE(zultest::stampOf(copy, "Contribuinte"), QStringLiteral("1.1"));
            QCOMPARE(value(copy, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Contribuinte'")
                         .toInt(),
                     2);
            copy.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    }

    // The second run finds every step recorded and changes nothing; run again from an unrecorded
    // step, the step itself finds nothing left to change.
    void secondRunChangesNothing()
    {
        makeFolder({{0, 9}, OlderFolder::NumeroCpr::Integer, true, true});
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        const QStringList upgraded = zultest::dumpDatabase(db());
        // The copy's time is kept to show that the second run does not write the copy again.
        QFileInfo copy(DirBackup + QStringLiteral("Contribuinte.db"));
        const QDateTime copied = copy.lastModified();

        QCOMPARE(upgrade(), UpgradeRun::Outcome::AlreadyCurrent);
        QCOMPARE(m_log, (QStringList{"Iniciando processo", "A pasta de dados já está atualizada.", "Terminou!"}));
        QCOMPARE(zultest::dumpDatabase(db()), upgraded);
        copy.refresh();
        QCOMPARE(copy.lastModified(), copied);

        QSqlQuery q(db());
        // Removing the step records makes the steps run again; the unchanged dump shows that each
        // step finds nothing left to change.
        QVERIFY(q.exec("DELETE FROM VersaoPasso"));
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        QCOMPARE(m_log, kDone);
        QCOMPARE(zultest::dumpDatabase(db()), upgraded);
    }

    // The queue table cannot take its new columns: every change made before is undone, the log
    // tells the block and the restore, and the folder is exactly as it was.
    void failureInTheQueueBlockLeavesEverythingAsItWas()
    {
        // The extra flag prepares an Entrega table that cannot take its new columns.
        makeFolder({{1, 1}, OlderFolder::NumeroCpr::Integer, true, true, true});
        const QStringList before = zultest::dumpDatabase(db());
        UpgradeRun run([this](const QString &line) { m_log << line; }, m_clock);
        QCOMPARE(upgrade(&run), UpgradeRun::Outcome::RolledBack);
        QCOMPARE(m_log, (QStringList{"Iniciando processo", "Problemas no update da tabela Entrega!",
                                     "Restaurando backup!", "backup Restaurado!"}));
        // The reason is the database driver's own message.
        QVERIFY2(run.errorString().contains(QStringLiteral("too many columns")), qPrintable(run.errorString()));
        // No step counts as applied after the restore.
        QVERIFY(run.stepsApplied().isEmpty());
        const QStringList after = zultest::dumpDatabase(db());
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(after[i] == before[i], qPrintable(before[i].left(300) + "\n" + after[i].left(300)));
        // The seven safety copies remain in the backup folder after the restore.
        QCOMPARE(backupFiles().size(), 7);
    }

    void folderInUseIsLeftAlone()
    {
        makeFolder({});
        const QStringList before = zultest::dumpDatabase(db());
        m_log.clear();
        UpgradeRun run([this](const QString &line) { m_log << line; }, m_clock);
        // The test's own connection stays open, as another program's would.
        QCOMPARE(run.run(folders()), UpgradeRun::Outcome::InUse);
        QCOMPARE(m_log, (QStringList{"Iniciando processo",
                                     "O arquivo " + DirDados + "zul.db está sendo utilizado pelo ZUL!"}));
        // Nothing is copied, because the run stops before the backup.
        QVERIFY(backupFiles().isEmpty());
        QCOMPARE(zultest::dumpDatabase(db()), before);
    }

    void siblingModuleTables_data()
    {
        QTest::addColumn<bool>("duq");
        QTest::addColumn<bool>("bovinos");
        QTest::addColumn<QStringList>("copies");
        const QStringList shared{"Contribuinte.db", "Endereco.db", "Entrega.db", "Responsavel.db", "Ziv.db"};
        // Bovinos without Duq gets no copy of its own, while Duq alone gets one.
        QTest::newRow("both") << true << true << (shared + QStringList{"Bovinos.db", "Duq.db"});
        QTest::newRow("Duq alone") << true << false << (shared + QStringList{"Duq.db"});
        QTest::newRow("Bovinos without Duq") << false << true << shared;
        QTest::newRow("neither") << false << false << shared;
    }
    void siblingModuleTables()
    {
        QFETCH(bool, duq);
        QFETCH(bool, bovinos);
        QFETCH(QStringList, copies);
        makeFolder({{1, 1}, OlderFolder::NumeroCpr::Integer, duq, bovinos});
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        copies.sort();
        QCOMPARE(backupFiles(), copies);
        if (duq) {
            for (const char *c : {"DUQ_BUFALINOCABECAS", "DUQ_DataGeracao", "DUQ_AtivoImobilizado", "DUQ_RebConf_Terceiros"})
                QVERIFY2(typeOf(db(), "Duq", c) != "<absent>", c);
            // The added column is REAL, and the existing total of 1234.5 stays.
            QCOMPARE(typeOf(db(), "Duq", "DUQ_AtivoImobilizado"), QStringLiteral("REAL"));
            QCOMPARE(value(db(), "SELECT DUQ_Total FROM Duq").toDouble(), 1234.5);
        }
        if (bovinos) {
            // Bovinos gains this column only when the Duq table is present; its stamp becomes 1.2
            // in both cases.
            QCOMPARE(typeOf(db(), "Bovinos", "BOV_S_ESTOQUEFINALAJUSTADO"),
                     duq ? QStringLiteral("INTEGER") : QStringLiteral("<absent>"));
            QCOMPARE(zultest::stampOf(db(), "Bovinos"), QStringLiteral("1.2"));
        }
    }

    void helpContents_data()
    {
        QTest::addColumn<bool>("duqHelp");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("appended");
        // Each row gives the index file's contents, whether DUQ's help file exists, and whether
        // the entry should be appended.
        QTest::newRow("added as the last line") << true << QByteArray("1 Ajuda do ZUL\r\n2 Cadastros=Cad@ZUL.HLP\r\n") << true;
        QTest::newRow("last line without its end") << true << QByteArray("1 Ajuda do ZUL") << true;
        QTest::newRow("already there") << true << QByteArray("1 Ajuda\r\n<entry>\r\n2 Outra\r\n") << false;
        QTest::newRow("DUQ's help not installed") << false << QByteArray("1 Ajuda\r\n") << false;
    }
    void helpContents()
    {
        QFETCH(bool, duqHelp);
        QFETCH(QByteArray, contents);
        QFETCH(bool, appended);
        makeFolder({});
        const QByteArray entry = entradaAjudaDUQ(DirModulos).toUtf8();
        // The entry names the help file by its full path in the modules folder.
        QCOMPARE(entry, "3 Entrega de DUQ=EntregaDUQ@" + QFile::encodeName(DirModulos) + "HELP_DUQ.HLP");
        // The placeholder puts the real entry in the middle of the file for the "already there"
        // row.
        contents.replace("<entry>", entry);
        QFile cnt(DirModulos + QStringLiteral("ZUL.cnt"));
        QVERIFY(cnt.open(QIODevice::WriteOnly));
        cnt.write(contents);
        cnt.close();
        // Opening for writing creates an empty help file, which is enough for the entry to be
        // added. The file closes when hlp goes out of scope.
        if (duqHelp) {
            QFile hlp(DirModulos + QStringLiteral("HELP_DUQ.HLP"));
            QVERIFY(hlp.open(QIODevice::WriteOnly));
        }
        QCOMPARE(upgrade(), UpgradeRun::Outcome::Upgraded);
        QByteArray expected = contents;
        if (appended)
            expected += (contents.endsWith('\n') ? "" : "\r\n") + entry + "\r\n";
        QVERIFY(cnt.open(QIODevice::ReadOnly));
        QCOMPARE(cnt.readAll(), expected);
        cnt.close();
        // No second line on a later run.
        QCOMPARE(upgrade(), UpgradeRun::Outcome::AlreadyCurrent);
        QVERIFY(cnt.open(QIODevice::ReadOnly));
        QCOMPARE(cnt.readAll(), expected);
    }
};

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
