/*
 * Paints the pages ReportLayout places onto a paged device, and builds PDF and CSV output from
 * that. paint sets the first report's page layout on the device before measuring, so the layout
 * and the painting use the same units. It then walks the laid pages, switching page layout and
 * starting a new page between them, and draws each page's rules before its texts. pdf points a
 * QPdfWriter at an in-memory buffer and runs paint; writePdf hands those bytes to writeFileWhole.
 * csv and writeCsv work from the report's table alone, without any layout.
 */
#include "runtime/report/reportrenderer.h"

#include "runtime/fileutil.h"
#include "runtime/report/reportlayout.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace zul::report {

bool paint(QPagedPaintDevice &device, const QList<Report> &reports, QString *error)
{
    // With no reports there is no first page layout to set.
    if (reports.isEmpty()) {
        *error = QStringLiteral("não há páginas para imprimir");
        return false;
    }
    // The layout is measured on the device it is painted on, so the lines break where they print.
    device.setPageLayout(reports.first().page.layout());
    const QList<LaidPage> pages = ReportLayout::layout(reports, device);
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("não foi possível começar a impressão");
        return false;
    }
    // Every rule is drawn 0.25 mm wide; at the 600 dpi of pdf that is about 5.9 device units.
    QPen pen(Qt::black);
    pen.setWidthF(ReportLayout::toDevice(0.25, device));
    for (int i = 0; i < pages.size(); ++i) {
        const LaidPage &page = pages.at(i);
        if (i > 0) {
            // The device's layout is only touched when it differs from the previous page's, and it
            // must be set before newPage so that the new page gets it.
            if (!(page.pageLayout == pages.at(i - 1).pageLayout))
                device.setPageLayout(page.pageLayout);
            // The first page is opened by painter.begin, so newPage is only called between pages.
            if (!device.newPage()) {
                *error = QStringLiteral("não foi possível começar uma nova página");
                painter.end();
                return false;
            }
        }
        painter.setPen(pen);
        for (const QLineF &l : page.lines)
            painter.drawLine(l);
        for (const PlacedText &t : page.texts) {
            painter.setFont(t.font);
            // Each PlacedText is already one line broken by the layout, so TextSingleLine keeps Qt
            // from wrapping it again, and AlignTop pins it to the top of its rect.
            painter.drawText(t.rect, int(t.align | Qt::AlignTop | Qt::TextSingleLine), t.text);
        }
    }
    // end is also where a device can report that its output failed.
    if (!painter.end()) {
        *error = QStringLiteral("a impressão não pôde ser concluída");
        return false;
    }
    return true;
}

bool pdf(const QList<Report> &reports, QByteArray *out, QString *error)
{
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(reports.isEmpty() ? QString() : reports.first().documentName);
    writer.setCreator(QStringLiteral("ZUL ") + QStringLiteral(ZUL_VERSION_TEXT));
    // The resolution is set before paint, so the layout is measured at 600 dpi.
    writer.setResolution(600);
    return paint(writer, reports, error);
}

bool writePdf(const QString &path, const QList<Report> &reports, QString *error)
{
    QByteArray bytes;
    if (!pdf(reports, &bytes, error))
        return false;
    QString why;
    if (!writeFileWhole(path, bytes, &why)) {
        *error = QStringLiteral("o arquivo %1 não pôde ser gravado: %2").arg(path, why);
        return false;
    }
    return true;
}

QByteArray csv(const Report &report)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : report.table) {
        QStringList fields;
        // f is taken by value so that quoting changes a copy, not the report's table.
        for (QString f : row) {
            if (f.contains(QLatin1Char(';')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
                || f.contains(QLatin1Char('\r'))) {
                // Inner quotes are doubled and the field is wrapped in quotes, so a"b;c becomes
                // "a""b;c".
                f.replace(QLatin1String("\""), QLatin1String("\"\""));
                f = QLatin1Char('"') + f + QLatin1Char('"');
            }
            fields << f;
        }
        // Every row gets its own CR LF, including the last one.
        out += fields.join(QLatin1Char(';')).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool writeCsv(const QString &path, const Report &report, QString *error)
{
    QString why;
    if (!writeFileWhole(path, csv(report), &why)) {
        *error = QStringLiteral("o arquivo %1 não pôde ser gravado: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace zul::report
