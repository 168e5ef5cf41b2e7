/*
 * Picks the page forms a declaration prints, in print order, and names each form. A
 * micro-enterprise (regime 3) gets only the two invoice pages, whatever the other fields hold. Any
 * other regime gets six fixed monthly pages, plus a stock page and one statement page when the
 * declaration counts as yearly. nomePagina turns each enumerator into its form name, which the
 * page builders also use as the report name.
 */
#include "declaration/print/paginasziv.h"

namespace zul {

QList<PaginaZiv> paginasDaZiv(const EscolhaPaginas &e)
{
    using P = PaginaZiv;
    if (e.regime == 3)
        return {P::TRel_NFe, P::TRel_NFs};
    QList<PaginaZiv> pages = {P::TRel_Ziv,
                              P::TRel_Ziv_ApuraICMS,
                              P::TRel_Ziv_ApuraICMS_Cred2,
                              P::TRel_Ziv_ApuraICMS_Deb,
                              P::TRel_Ziv_GeraEmprego,
                              P::TRel_Ziv_ApuraICMSCompens};
    // Any one condition makes the declaration yearly. mesF is compared as text, so only "06"
    // matches and "6" does not.
    const bool anual = e.formaEntrega == 2 || e.mesF == QLatin1String("06") || e.tipo == 2
                       || (e.tipo == 3 && e.tipoSubstituta == 2);
    if (anual) {
        pages << P::TRel_Ziv_Estoque;
        const QString escrita = e.escritaFiscal.trimmed();
        // For example, with escritaFiscal "D" and a registration equal to the head office's after
        // trimming, the result is Estoque then BPatrimonial, eight pages in all. With "D" and a
        // different registration, the last page is MovFinanc instead.
        const bool balanco = escrita == QLatin1String("S")
                             || (escrita == QLatin1String("D") && e.inscricao.trimmed() == e.ieMatriz.trimmed());
        pages << (balanco ? P::TRel_Ziv_BPatrimonial : P::TRel_Ziv_MovFinanc);
    }
    return pages;
}

QString nomePagina(PaginaZiv p)
{
    switch (p) {
    case PaginaZiv::TRel_Ziv: return QStringLiteral("TRel_Ziv");
    case PaginaZiv::TRel_Ziv_ApuraICMS: return QStringLiteral("TRel_Ziv_ApuraICMS");
    case PaginaZiv::TRel_Ziv_ApuraICMS_Cred2: return QStringLiteral("TRel_Ziv_ApuraICMS_Cred2");
    case PaginaZiv::TRel_Ziv_ApuraICMS_Deb: return QStringLiteral("TRel_Ziv_ApuraICMS_Deb");
    case PaginaZiv::TRel_Ziv_GeraEmprego: return QStringLiteral("TRel_Ziv_GeraEmprego");
    case PaginaZiv::TRel_Ziv_ApuraICMSCompens: return QStringLiteral("TRel_Ziv_ApuraICMSCompens");
    case PaginaZiv::TRel_Ziv_Estoque: return QStringLiteral("TRel_Ziv_Estoque");
    case PaginaZiv::TRel_Ziv_BPatrimonial: return QStringLiteral("TRel_Ziv_BPatrimonial");
    case PaginaZiv::TRel_Ziv_MovFinanc: return QStringLiteral("TRel_Ziv_MovFinanc");
    case PaginaZiv::TRel_NFe: return QStringLiteral("TRel_NFe");
    case PaginaZiv::TRel_NFs: return QStringLiteral("TRel_NFs");
    }
    // Only reached for a value outside the enumerators, which yields an empty name.
    return QString();
}

} // namespace zul
