#pragma once
// Which page forms a declaration prints, in order: the two invoice pages for a micro-enterprise
// (regime 3); otherwise the six monthly pages and, when the declaration carries the yearly
// statements, the stock page and one of the two statement pages.

#include <QList>
#include <QString>

namespace zul {

enum class PaginaZiv {
    TRel_Ziv,
    TRel_Ziv_ApuraICMS,
    TRel_Ziv_ApuraICMS_Cred2,
    TRel_Ziv_ApuraICMS_Deb,
    TRel_Ziv_GeraEmprego,
    TRel_Ziv_ApuraICMSCompens,
    TRel_Ziv_Estoque,
    TRel_Ziv_BPatrimonial,
    TRel_Ziv_MovFinanc,
    TRel_NFe,
    TRel_NFs,
};

// What the choice looks at: the taxpayer's regime, delivery form, bookkeeping and head office,
// and the declaration's last month, type and the type it replaces.
struct EscolhaPaginas {
    int regime = 0;             // Con_RegICMS
    int formaEntrega = 0;       // Con_FormaEntrega
    QString escritaFiscal;      // Con_EscritaFiscal
    QString inscricao;          // Con_IECNPJCPF
    QString ieMatriz;           // Con_IEMatriz
    QString mesF;               // Ziv_MesFRef
    int tipo = 0;               // TipoZiv_Codigo
    int tipoSubstituta = 0;     // Ziv_TipoZivSubstituta
};

QList<PaginaZiv> paginasDaZiv(const EscolhaPaginas &e);

// The page form's name ("TRel_Ziv_Estoque").
QString nomePagina(PaginaZiv p);

} // namespace zul
