#pragma once
// The previews of the delivery screen, on the program's printer: the receipts of a run or a
// reprint, and the result report of one file. From a preview the user prints, or saves a PDF
// through the print dialog's file printer.

#include "queue/entregastore.h"
#include "shell/delivery/relprotocolo.h"

#include <QList>

class QWidget;

namespace zul {

class Dialogs;

// Shows the receipts, one per page, modally.
void visualizarProtocolos(const QList<ProtocoloPagina> &paginas, QWidget *parent);
// Shows the result report of a row, modally, maximised. A report that cannot be made: 1567.
void visualizarResultadoProc(const EntregaRow &row, Dialogs &dialogs, QWidget *parent);

} // namespace zul
