// Verify and repair: a sound database, a table whose page was overwritten on purpose, the copy
// kept before a rebuild, the busy folder, and the index scripts (Backup.Conf never run; a failing
// line skips only the rest of its own file, and is reported).

#include "datasafetyfixture.h"
#include "common/testinstall.h"

#include "registers/database.h"
#include "shell/backup/repairrun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace zul;
using namespace zultest;

namespace {

// Hashes the whole file with SHA-256, or returns an empty array when it cannot be opened. The
// tests compare these hashes to show that a file's bytes did not change, or that a safety copy
// matches the damaged file exactly.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Runs one statement. On failure it prints the SQL and the driver's error text, so a failing setup
// step shows why it failed.
bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Returns the first column of the first row as a 64-bit value, or -1 when the query fails or
// returns no row. A count expected to be 0 or 1 therefore fails its comparison instead of passing
// by accident.
qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Truncates the file and succeeds only when every byte of `content` was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// There are 400 rows, each with 200 characters of text, so the table spans many leaf pages. Losing
// one page then leaves between 201 and 399 rows, which is the range the rebuild test accepts.
constexpr int kRows = 400;

// A table of kRows rows over many pages, then the cell pointers of one of its leaf pages in the
// middle overwritten in the file. Leaves the installation's hold let go.
// Damages a leaf page in the middle of `object` (the table, or its index).
bool corruptOnePage(TestInstall &install, const QString &object = QStringLiteral("Corrompida"))
{
    // Both the table and its index are created, so the same setup can damage either one through
    // `object`.
    const QSqlDatabase db = install.db();
    if (!exec(db, QStringLiteral("CREATE TABLE Corrompida (Id INTEGER PRIMARY KEY, Texto TEXT)"))
        || !exec(db, QStringLiteral("CREATE INDEX ix_Corrompida ON Corrompida (Texto)")))
        return false;
    {
        // The inner scope ends the prepared insert before the database is checkpointed and closed
        // below.
        QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO Corrompida (Id, Texto) VALUES (?, ?)"));
    for (int i = 1; i <= kRows; ++i) {
        ins.addBindValue(i);
        // The text is 200 copies of one letter chosen by the id, cycling through the alphabet: id
        // 1 gives "bbb…", id 26 gives "aaa…". The index keys therefore vary.
        ins.addBindValue(QString(200, QChar('a' + i % 26)));
        if (!ins.exec())
            return false;
    }
    }
    // The page size turns a page number into a byte offset in the file.
    const qint64 pageSize = scalar(db, QStringLiteral("PRAGMA page_size"));
    QList<qint64> pages;
    {
        QSqlQuery leaves(db);
        // The dbstat virtual table lists every b-tree page with the name of its owner and its
        // type. Only the leaf pages of `object` are kept, in page order. If the query fails,
        // `pages` stays empty and the check below reports failure.
        leaves.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"));
        leaves.addBindValue(object);
        leaves.exec();
        while (leaves.next())
            pages << leaves.value(0).toLongLong();
    }
    // At least five leaves are required, so the middle one chosen below has at least two leaves on
    // each side. With five leaves, index 2 is used.
    if (pages.size() < 5)
        return false;
    // A TRUNCATE checkpoint moves the write-ahead log into the main file and empties the log. The
    // bytes overwritten below are then the live ones, and no logged frame can restore the page.
    exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Closing lets go of the installation's hold. This lets the file be written here, and it stops
    // the later repair run from being refused as busy.
    install.database().close();
    QFile file(Database::databaseFile(install.root() + QStringLiteral("dados/")));
    // SQLite numbers pages from 1, so page p starts at (p-1)*pageSize. Adding 8 skips a leaf
    // page's header and lands on its cell pointer array. Example: leaves on pages 3 to 12 give
    // pages[5] = 8, and with 4096-byte pages the offset is 7*4096+8 = 28680.
    if (!file.open(QIODevice::ReadWrite) || !file.seek((pages[pages.size() / 2] - 1) * pageSize + 8))
        return false;
    // The 40 bytes of 0xFF overwrite 20 two-byte cell pointers, so those pointers no longer lead
    // to the page's cells. The result is true only if all 40 bytes were written.
    return file.write(QByteArray(40, char(0xFF))) == 40;
}

} // namespace

// Each test slot builds its own TestInstall, so no state passes from one case to the next.
class TestRepair : public QObject
{
    Q_OBJECT
private slots:
    void soundDatabase();
    void verifyOnlyChangesNothing();
    void corruptedTableRebuilt();
    void damagedIndexKeptBeforeReindex();
    void busyFolderRefused();
    void indexScripts_data();
    void indexScripts();
};

void TestRepair::soundDatabase()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    // A failing script does not change the verdict on the tables.
    QVERIFY(writeFile(install.root() + QStringLiteral("dados/Indices.conf"), "CREATE INDEX x ON NaoExiste (y)\n"));
    // The database is closed first, because the run reports InUse while the installation holds the
    // folder.
    install.database().close();
    RepairRun run;
    QStringList log;
    RunControl control;
    // Every line the run logs is collected, so the test can check that the script error was also
    // logged.
    control.log = [&log](const QString &l) { log << l; };
    // The second argument allows writes. With false, the verify-only test finds the file byte for
    // byte unchanged.
    const auto outcome = run.run(foldersAt(install.root()), true, control);
    QCOMPARE(outcome, RepairRun::Outcome::Sound);
    // `message` maps an outcome to the catalogue number shown to the user. In these tests Sound
    // gives 1424, Repaired gives 1425 and InUse gives 523.
    QCOMPARE(RepairRun::message(outcome), 1424);
    QCOMPARE(run.repairedCount(), 0);
    QCOMPARE(run.failingCount(), 0);
    // No safety copy is made when nothing was rebuilt.
    QVERIFY(run.safetyCopy().isEmpty());
    // The one failing line of Indices.conf is counted in the script report, yet the outcome stays
    // Sound.
    QCOMPARE(run.scripts().errors.size(), 1);
    QVERIFY(log.contains(run.scripts().errors.first()));
}

void TestRepair::verifyOnlyChangesNothing()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    QVERIFY(corruptOnePage(install));
    const QString file = Database::databaseFile(install.root() + QStringLiteral("dados/"));
    const QByteArray before = hashOf(file);
    RepairRun run;
    // A default RunControl has no log callback.
    const auto outcome = run.run(foldersAt(install.root()), false, {});
    QCOMPARE(outcome, RepairRun::Outcome::ProblemsRemain);
    QCOMPARE(run.damagedTables(), QStringList{QStringLiteral("Corrompida")});
    // Without repair, the damaged table is still counted as failing, so the outcome is
    // ProblemsRemain rather than Repaired.
    QCOMPARE(run.failingCount(), 1);
    QCOMPARE(hashOf(file), before);
}

void TestRepair::corruptedTableRebuilt()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    // Tables are counted before the damaged table exists. Afterwards, tables + 1 shows that the
    // rebuild kept every table and added nothing beyond Corrompida.
    const qint64 tables = scalar(install.db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
    // This marker row in an undamaged table proves that rows outside the damaged table survive the
    // rebuild.
    QVERIFY(exec(install.db(), QStringLiteral("INSERT INTO Uf (UF_Codigo, UF_Descricao) VALUES ('QV', 'Estado')")));
    QVERIFY(corruptOnePage(install));
    const QString file = Database::databaseFile(install.root() + QStringLiteral("dados/"));
    // This hash is taken after the damage, and the safety copy must match it exactly.
    const QByteArray damaged = hashOf(file);

    RepairRun run;
    QList<RepairRun::Stage> stages;
    // Every stage reported is collected. Only membership is checked, not order or count.
    run.setStageProgress([&stages](RepairRun::Stage s, int) { stages << s; });
    const auto outcome = run.run(foldersAt(install.root()), true, {});
    QCOMPARE(outcome, RepairRun::Outcome::Repaired);
    QCOMPARE(RepairRun::message(outcome), 1425);
    QCOMPARE(run.repairedCount(), 1);
    QCOMPARE(run.failingCount(), 0);
    QVERIFY(stages.contains(RepairRun::Stage::Verify) && stages.contains(RepairRun::Stage::Repair)
            && stages.contains(RepairRun::Stage::Scripts));
    // The damaged file was kept before the rebuild.
    QVERIFY(!run.safetyCopy().isEmpty());
    QCOMPARE(hashOf(run.safetyCopy()), damaged);

    Database db;
    QVERIFY(db.open(install.root() + QStringLiteral("dados/")));
    QCOMPARE(scalar(db.db(), QStringLiteral("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'")), 0);
    const qint64 rows = scalar(db.db(), QStringLiteral("SELECT count(*) FROM Corrompida"));
    // Only the rows of the overwritten page are lost.
    QVERIFY2(rows > kRows / 2 && rows < kRows, qPrintable(QString::number(rows)));
    // `rowsLost` holds the difference for the table. For example, 380 rows kept gives 20 lost.
    QCOMPARE(run.rowsLost().value(QStringLiteral("Corrompida")), kRows - rows);
    QCOMPARE(scalar(db.db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), tables + 1);
    QCOMPARE(scalar(db.db(), QStringLiteral("SELECT count(*) FROM Uf WHERE UF_Codigo = 'QV'")), 1);
    // The index on the rebuilt table is recreated along with it.
    QCOMPARE(scalar(db.db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ix_Corrompida'")), 1);

    // A second run finds nothing more to do.
    db.close();
    RepairRun again;
    QCOMPARE(again.run(foldersAt(install.root()), true, {}), RepairRun::Outcome::Sound);
}

void TestRepair::damagedIndexKeptBeforeReindex()
{
    // An index page damaged: rebuilding the index mends it, and the file as it was before that
    // write is kept first.
    TestInstall install(false);
    QVERIFY(install.ok());
    // Here the index owns the damaged leaf, since dbstat lists index pages under the index's own
    // name.
    QVERIFY(corruptOnePage(install, QStringLiteral("ix_Corrompida")));
    const QString file = Database::databaseFile(install.root() + QStringLiteral("dados/"));
    const QByteArray damaged = hashOf(file);

    RepairRun run;
    const auto outcome = run.run(foldersAt(install.root()), true, {});
    QCOMPARE(outcome, RepairRun::Outcome::Repaired);
    // Damage found in an index is reported under its table's name.
    QCOMPARE(run.damagedTables(), QStringList{QStringLiteral("Corrompida")});
    QVERIFY(!run.safetyCopy().isEmpty());
    QCOMPARE(hashOf(run.safetyCopy()), damaged);
    // The live file now differs from the damaged bytes, so the reindex did write.
    QVERIFY(hashOf(file) != damaged);
}

void TestRepair::busyFolderRefused()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    RepairRun run; // install keeps its shared hold, as a running program does
    // The run stops with InUse rather than touching a folder whose database is open.
    const auto outcome = run.run(foldersAt(install.root()), true, {});
    QCOMPARE(outcome, RepairRun::Outcome::InUse);
    QCOMPARE(RepairRun::message(outcome), 523);
    RepairRun relative;
    // A relative root gives Failed, which is different from InUse.
    QCOMPARE(relative.run(foldersAt(QStringLiteral("zul/")), true, {}), RepairRun::Outcome::Failed);
}

// The three spellings show that the file excluded from the scripts is recognised in any letter
// case.
void TestRepair::indexScripts_data()
{
    QTest::addColumn<QString>("backupConf");
    QTest::newRow("upper case") << "BACKUP.CONF";
    QTest::newRow("as written") << "Backup.Conf";
    QTest::newRow("lower case") << "backup.conf";
}

void TestRepair::indexScripts()
{
    QFETCH(QString, backupConf);
    TestInstall install(false);
    QVERIFY(install.ok());
    const QString dados = install.root() + QStringLiteral("dados/");
    QVERIFY(writeFile(dados + QStringLiteral("a.conf"),
                      "CREATE INDEX ix_a1 ON Uf (UF_Descricao)\n"
                      "CREATE INDEX ix_a2 ON NaoExiste (x)\n"
                      "CREATE INDEX ix_a3 ON Uf (UF_Codigo, UF_Descricao)\n"));
    // An upper-case extension is still picked up as a script.
    QVERIFY(writeFile(dados + QStringLiteral("b.CONF"), "CREATE INDEX ix_b1 ON Contribuinte (Con_Nome)\n"));
    // This file holds a valid statement and a line that is not SQL. Neither runs, and neither adds
    // an error: the single error counted comes from a.conf.
    QVERIFY(writeFile(dados + backupConf, "CREATE TABLE NuncaExecutar (x)\n*.tmp\n"));
    install.database().close();

    RepairRun run;
    QStringList log;
    RunControl control;
    control.log = [&log](const QString &l) { log << l; };
    QCOMPARE(run.run(foldersAt(install.root()), true, control), RepairRun::Outcome::Sound);
    const IndexScriptReport scripts = run.scripts();
    // Scripts are listed as full paths, a.conf before b.CONF, without the excluded file.
    QCOMPARE(scripts.files, (QStringList{dados + "a.conf", dados + "b.CONF"}));
    // Two statements ran, ix_a1 and ix_b1. ix_a2 failed and ix_a3 was skipped, so neither counts.
    QCOMPARE(scripts.statementsRun, 2);
    QCOMPARE(scripts.errors.size(), 1);
    // The error names both the file and the failing line number.
    QVERIFY2(scripts.errors.first().contains(QLatin1String("linha 2")) && scripts.errors.first().contains(QLatin1String("a.conf")),
             qPrintable(scripts.errors.first()));
    QVERIFY(log.contains(scripts.errors.first()));
    // Each script file is logged, with a fixed prefix, as it starts running.
    QVERIFY(log.contains(QStringLiteral("Criando INDEX tabela: ") + dados + QStringLiteral("b.CONF")));

    Database db;
    QVERIFY(db.open(dados));
    // A name exists when sqlite_master has exactly one entry for it.
    auto exists = [&](const QString &name) {
        return scalar(db.db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)) == 1;
    };
    QVERIFY(exists(QStringLiteral("ix_a1")));
    QVERIFY(!exists(QStringLiteral("ix_a3"))); // after the failing line of its own file
    QVERIFY(exists(QStringLiteral("ix_b1")));  // the next file still ran
    QVERIFY(!exists(QStringLiteral("NuncaExecutar")));
}

QTEST_GUILESS_MAIN(TestRepair)
#include "tst_repair.moc"
