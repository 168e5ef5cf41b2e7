// zulctl print and zulctl listing: PDF files of declarations and listings, message 85 for an
// empty register, and the usage errors that print nothing.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "zulctl/zulctlrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using zultest::runZulctl;

class TstPrint : public QObject
{
    Q_OBJECT
private slots:
    void printAndListings()
    {
        // The installation lives for the whole slot, and every run below works on it.
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const zul::DeclarationKey key{"283456789", "2024", "00", "06", 1};
        QVERIFY(zultest::insertTaxpayer(install.db(), key.inscricao, "Comércio Orvel"));
        QVERIFY(zultest::insertHeader(install.db(), key));
        QTemporaryDir dir;

        const QString pdf = dir.filePath("ziv.pdf");
        // With --pdf, the only line on standard output is the path of the file written.
        auto r = runZulctl({"print", key.chave(), "--pdf", pdf});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.outLines(), QStringList{pdf});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first four bytes of any PDF file are "%PDF".
        QVERIFY(f.read(4) == "%PDF");

        // With --dir, each key is written as <key>.pdf in that folder. A key that does not exist
        // makes the run exit 3, but the keys before it are still printed.
        r = runZulctl({"print", key.chave(), "283456789202400031", "--dir", dir.path()});
        QCOMPARE(r.status, 3); // the second declaration does not exist; the first is printed
        QVERIFY(QFile::exists(dir.filePath(key.chave() + ".pdf")));
        QVERIFY(r.err.contains("não existe"));

        // Usage errors print nothing.
        for (const QStringList &args : {QStringList{"print", key.chave()}, QStringList{"print", "123", "--pdf", pdf},
                                        QStringList{"print", key.chave(), key.chave() + "9", "--pdf", pdf},
                                        QStringList{"listing", "nada", "--pdf", pdf}, QStringList{"listing", "agenfa"},
                                        QStringList{"listing", "agenfa", "--csv", dir.filePath("a.csv")}})
            QCOMPARE(runZulctl(args).status, 2);

        // An empty register: message 85 and no file.
        const QString empty = dir.filePath("contabilista.pdf");
        // The contabilista register is empty in this installation, so the run exits 1 with message
        // 85 and creates no file.
        r = runZulctl({"listing", "contabilista", "--pdf", empty});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("85 - "));
        QVERIFY(!QFile::exists(empty));

        // A single run can write both a PDF and a CSV file; the CSV starts with a
        // semicolon-separated header.
        r = runZulctl({"listing", "municipio", "--pdf", dir.filePath("m.pdf"), "--csv", dir.filePath("m.csv")});
        QCOMPARE(r.status, 0);
        QFile csv(dir.filePath("m.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readLine().contains("Código;Descrição;CEP Inicial;CEP Final;UF"));
        // A non-numeric entry in --grupos is a usage error.
        QCOMPARE(runZulctl({"listing", "produtos-grupo", "--ordem", "codigo", "--grupos", "1,x", "--pdf", pdf}).status, 2);
        QCOMPARE(runZulctl({"listing", "produtos", "--ordem", "codigo", "--pdf", dir.filePath("p.pdf")}).status, 0);
    }
};

QTEST_MAIN(TstPrint)
#include "tst_print.moc"
