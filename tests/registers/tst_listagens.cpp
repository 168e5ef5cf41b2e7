// The register listings: the filters and orders of their data sets, message 85 for an empty one,
// titles and masks as the menu prints them, the product listing's choices, and a long CFOP
// description wrapping inside its band.

#include "common/registersfixture.h"
#include "registers/listagens.h"
#include "runtime/report/reportlayout.h"
#include "runtime/report/reportrenderer.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace zul;
using zultest::RegistersWorld;

namespace {

// A fixed clock, so header dates come out as "Data: 15/06/2024 10:30:05".
const QDateTime kAgora(QDate(2024, 6, 15), QTime(10, 30, 5));

// The first column of every exported row (the table's header row left out).
QStringList firstColumn(const report::Report &r)
{
    QStringList out;
    // Row 0 is the header and is skipped. value(0) gives an empty string for an empty row instead
    // of failing.
    for (int i = 1; i < r.table.size(); ++i)
        out << r.table[i].value(0);
    return out;
}

// Column c of every data row, header left out. A row shorter than c+1 gives an empty string.
QStringList column(const report::Report &r, int c)
{
    QStringList out;
    for (int i = 1; i < r.table.size(); ++i)
        out << r.table[i].value(c);
    return out;
}

// Every text of the page header.
QStringList headerTexts(const report::Report &r)
{
    QStringList out;
    for (const report::Band &b : r.pageHeader)
        for (const report::Cell &c : b.cells)
            out << c.text;
    return out;
}

// A different Preparo only logs a warning and the report is still returned, so the caller's checks
// on its columns make the failure visible.
report::Report prepared(RegistersWorld &w, Listagem l, Preparo expected = Preparo::Pronto)
{
    report::Report r;
    QString error;
    const Preparo p = prepararListagem(w.db(), l, kAgora, &r, &error);
    if (p != expected)
        qWarning() << "preparo" << int(p) << error;
    return r;
}

// Municipality and UF are fixed for every taxpayer. propr and agenfa take either an empty QString
// or a null QVariant, the "never written" case.
bool addTaxpayer(RegistersWorld &w, const QString &ie, const QString &nome, const QVariant &propr, const QVariant &agenfa,
                 const QString &tipo = QStringLiteral("IE"))
{
    return w.exec(QStringLiteral("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_NomePropr, Age_Codigo, Con_Tipo, "
                                 "Mun_Endereco, Con_UF) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {ie, nome, propr, agenfa, tipo, RegistersWorld::kMunicipio, QStringLiteral("QV")});
}

} // namespace

class TestListagens : public QObject
{
    Q_OBJECT
private slots:
    // Six taxpayers probe the producer filter. Only A (tax office set) and B (producer range with
    // property) are producers. C, E and F fall to DestRemet, and D is in neither listing.
    void taxpayerFilters()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Agenfa (Age_Codigo, Age_Nome) VALUES ('001', 'Agenfa Um')")));
        // In the producers' range with a property: listed.
        QVERIFY(addTaxpayer(w, QStringLiteral("285000001"), QStringLiteral("B Produtor"), QStringLiteral("Fazenda"), QString()));
        // In the range without a property, nothing else: a sender/receiver.
        QVERIFY(addTaxpayer(w, QStringLiteral("285000002"), QStringLiteral("C Sem Propriedade"), QString(), QString()));
        // A property outside the range: neither.
        QVERIFY(addTaxpayer(w, QStringLiteral("131234567"), QStringLiteral("D Fora"), QStringLiteral("Sítio"), QString()));
        // Outside the range, no property, but a tax office: the "or" branch lists it.
        QVERIFY(addTaxpayer(w, QStringLiteral("131234568"), QStringLiteral("A Agenfa"), QString(), QStringLiteral("001")));
        // Never written blanks count as blank.
        QVERIFY(addTaxpayer(w, QStringLiteral("285000003"), QStringLiteral("E Nulo"), QVariant(), QVariant()));
        QVERIFY(addTaxpayer(w, QStringLiteral("12345678901"), QStringLiteral("F Pessoa"), QString(), QString(),
                            QStringLiteral("CPF")));

        const report::Report produtor = prepared(w, Listagem::Produtor);
        // By name; the number carries the producer mask whatever its kind.
        QCOMPARE(column(produtor, 1), (QStringList{QStringLiteral("A Agenfa"), QStringLiteral("B Produtor")}));
        // The producer mask splits nine digits as 2.3.3-1. For example, 131234568 becomes
        // 13.123.456-8, and it is used even for D's number outside the range.
        QCOMPARE(firstColumn(produtor), (QStringList{QStringLiteral("13.123.456-8"), QStringLiteral("28.500.000-1")}));
        // Column 9 holds the tax office name joined from Agenfa, empty when Age_Codigo is blank.
        QCOMPARE(column(produtor, 9), (QStringList{QStringLiteral("Agenfa Um"), QString()}));
        QVERIFY(headerTexts(produtor).contains(QStringLiteral(" Listagem de Produtor Rural - ordem alfabética ")));

        const report::Report destRemet = prepared(w, Listagem::DestRemet);
        QCOMPARE(column(destRemet, 1), (QStringList{QStringLiteral("C Sem Propriedade"), QStringLiteral("E Nulo"),
                                                     QStringLiteral("F Pessoa")}));
        // An 11-digit CPF is masked 3.3.3-2: 12345678901 becomes 123.456.789-01. F is last because
        // rows are ordered by name.
        QCOMPARE(firstColumn(destRemet).last(), QStringLiteral("123.456.789-01"));
        // Column 2 is the municipality's name, joined from the fixture's kMunicipio row.
        QCOMPARE(column(destRemet, 2).first(), QStringLiteral("Vila Alta"));

        // The juridical-person listing takes all six taxpayers, whatever their kind or range.
        QCOMPARE(column(prepared(w, Listagem::PessoaJuridica), 1).size(), 6);
        const report::Report pf = prepared(w, Listagem::PessoaFisica);
        QCOMPARE(firstColumn(pf), QStringList{QStringLiteral("123.456.789-01")});
    }

    void cfopRanges()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        // Codes sit on both sides of each boundary. The cases show 399 alone in the first listing
        // and 401 to 999, 1000 to 3999 and 4001 to 7999 in the others, while 400, 4000 and 8000
        // appear in none.
        for (int code : {399, 400, 401, 999, 1000, 3999, 4000, 4001, 7999, 8000})
            QVERIFY(w.exec(QStringLiteral("INSERT INTO CFOP (Cfop_Codigo, Cfop_Descricao) VALUES (?, ?)"),
                           {code, QStringLiteral("Operação %1").arg(code)}));
        const QList<QPair<Listagem, QStringList>> cases = {
            {Listagem::CfopAte2002Entrada, {"399"}},
            {Listagem::CfopAte2002Saida, {"401", "999"}},
            {Listagem::Cfop2003Entrada, {"1000", "3999"}},
            {Listagem::Cfop2003Saida, {"4001", "7999"}},
        };
        // Titles are matched to cases by index.
        const QStringList titles = {QStringLiteral("Listagem de CFOP até 2002 - Entrada"),
                                    QStringLiteral("Listagem de CFOP até 2002 - Saída"),
                                    QStringLiteral("Listagem de CFOP a partir de 2003 - Entrada"),
                                    QStringLiteral("Listagem de CFOP a partir de 2003 - Saída")};
        for (int i = 0; i < cases.size(); ++i) {
            const report::Report r = prepared(w, cases[i].first);
            QCOMPARE(firstColumn(r), cases[i].second);
            QVERIFY(headerTexts(r).contains(titles[i]));
            // No date line and no export on the CFOP listings.
            for (const QString &t : headerTexts(r))
                QVERIFY(!t.startsWith(QStringLiteral("Data:")));
            QVERIFY(!r.exportable);
        }
    }

    void emptyRegistersAndMessage85()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        // A single nature-of-operation row with 'I' in its third column still leaves all three
        // NatOpe listings empty.
        QVERIFY(w.exec(QStringLiteral("INSERT INTO NaturezaOperacao VALUES (1, 'Inativa', 'I')")));
        report::Report r;
        QString error;
        // Lists that tell an empty data set with message 85 give no report.
        for (Listagem l : {Listagem::Contabilista, Listagem::Produtor, Listagem::DestRemet, Listagem::PessoaJuridica,
                           Listagem::PessoaFisica, Listagem::NatOpeEntrada, Listagem::NatOpeSaida, Listagem::NatOpeTodas})
            QCOMPARE(prepararListagem(w.db(), l, kAgora, &r, &error), Preparo::Vazio);
        // The others show their (empty) pages.
        QCOMPARE(prepararListagem(w.db(), Listagem::Agenfa, kAgora, &r, &error), Preparo::Pronto);
        QVERIFY(r.isEmpty());
        QVERIFY(headerTexts(r).contains(QStringLiteral("Listagem de AGENFAs - Ordem Alfabética")));
        QVERIFY(headerTexts(r).contains(QStringLiteral("Data: 15/06/2024 10:30:05")));
        // A broken data folder is a failure with the engine's reason, not an empty list.
        QSqlDatabase closed = w.db();
        closed.close();
        QCOMPARE(prepararListagem(closed, Listagem::Contabilista, kAgora, &r, &error), Preparo::Falha);
        QVERIFY(!error.isEmpty());
    }

    void accountantsAndTitles()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_DDDFone, Resp_Fone, "
                                      "Resp_Email) VALUES ('12345678901', 'QV123456O5', 'Zélia Contadora', '67', "
                                      "'33221100', 'z@x.br')")));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_Nome) VALUES ('98765432100', 'Ana')")));
        const report::Report r = prepared(w, Listagem::Contabilista);
        // The fifth caption is empty: "DDD - Fone" stands over both the area code column and the
        // number column.
        QCOMPARE(r.table.first(), (QStringList{"CPF", "CRC", "Nome", "DDD - Fone", "", "E-mail"}));
        // Ana sorts before Zélia. Her fields never written come out as empty strings, and her CPF
        // is masked all the same.
        QCOMPARE(r.table.at(1), (QStringList{"987.654.321-00", "", "Ana", "", "", ""}));
        // The CRC QV123456O5 is shown as QV-123456/O-5: a dash after the first two characters, a
        // slash before the second-to-last and a dash before the last.
        QCOMPARE(r.table.at(2), (QStringList{"123.456.789-01", "QV-123456/O-5", "Zélia Contadora", "67", "33221100",
                                             "z@x.br"}));
        QVERIFY(r.exportable);

        QByteArray pdf;
        QString error;
        // The PDF is rendered before pdftotext is looked for, so rendering is checked even where
        // the text check is skipped.
        QVERIFY2(report::pdf({r}, &pdf, &error), qPrintable(error));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess p;
        // "-" as input and output pipes the PDF in through stdin and reads the text from stdout.
        // -layout keeps the words of a line together so the strings below can match.
        p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
        p.write(pdf);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *t : {"GOVERNO DO ESTADO DE ORVELIA", "QUENTADORIA GERAL DE TRIBUTACAO", "ZUL - Tavolaria",
                              "Página: 1", "Listagem de Contabilista - Ordem Alfabética", "Data: 15/06/2024 10:30:05",
                              "DDD - Fone", "QV-123456/O-5", "Zélia Contadora"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }

    void productListings()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Grupo VALUES (1, 'Grãos'), (2, 'Animais'), (3, 'Frutas')")));
        const QString sql = QStringLiteral("INSERT INTO Produto (Pro_Codigo, Pro_Descricao, Pro_Unidade, Gru_Codigo, "
                                           "Pro_CodigoInteger, Inibir, Pro_Status) VALUES (?, ?, 'KG', ?, ?, ?, ?)");
        // Milho (Inibir 1) and Trigo (Pro_Status 1) never appear in any case below. Boi, with both
        // columns null, is still listed.
        QVERIFY(w.exec(sql, {"10", "Arroz", 1, 10, 0, 0}));
        QVERIFY(w.exec(sql, {"9", "Soja", 1, 9, 0, 0}));
        QVERIFY(w.exec(sql, {"11", "Milho oculto", 1, 11, 1, 0}));
        QVERIFY(w.exec(sql, {"12", "Trigo inativo", 1, 12, 0, 1}));
        QVERIFY(w.exec(sql, {"20", "Boi", 2, 20, QVariant(), QVariant()}));
        QVERIFY(w.exec(sql, {"30", "Uva", 3, 30, 0, 0}));

        struct Case {
            SelecaoProdutos s;
            QString title;
            QList<QStringList> rows; // (group,) code
        };
        // The first flag groups by product group (porGrupo), the second picks code order over
        // alphabetical, and the list restricts to group codes. {1, 3} keeps Grãos and Frutas and
        // drops Animais.
        const QList<Case> cases = {
            {{false, true, {}}, "Listagem de produtos - Ordem de Código", {{"9"}, {"10"}, {"20"}, {"30"}}},
            {{false, false, {}}, "Listagem de produtos - Ordem Alfabética", {{"10"}, {"20"}, {"9"}, {"30"}}},
            // Numeric order inside a group: "10" follows "9"; no tick lists every group.
            {{true, true, {}},
             "Listagem de produtos por grupo - Ordem de Código",
             {{"Animais", "20"}, {"Frutas", "30"}, {"Grãos", "9"}, {"Grãos", "10"}}},
            {{true, false, {1, 3}},
             "Listagem de produtos por grupo - Ordem Alfabética",
             {{"Frutas", "30"}, {"Grãos", "10"}, {"Grãos", "9"}}},
        };
        for (const Case &c : cases) {
            report::Report r;
            QString error;
            QCOMPARE(prepararProdutos(w.db(), c.s, kAgora, &r, &error), Preparo::Pronto);
            QVERIFY(headerTexts(r).contains(c.title));
            QList<QStringList> got;
            for (int i = 1; i < r.table.size(); ++i)
                got << (c.s.porGrupo ? QStringList{r.table[i][0], r.table[i][1]} : QStringList{r.table[i][0]});
            QCOMPARE(got, c.rows);
            // Only the ungrouped listings can be exported.
            QCOMPARE(r.exportable, !c.s.porGrupo);
        }
        // Group headers go with their first product and carry the captions.
        report::Report r;
        QString error;
        prepararProdutos(w.db(), {true, true, {}}, kAgora, &r, &error);
        // Three group headers (Animais, Frutas, Grãos) plus four products.
        QCOMPARE(r.body.size(), 3 + 4);
        // The header is kept with the next band, so a page break cannot leave a group caption
        // alone at a page's foot.
        QVERIFY(r.body.first().keepWithNext);
        QCOMPARE(r.body.first().cells.first().text, QStringLiteral("Grupo: 2 - Animais"));
    }

    void longCfopDescriptionWraps()
    {
        RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        // Far longer than one line of the description column, so it must wrap.
        const QString longText = QStringLiteral(
            "Entrada de mercadoria recebida para industrialização por encomenda de outra empresa ou de outro "
            "estabelecimento da mesma empresa, quando a mercadoria não transitar pelo estabelecimento do "
            "encomendante e for remetida diretamente pelo fornecedor ao industrializador, com destaque do imposto");
        QVERIFY(w.exec(QStringLiteral("INSERT INTO CFOP (Cfop_Codigo, Cfop_Descricao) VALUES (1101, ?), (1102, 'Curta')"),
                       {longText}));
        const report::Report r = prepared(w, Listagem::Cfop2003Entrada);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        const QList<report::LaidPage> pages = report::ReportLayout::layout({r}, writer);
        QCOMPARE(pages.size(), 1);
        const report::LaidPage &page = pages.first();
        // One band for each CFOP row, 1101 and 1102.
        QCOMPARE(page.bands.size(), 2);
        QList<report::PlacedText> lines;
        report::PlacedText next;
        // Every text inside the first band except its code is a wrapped line of the description.
        // The 0.01 allows for rounding of the band's bottom edge.
        for (const report::PlacedText &t : page.texts) {
            if (t.text == QStringLiteral("Curta"))
                next = t;
            else if (t.rect.top() >= page.bands[0].box.top() && t.rect.bottom() <= page.bands[0].box.bottom() + 0.01
                     && t.text != QStringLiteral("1101"))
                lines << t;
        }
        QVERIFY(lines.size() >= 2);
        // Each line starts exactly where the one before it ends, so the lines stack with neither a
        // gap nor an overlap.
        for (int i = 1; i < lines.size(); ++i)
            QCOMPARE(lines[i].rect.top(), lines[i - 1].rect.bottom());
        QVERIFY(next.rect.top() >= lines.last().rect.bottom());
        // The next row starts below the first band, so the band grew to hold every wrapped line.
        QVERIFY(next.rect.top() >= page.bands[0].box.bottom());
        QStringList joined;
        for (const report::PlacedText &t : lines)
            joined << t.text;
        // Joined back with spaces, the lines give the text unchanged: wrapping breaks only at
        // spaces and loses no word.
        QCOMPARE(joined.join(QLatin1Char(' ')), longText);
    }
};

QTEST_MAIN(TestListagens)
#include "tst_listagens.moc"
