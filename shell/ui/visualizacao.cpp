/*
 * Builds two modal print previews on the program's shared printer. Each one sets the printer's
 * page layout and document name, then connects paintRequested so that QPrintPreviewDialog calls
 * the report's imprimir whenever it needs the pages drawn.
 */
#include "shell/ui/visualizacao.h"

#include "runtime/dialogs.h"
#include "runtime/ui/impressora.h"
#include "shell/results/resultadoproc.h"

#include <QDateTime>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace zul {

void visualizarProtocolos(const QList<ProtocoloPagina> &paginas, QWidget *parent)
{
    // With no pages the preview is never opened.
    if (paginas.isEmpty())
        return;
    QPrinter &printer = ImpressoraDaAplicacao();
    printer.setPageLayout(RelProtocolo::pageLayout());
    printer.setDocName(QStringLiteral("Protocolos de Entrega"));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Protocolos de Entrega"));
    // The lambda can capture paginas by reference because exec blocks until the dialog is gone.
    // The report may be drawn more than once: for the preview and again for the printed copy.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paginas](QPrinter *p) {
        QString error;
        RelProtocolo::imprimir(*p, paginas, &error);
    });
    preview.resize(900, 760);
    preview.exec();
}

void visualizarResultadoProc(const EntregaRow &row, Dialogs &dialogs, QWidget *parent)
{
    QPrinter &printer = ImpressoraDaAplicacao();
    printer.setPageLayout(TResultadoProc::pageLayout());
    printer.setDocName(QStringLiteral("Resultado do Processamento"));
    // The time is taken once, so every redraw and the printed copy carry the same time.
    const QDateTime agora = QDateTime::currentDateTime();
    bool falhou = false;
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Resultado do Processamento"));
    // falhou gathers failures across all redraws. Message 1567 is shown once, after exec returns,
    // and never from inside the paint callback.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) {
        QString error;
        if (!TResultadoProc::imprimir(*p, row, agora, &error))
            falhou = true;
    });
    preview.resize(900, 760); // the size where no window manager maximizes it
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
    if (falhou)
        dialogs.MsgErroBD(1567);
}

} // namespace zul
