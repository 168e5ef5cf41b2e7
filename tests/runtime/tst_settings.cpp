// The settings file and the suite folders and module registry read from it.

#include "runtime/folders.h"
#include "runtime/moduleregistry.h"
#include "runtime/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

class TstSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_file is the ini path that ZUL_SETTINGS points at; init resets it before each test because
    // ensureSettingsFileCreatesDefault moves it into a subfolder.
    QString m_file;

    void writeSettings(const QByteArray &text)
    {
        QFile f(m_file);
        // If open fails, QVERIFY records the failure and returns from this helper only, so the
        // calling test keeps running; f is closed when it leaves scope, before the caller reads
        // the file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("ZUL.ini"));
        // Each test starts with no settings file, and a test that needs one writes it.
        QFile::remove(m_file);
        qputenv("ZUL_SETTINGS", QFile::encodeName(m_file));
    }

    void folders_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("dirZul");
        QTest::newRow("final separator") << QByteArray("[General]\nPath=/some/folder/\n") << "/some/folder/";
        // Path is used with exactly one final '/', whether or not the file has one.
        QTest::newRow("separator added") << QByteArray("[General]\nPath=/some/folder\n") << "/some/folder/";
        // QSettings reads an unquoted comma in an INI value as a list separator, so this row
        // checks that the whole path still comes back as one string.
        QTest::newRow("comma in a name") << QByteArray("[General]\nPath=/dados/a,b/\n") << "/dados/a,b/";
    }
    void folders()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, dirZul);
        writeSettings(contents);
        QString error;
        QVERIFY2(InicializarVariaveisGlobais(&error), qPrintable(error));
        QCOMPARE(DirZUL, dirZul);
        // Each suite folder is DirZUL plus its own subfolder and '/', so from /some/folder/
        // DirModulos becomes /some/folder/modulos/.
        QCOMPARE(DirModulos, dirZul + "modulos/");
        QCOMPARE(DirDados, dirZul + "dados/");
        QCOMPARE(DirUpd, dirZul + "updates/");
        QCOMPARE(DirTemp, dirZul + "temp/");
        QCOMPARE(DirArquivos, dirZul + "arquivos/");
        QCOMPARE(DirBackup, dirZul + "backup/");
    }

    void pathRefused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray("[General]\nPath=\n");
        QTest::newRow("blank") << QByteArray("[General]\nPath=   \n");
        QTest::newRow("missing") << QByteArray("[General]\nOther=1\n");
        // An empty byte array stands for no settings file at all, and pathRefused removes the file
        // instead of writing it.
        QTest::newRow("no file") << QByteArray();
    }
    void pathRefused()
    {
        QFETCH(QByteArray, contents);
        // A good first call fills the folders first, so the refused call below is seen clearing
        // them rather than just leaving them empty.
        writeSettings("[General]\nPath=/before/\n");
        QVERIFY(InicializarVariaveisGlobais());
        if (contents.isEmpty())
            QFile::remove(m_file);
        else
            writeSettings(contents);
        QString error;
        QVERIFY(!InicializarVariaveisGlobais(&error));
        // The error must name the Path key.
        QVERIFY(error.contains(QLatin1String("Path")));
        for (const QString &dir : pastasDaSuite())
            QVERIFY(dir.isEmpty());
    }

    void secondCallPicksUpChange()
    {
        writeSettings("[General]\nPath=/first/\n");
        QVERIFY(InicializarVariaveisGlobais());
        QCOMPARE(DirDados, QStringLiteral("/first/dados/"));
        writeSettings("[General]\nPath=/the/second/\n");
        // The file is read again on each call, so the second Path replaces the first.
        QVERIFY(InicializarVariaveisGlobais());
        QCOMPARE(DirDados, QStringLiteral("/the/second/dados/"));
    }

    void registerAndEnable()
    {
        writeSettings("[General]\nPath=/x/\n");
        // RegisterModule writes Versao and Enable under Modulos/<name> in the same file that holds
        // Path.
        RegisterModule(QStringLiteral("ZIV"), QStringLiteral("2.1.1.0"), true);
        QVERIFY(EnableZULModule(QStringLiteral("ZIV"), false));
        {
            QSettings s(m_file, QSettings::IniFormat);
            QCOMPARE(s.value("Modulos/ZIV/Versao").toString(), QStringLiteral("2.1.1.0"));
            // Enable is stored as the text "0" or "1".
            QCOMPARE(s.value("Modulos/ZIV/Enable").toString(), QStringLiteral("0"));
        }
        QVERIFY(EnableZULModule(QStringLiteral("ZIV"), true));
        QSettings s(m_file, QSettings::IniFormat);
        QCOMPARE(s.value("Modulos/ZIV/Enable").toString(), QStringLiteral("1"));
        // Writing module keys must keep the [General] Path, which QSettings reads with no group
        // prefix.
        QCOMPARE(s.value("Path").toString(), QStringLiteral("/x/"));
    }

    void enableUnknownCreatesNothing()
    {
        writeSettings("[General]\nPath=/x/\n");
        RegisterModule(QStringLiteral("ZIV"), QStringLiteral("1.0"), true);
        // Enabling a name that was never registered fails and writes no key for it.
        QVERIFY(!EnableZULModule(QStringLiteral("DUQ"), true));
        QStringList list;
        ListUpdatesDone(list);
        QCOMPARE(list, QStringList{QStringLiteral("ZIV")});
        QSettings s(m_file, QSettings::IniFormat);
        QVERIFY(!s.contains("Modulos/DUQ/Enable"));
    }

    void listUpdatesDoneReplaces()
    {
        writeSettings("[General]\nPath=/x/\n");
        RegisterModule(QStringLiteral("ZIV"), QStringLiteral("1.0"), true);
        // A module registered as disabled is still listed.
        RegisterModule(QStringLiteral("ZUL_Mod"), QStringLiteral("1.0"), false);
        // The list is cleared before it is filled, so "old entry" must not survive.
        QStringList list{QStringLiteral("old entry")};
        ListUpdatesDone(list);
        // The list is sorted so the check does not depend on the order ListUpdatesDone returns.
        list.sort();
        QCOMPARE(list, (QStringList{QStringLiteral("ZIV"), QStringLiteral("ZUL_Mod")}));
    }

    void ensureSettingsFileCreatesDefault()
    {
        const QByteArray oldHome = qgetenv("HOME");
        // HOME points into the temporary folder so the default Path lands there and not in the
        // real home.
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        // The sub folder does not exist yet, so ensureSettingsFile must create it before writing
        // the file.
        m_file = m_dir.filePath(QStringLiteral("sub/ZUL.ini"));
        qputenv("ZUL_SETTINGS", QFile::encodeName(m_file));
        bool created = false;
        QString error;
        QVERIFY2(ensureSettingsFile(&created, &error), qPrintable(error));
        QVERIFY(created);
        QVERIFY(InicializarVariaveisGlobais(&error));
        // The default Path is a fixed folder under HOME's .local/share.
        QCOMPARE(DirZUL, m_dir.path() + QStringLiteral("/.local/share/KORV/ZUL/"));

        // An existing file is left as it is.
        writeSettings("[General]\nPath=/mine/\n");
        // A file that already exists is neither rewritten nor reported as created.
        QVERIFY(ensureSettingsFile(&created, &error));
        QVERIFY(!created);
        QVERIFY(InicializarVariaveisGlobais(&error));
        QCOMPARE(DirZUL, QStringLiteral("/mine/"));
        qputenv("HOME", oldHome);
    }
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
