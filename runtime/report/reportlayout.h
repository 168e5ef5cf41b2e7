#pragma once
// Measures banded reports on a paint device and places every text line and rule on its page.
// Measuring needs fonts, so a QGuiApplication must exist (the off-screen platform will do); the
// result is in the device's own units, from the top left corner of the printable area.
//
// A wrapped text is broken here, once, into its lines, and each line is placed on its own: what
// the layout says is exactly what gets painted, and the tests can see where every line went.

#include "runtime/report/report.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>

class QPaintDevice;

namespace zul::report {

struct PlacedText {
    QRectF rect; // one line of type
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
};

// Where a band of the body went: its index in Report::body and its box on the page.
struct BandBox {
    int band = 0;
    QRectF box;
};

struct LaidPage {
    int report = 0;  // index of the report the page belongs to
    int number = 1;  // page number printed in "Página:", counted over all the reports
    QPageLayout pageLayout;
    QList<PlacedText> texts;
    QList<QLineF> lines;
    QList<BandBox> bands; // the body bands on this page, in order
};

class ReportLayout
{
public:
    // The reports one after the other, each from a new page, pages numbered from 1 throughout.
    static QList<LaidPage> layout(const QList<Report> &reports, const QPaintDevice &device);

    // The type of a cell: a sans-serif (or typewriter) face at the cell's size and weight.
    static QFont font(const Cell &cell);
    // Millimetres in device units on `device`.
    static qreal toDevice(qreal mm, const QPaintDevice &device);
    // The lines a cell prints `width` device units wide: a wrapped cell as many as its text needs,
    // any other one line per line of its text.
    static QStringList cellLines(const Cell &cell, const QPaintDevice &device, qreal width);
};

} // namespace zul::report
