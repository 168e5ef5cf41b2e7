// The banded-report layer: wrapping, pagination, page numbers over a composite, the PDF's text
// and the CSV export.

#include "runtime/report/reportlayout.h"
#include "runtime/report/reportrenderer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul::report;

namespace {

// Builds a one-report listing. The page header has a page-number cell that the pagination test
// expects to read "Página: N" on page N. There is one caption band for the column headers, one
// body band per row and one footer band. When longText is given, row 3's second cell holds it in
// place of "linha 3".
Report listing(int rows, const QString &longText = QString())
{
    Report r;
    r.documentName = QStringLiteral("Teste");
    r.page = PageSetup::letter(10);
    Band header;
    header.add(0, 100, QStringLiteral("GOVERNO"));
    // pageNumber is set on the cell before it is added to the band, because add takes the cell as
    // it is at the time of the call.
    Cell page = texto(150, 46, QStringLiteral("Página: "));
    page.pageNumber = true;
    header.add(page.direita());
    header.ruleBelow = true;
    r.pageHeader << header;
    Band captions;
    captions.add(texto(0, 15, QStringLiteral("CFOP")).negrito());
    captions.add(texto(20, 0, QStringLiteral("Descrição")).negrito());
    r.columnHeader << captions;
    for (int i = 0; i < rows; ++i) {
        Band b;
        // Codes start at 1000, so a four-digit code never matches a piece of the long text and is
        // never caught by the description filter in the wrapping test.
        b.add(0, 15, QString::number(1000 + i));
        // This cell starts at 20 with width 100. The wrapping test therefore bounds every
        // description line between toDevice(20) and toDevice(120).
        b.add(texto(20, 100, i == 3 && !longText.isEmpty() ? longText : QStringLiteral("linha %1").arg(i)).quebra());
        r.body << b;
    }
    Band footer;
    footer.add(0, 0, QStringLiteral("rodapé"));
    r.pageFooter << footer;
    return r;
}

// Strict comparisons with 0.01 of slack on the vertical axis let rects that only share a top or
// bottom edge pass.
bool overlaps(const QRectF &a, const QRectF &b)
{
    // Touching edges are not an overlap: line after line shares an edge.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() - 0.01 && b.top() < a.bottom() - 0.01;
}

// Returns an empty string when pdftotext is not on the PATH, so the caller can skip instead of
// fail. "-layout - -" makes it read the PDF from stdin and write text to stdout, and the wait is
// capped at 30 seconds.
QString pdfText(const QByteArray &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QString();
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
    p.write(pdf);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void longTextWrapsWithoutOverlap()
    {
        const QString longText = QStringLiteral(
            "Compra para industrialização ou produção rural de mercadoria recebida anteriormente em consignação "
            "industrial, quando a operação de saída tiver sido registrada com o fim específico de remessa "
            "para industrialização por conta e ordem do adquirente, inclusive a mercadoria entregue "
            "diretamente ao estabelecimento do destinatário");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // Six rows plus the headings fit on one page. page.bands counts only body bands, which is
        // why it equals the row count.
        const QList<LaidPage> pages = ReportLayout::layout({listing(6, longText)}, writer);
        QCOMPARE(pages.size(), 1);
        const LaidPage &page = pages.first();
        QCOMPARE(page.bands.size(), 6);
        // The long description took several lines, each inside the description's column, one
        // under the other, all inside its band, and the next band starts below the last one.
        QList<PlacedText> description;
        // Keeps texts longer than three characters that occur inside longText. This picks up the
        // wrapped lines and leaves out codes, captions and the footer.
        for (const PlacedText &t : page.texts)
            if (longText.contains(t.text) && t.text.size() > 3)
                description << t;
        QVERIFY2(description.size() >= 4, qPrintable(QString::number(description.size())));
        // The first wrapped line must be a prefix of the long text, so wrapping keeps the word
        // order from the start.
        QCOMPARE(description.first().text, longText.left(description.first().text.size()));
        const qreal columnLeft = ReportLayout::toDevice(20, writer);
        const qreal columnRight = ReportLayout::toDevice(120, writer);
        for (int i = 0; i < description.size(); ++i) {
            QCOMPARE(description[i].rect.left(), columnLeft);
            QVERIFY(description[i].rect.right() <= columnRight + 0.01);
            // 0.5 device units of slack absorb rounding between the layout's measurement and this
            // one.
            QVERIFY(QFontMetricsF(description[i].font, &writer).horizontalAdvance(description[i].text)
                    <= description[i].rect.width() + 0.5);
            if (i > 0)
                QCOMPARE(description[i].rect.top(), description[i - 1].rect.bottom());
            // The line rect is shrunk by 0.01 at top and bottom so that a line lying exactly on
            // the band's edge still counts as contained.
            QVERIFY(page.bands[3].box.contains(description[i].rect.adjusted(0, 0.01, 0, -0.01)));
        }
        QVERIFY(page.bands[4].box.top() >= description.last().rect.bottom());
        // Band 3 must be at least as tall as its wrapped lines stacked, with a 0.01 tolerance.
        QVERIFY(page.bands[3].box.height() >= description.size() * description.first().rect.height() - 0.01);
        // Every word of the description is printed once, in order.
        QStringList joined;
        for (const PlacedText &t : description)
            joined << t.text;
        // Joining with single spaces must give back longText exactly. Lines are therefore split
        // only at single spaces, and the spaces at the breaks are dropped.
        QCOMPARE(joined.join(QLatin1Char(' ')), longText);
        // No two texts of the page overlap.
        for (int i = 0; i < page.texts.size(); ++i)
            for (int j = i + 1; j < page.texts.size(); ++j)
                QVERIFY2(!overlaps(page.texts[i].rect, page.texts[j].rect),
                         qPrintable(page.texts[i].text + QStringLiteral(" / ") + page.texts[j].text));
    }

    void pagesRepeatHeadersAndKeepTheFooterFree()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // 300 rows force several pages, so repeated headers and footers can be checked on each
        // one.
        Report r = listing(300);
        // A group header never ends a page: it goes over with its first line.
        for (int i = 0; i < r.body.size(); i += 40) {
            Band group;
            group.add(texto(0, 0, QStringLiteral("Grupo: %1").arg(i)).negrito());
            group.keepWithNext = true;
            r.body.insert(i, group);
        }
        const QList<LaidPage> pages = ReportLayout::layout({r}, writer);
        QVERIFY(pages.size() > 3);
        int bands = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const LaidPage &page = pages[p];
            QCOMPARE(page.number, p + 1);
            QStringList texts;
            // 1e9 marks a page whose footer was never found, and the check after the loop fails on
            // it.
            qreal footerTop = 1e9;
            for (const PlacedText &t : page.texts) {
                texts << t.text;
                if (t.text == QStringLiteral("rodapé"))
                    footerTop = t.rect.top();
            }
            QVERIFY(texts.contains(QStringLiteral("Página: %1").arg(p + 1)));
            QVERIFY(texts.contains(QStringLiteral("Descrição")));
            QVERIFY(footerTop < 1e9);
            for (const BandBox &b : page.bands) {
                // No body band may run into the footer, with 0.01 of tolerance.
                QVERIFY(b.box.bottom() <= footerTop + 0.01);
                QVERIFY(b.box.top() > 0);
            }
            // page.bands[].band indexes r.body. A keepWithNext group must never be the last band
            // of a page.
            QVERIFY(!r.body.at(page.bands.last().band).keepWithNext);
            bands += page.bands.size();
        }
        // Summed over all pages, the band counts equal the body size, so every body band is placed
        // exactly once.
        QCOMPARE(bands, r.body.size());
    }

    void compositeNumbersPagesThroughAndStartsEachReportOnItsOwnPage()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        Report a = listing(2);
        Report b = listing(1);
        b.page = PageSetup::a4(10);
        // The third, default-constructed report has no bands and must still produce a page.
        const QList<LaidPage> pages = ReportLayout::layout({a, b, Report()}, writer);
        // An empty report still prints its one page (its headings).
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].report, 0);
        QCOMPARE(pages[1].report, 1);
        QCOMPARE(pages[2].report, 2);
        // Page numbers run on across reports: the second report's first page is page 2.
        QCOMPARE(pages[1].number, 2);
        QCOMPARE(pages[1].pageLayout.pageSize().id(), QPageSize::A4);

        QByteArray bytes;
        QString error;
        QVERIFY2(pdf({a, b}, &bytes, &error), qPrintable(error));
        QVERIFY(bytes.startsWith("%PDF"));
        const QString text = pdfText(bytes);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(text.contains(QStringLiteral("Página: 1")));
        QVERIFY(text.contains(QStringLiteral("Página: 2")));
        QVERIFY(text.contains(QStringLiteral("Descrição")));
        QVERIFY(text.contains(QStringLiteral("linha 1")));
        // pdftotext ends each page with a form feed, so two feeds mean report a and report b took
        // one page each.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
    }

    void csvQuotesWhatNeedsIt()
    {
        Report r;
        r.table = {{QStringLiteral("Código"), QStringLiteral("Descrição")},
                   {QStringLiteral("1"), QStringLiteral("a; b")},
                   {QStringLiteral("2"), QStringLiteral("diz \"oi\"")}};
        // Fields are separated by semicolons and rows end in CRLF. A field holding ';' or '"' is
        // wrapped in quotes, with inner quotes doubled.
        QCOMPARE(csv(r), QByteArray("\xEF\xBB\xBF"
                                    "C\xC3\xB3" "digo;Descri\xC3\xA7\xC3\xA3o\r\n"
                                    "1;\"a; b\"\r\n"
                                    "2;\"diz \"\"oi\"\"\"\r\n"));
        QTemporaryDir dir;
        QString error;
        // The folder "nao" does not exist inside a fresh temporary dir, so writing must fail and
        // fill error.
        QVERIFY(!writeCsv(dir.filePath(QStringLiteral("nao/existe.csv")), r, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
