// Backup and restore of an installation: the round trip, the merge of rows by key, the version
// gate, archives made to escape the staging folder, and the guarantees when something fails: an
// older archive of the same day stays, and a restore that fails half-way leaves the live data as
// it was.

#include "datasafetyfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"

#include "registers/database.h"
#include "registers/datafolder.h"
#include "registers/schemaversion.h"
#include "shell/backup/backuprun.h"
#include "shell/backup/restorerun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zul;
using namespace zultest;

namespace {

// One declaration key for every test; its inscricao also keys the taxpayer row the tests insert.
const DeclarationKey kKey{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                          QStringLiteral("03"), 1};

bool writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first, so nested paths such as "arquivos/2004/..." can be written;
    // true only when the whole content went in.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<ausente>", so comparing it with a real file fails instead of
    // matching an empty read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QByteArray hashOf(const QString &path)
{
    // Lets a test check that an archive is byte-identical afterwards without keeping its content.
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // Logs the statement and the driver's error, so a failing QVERIFY(exec(...)) shows why in the
    // output.
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Backs up `install` into its backup folder; the installation's own hold is let go meanwhile.
QString backupOf(TestInstall &install, const QDate &day = QDate(2024, 3, 5))
{
    install.database().close();
    BackupRun run;
    const auto outcome = run.run(foldersAt(install.root()), install.root() + QStringLiteral("backup"), day, true, {});
    install.database().open(install.root() + QStringLiteral("dados/"));
    // Any outcome other than Written gives an empty string, which callers catch with
    // QVERIFY(!archive.isEmpty()).
    return outcome == BackupRun::Outcome::Written ? run.archiveFile() : QString();
}

RestoreRun::Outcome restoreInto(TestInstall &install, const QString &archive, RestoreRun *run)
{
    // The connection is closed first: while it is held, a restore returns InUse, as
    // busyFolderRefused shows.
    install.database().close();
    const auto outcome = run->run(foldersAt(install.root()), archive, {});
    // Reopened so the test reads the restored tables through the installation's own connection.
    install.database().open(install.root() + QStringLiteral("dados/"));
    return outcome;
}

QStringList leftovers(const QString &folder, const QString &pattern)
{
    // Hidden entries are counted too, so a leftover partial file or staging folder cannot go
    // unseen.
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void archiveNameAndPath();
    void roundTripIntoEmptyInstallation();
    void mergeByKey();
    void versionGate_data();
    void versionGate();
    void craftedArchiveRefused_data();
    void craftedArchiveRefused();
    void failedSameDayBackupKeepsOlderArchive_data();
    void failedSameDayBackupKeepsOlderArchive();
    void restoreFailingHalfWayChangesNothing();
    void busyFolderRefused();
    void unsetOrRelativeInstallationRefused_data();
    void unsetOrRelativeInstallationRefused();
};

void TestBackupRestore::archiveNameAndPath()
{
    // The name is "BakZUL", the day as yyyyMMdd, then ".zip".
    QCOMPARE(BackupRun::archiveName(QDate(2024, 3, 5)), QStringLiteral("BakZUL20240305.zip"));
    QCOMPARE(BackupRun::archivePath(QStringLiteral("/media/pen/"), QDate(2024, 3, 5)),
             QStringLiteral("/media/pen/BakZUL20240305.zip"));
    // A folder given without a trailing slash still gets one before the name.
    QCOMPARE(BackupRun::archivePath(QStringLiteral("/media/pen"), QDate(2024, 12, 31)),
             QStringLiteral("/media/pen/BakZUL20241231.zip"));
}

void TestBackupRestore::roundTripIntoEmptyInstallation()
{
    TestInstall source;
    QVERIFY2(source.ok(), qPrintable(source.error()));
    QVERIFY(insertTaxpayer(source.db(), kKey.inscricao, QStringLiteral("Comercial Ltda")));
    QVERIFY(insertFullDeclaration(source.db(), kKey));
    QVERIFY(exec(source.db(), QStringLiteral("INSERT INTO Entrega (Sistema, Versao, Arquivo, Chave) VALUES (?, ?, ?, ?)"),
                 {"ZIV", "2.1.1.0", "G3456781.C04", kKey.chave()}));
    const QString files = source.root() + QStringLiteral("arquivos/");
    QVERIFY(writeFile(files + QStringLiteral("G3456781.C04"), "linha 1\r\nlinha 2\r\n"));
    QVERIFY(writeFile(files + QStringLiteral("2004/P3456781.C04"), QByteArray(70000, 'p')));
    QVERIFY(writeFile(source.root() + QStringLiteral("dados/Indices.conf"), "CREATE INDEX a ON Ziv(Ziv_AnoRef)\n"));
    QVERIFY(writeFile(source.root() + QStringLiteral("dados/rascunho.tmp"), "fora"));
    // The upper-case BACKUP.CONF with "*.tmp" leaves rascunho.tmp out of the archive, which the
    // loop below checks.
    QVERIFY(writeFile(source.root() + QStringLiteral("dados/BACKUP.CONF"), "*.tmp\n"));

    const QString archive = backupOf(source);
    QVERIFY(!archive.isEmpty());
    QCOMPARE(QFileInfo(archive).fileName(), QStringLiteral("BakZUL20240305.zip"));
    const QStringList entries = archiveEntryNames(archive);
    QVERIFY(entries.contains(QStringLiteral("Dados/zul.db")));
    QVERIFY(entries.contains(QStringLiteral("Dados/Indices.conf")));
    QVERIFY(entries.contains(QStringLiteral("Arquivos/2004/P3456781.C04")));
    // Never the live files themselves, nor what Backup.Conf leaves out.
    for (const QString &e : entries) {
        QVERIFY2(!e.contains(QLatin1String("zul.lock")) && !e.endsWith(QLatin1String("-wal"))
                     && !e.endsWith(QLatin1String(".tmp")),
                 qPrintable(e));
        QVERIFY(e.startsWith(QLatin1String("Dados/")) || e.startsWith(QLatin1String("Arquivos/")));
    }
    // A successful backup leaves no "*.parcial" file in the backup folder.
    QCOMPARE(leftovers(source.root() + QStringLiteral("backup"), QStringLiteral("*.parcial")), QStringList());

    TestInstall target;
    QVERIFY2(target.ok(), qPrintable(target.error()));
    RestoreRun run;
    QCOMPARE(restoreInto(target, archive, &run), RestoreRun::Outcome::Restored);
    for (const QString &table : {QStringLiteral("Contribuinte"), QStringLiteral("Ziv"), QStringLiteral("Ziv_CFOP"),
                                 QStringLiteral("Nfe"), QStringLiteral("Ziv_ApuraICMS_Cred"), QStringLiteral("Entrega"),
                                 QStringLiteral("mensagem")})
        QCOMPARE(tableDump(target.db(), table), tableDump(source.db(), table));
    QCOMPARE(readFile(target.root() + QStringLiteral("arquivos/G3456781.C04")), readFile(files + QStringLiteral("G3456781.C04")));
    QCOMPARE(readFile(target.root() + QStringLiteral("arquivos/2004/P3456781.C04")), QByteArray(70000, 'p'));
    // The two files written under arquivos: the one at the top and the one in 2004.
    QCOMPARE(run.filesCopied(), 2);
    // The safety copy of the live database is kept even when the restore succeeds.
    QVERIFY(QFile::exists(run.safetyCopy()));
    // The staging folder is gone.
    QCOMPARE(leftovers(target.root() + QStringLiteral("backup"), QStringLiteral("restauracao-*")), QStringList());
}

void TestBackupRestore::mergeByKey()
{
    TestInstall source(false);
    TestInstall live(false);
    QVERIFY(source.ok() && live.ok());
    // The archive's table has a column the live one lacks; the live one has a column the archive
    // lacks. Both are keyed by a unique index, as every keyed table of the data folder is.
    QVERIFY(exec(source.db(), QStringLiteral("CREATE TABLE Teste (Codigo INTEGER, Nome TEXT, SoCopia TEXT)")));
    QVERIFY(exec(source.db(), QStringLiteral("CREATE UNIQUE INDEX ix_Teste ON Teste (Codigo)")));
    QVERIFY(exec(source.db(), QStringLiteral("INSERT INTO Teste VALUES (1, 'da copia', 'ignorado'), (2, 'nova', 'ignorado')")));
    QVERIFY(exec(source.db(), QStringLiteral("CREATE TABLE SemChave (Nome TEXT)")));
    QVERIFY(exec(source.db(), QStringLiteral("INSERT INTO SemChave VALUES ('da copia')")));
    QVERIFY(exec(live.db(), QStringLiteral("CREATE TABLE Teste (Codigo INTEGER, Nome TEXT, SoAtual TEXT DEFAULT 'padrao')")));
    QVERIFY(exec(live.db(), QStringLiteral("CREATE UNIQUE INDEX ix_Teste ON Teste (Codigo)")));
    QVERIFY(exec(live.db(), QStringLiteral("INSERT INTO Teste VALUES (1, 'atual', 'mantido'), (3, 'so atual', 'mantido')")));
    QVERIFY(exec(live.db(), QStringLiteral("CREATE TABLE SemChave (Nome TEXT)")));
    QVERIFY(exec(live.db(), QStringLiteral("INSERT INTO SemChave VALUES ('atual')")));

    const QString archive = backupOf(source);
    QVERIFY(!archive.isEmpty());
    RestoreRun run;
    QCOMPARE(restoreInto(live, archive, &run), RestoreRun::Outcome::Restored);
    QCOMPARE(tableDump(live.db(), QStringLiteral("Teste")),
             (QStringList{"1|da copia|mantido",  // same key: replaced field by field, live-only column kept
                          "2|nova|padrao",       // archive-only row: inserted with the live defaults
                          "3|so atual|mantido"})); // live-only row: untouched
    // SemChave has no unique index, so its rows are not merged: the live row stays, the archive's
    // row is left out, and a note naming the table says why.
    QCOMPARE(tableDump(live.db(), QStringLiteral("SemChave")), QStringList{"atual"});
    bool told = false;
    for (const RestoreRun::Note &n : run.notes())
        told = told || (n.table == QLatin1String("SemChave") && n.text.contains(QStringLiteral("chave primária")));
    QVERIFY(told);
}

void TestBackupRestore::versionGate_data()
{
    QTest::addColumn<int>("archiveMajor");
    QTest::addColumn<int>("archiveMinor");
    QTest::addColumn<bool>("accepted");
    // The live tables are 1.2.
    QTest::newRow("same") << 1 << 2 << true;
    QTest::newRow("older minor") << 1 << 1 << true;
    // Accepted although 9 is above 2: the major number is compared first.
    QTest::newRow("older major, higher minor") << 0 << 9 << true;
    QTest::newRow("newer minor") << 1 << 3 << false;
    // Refused although 2 + 0 is less than 1 + 2: versions are not compared by sum.
    QTest::newRow("newer major, smaller sum") << 2 << 0 << false;
}

void TestBackupRestore::versionGate()
{
    QFETCH(int, archiveMajor);
    QFETCH(int, archiveMinor);
    QFETCH(bool, accepted);
    TestInstall source(false);
    TestInstall live(false);
    QVERIFY(source.ok() && live.ok());
    QVERIFY(insertTaxpayer(source.db(), kKey.inscricao, QStringLiteral("Da Copia")));
    // Stamps the archive's Contribuinte with the row's version before the backup is taken.
    QVERIFY(SchemaVersionStore(source.db()).stamp(QStringLiteral("Contribuinte"), {archiveMajor, archiveMinor}));
    QVERIFY(writeFile(source.root() + QStringLiteral("arquivos/G3456781.C04"), "x"));
    const QString archive = backupOf(source);
    QVERIFY(!archive.isEmpty());

    RestoreRun run;
    const auto outcome = restoreInto(live, archive, &run);
    // The live installation starts without taxpayers, so any row here came from the archive.
    const bool arrived = !tableDump(live.db(), QStringLiteral("Contribuinte")).isEmpty();
    if (accepted) {
        QCOMPARE(outcome, RestoreRun::Outcome::Restored);
        QVERIFY(arrived);
        return;
    }
    QCOMPARE(outcome, RestoreRun::Outcome::Newer);
    QCOMPARE(RestoreRun::messages(outcome), (QList<int>{1417, 14}));
    QVERIFY(!arrived);
    // A newer archive is refused before anything is copied: no file, no safety copy, no staging
    // folder.
    QVERIFY(!QFile::exists(live.root() + QStringLiteral("arquivos/G3456781.C04")));
    QVERIFY(run.safetyCopy().isEmpty());
    QCOMPARE(leftovers(live.root() + QStringLiteral("backup"), QStringLiteral("restauracao-*")), QStringList());
}

void TestBackupRestore::craftedArchiveRefused_data()
{
    QTest::addColumn<QString>("badName");
    QTest::addColumn<bool>("link");
    QTest::newRow("dot-dot") << "Arquivos/../../../fora.txt" << false;
    QTest::newRow("absolute") << "/tmp/zul-fora.txt" << false;
    QTest::newRow("drive") << "C:\\fora.txt" << false;
    QTest::newRow("link") << "Arquivos/fora" << true;
}

void TestBackupRestore::craftedArchiveRefused()
{
    QFETCH(QString, badName);
    QFETCH(bool, link);
    TestInstall live(false);
    QVERIFY(live.ok());
    // Removed first, so the existence check further down reflects only this run.
    QFile::remove(QStringLiteral("/tmp/zul-fora.txt"));
    // A real database and real files in backslash names, plus one bad entry.
    TestInstall source(false);
    QVERIFY(insertTaxpayer(source.db(), kKey.inscricao, QStringLiteral("Da Copia")));
    source.database().close();
    QTemporaryDir work;
    // The snapshot is taken through a fresh connection after the source's own was closed, and
    // becomes the archive's database entry.
    const QString snapshot = work.filePath(QStringLiteral("zul.db"));
    {
        Database db;
        QVERIFY(db.open(source.root() + QStringLiteral("dados/")));
        QString error;
        QVERIFY(DataFolder::snapshotDatabase(db.db(), snapshot, &error));
    }
    const QString archive = work.filePath(QStringLiteral("crafted.zip"));
    // Backslash names as Windows tools write them, with the bad entry last, after the acceptable
    // ones.
    QVERIFY(writeCraftedArchive(archive, {{QStringLiteral("Dados\\zul.db"), readFile(snapshot)},
                                          {QStringLiteral("arquivos\\G3456781.C04"), "bom"},
                                          {badName, "ruim", link}}));
    const QStringList before = tableDump(live.db(), QStringLiteral("Contribuinte"));
    RestoreRun run;
    QCOMPARE(restoreInto(live, archive, &run), RestoreRun::Outcome::Failed);
    QVERIFY2(run.errorString().contains(QStringLiteral("inaceitável")), qPrintable(run.errorString()));
    // The refusal leaves the live tables exactly as they were.
    QCOMPARE(tableDump(live.db(), QStringLiteral("Contribuinte")), before);
    QVERIFY(!QFile::exists(live.root() + QStringLiteral("arquivos/G3456781.C04")));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/zul-fora.txt")));
    // The folder above the installation root, where a climbing name could have landed.
    QVERIFY(!QFile::exists(live.root() + QStringLiteral("../fora.txt")));
    QCOMPARE(leftovers(live.root() + QStringLiteral("backup"), QStringLiteral("restauracao-*")), QStringList());

    // The same archive without the bad entry restores, backslash names and all.
    QVERIFY(writeCraftedArchive(archive, {{QStringLiteral("Dados\\zul.db"), readFile(snapshot)},
                                          {QStringLiteral("arquivos\\G3456781.C04"), "bom"}}));
    // The same RestoreRun object is used for a second run.
    QCOMPARE(restoreInto(live, archive, &run), RestoreRun::Outcome::Restored);
    QCOMPARE(readFile(live.root() + QStringLiteral("arquivos/G3456781.C04")), QByteArray("bom"));
    // The live installation had no taxpayers, so one row means the archive's database was merged
    // in.
    QCOMPARE(tableDump(live.db(), QStringLiteral("Contribuinte")).size(), 1);
}

void TestBackupRestore::failedSameDayBackupKeepsOlderArchive_data()
{
    QTest::addColumn<int>("how");
    // Rows: 0 removes a file during packing, 1 adds a broken link, 2 cancels.
    QTest::newRow("file vanishes while packing") << 0;
    QTest::newRow("broken link among the files") << 1;
    QTest::newRow("cancelled") << 2;
}

void TestBackupRestore::failedSameDayBackupKeepsOlderArchive()
{
    QFETCH(int, how);
    TestInstall install(false);
    QVERIFY(install.ok());
    QVERIFY(writeFile(install.root() + QStringLiteral("arquivos/G3456781.C04"), "primeira"));
    const QString archive = backupOf(install);
    QVERIFY(!archive.isEmpty());
    // The second backup below uses the same day, hence the same archive name; this hash is what
    // must survive it.
    const QByteArray older = hashOf(archive);

    const QString later = install.root() + QStringLiteral("arquivos/G3456782.C04");
    QVERIFY(writeFile(later, QByteArray(500000, 's')));
    if (how == 1)
        QVERIFY(QFile::link(install.root() + QStringLiteral("arquivos/sumiu"),
                            install.root() + QStringLiteral("arquivos/P3456781.C04")));
    // Closed so the backup is not refused as InUse before it starts.
    install.database().close();
    std::atomic_bool stop{false};
    RunControl control;
    control.cancel = &stop;
    // The progress callback is where each row breaks the run mid-way: row 0 removes a file, row 2
    // sets the cancel flag.
    control.progress = [&](int) {
        if (how == 0)
            QFile::remove(later); // after the database entry has started, before this file's turn
        else if (how == 2)
            stop = true;
    };
    BackupRun run;
    const auto outcome = run.run(foldersAt(install.root()), install.root() + QStringLiteral("backup"), QDate(2024, 3, 5),
                                 true, control);
    QCOMPARE(outcome, how == 2 ? BackupRun::Outcome::Cancelled : BackupRun::Outcome::Failed);
    // Cancelling and failing map to different message numbers.
    QCOMPARE(BackupRun::message(outcome), how == 2 ? 10 : 11);
    // The failed or cancelled run leaves the older same-day archive byte-identical and no partial
    // file behind.
    QCOMPARE(hashOf(archive), older);
    QCOMPARE(leftovers(install.root() + QStringLiteral("backup"), QStringLiteral("*.parcial")), QStringList());
}

void TestBackupRestore::restoreFailingHalfWayChangesNothing()
{
    TestInstall source(false);
    TestInstall live(false);
    QVERIFY(source.ok() && live.ok());
    QVERIFY(insertTaxpayer(source.db(), kKey.inscricao, QStringLiteral("Da Copia")));
    QVERIFY(insertTaxpayer(live.db(), kKey.inscricao, QStringLiteral("Atual")));
    QVERIFY(insertHeader(source.db(), kKey));
    // The last table merged breaks a rule of the live one: by then others have been merged.
    QVERIFY(exec(source.db(), QStringLiteral("CREATE TABLE zz_Falha (Codigo INTEGER, Valor INTEGER)")));
    QVERIFY(exec(source.db(), QStringLiteral("CREATE UNIQUE INDEX ix_zz ON zz_Falha (Codigo)")));
    QVERIFY(exec(source.db(), QStringLiteral("INSERT INTO zz_Falha VALUES (1, NULL)")));
    // The live column refuses NULL while the archive's row holds NULL, so merging this table
    // fails.
    QVERIFY(exec(live.db(), QStringLiteral("CREATE TABLE zz_Falha (Codigo INTEGER, Valor INTEGER NOT NULL)")));
    QVERIFY(exec(live.db(), QStringLiteral("CREATE UNIQUE INDEX ix_zz ON zz_Falha (Codigo)")));
    QVERIFY(writeFile(source.root() + QStringLiteral("arquivos/G3456781.C04"), "da copia"));
    const QString archive = backupOf(source);
    QVERIFY(!archive.isEmpty());

    const QStringList contribuinte = tableDump(live.db(), QStringLiteral("Contribuinte"));
    const QStringList ziv = tableDump(live.db(), QStringLiteral("Ziv"));
    RestoreRun run;
    QCOMPARE(restoreInto(live, archive, &run), RestoreRun::Outcome::Failed);
    QCOMPARE(RestoreRun::messages(RestoreRun::Outcome::Failed), QList<int>{14});
    QVERIFY2(run.errorString().contains(QLatin1String("zz_Falha")), qPrintable(run.errorString()));
    // The tables merged before the failure are back as they were, and the archive's file was not
    // copied in.
    QCOMPARE(tableDump(live.db(), QStringLiteral("Contribuinte")), contribuinte);
    QCOMPARE(tableDump(live.db(), QStringLiteral("Ziv")), ziv);
    QVERIFY(!QFile::exists(live.root() + QStringLiteral("arquivos/G3456781.C04")));
    // The copy of the live database taken before the merge is there.
    QVERIFY(QFile::exists(run.safetyCopy()));
}

void TestBackupRestore::busyFolderRefused()
{
    TestInstall install(false);
    QVERIFY(install.ok());
    const QString archive = backupOf(install);
    QVERIFY(!archive.isEmpty());
    // install keeps its shared hold, as a running program does.
    BackupRun backup;
    // The installation's connection is still open, so backup and restore both return InUse and no
    // archive appears for the new day.
    QCOMPARE(backup.run(foldersAt(install.root()), install.root() + QStringLiteral("backup"), QDate(2024, 3, 6), true, {}),
             BackupRun::Outcome::InUse);
    QCOMPARE(BackupRun::message(BackupRun::Outcome::InUse), 523);
    QVERIFY(!QFile::exists(install.root() + QStringLiteral("backup/BakZUL20240306.zip")));
    RestoreRun restore;
    QCOMPARE(restore.run(foldersAt(install.root()), archive, {}), RestoreRun::Outcome::InUse);
    QCOMPARE(RestoreRun::messages(RestoreRun::Outcome::InUse), QList<int>{523});
}

void TestBackupRestore::unsetOrRelativeInstallationRefused_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("unset") << QString();
    QTest::newRow("relative") << QStringLiteral("zul/");
}

void TestBackupRestore::unsetOrRelativeInstallationRefused()
{
    QFETCH(QString, root);
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    // The current folder is switched to an empty temporary one, so anything made from a relative
    // path would land there and be caught below.
    QDir::setCurrent(cwd.path());
    // The unset row uses default-constructed folders; the relative row roots every folder at
    // "zul/".
    DataSafetyFolders folders = foldersAt(root);
    if (root.isEmpty())
        folders = {};
    BackupRun backup;
    QCOMPARE(backup.run(folders, cwd.path(), QDate(2024, 3, 5), true, {}), BackupRun::Outcome::Failed);
    // Both runs fail with a message about the installation instead of working in the current
    // folder.
    QVERIFY(backup.errorString().contains(QStringLiteral("instalação")));
    RestoreRun restore;
    QCOMPARE(restore.run(folders, cwd.filePath(QStringLiteral("x.zip")), {}), RestoreRun::Outcome::Failed);
    QVERIFY(restore.errorString().contains(QStringLiteral("instalação")));
    // Nothing was made where the program happened to be started.
    QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Puts the previous current folder back for the tests that follow.
    QDir::setCurrent(previous);
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
