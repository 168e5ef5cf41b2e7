/*
 * Shows a list of reports in Qt's print preview over the application-wide printer, painting them
 * through report::paint whenever the preview asks. The constructor sets the shared printer's
 * document name, page layout and copy count from the first report, so those settings remain for
 * later prints. When that report is exportable, the constructor adds PDF and CSV export actions to
 * the preview's toolbar. mostrarRelatorio runs the preview modally and turns an exception into an
 * error message.
 */
#include "runtime/ui/reportpreview.h"

#include "runtime/dialogs.h"
#include "runtime/report/reportrenderer.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/impressora.h"
#include "runtime/ui/windowgeometry.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>

namespace zul {

ReportPreview::ReportPreview(const QList<report::Report> &reports, Dialogs &dialogs, QWidget *parent)
    : QPrintPreviewDialog(&ImpressoraDaAplicacao(), parent)
    , m_reports(reports)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ReportPreview"));
    const QString name = reports.isEmpty() ? QString() : reports.first().documentName;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Visualização") : name);
    QPrinter &printer = ImpressoraDaAplicacao();
    // The printer is shared by the whole program, so each preview resets the copy count to 1 and
    // drops any full-page setting left by earlier use.
    printer.setFullPage(false);
    printer.setDocName(name);
    printer.setCopyCount(1);
    if (!reports.isEmpty())
        printer.setPageLayout(reports.first().page.layout());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::pintar);

    const bool exportable = !reports.isEmpty() && reports.first().exportable;
    if (exportable) {
        // The toolbar is looked up among the dialog's children; if none is found, no export
        // actions are added.
        if (QToolBar *bar = findChild<QToolBar *>()) {
            bar->addSeparator();
            m_pdf = bar->addAction(QStringLiteral("Exportar PDF..."));
            m_csv = bar->addAction(QStringLiteral("Exportar CSV..."));
            m_pdf->setObjectName(QStringLiteral("exportarPdf"));
            m_csv->setObjectName(QStringLiteral("exportarCsv"));
            auto ask = [this](const QString &suffix, const QString &filter) {
                // The suggested file goes in the home folder, named after the first report, or
                // "relatorio" when it has no name, plus the format's suffix.
                const QString base = m_reports.first().documentName.isEmpty() ? QStringLiteral("relatorio")
                                                                               : m_reports.first().documentName;
                return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"),
                                                    QDir::home().filePath(base + suffix), filter);
            };
            connect(m_pdf, &QAction::triggered, this, [this, ask] {
                const QString path = ask(QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
                if (!path.isEmpty())
                    exportarPdf(path);
            });
            connect(m_csv, &QAction::triggered, this, [this, ask] {
                const QString path = ask(QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
                if (!path.isEmpty())
                    exportarCsv(path);
            });
        }
    }
    KeepGeometry(this, QStringLiteral("ReportPreview"), QSizeF(0.7, 1.0));
}

void ReportPreview::pintar(QPrinter *printer)
{
    // Runs for each paintRequested signal, which the preview emits when it redraws and when it
    // prints.
    QString error;
    if (!report::paint(*printer, m_reports, &error))
        m_dialogs.MsgErro(QStringLiteral("O relatório não foi impresso: %1").arg(error));
}

bool ReportPreview::exportarPdf(const QString &path)
{
    QString error;
    bool ok = false;
    {
        // The wait cursor is released at the end of this block, before any error box is shown.
        WaitCursor wait;
        ok = report::writePdf(path, m_reports, &error);
    }
    if (!ok)
        m_dialogs.MsgErro(QStringLiteral("O relatório não foi exportado: %1").arg(error));
    return ok;
}

bool ReportPreview::exportarCsv(const QString &path)
{
    QString error;
    // Only the first report goes into the CSV file.
    const bool ok = report::writeCsv(path, m_reports.first(), &error);
    if (!ok)
        m_dialogs.MsgErro(QStringLiteral("O relatório não foi exportado: %1").arg(error));
    return ok;
}

void mostrarRelatorio(const QList<report::Report> &reports, Dialogs &dialogs, QWidget *parent)
{
    try {
        ReportPreview preview(reports, dialogs, parent);
        preview.exec();
    } catch (const std::exception &e) {
        dialogs.MsgErro(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace zul
