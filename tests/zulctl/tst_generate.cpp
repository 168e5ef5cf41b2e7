// zulctl generate and zulctl queue on a data folder with validated declarations: files and
// receipts in DirArquivos, status "G", one line per declaration, the queue rows listed, and a
// non-zero exit with a clear message when a declaration cannot be generated.

#include "common/geracaofixture.h"
#include "common/testinstall.h"
#include "declaration/store/zivstore.h"
#include "queue/entregastore.h"
#include "runtime/folders.h"
#include "zulctl/zulctlrun.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

using zultest::runZulctl;
using Run = zultest::ZulctlRun;

// kA and kB are both validated and have different registrations, so a bare "generate" handles
// both; kPending shares kA's registration but covers another period, and init moves it to status
// "?" so that it is never generated.
const DeclarationKey kA{QStringLiteral("281234567"), QStringLiteral("2008"), QStringLiteral("01"),
                        QStringLiteral("03"), ZivNormal};
const DeclarationKey kB{QStringLiteral("289876543"), QStringLiteral("2008"), QStringLiteral("00"),
                        QStringLiteral("12"), ZivNormal};
const DeclarationKey kPending{QStringLiteral("281234567"), QStringLiteral("2008"), QStringLiteral("04"),
                              QStringLiteral("06"), ZivNormal};

} // namespace

// Each slot gets a fresh installation from init, and cleanup drops it, so generated files, queue
// rows and statuses never carry over between slots or data rows.
class TestGenerate : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

private slots:
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        // The install is checked before anything is inserted, so a setup failure is reported with
        // its own error text rather than as a later mismatch.
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        const QSqlDatabase db = m_install->db();
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kA.inscricao, QStringLiteral("Loja Um")));
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kB.inscricao, QStringLiteral("Mercearia ME"), 3));
        QVERIFY(zultest::insertValidatedDeclaration(db, kA));
        QVERIFY(zultest::insertValidatedDeclaration(db, kB));
        // All three declarations start validated ("N"); the UPDATE below moves only kPending, the
        // only key whose mesI is "04", to "?".
        QVERIFY(zultest::insertValidatedDeclaration(db, kPending));
        QSqlQuery q(db);
        // The '?' sits inside SQL quotes, so it is stored text and not a bind placeholder, and
        // exec needs no bound value.
        q.prepare("UPDATE Ziv SET Ziv_Gerada = '?' WHERE Ziv_MesIRef = '04'");
        QVERIFY(q.exec());
    }
    void cleanup() { m_install.reset(); }

    void generatesEveryValidatedDeclaration()
    {
        // Without keys, generate takes every validated declaration and prints one line for each,
        // kA's first and then kB's, followed by a summary message.
        const Run g = runZulctl({"generate"});
        QVERIFY2(g.status == 0, qPrintable(g.err));
        const QStringList lines = g.out.split('\n', Qt::SkipEmptyParts);
        // Each line is the key, two spaces, the G file, two spaces, and then the P file written
        // for that declaration.
        QCOMPARE(lines.value(0), kA.chave() + "  G1234561.308  P1234561.308");
        QCOMPARE(lines.value(1), kB.chave() + "  G9876541.C08  P9876541.C08");
        // Only the number prefix of the catalogue message is checked, so its wording can change
        // without breaking the test.
        QVERIFY(g.out.contains("485 - "));
        // There are exactly four files, sorted by name: two for each generated declaration and
        // none for kPending.
        QCOMPARE(QDir(DirArquivos).entryList(QDir::Files, QDir::Name),
                 (QStringList{"G1234561.308", "G9876541.C08", "P1234561.308", "P9876541.C08"}));
        QCOMPARE(zultest::statusOf(m_install->db(), kA), QStringLiteral("G"));
        QCOMPARE(zultest::statusOf(m_install->db(), kB), QStringLiteral("G"));
        QCOMPARE(zultest::statusOf(m_install->db(), kPending), QStringLiteral("?"));

        // Generation also queues each generated file for delivery, which gives two rows. value_or
        // turns a failed read into an empty list, so the size check fails instead of crashing.
        const QList<EntregaRow> rows = TDMEntrega(m_install->db()).todas().value_or(QList<EntregaRow>());
        QCOMPARE(rows.size(), 2);
        // The first queue line is a header starting "Sistema", and each row follows on its own
        // line, kA's first.
        const Run q = runZulctl({"queue"});
        QCOMPARE(q.status, 0);
        const QStringList queueLines = q.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(queueLines.value(0).startsWith("Sistema"));
        QVERIFY(queueLines.value(1).startsWith("ZIV"));
        // The CRC is taken from the stored row, so the test does not pin a checksum value; it only
        // checks that the queue shows what the store holds. "Pendente" is the state of a row that
        // has not been delivered.
        for (const QString &expected : {QStringLiteral("G1234561.308"), rows[0].CRC, kA.chave(),
                                        QStringLiteral("2008 - 01/03"), QStringLiteral("Pendente"),
                                        QStringLiteral("Loja Um")})
            QVERIFY2(queueLines.value(1).contains(expected), qPrintable(expected + " / " + queueLines.value(1)));
        QVERIFY(queueLines.value(2).contains("2008 - 00/12"));
        // No row has been delivered yet, so filtering by the "entregue" state lists nothing and
        // prints the "0 arquivos" count.
        QVERIFY(runZulctl({"queue", "--state", "entregue"}).out.contains("0 arquivos"));

        // Nothing is left to generate.
        const Run again = runZulctl({"generate"});
        // A second run with nothing to do is not an error: it exits 0 with a message instead of a
        // line per key.
        QCOMPARE(again.status, 0);
        QVERIFY(again.out.contains("Nenhuma declaração validada"));
    }

    void onlyTheKeysGiven_data()
    {
        // Status 2 is expected for a bad or unknown key and 3 for a key that exists but is not
        // validated; err is a substring that standard error must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        // QString::contains of an empty string is true, so this row checks only the exit status.
        QTest::newRow("one key") << QStringList{"generate", kB.chave()} << 0 << QString();
        QTest::newRow("not validated") << QStringList{"generate", kPending.chave()} << 3 << "validada";
        // The key has 18 digits, the length the malformed row's message asks for, but it names a
        // period for which no declaration exists.
        QTest::newRow("no such declaration") << QStringList{"generate", "281234567200901011"} << 2 << "não há ZIV";
        QTest::newRow("malformed key") << QStringList{"generate", "28123"} << 2 << "18 dígitos";
    }
    void onlyTheKeysGiven()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, err);
        const Run g = runZulctl(args);
        QCOMPARE(g.status, status);
        QVERIFY2(g.err.contains(err), qPrintable(g.err));
        // Declaration A was not asked for and stays validated.
        QCOMPARE(zultest::statusOf(m_install->db(), kA), QStringLiteral("N"));
        // kB becomes "G" only on success, so each refusing row also shows that a refused key
        // writes nothing.
        QCOMPARE(zultest::statusOf(m_install->db(), kB), status == 0 ? QStringLiteral("G") : QStringLiteral("N"));
        // For the not-validated case, the key's refusal is also reported on standard output.
        if (status == 3)
            QVERIFY(g.out.contains("não gerada"));
    }

    // The summary of a failed run tells each declaration's real status, never "still N".
    void failureSummaryTellsRealStatus_data()
    {
        QTest::addColumn<QString>("status"); // what declaration A is before the run
        QTest::addColumn<QString>("line");   // its line on standard output
        // The quoted text is the status description shown to the user, not the one-letter code
        // stored for it.
        QTest::newRow("generated") << "G" << kA.chave() + "  não gerada (situação \"Gerada\")";
        QTest::newRow("pending") << "?" << kA.chave() + "  não gerada (situação \"? - Pendente\")";
    }
    void failureSummaryTellsRealStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, line);
        // To reach "G", the test really generates kA once, and that run must succeed; "?" is
        // written directly through ZivStore because no command produces it.
        if (status == QLatin1String("G"))
            QCOMPARE(runZulctl({"generate", kA.chave()}).status, 0);
        else
            QVERIFY(ZivStore(m_install->db()).setStatus(kA, status));
        // A second generate of the same key must fail with 3, and its first output line must name
        // the status the declaration actually has.
        const Run g = runZulctl({"generate", kA.chave()});
        QCOMPARE(g.status, 3);
        QCOMPARE(g.outLines().value(0), line);
        QVERIFY2(!g.err.contains("continuam na situação"), qPrintable(g.err));
        // The failed run leaves the status as it was before the run.
        QCOMPARE(zultest::statusOf(m_install->db(), kA), status);
    }

    // Bad input is told in one clear line and nothing is written.
    void badInput_data()
    {
        // fault names the damage done to the installation before the run. Four faults for each of
        // three commands give 12 rows, and the long-key row makes 13.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        const QStringList gen{"generate"}, queue{"queue"}, val{"validate"};
        // Each pair deduces to std::pair<const char *, QStringList>, so name can be passed
        // straight to addRow's %s.
        for (const auto &[name, args] : {std::pair{"generate", gen}, std::pair{"queue", queue}, std::pair{"validate", val}}) {
            QTest::addRow("empty database, %s", name) << "empty" << args << 3 << "não é um banco de dados da suíte ZUL";
            QTest::addRow("database is a folder, %s", name) << "folder" << args << 3 << "não é um arquivo";
            QTest::addRow("foreign database, %s", name) << "foreign" << args << 3 << "não é um banco de dados da suíte ZUL";
            QTest::addRow("no settings file, %s", name) << "settings" << args << 3 << "arquivo de configuração não encontrado";
        }
        // The message gives the key's length instead of echoing it; an echoed 10000-character key
        // would break the 400-character limit checked below.
        QTest::newRow("very long key") << "none" << QStringList{"generate", QString(10000, '1')} << 2 << "10000 caracteres";
    }
    void badInput()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, err);
        const QString file = DirDados + "zul.db";
        // The current settings path is saved so that it can be put back after the run.
        const QString settings = qEnvironmentVariable("ZUL_SETTINGS");
        // The fixture's connection is closed first, so the file can be removed or compared without
        // a handle still open on it.
        m_install->database().close();
        // Only "none" and "settings" keep the database. The other faults delete it together with
        // SQLite's -wal and -shm companions, which may not exist, so their removal results are
        // ignored.
        if (fault != QLatin1String("none") && fault != QLatin1String("settings")) {
            QVERIFY(QFile::remove(file));
            QFile::remove(file + "-wal");
            QFile::remove(file + "-shm");
        }
        if (fault == QLatin1String("empty")) {
            QFile f(file);
            // Opening for writing creates the file with zero bytes.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (fault == QLatin1String("folder")) {
            // mkpath at the database's own path puts a folder where the file should be.
            QVERIFY(QDir().mkpath(file));
        } else if (fault == QLatin1String("foreign")) {
            {
                // The inner scope destroys the connection and its query before removeDatabase,
                // which Qt requires so that the connection is not still in use.
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec("CREATE TABLE notas (x TEXT)"));
                other.close();
            }
            QSqlDatabase::removeDatabase("foreign");
        } else if (fault == QLatin1String("settings")) {
            // ZUL_SETTINGS points at an ini file that does not exist, while the database is left
            // in place.
            qputenv("ZUL_SETTINGS", QFile::encodeName(QDir::temp().filePath("zul-no-such-settings.ini")));
        }
        // The file's bytes are taken before the run, or nothing when the path is not a regular
        // file, as in the folder case.
        const QByteArray before = QFileInfo(file).isFile() ? contents(file) : QByteArray();
        const Run r = runZulctl(args);
        // Settings are restored before any QCOMPARE, because a failing QCOMPARE returns at once
        // and would otherwise leave the bad path for later rows.
        qputenv("ZUL_SETTINGS", settings.toLocal8Bit());
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        // One message, not one per declaration, and no key echoed whole.
        QVERIFY2(r.err.count('\n') <= 2 && r.err.size() < 400, qPrintable(r.err));
        // The bytes are compared only when a regular file exists, so the folder case skips this
        // check.
        if (QFileInfo(file).isFile())
            QCOMPARE(contents(file), before); // nothing written into what is not ours
    }

private:
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // An unreadable file yields an empty array, the same as a missing one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QTEST_MAIN(TestGenerate)
#include "tst_generate.moc"
