/*
 * Turns Report descriptions into laid-out pages in device units. Each band is measured into texts
 * and rules relative to its top, then placed at an offset on a page. Every page gets its header,
 * column header and footer bands, and body bands fill the space between until the next one no
 * longer fits. Page numbers run on across all reports in the list.
 */
#include "runtime/report/reportlayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

#include <cmath>

namespace zul::report {

namespace {

struct Placed {
    QList<PlacedText> texts;
    QList<QLineF> lines;
    qreal height = 0;
};

struct Measure {
    const QPaintDevice &device;
    qreal pageWidth;

    // The band's texts and rules relative to its top, and its height.
    Placed band(const Band &b, int pageNumber) const
    {
        Placed out;
        // minHeight is the floor; each cell can raise the height to where its last line ends.
        qreal height = ReportLayout::toDevice(b.minHeight, device);
        for (const Cell &c : b.cells) {
            const qreal x = ReportLayout::toDevice(c.x, device);
            const qreal w = c.width > 0 ? ReportLayout::toDevice(c.width, device) : pageWidth - x;
            Cell shown = c;
            if (c.pageNumber)
                shown.text = c.text + QString::number(pageNumber);
            const QFont f = ReportLayout::font(c);
            // Each line takes one line spacing of the cell's font, so a cell wrapped to three
            // lines ends three spacings below its y.
            const qreal spacing = QFontMetricsF(f, &device).lineSpacing();
            qreal y = ReportLayout::toDevice(c.y, device);
            for (const QString &line : ReportLayout::cellLines(shown, device, w)) {
                out.texts.append({QRectF(x, y, w, spacing), line, f, c.align});
                y += spacing;
            }
            height = qMax(height, y);
        }
        if (b.ruleAbove)
            out.lines.append(QLineF(0, 0, pageWidth, 0));
        if (b.ruleBelow)
            out.lines.append(QLineF(0, height, pageWidth, height));
        out.height = height;
        return out;
    }
};

void put(LaidPage &page, const Placed &p, qreal top)
{
    // t is a copy, so the measured band keeps its positions relative to its own top.
    for (PlacedText t : p.texts) {
        t.rect.translate(0, top);
        page.texts.append(t);
    }
    for (const QLineF &l : p.lines)
        page.lines.append(l.translated(0, top));
}

} // namespace

QFont ReportLayout::font(const Cell &cell)
{
    QFont f;
    if (cell.fixedPitch) {
        f.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("Courier New"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    } else {
        f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
                       QStringLiteral("sans-serif")});
        f.setStyleHint(QFont::SansSerif);
    }
    f.setPointSizeF(cell.pointSize);
    f.setBold(cell.bold);
    return f;
}

qreal ReportLayout::toDevice(qreal mm, const QPaintDevice &device)
{
    // At 96 dpi, 10 mm gives 10 × 96 / 25.4 ≈ 37.8 device units; the vertical dpi serves both
    // axes.
    return mm * device.logicalDpiY() / 25.4;
}

QStringList ReportLayout::cellLines(const Cell &cell, const QPaintDevice &device, qreal width)
{
    const QStringList paragraphs = cell.text.split(QLatin1Char('\n'));
    // Without wrap each "\n"-separated paragraph is one line, and no width is measured.
    if (!cell.wrap)
        return paragraphs;
    QStringList out;
    const QFont f = font(cell);
    QTextOption option(cell.align);
    // At a blank where there is one; a run of characters wider than the cell anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : paragraphs) {
        // An empty paragraph, such as one between two "\n" in a row, still takes one blank line.
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, f, &device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            // Blanks left at a break are dropped, so right-aligned and centred lines line up with
            // their visible text.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            out << text;
        }
        layout.endLayout();
    }
    return out;
}

QList<LaidPage> ReportLayout::layout(const QList<Report> &reports, const QPaintDevice &device)
{
    QList<LaidPage> pages;
    int number = 0;
    for (int r = 0; r < reports.size(); ++r) {
        const Report &report = reports.at(r);
        const QPageLayout pageLayout = report.page.layout();
        const QRectF paintMm = pageLayout.paintRect(QPageLayout::Millimeter);
        // Whole device units, as the device itself counts its printable area.
        const Measure m{device, std::floor(toDevice(paintMm.width(), device))};
        const qreal pageHeight = std::floor(toDevice(paintMm.height(), device));

        // The footer's height is the same on every page; measure it once.
        qreal footerHeight = 0;
        // Measured with page number 1 only to get the height; each page places its footer with its
        // own number.
        for (const Band &b : report.pageFooter)
            footerHeight += m.band(b, 1).height;
        const qreal bottom = pageHeight - footerHeight;

        qreal y = 0;
        qreal bodyTop = 0;
        auto startPage = [&]() {
            LaidPage page;
            page.report = r;
            page.number = ++number;
            page.pageLayout = pageLayout;
            qreal top = 0;
            for (const Band &b : report.pageHeader) {
                const Placed p = m.band(b, page.number);
                put(page, p, top);
                top += p.height;
            }
            for (const Band &b : report.columnHeader) {
                const Placed p = m.band(b, page.number);
                put(page, p, top);
                top += p.height;
            }
            qreal ftop = bottom;
            for (const Band &b : report.pageFooter) {
                const Placed p = m.band(b, page.number);
                put(page, p, ftop);
                ftop += p.height;
            }
            pages.append(page);
            // y and bodyTop are reset here, so the body continues just under the column header.
            y = bodyTop = top;
        };
        startPage();

        QList<Placed> body;
        body.reserve(report.body.size());
        for (const Band &b : report.body)
            body.append(m.band(b, 0)); // body bands carry no page number
        for (int i = 0; i < body.size(); ++i) {
            const Band &b = report.body.at(i);
            qreal need = body[i].height;
            // A title or group header goes to the next page together with what follows it.
            for (int j = i; j + 1 < body.size() && report.body.at(j).keepWithNext; ++j)
                need += body[j + 1].height;
            // A band never leaves an empty page, so a band taller than the space, or newPageBefore
            // on the first band, stays put instead of producing blank pages.
            const bool somethingOnPage = y > bodyTop;
            // With bottom 900 and y 850, a 30-unit header kept with a 40-unit line needs 70, so
            // both move to a new page even though the header alone fits.
            if (somethingOnPage && (b.newPageBefore || y + need > bottom))
                startPage();
            put(pages.last(), body[i], y);
            pages.last().bands.append({i, QRectF(0, y, m.pageWidth, body[i].height)});
            y += body[i].height;
        }
    }
    return pages;
}

} // namespace zul::report
