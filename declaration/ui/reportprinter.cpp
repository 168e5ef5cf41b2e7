/*
 * Turns the lines of a validation report into a banded report and hands it to the runtime report
 * layer for layout, painting and PDF output. Every entry point rebuilds the report through
 * report(), and every line becomes one band holding a single cell styled by lineCell. Because that
 * one helper also gives font() its answer, the reported font is always the font the cells are
 * painted in.
 */
#include "declaration/ui/reportprinter.h"

#include "runtime/report/reportlayout.h"
#include "runtime/report/reportrenderer.h"

#include <QPagedPaintDevice>
#include <QPrinter>

namespace zul {

namespace {

report::Cell lineCell(const QString &text)
{
    report::Cell c = report::texto(0, 0, text);
    c.fixedPitch = true;
    c.pointSize = 8;
    c.wrap = true;
    return c;
}

} // namespace

QPageLayout ReportPrinter::pageLayout()
{
    return report::PageSetup::a4(10).layout();
}

QFont ReportPrinter::font()
{
    // An empty text is passed in only to obtain the cell's style, not its content.
    return report::ReportLayout::font(lineCell(QString()));
}

report::Report ReportPrinter::report(const QStringList &lines, const QString &documentName)
{
    report::Report r;
    r.documentName = documentName;
    r.page = report::PageSetup::a4(10);
    r.body.reserve(lines.size());
    for (const QString &line : lines) {
        report::Band band;
        band.cells.append(lineCell(line));
        r.body.append(band);
    }
    return r;
}

QList<ReportPrinter::Band> ReportPrinter::paginate(const QStringList &lines, const QPagedPaintDevice &device)
{
    QList<Band> bands;
    bands.reserve(lines.size());
    // The layout gets a report with no document name; each band's page index, counted from 0, and
    // its box are copied out, and b.band becomes Band::line.
    const QList<report::LaidPage> pages = report::ReportLayout::layout({report(lines, QString())}, device);
    for (int p = 0; p < pages.size(); ++p)
        for (const report::BandBox &b : pages.at(p).bands)
            bands.append({b.band, p, b.box});
    return bands;
}

void ReportPrinter::configure(QPrinter &printer, const QString &documentName)
{
    printer.setPageLayout(pageLayout());
    printer.setFullPage(false);
    printer.setDocName(documentName);
}

bool ReportPrinter::paint(QPagedPaintDevice &device, const QStringList &lines, QString *error)
{
    // Painting on a device passes no document name, while writePdf passes the title as the
    // report's name.
    return report::paint(device, {report(lines, QString())}, error);
}

bool ReportPrinter::writePdf(const QString &path, const QStringList &lines, const QString &title, QString *error)
{
    return report::writePdf(path, {report(lines, title)}, error);
}

} // namespace zul
