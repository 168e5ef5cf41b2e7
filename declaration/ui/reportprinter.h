#pragma once
// The validation report on paper or in a PDF file, through the suite's banded-report layer: one
// band per line, in 8-point type of fixed pitch (the lines align their columns with blanks), A4
// portrait with 10 mm margins. A line wider than the page wraps inside its band instead of being
// cut off. The same painting serves the printer and the PDF file.

#include "runtime/report/report.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace zul {

class ReportPrinter
{
public:
    // Where one line goes: its page (from 0) and its box on that page, in device units from
    // the top left corner of the printable area.
    struct Band {
        int line = 0;
        int page = 0;
        QRectF box;
    };

    // The page of the report: A4, portrait, 10 mm on every side.
    static QPageLayout pageLayout();
    // The type of the report: 8 points, fixed pitch.
    static QFont font();

    // The lines as a banded report: one detail band per line.
    static report::Report report(const QStringList &lines, const QString &documentName);

    // Lays the lines out on the printable area of `device`: each line a band as high as its
    // text, and a band that does not fit below the last one starts a new page.
    static QList<Band> paginate(const QStringList &lines, const QPagedPaintDevice &device);

    // Sets up a printer for the report (page, margins, document name).
    static void configure(QPrinter &printer, const QString &documentName);
    // Paints the lines on `device` (a printer or a PDF writer), one page after another. False
    // with *error when the device cannot be painted on.
    static bool paint(QPagedPaintDevice &device, const QStringList &lines, QString *error);
    // Writes the report as a PDF file; an older file of that name is replaced only by a whole one.
    static bool writePdf(const QString &path, const QStringList &lines, const QString &title, QString *error);
};

} // namespace zul
