// The declaration print: which pages a declaration gets, what the pages print from the store
// (identification through left joins, sections, totals), and the search of its selection screen.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/print/impressaostore.h"
#include "declaration/print/relziv.h"
#include "runtime/report/reportrenderer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace zul;
using P = PaginaZiv;

// Lets EscolhaPaginas serve as a QTest data column.
Q_DECLARE_METATYPE(zul::EscolhaPaginas)

namespace {

// The six pages of a plain monthly declaration; the other page choices add pages to this list.
const QList<P> kMensais = {P::TRel_Ziv,          P::TRel_Ziv_ApuraICMS,   P::TRel_Ziv_ApuraICMS_Cred2,
                           P::TRel_Ziv_ApuraICMS_Deb, P::TRel_Ziv_GeraEmprego, P::TRel_Ziv_ApuraICMSCompens};

// The defaults describe a normal declaration with bookkeeping "S" whose head office is its own
// registration 283456789.
EscolhaPaginas escolha(int regime, int forma, const QString &mesF, int tipo = 1, int substituta = 0,
                       const QString &escrita = QStringLiteral("S"), const QString &matriz = QStringLiteral("283456789"))
{
    EscolhaPaginas e;
    e.regime = regime;
    e.formaEntrega = forma;
    e.mesF = mesF;
    e.tipo = tipo;
    e.tipoSubstituta = substituta;
    e.escritaFiscal = escrita;
    e.inscricao = QStringLiteral("283456789");
    e.ieMatriz = matriz;
    return e;
}

// Page names rather than enum values, so a failed comparison prints readable lists.
QStringList nomes(const QList<P> &pages)
{
    QStringList out;
    for (P p : pages)
        out << nomePagina(p);
    return out;
}

// Every text of a report's pages as laid out would print (header cells included).
QString textos(const report::Report &r)
{
    // Page header bands first, then the body, one cell text per line; textos' line breaks are what
    // "\nXX\n" below relies on.
    QStringList out;
    for (const report::Band &b : r.pageHeader + r.body)
        for (const report::Cell &c : b.cells)
            out << c.text;
    return out.join(QLatin1Char('\n'));
}

// A first month of "00" is part of the key and prints as "00-06/2024".
const DeclarationKey kJunho{QStringLiteral("283456789"), QStringLiteral("2024"), QStringLiteral("00"),
                            QStringLiteral("06"), 1};
const DeclarationKey kMarco{QStringLiteral("283456789"), QStringLiteral("2024"), QStringLiteral("00"),
                            QStringLiteral("03"), 1};
const DeclarationKey kMicro{QStringLiteral("281111111"), QStringLiteral("2024"), QStringLiteral("00"),
                            QStringLiteral("06"), 1};

// Map form of the key columns; section 0 leaves out Ziv_TipoNumero, as the header rows of table
// Ziv need.
QVariantMap keyed(const DeclarationKey &k, int section, QVariantMap m)
{
    m.insert(QStringLiteral("Contrib_InscEstad"), k.inscricao);
    m.insert(QStringLiteral("Ziv_AnoRef"), k.ano);
    m.insert(QStringLiteral("Ziv_MesIRef"), k.mesI);
    m.insert(QStringLiteral("Ziv_MesFRef"), k.mesF);
    m.insert(QStringLiteral("TipoZiv_Codigo"), k.tipo);
    if (section)
        m.insert(QStringLiteral("Ziv_TipoNumero"), section);
    return m;
}

} // namespace

class TestImpressaoZiv : public QObject
{
    Q_OBJECT
private slots:
    void pageChoice_data()
    {
        QTest::addColumn<EscolhaPaginas>("escolha");
        QTest::addColumn<QStringList>("pages");
        const QStringList mensais = nomes(kMensais);
        const QStringList balanco = mensais + QStringList{"TRel_Ziv_Estoque", "TRel_Ziv_BPatrimonial"};
        const QStringList movimento = mensais + QStringList{"TRel_Ziv_Estoque", "TRel_Ziv_MovFinanc"};
        QTest::newRow("monthly March: six pages") << escolha(1, 1, "03") << mensais;
        QTest::newRow("monthly June: stock and balance sheet") << escolha(1, 1, "06") << balanco;
        // Bookkeeping D with the head office equal to the registration gets the balance sheet;
        // with another head office, or with no bookkeeping "N", it gets the financial movement
        // page instead.
        QTest::newRow("June, bookkeeping D, its own head office") << escolha(2, 1, "06", 1, 0, "D") << balanco;
        QTest::newRow("June, bookkeeping D, another head office")
            << escolha(1, 1, "06", 1, 0, "D", "289999999") << movimento;
        QTest::newRow("June, no bookkeeping") << escolha(1, 1, "06", 1, 0, "N") << movimento;
        // Delivery form 2, closing type 2 and retifying a closing one all add stock and balance
        // sheet even in March; retifying a normal one stays at six pages.
        QTest::newRow("periodic delivery in March") << escolha(1, 2, "03") << balanco;
        QTest::newRow("closing declaration in March") << escolha(1, 1, "03", 2) << balanco;
        QTest::newRow("retifying a closing one") << escolha(1, 1, "03", 3, 2) << balanco;
        QTest::newRow("retifying a normal one") << escolha(1, 1, "03", 3, 1) << mensais;
        // Regime 3 gives only the two invoice pages, whatever the month, delivery form or type.
        QTest::newRow("regime 3: the two invoice pages") << escolha(3, 1, "06") << QStringList{"TRel_NFe", "TRel_NFs"};
        QTest::newRow("regime 3 in March") << escolha(3, 2, "03", 2) << QStringList{"TRel_NFe", "TRel_NFs"};
    }

    void pageChoice()
    {
        QFETCH(EscolhaPaginas, escolha);
        QFETCH(QStringList, pages);
        QCOMPARE(nomes(paginasDaZiv(escolha)), pages);
    }

    void declarationPages()
    {
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        // A taxpayer whose accountant and municipality are not registered.
        QVERIFY(zultest::insertRow(db, "Contribuinte",
                                   {{"Con_IECNPJCPF", kJunho.inscricao}, {"Con_Nome", "Comércio Orvel Ltda"},
                                    {"Con_Tipo", "IE"}, {"Con_FormaEntrega", 1}, {"Con_RegICMS", 1},
                                    {"Con_EscritaFiscal", "D"}, {"Con_IEMatriz", "289999999"},
                                    {"Mun_Endereco", 123}, {"Resp_CPF", "11122233344"},
                                    {"Con_DDDFone", "67"}, {"Con_Fone", "33221100"}}));
        // Ziv_Gerada "N" leaves the generation date blank on every page.
        for (const DeclarationKey &k : {kJunho, kMarco})
            QVERIFY(zultest::insertRow(db, "Ziv",
                                       keyed(k, 0, {{"Ziv_Gerada", "N"}, {"Ziv_E_ValorContabil", 123456},
                                                    {"Ziv_S_ValorImposto", 170000}})));
        // A description longer than its column.
        QVERIFY(zultest::insertRow(db, "Ziv_CFOP",
                                   keyed(kJunho, 1, {{"Cfop_Codigo", 1102}, {"UF_Sigla", "QV"},
                                                     {"CargaTribLiquida", 1700}, {"ValorContabil", 123456},
                                                     {"BaseCalcIntegral", 100000}, {"Imposto", 17000}})));
        QVERIFY(zultest::insertRow(db, "Ziv_CFOP",
                                   keyed(kJunho, 1, {{"Cfop_Codigo", 1101}, {"UF_Sigla", "QV"}, {"ValorContabil", 5}})));
        QVERIFY(zultest::insertRow(db, "Ziv_ApuraICMS",
                                   keyed(kJunho, 2, {{"ImpostoRecolher", 987654}, {"SaldoCredorTransportar", 0}})));
        QVERIFY(zultest::insertRow(db, "Ziv_ApuraICMS_Cred", keyed(kJunho, 2, {{"Credito_Codigo", 1}, {"Valor", 2500}})));
        QVERIFY(zultest::insertRow(db, "Ziv_MovFinanceira",
                                   keyed(kJunho, 12, {{"TotalIngressoRecurso", 4200000}, {"DataInicio", "2024-01-01"},
                                                      {"DataFim", "2024-06-30"}})));

        TRel_ComporZIV composite(db);
        QList<report::Report> pages;
        QString error;
        // Bookkeeping D with head office 289999999, other than 283456789, gives the six monthly
        // pages plus stock and financial movement.
        QVERIFY2(composite.montar(kJunho, &pages, &error), qPrintable(error));
        // Bookkeeping "D" under another head office: the financial movement page.
        QCOMPARE(nomes(composite.paginas()), (nomes(kMensais) + QStringList{"TRel_Ziv_Estoque", "TRel_Ziv_MovFinanc"}));
        QCOMPARE(pages.size(), 8);
        for (const report::Report &p : pages) {
            const QString t = textos(p);
            // Every page repeats the identification: period, formatted registration and type name.
            QVERIFY(t.contains(QStringLiteral("Período de Referência: 00-06/2024")));
            QVERIFY(t.contains(QStringLiteral("Inscrição Estadual : 28.345.678-9")));
            QVERIFY(t.contains(QStringLiteral("Tipo de ZIV: Normal")));
            QVERIFY(t.contains(QStringLiteral("Data de Geração : \n")) || t.contains(QStringLiteral("Data de Geração : ")));
        }
        const QString first = textos(pages[0]);
        // The identification prints what exists although the accountant and municipality do not.
        QVERIFY(first.contains(QStringLiteral("Comércio Orvel Ltda")));
        QVERIFY(first.contains(QStringLiteral("(67) 3322-1100")));
        QVERIFY(first.contains(QStringLiteral("Mensal")));
        // CFOP lines by code, amounts in reais, the rate as a percentage.
        QVERIFY(first.indexOf(QStringLiteral("1101")) < first.indexOf(QStringLiteral("1102")));
        // Amounts are stored in cents: 123456 prints "1.234,56", and the rate 1700 prints "17,00".
        QVERIFY(first.contains(QStringLiteral("1.234,56")));
        QVERIFY(first.contains(QStringLiteral("17,00")));
        QVERIFY(first.contains(QStringLiteral("1.700,00")));
        // ImpostoRecolher 987654 prints "9.876,54" on the summary page, and the credit 2500 prints
        // "25,00" on the credit page.
        QVERIFY(textos(pages[1]).contains(QStringLiteral("9.876,54")));
        QVERIFY(textos(pages[1]).contains(QStringLiteral("Saldo Credor a Transportar para o período seguinte:")));
        QVERIFY(textos(pages[2]).contains(QStringLiteral("25,00")));
        // Page 8 is the financial movement page: 4200000 prints "42.000,00", and its ISO dates
        // print day first.
        QVERIFY(textos(pages[7]).contains(QStringLiteral("42.000,00")));
        QVERIFY(textos(pages[7]).contains(QStringLiteral("01/01/2024 a 30/06/2024")));

        // March: six pages; no CFOP row still prints the first page with its totals.
        QVERIFY2(composite.montar(kMarco, &pages, &error), qPrintable(error));
        QCOMPARE(pages.size(), 6);
        QVERIFY(textos(pages[0]).contains(QStringLiteral("Detalhamento das Operações de Entrada e Saída por CFOP")));
        QVERIFY(textos(pages[0]).contains(QStringLiteral("0,00")));

        // A declaration that does not exist is an error, not an empty print.
        QVERIFY(!composite.montar(kMicro, &pages, &error));
        QVERIFY(error.contains(QStringLiteral("não existe")));

        QByteArray pdf;
        QVERIFY(composite.montar(kJunho, &pages, &error));
        QVERIFY2(report::pdf(pages, &pdf, &error), qPrintable(error));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess proc;
        // The two "-" arguments make pdftotext read the PDF from stdin and write text to stdout.
        proc.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
        proc.write(pdf);
        proc.closeWriteChannel();
        QVERIFY(proc.waitForFinished(30000));
        const QString text = QString::fromUtf8(proc.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so eight form feeds mean eight pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 8);
        for (int n = 1; n <= 8; ++n)
            QVERIFY(text.contains(QStringLiteral("Página: %1").arg(n)));
        for (const char *t : {"ZIV - Zivaldo de ICMS", "Apuração de ICMS", "Movimentação Financeira", "Estoque Inicial - Tributadas",
                              "9.876,54"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }

    // With this taxpayer the declaration gets only the invoice pages, even though it has a CFOP
    // row.
    void microEnterprisePages()
    {
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertTaxpayer(db, kMicro.inscricao, QStringLiteral("Micro Orvel ME"), 1, 3));
        // Ziv_Gerada "G" with a date prints that date as 10/07/2024 in the header.
        QVERIFY(zultest::insertRow(db, "Ziv", keyed(kMicro, 0, {{"Ziv_Gerada", "G"}, {"Ziv_DataGeracao", "2024-07-10T09:00:00"}})));
        QVERIFY(zultest::insertRow(db, "Ziv_CFOP", keyed(kMicro, 1, {{"Cfop_Codigo", 1102}, {"UF_Sigla", "QV"}})));
        const QString nfe = QStringLiteral("Nfe");
        // Sequence 2 with total 150 is "1,50" and sequence 1 with total 100000 is "1.000,00"; the
        // order check shows the lines follow the sequence, and their sum is "1.001,50".
        QVERIFY(zultest::insertRow(db, nfe, keyed(kMicro, 21, {{"NFE_Numero", "2"}, {"NFE_Serie", "1"}, {"NFE_Sequencia", 2},
                                                               {"NFE_Total", 150}, {"NFE_Data", "2024-06-03"}})));
        QVERIFY(zultest::insertRow(db, nfe, keyed(kMicro, 21, {{"NFE_Numero", "1"}, {"NFE_Serie", "1"}, {"NFE_Sequencia", 1},
                                                               {"NFE_Total", 100000}, {"NFE_CNPJ", "12345678000195"}})));
        // The code "XX" has no description to join to.
        QVERIFY(zultest::insertRow(db, "Nfs", keyed(kMicro, 22, {{"NFS_Numero", "7"}, {"NFS_Serie", "1"},
                                                                 {"TipoPessoa_Codigo", "XX"}, {"NFS_Total", 99}})));
        TRel_ComporZIV composite(db);
        QList<report::Report> pages;
        QString error;
        QVERIFY2(composite.montar(kMicro, &pages, &error), qPrintable(error));
        // Only the invoice pages, although the declaration has a CFOP row.
        QCOMPARE(nomes(composite.paginas()), (QStringList{"TRel_NFe", "TRel_NFs"}));
        const QString entrada = textos(pages[0]);
        QVERIFY(entrada.contains(QStringLiteral("NIRE (original) :")));
        QVERIFY(entrada.contains(QStringLiteral("Data de Geração : 10/07/2024")));
        QVERIFY(entrada.contains(QStringLiteral("12.345.678/0001-95")));
        QVERIFY(entrada.indexOf(QStringLiteral("1.000,00")) < entrada.indexOf(QStringLiteral("1,50")));
        QVERIFY(entrada.contains(QStringLiteral("Total Geral das Notas Fiscais de Entrada:")));
        QVERIFY(entrada.contains(QStringLiteral("1.001,50")));
        const QString saida = textos(pages[1]);
        QVERIFY(saida.contains(QStringLiteral("Total Geral das Notas Fiscais de Saída:")));
        // An unknown person type prints its code rather than nothing.
        QVERIFY(saida.contains(QStringLiteral("\nXX\n")));
    }

    void selectionSearchIsBound()
    {
        zultest::TestInstall install(false);
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        // The apostrophe in the name must survive the search.
        QVERIFY(zultest::insertTaxpayer(db, "283000001", "O'Brien Comércio"));
        QVERIFY(zultest::insertTaxpayer(db, "283000002", "Ana Maria"));
        QVERIFY(zultest::insertTaxpayer(db, "284000003", "ana minúscula"));
        // Inserted without the helper, this taxpayer never appears in any search below, even for
        // the empty text.
        QVERIFY(zultest::insertRow(db, "Contribuinte", {{"Con_IECNPJCPF", "283000004"}, {"Con_Nome", "Sem regime"}}));
        ImpressaoStore store(db);
        struct Case {
            bool porInscricao;
            QString texto;
            QStringList found;
        };
        // "Ana" misses "ana minúscula", so the match is case-sensitive; '%', '_' and the quoted
        // text find nothing, because the text is bound as a value and its wildcards are not
        // applied.
        const QList<Case> cases = {
            {false, "", {"283000001", "283000002", "284000003"}},
            {false, "O'Brien", {"283000001"}},
            {false, "Ana", {"283000002"}},
            {false, "Ana%", {}},
            {false, "' OR '1'='1", {}},
            {true, "283", {"283000001", "283000002"}},
            {true, "28_", {}},
        };
        for (const Case &c : cases) {
            const auto rows = store.contribuintes({c.porInscricao, c.texto});
            QVERIFY2(rows.has_value(), qPrintable(store.errorString()));
            QStringList got;
            // Column 0 holds the registration of each taxpayer found.
            for (const QSqlRecord &r : *rows)
                got << r.value(0).toString();
            QCOMPARE(got, c.found);
        }
        // March is inserted before June, and declaracoes lists the March one first.
        QVERIFY(zultest::insertHeader(db, kMarco));
        QVERIFY(zultest::insertHeader(db, kJunho));
        const auto decl = store.declaracoes(kJunho.inscricao);
        QVERIFY(decl.has_value());
        QCOMPARE(decl->size(), 2);
        QCOMPARE(decl->first().value(QStringLiteral("Ziv_MesFRef")).toString(), QStringLiteral("03"));
    }
};

QTEST_MAIN(TestImpressaoZiv)
#include "tst_impressaoziv.moc"
