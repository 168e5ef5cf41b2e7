#include "runtime/ui/impressora.h"

#include <QPrintDialog>
#include <QPrinter>

namespace zul {

QPrinter &ImpressoraDaAplicacao()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool ConfigurarImpressora(QWidget *parent)
{
    QPrintDialog dialog(&ImpressoraDaAplicacao(), parent);
    dialog.setWindowTitle(QStringLiteral("Configurar impressora"));
    // Only the choice of printer and its options: nothing is printed from here.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zul
