// A program's first start on an account: the settings file, the suite folders and the seeded data
// folder, made as "zulctl init" makes them, and an installation already made left alone.

#include "registers/database.h"
#include "registers/datafolder.h"
#include "runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

// initTestCase points HOME and ZUL_SETTINGS into a temporary directory for the whole case, so the
// settings file and the default folder land under it. init empties that home before every test.
class TstInstallation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The caller's HOME and ZUL_DATA_DIR, put back in cleanupTestCase, and ZUL_DATA_DIR also put
    // back before each test.
    QByteArray m_home;
    QByteArray m_dataDir;

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString defaultFolder() const { return home() + QStringLiteral("/.local/share/KORV/ZUL/"); }
    QString settingsFile() const { return home() + QStringLiteral("/.config/KORV/ZUL.ini"); }

    // Gives -1 when the database cannot be opened or the count fails, so a check such as "> 100"
    // fails instead of passing on an error.
    static int messages(const QString &dirDados)
    {
        Database db;
        if (!db.open(dirDados))
            return -1;
        QSqlQuery q(db.db());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM mensagem")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_home = qgetenv("HOME");
        m_dataDir = qgetenv("ZUL_DATA_DIR");
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("ZUL_SETTINGS", QFile::encodeName(settingsFile()));
    }
    void cleanupTestCase()
    {
        qputenv("HOME", m_home);
        qputenv("ZUL_DATA_DIR", m_dataDir);
    }
    void init()
    {
        // Two tests point ZUL_DATA_DIR at a folder that does not exist, so the real reference data
        // path is restored before every test.
        qputenv("ZUL_DATA_DIR", m_dataDir);
        QVERIFY(QDir(home()).removeRecursively());
    }

    void firstStartMakesTheInstallation_data()
    {
        QTest::addColumn<bool>("settingsFirst");
        QTest::newRow("nothing yet") << false;
        QTest::newRow("settings without a data folder") << true;
    }
    void firstStartMakesTheInstallation()
    {
        QFETCH(bool, settingsFirst);
        // With a settings file written first, the installation must keep that file's Path rather
        // than use the default folder under home.
        const QString folder = settingsFirst ? m_dir.filePath(QStringLiteral("home/mine/")) : defaultFolder();
        if (settingsFirst) {
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.setValue(QStringLiteral("Path"), folder);
        }
        QString error;
        QVERIFY2(prepararInstalacao(&error), qPrintable(error));
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value("Path").toString(), folder);
        QCOMPARE(DirZUL, folder);
        for (const QString &sub : pastasDaSuite())
            QVERIFY2(QFileInfo(sub).isDir(), qPrintable(sub));
        QVERIFY(messages(DirDados) > 100);
    }

    void madeInstallationIsLeftAlone()
    {
        QString error;
        QVERIFY2(prepararInstalacao(&error), qPrintable(error));
        {
            Database db;
            QVERIFY(db.open(DirDados));
            QSqlQuery q(db.db());
            // Removing five messages makes this data folder differ from a fresh seed, so any
            // re-seed on the second start would show up as a changed count.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM mensagem WHERE rowid IN (SELECT rowid FROM mensagem LIMIT 5)")));
        }
        const int left = messages(DirDados);
        // A second start neither re-seeds nor fails, even when the reference data went away.
        qputenv("ZUL_DATA_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("gone"))));
        QVERIFY2(prepararInstalacao(&error), qPrintable(error));
        QCOMPARE(messages(DirDados), left);
    }

    void missingReferenceDataIsRefused()
    {
        const QString gone = m_dir.filePath(QStringLiteral("gone"));
        qputenv("ZUL_DATA_DIR", QFile::encodeName(gone));
        QString error;
        QVERIFY(!prepararInstalacao(&error));
        QVERIFY2(error.contains(QStringLiteral("dados de referência")) && error.contains(gone), qPrintable(error));
        // No empty database is left behind that the next start would take for a made one.
        QVERIFY(!QFile::exists(Database::databaseFile(DirDados)));
        qputenv("ZUL_DATA_DIR", m_dataDir);
        // Once the reference data is back, the very next start seeds normally.
        QVERIFY2(prepararInstalacao(&error), qPrintable(error));
        QVERIFY(messages(DirDados) > 100);
    }
};

QTEST_GUILESS_MAIN(TstInstallation)
#include "tst_installation.moc"
