#pragma once
// Paints laid-out reports on any paged device (a printer, the preview's printer, a PDF writer),
// and writes them as PDF or CSV files. One routine paints for all of them.

#include "runtime/report/report.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace zul::report {

// Sets each report's paper on `device` and paints the pages one after the other. The device must
// not be painting yet. False with *error when it cannot be painted on.
bool paint(QPagedPaintDevice &device, const QList<Report> &reports, QString *error);

// The reports as one PDF document (600 dots per inch, fonts embedded).
bool pdf(const QList<Report> &reports, QByteArray *out, QString *error);
// The same written to `path`; an older file of that name is replaced only by a whole one.
bool writePdf(const QString &path, const QList<Report> &reports, QString *error);

// The report's table as CSV: fields separated by ";" (the comma is the decimal separator here),
// quoted when they hold a separator, a quote or a line break; UTF-8 with a byte-order mark so
// spreadsheets read the accents; CR LF after every row.
QByteArray csv(const Report &report);
bool writeCsv(const QString &path, const Report &report, QString *error);

} // namespace zul::report
