#pragma once
// The preview of banded reports: the pages on screen, printing to the program's one printer
// (Configurar impressora...), and, for reports that allow it, export to a PDF or CSV file from
// the preview's tool bar.

#include "runtime/report/report.h"

#include <QList>
#include <QPrintPreviewDialog>

class QPrinter;

namespace zul {

class Dialogs;

class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    // The preview prints on the program's printer (ImpressoraDaAplicacao) with the reports' own
    // paper and margins.
    ReportPreview(const QList<report::Report> &reports, Dialogs &dialogs, QWidget *parent = nullptr);

    // The export actions on the tool bar (absent when the report does not allow export).
    QAction *exportPdfAction() const { return m_pdf; }
    QAction *exportCsvAction() const { return m_csv; }

    // Export without asking where (the actions ask, then call these). Failures are told.
    bool exportarPdf(const QString &path);
    bool exportarCsv(const QString &path);

private:
    void pintar(QPrinter *printer);

    QList<report::Report> m_reports;
    Dialogs &m_dialogs;
    QAction *m_pdf = nullptr;
    QAction *m_csv = nullptr;
};

// Shows the preview modally. An error while laying out or painting is told with its text.
void mostrarRelatorio(const QList<report::Report> &reports, Dialogs &dialogs, QWidget *parent);

} // namespace zul
