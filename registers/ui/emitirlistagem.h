#pragma once
// A register listing shown as the menu shows it: message 85 when its data set is empty (for the
// listings that tell it), otherwise the preview, with the hourglass while the report is made.

#include "registers/listagens.h"
#include "runtime/report/report.h"

#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace zul {

class Dialogs;

// Where a prepared listing goes; the preview unless a caller (a test) says otherwise.
using DestinoRelatorio = std::function<void(const report::Report &)>;

void emitirListagem(const QSqlDatabase &db, Listagem l, Dialogs &dialogs, QWidget *parent,
                    const DestinoRelatorio &destino = {});

} // namespace zul
