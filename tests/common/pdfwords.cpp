/*
 * Reads a PDF's words and their boxes by running pdftotext -bbox and parsing its HTML-like output
 * with two regular expressions. The first pass records each page's size and the offset where its
 * tag starts in the text. The second pass records each word's box, unescaped text and page, the
 * page found by comparing the word's offset with those page offsets. A missing tool is flagged
 * apart from a failed run, so tests can skip rather than fail.
 */
#include "common/pdfwords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zultest {

namespace {
QString unescaped(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // "&amp;" is replaced last, so an escaped "&amp;lt;" becomes the text "&lt;" rather than "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}
} // namespace

PdfWords readPdfWords(const QString &path)
{
    PdfWords out;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        out.missingTool = true;
        out.error = QStringLiteral("pdftotext (poppler-utils) is not installed");
        return out;
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Gives the tool 30 seconds, and a timeout is treated like a non-zero exit.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        out.error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return out;
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // Pages and words in document order: a word belongs to the last page opened before it.
    QList<qsizetype> pageStarts;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
        pageStarts.append(m.capturedStart());
    }
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        PdfWord w;
        w.text = unescaped(m.captured(5));
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        // The box is turned from corner coordinates into a width and height: xMin 72 and xMax 100
        // give a width of 28.
        w.box = QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0);
        // Each word starts at page 0 and moves on while the next page's tag begins before the
        // word. Example: page tags at offsets 10 and 500 put a word at offset 620 on page 1.
        while (w.page + 1 < pageStarts.size() && pageStarts.at(w.page + 1) < m.capturedStart())
            ++w.page;
        out.words.append(w);
    }
    return out;
}

} // namespace zultest
