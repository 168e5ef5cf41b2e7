// The receipt: its display formats, the data gathered for it when the municipality or the
// accountant is missing, the texts placed where the page puts them, the page painted (text
// where the layout puts text, nothing where a missing row leaves blanks) and the PDF written
// under the receipt name.

#include "common/geracaofixture.h"
#include "common/testinstall.h"
#include "declaration/file/recibo.h"
#include "runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace zul;

namespace {

// The declaration the receipt tests use: registration 281234567, year 2008, months "01" to "03",
// normal type. writesPdfUnderReceiptName expects its receipt to be named "P1234561.308".
const DeclarationKey kKey{QStringLiteral("281234567"), QStringLiteral("2008"), QStringLiteral("01"),
                          QStringLiteral("03"), ZivNormal};
// The accountant's CPF. It is both inserted as an accountant and named on the taxpayer, so the
// accountant's row can be reached from the taxpayer.
const QString kCpf = QStringLiteral("12345678909");

// Returns the text of the first item with that name. "<ausente>" marks that no such item exists,
// which keeps it apart from an item present with empty text, as the micro-enterprise checks in
// placesTexts need.
QString textAt(const QList<ReciboItem> &items, const QString &name)
{
    for (const ReciboItem &i : items)
        if (i.name == name)
            return i.text;
    return QStringLiteral("<ausente>");
}

// The page at 96 dpi: one pixel per layout unit.
QImage render(const ReciboDados &d)
{
    // 3780 dots per metre is 96 dpi rounded (96 / 0.0254 ≈ 3779.5). The 800 by 1040 pixels hold
    // the whole layout band, and the white fill means inked sees only what desenhar painted.
    QImage img(800, 1040, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    Recibo::desenhar(p, img, d);
    // Painting must end before the image is returned and read.
    p.end();
    return img;
}

// Scans every pixel of r with inclusive bounds. QRect's bottom() is top + height - 1, so QRect(0,
// 2, 158, 14) covers rows 2 to 15. Any pixel darker than mid-grey counts as ink.
bool inked(const QImage &img, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

class TestRecibo : public QObject
{
    Q_OBJECT

private slots:
    // Amounts are in cents: -50000 shows as "-500,00" and 123456780 as "1.234.567,80", with a dot
    // between thousands and a comma before the cents. A null amount shows as nothing, while zero
    // shows as "0,00". A nine-digit registration is masked; a seven-digit one is shown as stored.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("negative amount") << "valor" << QVariant(-50000) << "-500,00";
        QTest::newRow("zero amount") << "valor" << QVariant(0) << "0,00";
        QTest::newRow("thousands") << "valor" << QVariant(123456780) << "1.234.567,80";
        QTest::newRow("missing amount") << "valor" << QVariant() << "";
        QTest::newRow("count") << "quantidade" << QVariant(1234) << "1.234";
        QTest::newRow("small count") << "quantidade" << QVariant(7) << "7";
        QTest::newRow("registration") << "inscricao" << QVariant("281234567") << "28.123.456-7";
        QTest::newRow("short registration, as stored") << "inscricao" << QVariant("2812345") << "2812345";
        QTest::newRow("generation time") << "datahora" << QVariant("2009-01-15T10:30:05") << "15/01/2009 10:30:05";
    }
    // Picks the formatter by kind. Any kind other than the first three goes to formatarDataHora,
    // which turns "2009-01-15T10:30:05" into "15/01/2009 10:30:05".
    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QString got;
        if (kind == QLatin1String("valor"))
            got = Recibo::formatarValor(value);
        else if (kind == QLatin1String("quantidade"))
            got = Recibo::formatarQuantidade(value);
        else if (kind == QLatin1String("inscricao"))
            got = Recibo::formatarInscricao(value.toString());
        else
            got = Recibo::formatarDataHora(value);
        QCOMPARE(got, shown);
    }

    // A missing municipality, accountant or taxpayer blanks only its own fields.
    void gathersWhatExists_data()
    {
        // Per row: whether a taxpayer is inserted, its municipality code, the accountant CPF it
        // names, whether an accountant record is expected, and the municipality name expected in
        // the header.
        QTest::addColumn<bool>("taxpayer");
        QTest::addColumn<int>("municipio");
        QTest::addColumn<QString>("resp");
        QTest::addColumn<bool>("accountantRow");
        QTest::addColumn<QString>("municipioShown");
        QTest::newRow("everything") << true << 500010 << kCpf << true << QString::fromUtf8("Águas Claras do Sul");
        // The name shown for 500010 comes from the installed data. 999999 has no row, so only
        // Mun_Descricao is blank.
        QTest::newRow("unknown municipality") << true << 999999 << kCpf << true << QString();
        QTest::newRow("no accountant named") << true << 500010 << QString() << false
                                             << QString::fromUtf8("Águas Claras do Sul");
        // A CPF that names no accountant row gives an empty contabilista, just like naming none.
        QTest::newRow("accountant not registered") << true << 500010 << QStringLiteral("99999999999") << false
                                                   << QString::fromUtf8("Águas Claras do Sul");
        // With no taxpayer, the header still carries the key fields, and only the taxpayer's own
        // fields are empty.
        QTest::newRow("no taxpayer") << false << 0 << QString() << false << QString();
    }
    void gathersWhatExists()
    {
        QFETCH(bool, taxpayer);
        QFETCH(int, municipio);
        QFETCH(QString, resp);
        QFETCH(bool, accountantRow);
        QFETCH(QString, municipioShown);
        // Each data row gets a fresh install, so the rows do not see each other's inserts.
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        if (taxpayer)
            QVERIFY(zultest::insertGeneratableTaxpayer(db, kKey.inscricao, QStringLiteral("Loja"), 1, municipio, resp));
        // The accountant is inserted in every row. In the two no-accountant rows it exists but is
        // not reachable from the taxpayer.
        QVERIFY(zultest::insertAccountant(db, kCpf, QString::fromUtf8("José da Silva")));
        QVERIFY(zultest::insertValidatedDeclaration(db, kKey));

        // reunir fills d from the database for the given key and layout; on failure it returns
        // false and leaves the reason in error, which QVERIFY2 prints.
        ReciboDados d;
        QString error;
        QVERIFY2(Recibo::reunir(db, kKey, ReciboModelo::Ordinario, &d, &error), qPrintable(error));
        // The header is never empty, even without a taxpayer, because the key fields come from the
        // declaration itself.
        QVERIFY(!d.cabecalho.isEmpty());
        QCOMPARE(d.cabecalho.value("Contrib_InscEstad").toString(), kKey.inscricao);
        QCOMPARE(d.cabecalho.value("Ziv_MesIRef").toString(), kKey.mesI);
        QCOMPARE(d.cabecalho.value("TipoZiv_Descricao").toString(), QStringLiteral("Normal"));
        QCOMPARE(d.cabecalho.value("Con_Nome").toString(), taxpayer ? QStringLiteral("Loja") : QString());
        QCOMPARE(d.cabecalho.value("FormaEntr_Descricao").toString(), taxpayer ? QStringLiteral("Mensal") : QString());
        QCOMPARE(d.cabecalho.value("Mun_Descricao").toString(), municipioShown);
        QCOMPARE(d.apuracao.value("SaldoCredorTransferir").toLongLong(), -50000);
        // An accountant record exists only when the taxpayer names a CPF that has a row.
        QCOMPARE(!d.contabilista.isEmpty(), accountantRow);
        if (accountantRow)
            QCOMPARE(d.contabilista.value("Resp_Nome").toString(), QString::fromUtf8("José da Silva"));

        // Blank fields still produce items, so textAt returns an empty text rather than
        // "<ausente>" for a missing taxpayer or accountant.
        const QList<ReciboItem> items = Recibo::itens(d);
        QCOMPARE(textAt(items, "Con_Nome"), taxpayer ? QStringLiteral("Loja") : QString());
        QCOMPARE(textAt(items, "Ziv_S_ValorContabil"), QStringLiteral("12.345,67"));
        QCOMPARE(textAt(items, "Resp_CRC"), accountantRow ? QStringLiteral("QV012345") : QString());
    }

    // The texts the ordinary and micro-enterprise layouts place, formatted as the page shows them.
    void placesTexts()
    {
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kKey.inscricao, QStringLiteral("Loja")));
        QVERIFY(zultest::insertValidatedDeclaration(db, kKey));
        ReciboDados d;
        QString error;
        QVERIFY(Recibo::reunir(db, kKey, ReciboModelo::Ordinario, &d, &error));
        // Set after reunir, so this checks that itens formats the field from ReciboDados as it
        // stands: 123456780 cents prints as "1.234.567,80".
        d.diferencialAliquota = 123456780;
        QList<ReciboItem> items = Recibo::itens(d);
        QCOMPARE(textAt(items, "Con_IECNPJCPF"), QStringLiteral("28.123.456-7"));
        QCOMPARE(textAt(items, "SaldoCredorTransferir"), QStringLiteral("-500,00"));
        // NULL prints as an empty text, whereas the zero in SubstituicaoTributaria prints as
        // "0,00".
        QCOMPARE(textAt(items, "OutrosDeb"), QString()); // NULL in the assessment row
        QCOMPARE(textAt(items, "DiferencialAliquota"), QStringLiteral("1.234.567,80"));
        QCOMPARE(textAt(items, "SubstituicaoTributaria"), QStringLiteral("0,00"));
        // Captions are items whose name is their text.
        QCOMPARE(textAt(items, QString::fromUtf8("Apuração de ICMS")), QString::fromUtf8("Apuração de ICMS"));
        for (const ReciboItem &i : items) {
            if (i.name == QLatin1String("SaldoCredorTransferir")) {
                // Right-aligned at x 623. paintsPage looks for its ink from y 377, one unit below
                // the box top.
                QCOMPARE(i.box.topLeft(), QPointF(623, 376));
                QVERIFY(i.right);
            }
            // A long periodicity stops short of "Tipo de ZIV:" at 451 instead of running over it.
            if (i.name == QLatin1String("FormaEntr_Descricao"))
                QCOMPARE(i.room, 451.0 - 338.0 - 4.0);
        }

        // d is reused for the micro-enterprise layout. reunir leaves apuracao empty, so the
        // assessment items are missing altogether, and the registration is named
        // Contrib_InscEstad.
        QVERIFY(Recibo::reunir(db, kKey, ReciboModelo::MicroEmpresa, &d, &error));
        QVERIFY(d.apuracao.isEmpty());
        items = Recibo::itens(d);
        QCOMPARE(textAt(items, "Contrib_InscEstad"), QStringLiteral("28.123.456-7"));
        QCOMPARE(textAt(items, "Ziv_E_QuantNF"), QStringLiteral("1.234"));
        QCOMPARE(textAt(items, "Ziv_E_TotalNF"), QStringLiteral("12.345,67"));
        QCOMPARE(textAt(items, "SaldoCredorTransferir"), QStringLiteral("<ausente>"));
        QCOMPARE(textAt(items, "DiferencialAliquota"), QStringLiteral("<ausente>"));
    }

    // Every masked field of the page, from real-looking stored values: the printed text, and
    // never a mask's placeholder. `stored` sets columns of the taxpayer ("Contribuinte") or of
    // its accountant ("Responsavel").
    void maskedFields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("printed");
        // Builds one data row. The strings are converted here so that the accented expected texts
        // stay UTF-8.
        auto row = [](const char *name, const char *table, QVariantMap stored, const char *item, const char *printed) {
            QTest::newRow(name) << QString::fromLatin1(table) << stored << QString::fromLatin1(item)
                                << QString::fromUtf8(printed);
        };
        // Per these rows, an 8-digit number splits 4-4, a 9-digit one 5-4 and a 7-digit one 3-4.
        // The area code is put in parentheses.
        row("landline, 8 digits", "Contribuinte", {{"Con_DDDFone", "65"}, {"Con_Fone", "33221100"}}, "Con_Fone",
            "(65) 3322-1100");
        row("mobile, 9 digits", "Contribuinte", {{"Con_DDD2", "65"}, {"Con_Fone2", "998765432"}}, "Con_Fone2",
            "(65) 99876-5432");
        row("older 7 digits", "Contribuinte", {{"Con_DDDFone", "65"}, {"Con_Fone", "3221100"}}, "Con_Fone",
            "(65) 322-1100");
        // With no area code stored, a 10-digit number gives its first two digits as the area code.
        row("area code inside the number", "Contribuinte", {{"Con_DDDFone", QVariant()}, {"Con_Fone", "6533221100"}},
            "Con_Fone", "(65) 3322-1100");
        row("no area code", "Contribuinte", {{"Con_DDD2", QVariant()}, {"Con_Fone2", "33221100"}}, "Con_Fone2",
            "3322-1100");
        row("no second phone", "Contribuinte", {{"Con_DDD2", QVariant()}, {"Con_Fone2", QVariant()}}, "Con_Fone2", "");
        // 14 digits are masked as a CNPJ and 11 as a CPF. Thirteen digits match neither and are
        // printed as stored.
        row("CNPJ", "Contribuinte", {{"End_CPF", "12345678000195"}}, "End_CPF", "12.345.678/0001-95");
        row("CPF of a rural producer", "Contribuinte", {{"End_CPF", "12345678909"}}, "End_CPF", "123.456.789-09");
        row("CNPJ missing a digit, as stored", "Contribuinte", {{"End_CPF", "1234567800019"}}, "End_CPF",
            "1234567800019");
        // An empty map stores nothing, so the value comes from the fixture: the registration
        // 281234567, or the accountant's kCpf.
        row("registration", "Contribuinte", {}, "Con_IECNPJCPF", "28.123.456-7");
        row("accountant's CPF", "Responsavel", {}, "Resp_CPF", "123.456.789-09");
        row("accountant's phone", "Responsavel", {{"Resp_DDDFone", "65"}, {"Resp_Fone", "33334444"}}, "Resp_Fone",
            "(65) 3333-4444");
        // The item is named Resp_Fax, while the column is Resp_FAX.
        row("accountant's fax, 9 digits", "Responsavel", {{"Resp_DDDFAX", "66"}, {"Resp_FAX", "933335555"}}, "Resp_Fax",
            "(66) 93333-5555");
    }
    void maskedFields()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, item);
        QFETCH(QString, printed);
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kKey.inscricao, QStringLiteral("Loja"), 1, 500010, kCpf));
        QVERIFY(zultest::insertAccountant(db, kCpf, QString::fromUtf8("José da Silva")));
        QVERIFY(zultest::insertValidatedDeclaration(db, kKey));
        // Each stored column updates the one row of its table. The key column follows the table:
        // the registration for the taxpayer, the CPF for the accountant.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            QSqlQuery q(db);
            const bool taxpayer = table == QLatin1String("Contribuinte");
            QVERIFY(q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                  .arg(table, it.key(), taxpayer ? QStringLiteral("Con_IECNPJCPF")
                                                                 : QStringLiteral("Resp_CPF"))));
            q.addBindValue(it.value());
            q.addBindValue(taxpayer ? kKey.inscricao : kCpf);
            // Exactly one row must change, which proves the fixture row exists before reunir reads
            // it.
            QVERIFY2(q.exec() && q.numRowsAffected() == 1, qPrintable(q.lastError().text()));
        }
        // Both layouts must print the same text for the field.
        for (ReciboModelo modelo : {ReciboModelo::Ordinario, ReciboModelo::MicroEmpresa}) {
            ReciboDados d;
            QString error;
            QVERIFY2(Recibo::reunir(db, kKey, modelo, &d, &error), qPrintable(error));
            const QList<ReciboItem> items = Recibo::itens(d);
            // The micro-enterprise layout names the registration Contrib_InscEstad, so the lookup
            // name follows the layout.
            const QString name = modelo == ReciboModelo::MicroEmpresa && item == QLatin1String("Con_IECNPJCPF")
                ? QStringLiteral("Contrib_InscEstad")
                : item;
            QCOMPARE(textAt(items, name), printed);
            // The check runs over every item of the page, captions included, and not only the one
            // under test.
            for (const ReciboItem &i : items)
                QVERIFY2(!i.text.contains(QLatin1Char('_')), qPrintable(i.name + QStringLiteral(": ") + i.text));
        }
    }

    // Ink where the layout puts text; none where a missing row leaves its fields blank.
    void paintsPage_data()
    {
        // The layout is carried as an int and cast back with ReciboModelo(modelo).
        QTest::addColumn<int>("modelo");
        QTest::addColumn<bool>("assessment");
        QTest::newRow("ordinary") << int(ReciboModelo::Ordinario) << true;
        QTest::newRow("ordinary, no assessment row") << int(ReciboModelo::Ordinario) << false;
        QTest::newRow("micro-enterprise") << int(ReciboModelo::MicroEmpresa) << false;
    }
    void paintsPage()
    {
        QFETCH(int, modelo);
        QFETCH(bool, assessment);
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kKey.inscricao, QStringLiteral("Loja")));
        QVERIFY(zultest::insertValidatedDeclaration(db, kKey));
        ReciboDados d;
        QString error;
        QVERIFY(Recibo::reunir(db, kKey, ReciboModelo(modelo), &d, &error));
        // Clearing apuracao after reunir stands for a declaration with no assessment row.
        if (!assessment)
            d.apuracao = QSqlRecord();
        const QImage img = render(d);

        QVERIFY(inked(img, QRect(0, 2, 158, 14)));    // "Identificação do Contribuinte"
        QVERIFY(inked(img, QRect(101, 19, 83, 12)));  // the registration
        QVERIFY(inked(img, QRect(0, 95, 110, 14)));   // "Identificação da ZIV"
        // Columns 730 to 789 and rows 0 to 599 must stay white.
        QVERIFY(!inked(img, QRect(730, 0, 60, 600))); // right of the 718-unit band: nothing
        // From x 623 for 85 units, the area of the right-aligned SaldoCredorTransferir item that
        // placesTexts places at (623, 376).
        const QRect saldoCredorTransferir(623, 377, 85, 11);
        const QRect invoiceCaption(0, 136, 220, 13);
        if (ReciboModelo(modelo) == ReciboModelo::Ordinario) {
            QVERIFY(inked(img, QRect(0, 253, 103, 14))); // "Apuração de ICMS"
            // The balance is inked only when the assessment row is present.
            QCOMPARE(inked(img, saldoCredorTransferir), assessment);
            QVERIFY(inked(img, QRect(620, 402, 88, 10))); // the rate differential amount
        } else {
            QVERIFY(inked(img, invoiceCaption));
            // The micro-enterprise page paints no assessment amount in that area.
            QVERIFY(!inked(img, saldoCredorTransferir));
            QVERIFY(inked(img, QRect(132, 155, 77, 12))); // invoice count
        }
    }

    void writesPdfUnderReceiptName()
    {
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertGeneratableTaxpayer(db, kKey.inscricao, QStringLiteral("Loja")));
        QVERIFY(zultest::insertValidatedDeclaration(db, kKey));
        ReciboDados d;
        QString error;
        QVERIFY(Recibo::reunir(db, kKey, ReciboModelo::Ordinario, &d, &error));
        // The receipt is written into the delivery-file folder under the name receiptFileName
        // derives from the key.
        const QString path = QDir(DirArquivos).filePath(receiptFileName(kKey));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("P1234561.308"));
        QVERIFY2(Recibo::gravar(d, path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The bytes must be a PDF with exactly one page object counted.
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.contains("/Count 1")); // one page
        // The folder holds only the receipt, hidden entries included, so no temporary file is left
        // behind.
        QCOMPARE(QDir(DirArquivos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("P1234561.308")});
        // The standard Times fonts, named and not embedded: a receipt stays a few kilobytes.
        QVERIFY(bytes.contains("/Times-Roman") && bytes.contains("/Times-Bold"));
        QVERIFY(!bytes.contains("/FontFile"));
        // Under 8000 bytes with two named fonts.
        QVERIFY2(bytes.size() < 8000, qPrintable(QString::number(bytes.size())));

        // What a reader shows: the page's texts, accents included, where the layout puts them.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // QSKIP ends the test here, but the PDF checks above it have already run.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess p;
        // "-layout" keeps the page's arrangement, and "-" sends the text to standard output.
        p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const ReciboItem &it : Recibo::itens(d)) {
            // Skips lines, blank texts, texts given a room (which may be cut to fit) and wrapped
            // texts (which are split over lines). For any of these the full text need not appear
            // in one piece.
            if (it.isLine() || it.text.trimmed().isEmpty() || it.room > 0 || it.wrap)
                continue;
            QVERIFY2(text.contains(it.text.trimmed()), qPrintable(it.text + " / " + it.name));
        }
    }
};

// QTEST_MAIN creates a GUI application object, which QPainter needs in order to draw text.
QTEST_MAIN(TestRecibo)
#include "tst_recibo.moc"
