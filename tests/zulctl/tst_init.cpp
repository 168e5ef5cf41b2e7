// zulctl init: settings file, installation folders and a seeded data folder.

#include "registers/schema.h"
#include "zulctl/zulctlrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// All slots share one temporary folder. HOME is saved once and put back after each slot because
// createsMissingSettingsFile changes it.
class TstInit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_home;

    using Run = zultest::ZulctlRun;
    static Run run(const QStringList &args) { return zultest::runZulctl(args); }

    // Writes the text to ZUL.ini in the temporary folder, truncating any earlier content, and
    // points ZUL_SETTINGS at it so that every later zulctl run reads it.
    QString writeSettings(const QByteArray &text)
    {
        const QString file = m_dir.filePath(QStringLiteral("ZUL.ini"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
        qputenv("ZUL_SETTINGS", QFile::encodeName(file));
        return file;
    }

    // The table names of a database file and its version stamps, read through a connection
    // of this test's own.
    static void readDatabase(const QString &file, QStringList *tables, QStringList *stamped)
    {
        {
            // The connection uses its own name, "check", so it does not clash with the default
            // one, and the inner scope destroys it before removeDatabase.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            *tables = db.tables();
            QSqlQuery q(db);
            // Only tables stamped with the current major and minor version are returned; the
            // version table's name is quoted as an identifier.
            QVERIFY(q.exec(QStringLiteral("SELECT Tabela FROM \"%1\" WHERE VersaoMaior = %2 AND VersaoMenor = %3")
                               .arg(QLatin1String(zul::schema::kVersionTable))
                               .arg(zul::schema::kVersionMajor)
                               .arg(zul::schema::kVersionMinor)));
            while (q.next())
                *stamped << q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

private slots:
    void initTestCase() { m_home = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", m_home); }

    void createsInstallationThenChangesNothing()
    {
        const QString root = m_dir.filePath(QStringLiteral("inst/"));
        // Path ends with a slash, so each folder name can be appended to root directly.
        writeSettings("[General]\nPath=" + QFile::encodeName(root) + "\n");

        const Run first = run({QStringLiteral("init")});
        QVERIFY2(first.status == 0, qPrintable(first.err));
        // The empty name checks the root folder itself.
        for (const char *sub : {"", "modulos", "dados", "updates", "temp", "arquivos", "backup"})
            QVERIFY2(QFileInfo(root + QLatin1String(sub)).isDir(), sub);
        const QString dbFile = root + QStringLiteral("dados/zul.db");
        QVERIFY(QFileInfo::exists(dbFile));

        QStringList tables, stamped;
        readDatabase(dbFile, &tables, &stamped);
        // Every table in the schema must exist and be stamped with the current version.
        for (const zul::schema::Table *t : zul::schema::allTables()) {
            const QString name = QLatin1String(t->name);
            QVERIFY2(tables.contains(name), qPrintable(name));
            QVERIFY2(stamped.contains(name), qPrintable(name));
        }

        const QByteArray before = [&] {
            QFile f(dbFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A second init must print "nada foi alterado" and leave the database file byte for byte
        // the same.
        const Run second = run({QStringLiteral("init")});
        QCOMPARE(second.status, 0);
        QVERIFY2(second.out.contains(QStringLiteral("nada foi alterado")), qPrintable(second.out));
        QFile f(dbFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
    }

    void createsMissingSettingsFile()
    {
        QTemporaryDir home;
        // With HOME moved to a temporary folder and ZUL_SETTINGS unset, init falls back to default
        // locations under HOME, creating the settings file and data folder there and printing the
        // settings path.
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("ZUL_SETTINGS");
        const Run r = run({QStringLiteral("init")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString settings = home.path() + QStringLiteral("/.config/KORV/ZUL.ini");
        QVERIFY(QFileInfo::exists(settings));
        QVERIFY(r.out.contains(settings));
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value("Path").toString(),
                 home.path() + QStringLiteral("/.local/share/KORV/ZUL/"));
        QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/.local/share/KORV/ZUL/dados/zul.db")));
    }

    void emptyPathFails()
    {
        // An empty Path makes init fail with a message that names the key.
        writeSettings("[General]\nPath=\n");
        const Run r = run({QStringLiteral("init")});
        QVERIFY(r.status != 0);
        QVERIFY(r.err.contains(QStringLiteral("Path")));
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // Top-level help must list the init command, and init's own help must show its usage line.
        QTest::newRow("top level") << QStringList{"--help"} << "init";
        QTest::newRow("init") << QStringList{"init", "--help"} << "Uso: zulctl init";
    }
    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const Run r = run(args);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstInit)
#include "tst_init.moc"
