/*
 * Prepares a listing under the wait cursor, stamped with the current time. It then shows the
 * failure with its reason, shows message 85 when there is nothing to list, or hands the report to
 * `destino` or to the preview.
 */
#include "registers/ui/emitirlistagem.h"

#include "runtime/dialogs.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/reportpreview.h"

#include <QDateTime>

namespace zul {

void emitirListagem(const QSqlDatabase &db, Listagem l, Dialogs &dialogs, QWidget *parent, const DestinoRelatorio &destino)
{
    report::Report r;
    QString error;
    Preparo p;
    {
        // The wait cursor lives only in this block, so it is gone before any message box opens.
        WaitCursor wait;
        p = prepararListagem(db, l, QDateTime::currentDateTime(), &r, &error);
    }
    switch (p) {
    case Preparo::Falha:
        dialogs.MsgErro(QStringLiteral("A listagem não pôde ser preparada: %1").arg(error));
        return;
    case Preparo::Vazio:
        dialogs.MsgInfoBD(85);
        return;
    case Preparo::Pronto:
        break;
    }
    if (destino)
        destino(r);
    else
        mostrarRelatorio({r}, dialogs, parent);
}

} // namespace zul
