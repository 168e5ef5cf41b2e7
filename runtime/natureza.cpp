/*
 * Translates nature-of-operation codes between entry (1-12) and exit (51-62) forms, names a code's
 * direction, and checks pairs against the other party's state.
 */
#include "runtime/natureza.h"

namespace zul {

int NaturezaOperacao(const QString &TipoNatureza, int Valor)
{
    if (TipoNatureza == QLatin1String("Entrada"))
        return Valor >= 1 && Valor <= 12 ? Valor + 50 : 0;
    return Valor >= 51 && Valor <= 62 ? Valor - 50 : 0;
}

QString Natureza(int Valor)
{
    if (Valor >= 1 && Valor <= 12)
        return QStringLiteral("Entrada");
    if (Valor >= 51 && Valor <= 62)
        return QStringLiteral("Saida");
    return QString();
}

bool TipoOperacao(int Entrada, int Saida, const QString &UF)
{
    if (Entrada < 1 || Entrada > 12 || Saida != Entrada + 50)
        return false;
    const bool home = UF == QLatin1String("QV");
    const bool abroad = UF == QLatin1String("EX");
    // Codes 1 and 12 only within the home state, 2 only for another state but not abroad, 9 only
    // abroad, any other code anywhere but abroad; (5, 55, "SP") gives true.
    switch (Entrada) {
    case 1:
    case 12: return home;
    case 2: return !home && !abroad;
    case 9: return abroad;
    default: return !abroad;
    }
}

} // namespace zul
