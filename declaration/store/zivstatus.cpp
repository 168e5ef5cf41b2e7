/*
 * Maps each stored Ziv_Gerada code to its list text by exact, case-sensitive comparison; any other
 * code gives an empty string.
 */
#include "declaration/store/zivstatus.h"

namespace zul::ZivStatus {

QString text(const QString &g)
{
    if (g == Importada)
        return QStringLiteral("Importada TXT");
    if (g == GeradaAnterior)
        return QStringLiteral("Gerada ZIV Windows");
    if (g == Pendente)
        return QStringLiteral("? - Pendente");
    if (g == Gerada)
        return QStringLiteral("Gerada");
    if (g == Validada)
        return QStringLiteral("Validada");
    return QString();
}

} // namespace zul::ZivStatus
