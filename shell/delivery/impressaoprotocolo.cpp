/*
 * Gives a row's receipt page count from its kind and motive alone, when that count needs no saved
 * report.
 */
#include "shell/delivery/impressaoprotocolo.h"

#include <QStringList>

namespace zul {

ImpressaoProtocolo::~ImpressaoProtocolo() = default;

int paginasFixasDoProtocolo(const EntregaRow &row)
{
    static const QStringList umaPagina = {QStringLiteral("ZIV"), QStringLiteral("PIW"), QStringLiteral("PIW/Com"),
                                          QStringLiteral("XUF"), QStringLiteral("YOD"), QStringLiteral("JUV"),
                                          QStringLiteral("KIX"), QStringLiteral("QEL")};
    if (umaPagina.contains(row.Sistema))
        return 1;
    if (row.Sistema == QLatin1String("DUQ"))
        return row.Motivo == QLatin1String("030") || row.Motivo == QLatin1String("043") ? 1 : -1;
    return 0;
}

} // namespace zul
