// zulctl backup, restore and verify: what they print and the exit statuses scripts rely on.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "zulctl/zulctlrun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

using zultest::runZulctl;

// Each test builds its own TestInstall, runs zulctl through runZulctl and checks status, out and
// err. Status 0 is success, 2 is a usage error and 3 is a refused or failed operation.
class TestDataSafetyCommands : public QObject
{
    Q_OBJECT
private slots:
    void backupRestoreVerify();
    void usageAndFailures();
    void exportCommand();
};

void TestDataSafetyCommands::backupRestoreVerify()
{
    zultest::TestInstall install;
    QVERIFY(install.ok());
    QVERIFY(zultest::insertTaxpayer(install.db(), QStringLiteral("283456789"), QStringLiteral("Comercial")));
    const QString to = install.root() + QStringLiteral("pendrive");

    // While a program holds the folder, nothing is written.
    auto busy = runZulctl({QStringLiteral("backup"), QStringLiteral("--to"), to});
    // The install's database is still open here, so backup stops with status 3 and reports 523 on
    // err.
    QCOMPARE(busy.status, 3);
    QVERIFY2(busy.err.contains(QStringLiteral("523")), qPrintable(busy.err));
    // Closing the database lets the following backups go ahead.
    install.database().close();

    auto first = runZulctl({QStringLiteral("backup"), QStringLiteral("--to"), to});
    QCOMPARE(first.status, 0);
    // The archive name carries today's date as yyyyMMdd, so a second backup on the same day
    // targets the same file.
    const QString archive = to + QStringLiteral("/BakZUL") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                            + QStringLiteral(".zip");
    QVERIFY2(first.out.contains(archive), qPrintable(first.out));
    QVERIFY(QFile::exists(archive));

    // The name is taken, so backup is refused and points to --replace. With --replace the same
    // call exits 0.
    auto again = runZulctl({QStringLiteral("backup"), QStringLiteral("--to"), to});
    QCOMPARE(again.status, 3);
    QVERIFY(again.err.contains(QStringLiteral("--replace")));
    QCOMPARE(runZulctl({QStringLiteral("backup"), QStringLiteral("--to"), to, QStringLiteral("--replace")}).status, 0);

    // restore takes the archive as a positional argument and prints message 13 on success.
    auto restore = runZulctl({QStringLiteral("restore"), archive});
    QCOMPARE(restore.status, 0);
    QVERIFY2(restore.out.contains(QStringLiteral("13 - ")), qPrintable(restore.out));

    auto verify = runZulctl({QStringLiteral("verify")});
    QCOMPARE(verify.status, 0);
    QVERIFY2(verify.out.contains(QStringLiteral("1424 - ")), qPrintable(verify.out));
    // --repair is accepted and also exits 0.
    QCOMPARE(runZulctl({QStringLiteral("verify"), QStringLiteral("--repair")}).status, 0);
}

void TestDataSafetyCommands::usageAndFailures()
{
    zultest::TestInstall install;
    QVERIFY(install.ok());
    // Closed first, as in backupRestoreVerify, so the busy-folder refusal cannot decide these
    // statuses.
    install.database().close();
    // A missing archive argument and unknown options are usage errors, status 2.
    QCOMPARE(runZulctl({QStringLiteral("restore")}).status, 2);
    QCOMPARE(runZulctl({QStringLiteral("backup"), QStringLiteral("--sem-sentido")}).status, 2);
    QCOMPARE(runZulctl({QStringLiteral("verify"), QStringLiteral("--x")}).status, 2);
    // A nonexistent archive is not a usage error: it gives status 3 with message 14 on err.
    auto missing = runZulctl({QStringLiteral("restore"), install.root() + QStringLiteral("nao-existe.zip")});
    QCOMPARE(missing.status, 3);
    QVERIFY(missing.err.contains(QStringLiteral("14 - ")));
}

void TestDataSafetyCommands::exportCommand()
{
    zultest::TestInstall install;
    QVERIFY(install.ok());
    const zul::DeclarationKey a{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                                QStringLiteral("03"), 1};
    QVERIFY(zultest::insertTaxpayer(install.db(), a.inscricao, QStringLiteral("Comercial")));
    QVERIFY(zultest::insertFullDeclaration(install.db(), a));
    // Given without an extension; zulctl writes file + ".zip" and prints that path.
    const QString file = install.root() + QStringLiteral("saida/exportadas");
    // export needs both the inscricao and --to; either one alone gives status 2.
    QCOMPARE(runZulctl({QStringLiteral("export"), a.inscricao}).status, 2);
    QCOMPARE(runZulctl({QStringLiteral("export"), QStringLiteral("--to"), file}).status, 2);
    auto ok = runZulctl({QStringLiteral("export"), a.inscricao, QStringLiteral("--to"), file});
    QCOMPARE(ok.status, 0);
    QVERIFY2(ok.out.contains(file + QStringLiteral(".zip")), qPrintable(ok.out));
    QVERIFY(QFile::exists(file + QStringLiteral(".zip")));
    // As with backup, an existing target is refused with status 3 unless --replace is given.
    auto again = runZulctl({QStringLiteral("export"), a.inscricao, QStringLiteral("--to"), file});
    QCOMPARE(again.status, 3);
    QVERIFY(again.err.contains(QStringLiteral("--replace")));
}

QTEST_GUILESS_MAIN(TestDataSafetyCommands)
#include "tst_datasafety.moc"
