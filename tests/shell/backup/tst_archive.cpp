// The data archive: which entry names are taken, in which plain form, and that extraction of an
// unacceptable archive writes nothing anywhere.

#include "datasafetyfixture.h"

#include "shell/backup/archivereader.h"
#include "shell/backup/archivewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zul;
using namespace zultest;

class TestArchive : public QObject
{
    Q_OBJECT
private slots:
    void entryNames_data();
    void entryNames();
    void craftedArchiveWritesNothing_data();
    void craftedArchiveWritesNothing();
    void backslashNamesExtractIntoTheirFolders();
    void writtenArchiveReadsBack();
};

void TestArchive::entryNames_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("plain"); // empty: refused

    QTest::newRow("data file") << "Dados/zul.db" << "Dados/zul.db";
    QTest::newRow("files subfolder") << "Arquivos/2024/G1234561.C08" << "Arquivos/2024/G1234561.C08";
    QTest::newRow("backslashes") << "Dados\\zul.db" << "Dados/zul.db";
    // The folder part matches in any case and is rewritten as "Arquivos"; the parts after it keep
    // their case.
    QTest::newRow("folder in any case") << "ARQUIVOS\\sub\\P1.C08" << "Arquivos/sub/P1.C08";
    QTest::newRow("lower-case data") << "dados/Indices.conf" << "Dados/Indices.conf";
    // A trailing slash marks a folder entry and is dropped, whereas the same name without the
    // slash ("folder name as file") is refused.
    QTest::newRow("folder entry") << "Dados/" << "Dados";
    QTest::newRow("parent at start") << "../x" << "";
    QTest::newRow("parent inside") << "Dados/../../x" << "";
    QTest::newRow("parent with backslash") << "Arquivos\\..\\..\\x" << "";
    // A "." part is refused, not skipped.
    QTest::newRow("current folder part") << "Dados/./zul.db" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute backslash") << "\\Dados\\zul.db" << "";
    QTest::newRow("drive letter") << "C:\\Dados\\zul.db" << "";
    // A drive prefix with no slash after it is refused too, and so is a colon anywhere in the
    // name.
    QTest::newRow("drive relative") << "C:Dados/zul.db" << "";
    QTest::newRow("colon inside") << "Dados/a:b" << "";
    // An empty part between two slashes is refused.
    QTest::newRow("double slash") << "Dados//zul.db" << "";
    QTest::newRow("other folder") << "Outros/zul.db" << "";
    QTest::newRow("file at top") << "zul.db" << "";
    QTest::newRow("folder name as file") << "Dados" << "";
    QTest::newRow("empty") << "" << "";
}

void TestArchive::entryNames()
{
    QFETCH(QString, raw);
    QFETCH(QString, plain);
    QString why;
    // Returns an empty result on refusal and writes the reason into why; the refused rows check
    // that the reason quotes the raw name.
    const auto name = normaliseEntryName(raw, &why);
    if (plain.isEmpty()) {
        QVERIFY2(!name, qPrintable(raw));
        QVERIFY(why.contains(raw));
    } else {
        QVERIFY2(name, qPrintable(why));
        QCOMPARE(name->path(), plain);
    }
}

void TestArchive::craftedArchiveWritesNothing_data()
{
    QTest::addColumn<QList<CraftedEntry>>("entries");
    // The acceptable entry comes first in every row, so the empty staging folder proves that no
    // entry was written before the bad name was found.
    const CraftedEntry good{QStringLiteral("Arquivos/bom.txt"), "bom"};
    QTest::newRow("dot-dot") << QList<CraftedEntry>{good, {QStringLiteral("Dados/../../fora.txt"), "x"}};
    QTest::newRow("dot-dot backslash") << QList<CraftedEntry>{good, {QStringLiteral("Arquivos\\..\\..\\fora.txt"), "x"}};
    QTest::newRow("absolute") << QList<CraftedEntry>{good, {QStringLiteral("/tmp/fora.txt"), "x"}};
    QTest::newRow("drive letter") << QList<CraftedEntry>{good, {QStringLiteral("C:/fora.txt"), "x"}};
    // The link entry's content is the path it would point to; it is refused although its name
    // alone is acceptable.
    QTest::newRow("link") << QList<CraftedEntry>{good, {QStringLiteral("Arquivos/link"), "/etc", true}};
    // Differs from the good entry only in case, so both would become one file: refused as the same
    // file twice.
    QTest::newRow("same file twice") << QList<CraftedEntry>{good, {QStringLiteral("arquivos/BOM.txt"), "x"}};
}

void TestArchive::craftedArchiveWritesNothing()
{
    QFETCH(QList<CraftedEntry>, entries);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("crafted.zip"));
    QVERIFY(writeCraftedArchive(archive, entries));
    // Staging sits two folders deep, so names that climb out of it still land inside the temporary
    // folder, where the checks below look.
    const QString staging = dir.filePath(QStringLiteral("a/b/staging"));
    QVERIFY(QDir().mkpath(staging));
    QString error;
    QCOMPARE(extractArchive(archive, staging, RunControl(), &error), StepResult::Failed);
    // Every row fails with the same opening words, including the link and the duplicate, whose
    // names on their own would pass.
    QVERIFY(error.startsWith(QStringLiteral("Nome inaceitável")));
    // The acceptable entry before the bad one was not written either: the names are checked first.
    QCOMPARE(QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a/fora.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fora.txt"))));
}

void TestArchive::backslashNamesExtractIntoTheirFolders()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("windows.zip"));
    // Lower- and upper-case folder names with backslashes must end up under the plain "Dados" and
    // "Arquivos" folders checked below.
    QVERIFY(writeCraftedArchive(archive, {{QStringLiteral("dados\\Indices.conf"), "CREATE INDEX x ON y(z)"},
                                          {QStringLiteral("ARQUIVOS\\sub\\G1.C08"), "conteudo"}}));
    QString error;
    QCOMPARE(extractArchive(archive, dir.path(), RunControl(), &error), StepResult::Done);
    QFile conf(dir.filePath(QStringLiteral("Dados/Indices.conf")));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QCOMPARE(conf.readAll(), QByteArray("CREATE INDEX x ON y(z)"));
    QFile g(dir.filePath(QStringLiteral("Arquivos/sub/G1.C08")));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), QByteArray("conteudo"));
}

void TestArchive::writtenArchiveReadsBack()
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QVERIFY(QDir().mkpath(src + QStringLiteral("/sub")));
    QByteArray big(300 * 1024, 'z'); // more than one read chunk
    // Every seventh byte varies, so a chunk that is repeated, dropped or shifted changes the
    // content; all 'z' would hide that.
    for (int i = 0; i < big.size(); i += 7)
        big[i] = char('a' + i % 26);
    for (const auto &[name, content] : {std::pair{QStringLiteral("a.txt"), QByteArray("um")},
                                        std::pair{QStringLiteral("sub/b.bin"), big},
                                        std::pair{QStringLiteral("skip.log"), QByteArray("fora")}}) {
        QFile f(src + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QList<ArchiveSource> sources;
    QString error;
    // Entries are prefixed with "Arquivos"; the upper-case "*.LOG" pattern still leaves out
    // "skip.log", which is why two sources remain.
    QVERIFY(collectArchiveSources(src, QStringLiteral("Arquivos"), {QStringLiteral("*.LOG")}, {}, &sources, &error));
    QCOMPARE(sources.size(), 2);
    QList<int> percents;
    RunControl control;
    control.progress = [&percents](int p) { percents << p; };
    const QString archive = dir.filePath(QStringLiteral("out.zip"));
    QCOMPARE(writeArchive(archive, sources, control, &error), StepResult::Done);
    // Entry names are the prefix plus the path relative to the source folder, with forward
    // slashes.
    QCOMPARE(archiveEntryNames(archive), (QStringList{"Arquivos/a.txt", "Arquivos/sub/b.bin"}));
    // Progress must be reported several times, never go down, and end at 100.
    QVERIFY(percents.size() > 2);
    QCOMPARE(percents.last(), 100);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));

    const QString back = dir.filePath(QStringLiteral("back"));
    QVERIFY(QDir().mkpath(back));
    QCOMPARE(extractArchive(archive, back, RunControl(), &error), StepResult::Done);
    QFile b(back + QStringLiteral("/Arquivos/sub/b.bin"));
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The big file comes back byte for byte after passing through several chunks each way.
    QCOMPARE(b.readAll(), big);
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
