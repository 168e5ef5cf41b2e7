#pragma once
// A banded report, described without painting anything: the page it prints on, the bands at the
// top and bottom of every page, the column captions repeated under the page header, and the body
// (titles, group headers, detail lines, totals) that flows from page to page. Positions are in
// millimetres from the top left corner of the printable area, type sizes in points, so the same
// description lays out alike on a preview, a printer and a PDF file (ReportLayout does the
// measuring, reportrenderer.h the painting).

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace zul::report {

// One text of a band.
struct Cell {
    qreal x = 0;       // mm from the left edge of the printable area
    qreal y = 0;       // mm from the top of the band
    qreal width = 0;   // mm; 0 runs to the right edge of the printable area
    QString text;
    qreal pointSize = 8;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;       // grows downwards to as many lines as its text needs
    bool pageNumber = false; // prints the page number after `text` ("Página: 3")
    bool fixedPitch = false; // a typewriter face, for lines that align their columns with blanks

    Cell &negrito() { bold = true; return *this; }
    Cell &direita() { align = Qt::AlignRight; return *this; }
    Cell &centro() { align = Qt::AlignHCenter; return *this; }
    Cell &quebra() { wrap = true; return *this; }
    Cell &tamanho(qreal pt) { pointSize = pt; return *this; }
    Cell &abaixo(qreal mm) { y = mm; return *this; }
};

// A text placed at x, `width` wide (0: to the right edge).
Cell texto(qreal x, qreal width, const QString &text);

// A horizontal band: its texts, its least height and its rules.
struct Band {
    QList<Cell> cells;
    qreal minHeight = 0;       // mm; a band is at least as tall as its tallest text
    bool ruleAbove = false;
    bool ruleBelow = false;
    bool keepWithNext = false; // a title or group header is never the last band of a page
    bool newPageBefore = false;

    Band &add(const Cell &c) { cells.append(c); return *this; }
    Band &add(qreal x, qreal width, const QString &text) { cells.append(texto(x, width, text)); return *this; }
};

// The paper: letter or A4, portrait, margins in millimetres.
struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::Letter;
    QMarginsF margins{10, 10, 10, 10};
    QPageLayout layout() const;
    static PageSetup letter(qreal margin = 10) { return {QPageSize::Letter, {margin, margin, margin, margin}}; }
    static PageSetup a4(qreal margin = 10) { return {QPageSize::A4, {margin, margin, margin, margin}}; }
};

struct Report {
    QString documentName; // the printer's document name and the PDF's title
    PageSetup page;
    QList<Band> pageHeader;   // at the top of every page
    QList<Band> columnHeader; // under the page header on every page
    QList<Band> body;
    QList<Band> pageFooter;   // at the bottom of every page
    // What "Exportar" writes: a header row and one row per detail line. Empty: nothing to export.
    QList<QStringList> table;
    bool exportable = false;  // the preview offers PDF and CSV files of this report

    bool isEmpty() const { return body.isEmpty(); }
};

} // namespace zul::report
