#pragma once
// The words of a PDF file with their boxes in points (pdftotext -bbox), for tests that check
// where and how large a report prints its texts.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zultest {

struct PdfWord {
    QString text;
    QRectF box; // points, from the page's top left corner
    int page = 0;
};

struct PdfWords {
    QList<QSizeF> pages; // points
    QList<PdfWord> words;
    QString error;       // empty when read; "skip" text when pdftotext is missing
    bool missingTool = false;
};

PdfWords readPdfWords(const QString &path);

} // namespace zultest
