// Files and folders, program versions and the update server address.

#include "runtime/checksum.h"
#include "runtime/fileutil.h"
#include "runtime/programinfo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

namespace {

// Creates parent folders first. A failed open marks the test failed and returns only from this
// helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstFileUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getFiles_data();
    void getFiles();
    void getFilesCallback();
    void getFileSize();
    void deleteFolder_data();
    void deleteFolder();
    void drives();
    void versions();
    void pegaURL();
    void crcOfFile();

private:
    // Built once in initTestCase and shared by every test that reads root().
    QTemporaryDir m_tree;
    QString root() const { return m_tree.path() + QLatin1Char('/'); }
};

// The tree holds a hidden file, a hidden folder and a folder named x.dat, so that attribute
// filtering and case-insensitive matching can be told apart.
void TstFileUtil::initTestCase()
{
    QVERIFY(m_tree.isValid());
    writeFile(root() + "a.dat", "12345");
    writeFile(root() + "B.DAT", "1");
    writeFile(root() + "c.txt", "123");
    writeFile(root() + ".h.dat", "");
    writeFile(root() + "sub/d.dat", "");
    writeFile(root() + "sub/f.txt", "");
    writeFile(root() + "sub/deep/e.dat", "");
    writeFile(root() + ".hidden/g.dat", "");
    QDir().mkpath(root() + "x.dat");
}

// The expected lists also fix the order GetFiles must produce. The names put "a.dat" before
// "B.DAT", and the top folder's files come before those of its sub-folders. .hidden/g.dat is left
// out when no attribute is given.
void TstFileUtil::getFiles_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QStringList>("expected"); // relative to the tree
    QTest::newRow("pattern, any case") << "*.dat" << false << 0 << QStringList{"a.dat", "B.DAT"};
    QTest::newRow("hidden too") << "*.dat" << false << int(faHidden) << QStringList{".h.dat", "a.dat", "B.DAT"};
    QTest::newRow("folders too") << "*.dat" << false << int(faDirectory) << QStringList{"a.dat", "B.DAT", "x.dat"};
    QTest::newRow("sub-folders")
        << "*.dat" << true << 0 << QStringList{"a.dat", "B.DAT", "sub/d.dat", "sub/deep/e.dat"};
    QTest::newRow("star dot star") << "*.*" << false << 0 << QStringList{"a.dat", "B.DAT", "c.txt"};
    QTest::newRow("question mark") << "?.txt" << false << 0 << QStringList{"c.txt"};
    QTest::newRow("no match") << "*.xyz" << false << 0 << QStringList{};
}

void TstFileUtil::getFiles()
{
    QFETCH(QString, pattern);
    QFETCH(bool, subFolders);
    QFETCH(int, attribute);
    QFETCH(QStringList, expected);
    // The list is pre-filled because GetFiles appends to it and must not clear it.
    QStringList list{"kept"};
    GetFiles(root() + pattern, list, subFolders, attribute);
    QStringList want{"kept"};
    for (const QString &e : expected)
        want << root() + e;
    QCOMPARE(list, want);
}

void TstFileUtil::getFilesCallback()
{
    QStringList list, seen;
    GetFiles(root() + "*.txt", list, true, 0, [&](const QFileInfo &fi) { seen << fi.fileName(); });
    QCOMPARE(list, (QStringList{root() + "c.txt", root() + "sub/f.txt"}));
    // The callback sees each matched file and each folder entered, in walk order. This includes
    // the folder named x.dat but not the hidden folder.
    QCOMPARE(seen, (QStringList{"c.txt", "sub", "f.txt", "deep", "x.dat"}));
}

void TstFileUtil::getFileSize()
{
    QCOMPARE(GetFileSize(root() + "a.dat"), qint64(5));
    // A wildcard path gives the size of its match, c.txt with 3 bytes. A folder or a missing path
    // gives -1.
    QCOMPARE(GetFileSize(root() + "*.txt"), qint64(3));
    QCOMPARE(GetFileSize(root() + "sub"), qint64(-1));
    QCOMPARE(GetFileSize(root() + "missing.dat"), qint64(-1));
}

// Covers a trailing separator, emptying only (which must also remove hidden files), a missing
// folder and a path that is a file. Neighbours sharing the "dados" prefix must survive every row.
void TstFileUtil::deleteFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leaveFolder");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("folderStays");
    QTest::newRow("folder") << "dados" << false << true << false;
    QTest::newRow("folder with separator") << "dados/" << false << true << false;
    QTest::newRow("contents only") << "dados/" << true << true << true;
    QTest::newRow("contents, no separator") << "dados" << true << true << true;
    QTest::newRow("missing") << "nada" << false << false << true;
    QTest::newRow("a file") << "dados/x.dat" << false << false << true;
}

void TstFileUtil::deleteFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, leaveFolder);
    QFETCH(bool, result);
    QFETCH(bool, folderStays);
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    writeFile(base + "dados/x.dat", "x");
    writeFile(base + "dados/.oculto", "x");
    writeFile(base + "dados/sub/y.dat", "y");
    writeFile(base + "dadosX/z.dat", "z");
    writeFile(base + "dados.dat", "d");

    QCOMPARE(DeleteFolder(base + name, leaveFolder), result);
    QCOMPARE(QFileInfo(base + "dados").isDir(), folderStays);
    if (result && folderStays)
        QVERIFY(QDir(base + "dados").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(QFileInfo::exists(base + "dadosX/z.dat"));
    QVERIFY(QFileInfo::exists(base + "dados.dat"));
}

void TstFileUtil::drives()
{
    QTemporaryDir dir;
    QVERIFY(DiskInDrive(dir.path()));
    QVERIFY(TemEspaco(dir.path()) > 0);
    QVERIFY(!DiskInDrive(dir.path() + "/missing"));
    QCOMPARE(TemEspaco(dir.path() + "/missing"), qint64(-1));
    // A missing path counts as empty, and a hidden file alone makes a folder non-empty.
    QVERIFY(IsEmpty(dir.path()));
    QVERIFY(IsEmpty(dir.path() + "/missing"));
    writeFile(dir.path() + "/.oculto", "");
    QVERIFY(!IsEmpty(dir.path()));
}

void TstFileUtil::versions()
{
    QCOMPARE(FormatarVersao(1, 2, 3, 40), QStringLiteral("01.02.03.40"));
    // Each field is cut to two digits, so 105 becomes "05".
    QCOMPARE(FormatarVersao(105, 0, 9, 10), QStringLiteral("05.00.09.10"));

    QTemporaryDir dir;
    writeFile(dir.path() + "/ZIV", "");
    writeFile(dir.path() + "/outro", "");
    const QString built = FormatarVersao(ZUL_VERSION_MAJOR, ZUL_VERSION_MINOR, ZUL_VERSION_PATCH, ZUL_VERSION_TWEAK);
    // Pins the build's version constants, so this line must change whenever the version changes.
    QCOMPARE(built, QStringLiteral("02.01.01.00"));
    QCOMPARE(GetVersionExe(dir.path() + "/ZIV"), built);
    // ZIV.exe was never written, yet it is expected to give the built version, just as ZIV does.
    QCOMPARE(GetVersionExe(dir.path() + "/ZIV.exe"), built);
    QCOMPARE(GetVersionExe(dir.path() + "/outro"), QString());
    QCOMPARE(GetVersionExe(dir.path() + "/ZUL_Mod"), QString()); // not installed
}

void TstFileUtil::pegaURL()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/ZUL.ini";
    // ZUL_SETTINGS points PegaURL at this test's ini file. The old value is restored before the
    // comparisons so that a failure does not leave it changed.
    const QByteArray old = qgetenv("ZUL_SETTINGS");
    qputenv("ZUL_SETTINGS", file.toLocal8Bit());
    const QString missingFile = PegaURL();
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Path", dir.path());
    }
    const QString missingKey = PegaURL();
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Servidor/LiveUpdate", "https://ziv.example/servicos/");
    }
    const QString present = PegaURL();
    qputenv("ZUL_SETTINGS", old);
    // "Erro" is returned both when the file is missing and when the key is missing.
    QCOMPARE(missingFile, QStringLiteral("Erro"));
    QCOMPARE(missingKey, QStringLiteral("Erro"));
    QCOMPARE(present, QStringLiteral("https://ziv.example/servicos/"));
}

void TstFileUtil::crcOfFile()
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/check", "123456789");
    bool ok = false;
    // "123456789" is the standard CRC-32 check input, and CBF43926 is its known check value.
    QCOMPARE(crcText(crc32File(dir.path() + "/check", &ok)), QStringLiteral("CBF43926"));
    QVERIFY(ok);
    // A missing file must clear ok.
    crc32File(dir.path() + "/missing", &ok);
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TstFileUtil)
#include "tst_fileutil.moc"
