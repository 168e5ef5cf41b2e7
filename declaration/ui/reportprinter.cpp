#include "declaration/ui/reportprinter.h"

#include "runtime/fileutil.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include <QTextLayout>

namespace zul {

QPageLayout ReportPrinter::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10.0, 10.0, 10.0, 10.0),
                       QPageLayout::Millimeter);
}

QFont ReportPrinter::font()
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New"),
                   QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(8);
    return f;
}

QTextOption ReportPrinter::textOption()
{
    // Wrapped at a blank where there is one, anywhere in a run of characters wider than the page.
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal ReportPrinter::bandHeight(const QString &text, const QFont &font, const QPaintDevice &device, qreal width)
{
    const QFontMetricsF fm(font, &device);
    if (text.trimmed().isEmpty())
        return fm.lineSpacing(); // a blank line still takes the height of one line of type
    QTextLayout layout(text, font, &device);
    layout.setTextOption(textOption());
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return qMax(1, lines) * fm.lineSpacing();
}

QList<ReportPrinter::Band> ReportPrinter::paginate(const QStringList &lines, const QFont &font,
                                                   const QPagedPaintDevice &device)
{
    const qreal width = device.width();
    const qreal height = device.height();
    QList<Band> bands;
    bands.reserve(lines.size());
    int page = 0;
    qreal y = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        const qreal h = bandHeight(text, font, device, width);
        if (y > 0 && y + h > height) {
            ++page;
            y = 0;
        }
        bands.append({i, page, QRectF(0, y, width, h)});
        y += h;
    }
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
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("não foi possível começar a impressão");
        return false;
    }
    const QFont f = font();
    painter.setFont(f);
    painter.setPen(Qt::black);
    int page = 0;
    for (const Band &band : paginate(lines, f, device)) {
        if (band.page != page) {
            if (!device.newPage()) {
                *error = QStringLiteral("não foi possível começar uma nova página");
                painter.end();
                return false;
            }
            page = band.page;
        }
        painter.drawText(band.box, lines.at(band.line), textOption());
    }
    if (!painter.end()) {
        *error = QStringLiteral("a impressão não pôde ser concluída");
        return false;
    }
    return true;
}

bool ReportPrinter::writePdf(const QString &path, const QStringList &lines, const QString &title, QString *error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ZIV ") + QStringLiteral(ZUL_VERSION_TEXT));
        writer.setResolution(600);
        if (!writer.setPageLayout(pageLayout())) {
            *error = QStringLiteral("a página do relatório não pôde ser configurada");
            return false;
        }
        if (!paint(writer, lines, error))
            return false;
    }
    QString why;
    if (!writeFileWhole(path, pdf.data(), &why)) {
        *error = QStringLiteral("o arquivo %1 não pôde ser gravado: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace zul
