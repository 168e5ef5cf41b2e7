// zulctl import and zulctl amend: generated files imported back into an emptied data folder give
// the same rows, log lines on standard output, a refusal on standard error with a non-zero exit;
// an amendment created once and refused the second time.

#include "common/geracaofixture.h"
#include "common/importfixture.h"
#include "common/testinstall.h"
#include "declaration/store/zivstore.h"
#include "runtime/folders.h"
#include "zulctl/zulctlrun.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

using zultest::runZulctl;
using Run = zultest::ZulctlRun;

// Two validated declarations with different registrations and periods; both are generated and then
// imported back.
const DeclarationKey kA{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("01"),
                        QStringLiteral("03"), ZivNormal};
const DeclarationKey kB{QStringLiteral("281000000"), QStringLiteral("2008"), QStringLiteral("04"),
                        QStringLiteral("06"), ZivNormal};

} // namespace

// init gives each slot a fresh installation with an accountant and both declarations, and cleanup
// drops it.
class TestImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    QSqlDatabase db() const { return m_install->db(); }

private slots:
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(zultest::insertAccountant(db(), QStringLiteral("12345678909"), QStringLiteral("Contador")));
        for (const DeclarationKey &k : {kA, kB}) {
            // The taxpayer name is built from the registration, so the two names differ.
            QVERIFY(zultest::insertGeneratableTaxpayer(db(), k.inscricao, QStringLiteral("Loja ") + k.inscricao));
            QVERIFY(zultest::insertValidatedDeclaration(db(), k));
        }
    }
    void cleanup() { m_install.reset(); }

    void generatedFilesImportBack()
    {
        const Run g = runZulctl({"generate"});
        QVERIFY2(g.status == 0, qPrintable(g.err));
        QStringList files;
        // Only the G files are passed to import; the P files written beside them are left out.
        for (const QString &f : QDir(DirArquivos).entryList({"G*"}, QDir::Files, QDir::Name))
            files << DirArquivos + f;
        QCOMPARE(files.size(), 2);
        QHash<QString, QStringList> before;
        for (const DeclarationKey &k : {kA, kB}) {
            // Each declaration's rows are captured before cascadeDelete removes it, so the
            // comparison after import shows that the rows come back unchanged.
            before.insert(k.chave(), zultest::sectionRowsText(db(), QString(), k));
            QVERIFY(ZivStore(db()).cascadeDelete(k));
        }
        QSqlQuery q(db());
        // Taxpayers and responsible persons are emptied too, so import has to recreate them from
        // the files.
        QVERIFY(q.exec("DELETE FROM Contribuinte"));
        QVERIFY(q.exec("DELETE FROM Responsavel"));

        const Run r = runZulctl(QStringList{"import"} + files);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList out = r.outLines();
        // Each file's log starts with "==" and its path, followed by the import log lines; the
        // last line of the run counts the declarations imported.
        QCOMPARE(out.value(0), "== " + files[0]);
        QCOMPARE(out.value(1), QStringLiteral("Iniciando processo de importação !"));
        QCOMPARE(out.value(2), QStringLiteral("5 : 00 - Cabeçalho"));
        QVERIFY(out.contains(QStringLiteral("6 : 01 - Operações de Entrada e Saída")));
        QVERIFY(out.contains(QStringLiteral("Término do processo de importação !")));
        QCOMPARE(out.last(), QStringLiteral("2 declarações importadas."));
        for (const DeclarationKey &k : {kA, kB}) {
            QCOMPARE(zultest::sectionRowsText(db(), QString(), k), before.value(k.chave()));
            // Imported declarations get status "IT", unlike the "N" they had before generation.
            QCOMPARE(zultest::statusOf(db(), k), QStringLiteral("IT"));
        }

        // Again: each file stops at its header with 550; the batch goes on and fails.
        const Run again = runZulctl(QStringList{"import", "--kind", "ziv"} + files);
        QCOMPARE(again.status, 3);
        QVERIFY2(again.err.contains("Linha 6: 550 - "), qPrintable(again.err));
        QVERIFY(again.err.contains("Este contribuinte já possui ZIV deste tipo neste período!"));
        QVERIFY(again.err.contains("2 de 2 arquivos não foram importados"));
        QVERIFY(again.out.contains("0 declarações importadas."));
    }

    void amendOnceOnly()
    {
        // --type 2 creates a ZivRetificadora for the same taxpayer and period, and that type
        // number is stored in Ziv_TipoZivSubstituta.
        const Run a = runZulctl({"amend", kA.chave(), "--type", "2"});
        QVERIFY2(a.status == 0, qPrintable(a.err));
        const DeclarationKey created{kA.inscricao, kA.ano, kA.mesI, kA.mesF, ZivRetificadora};
        // The line gives the new key, the key it amends and the number of rows copied from the
        // original, here 3.
        QCOMPARE(a.outLines().value(0), created.chave() + "  retifica " + kA.chave() + ", 3 linhas copiadas");
        QVERIFY(a.out.contains("1090 - "));
        QCOMPARE(zultest::columnOf(db(), created, "Ziv_TipoZivSubstituta").toInt(), 2);
        // A dump of the import tables taken before the second amend shows that the refusal writes
        // nothing.
        const QStringList before = zultest::dumpImportTables(db());
        const Run b = runZulctl({"amend", kA.chave()});
        QCOMPARE(b.status, 3);
        QVERIFY(b.err.startsWith("550 - "));
        QCOMPARE(zultest::dumpImportTables(db()), before);
    }

    // Every row must exit with 2 and write something to standard error; type 3 is refused, while
    // type 2 above is accepted.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("import without files") << QStringList{"import"};
        QTest::newRow("import unknown kind") << QStringList{"import", "--kind", "xml", "a.txt"};
        QTest::newRow("amend without key") << QStringList{"amend"};
        QTest::newRow("amend type 3") << QStringList{"amend", kA.chave(), "--type", "3"};
    }
    void usage()
    {
        QFETCH(QStringList, args);
        const Run r = runZulctl(args);
        QCOMPARE(r.status, 2);
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
