#pragma once
// The section tabs of the declaration entry screen, in the order the screen shows them, with the
// caption each tab carries and the table it edits. Which of them a declaration has is decided by
// its regime, periodicity, type and the taxpayer's bookkeeping (see entrytabs.h).

#include <QString>

namespace zul {

enum class ZivSection {
    EntradaCfop,          // "Operações de Entrada", Ziv_CFOP entry lines
    SaidaCfop,            // "Operações de Saída", Ziv_CFOP exit lines
    ApuraIcms,            // Ziv_ApuraICMS
    ApuraSubsTrib,        // Ziv_ApuraSubsTrib
    DiferAliquota,        // Ziv_DiferAliquota
    Estoque,              // Ziv_Estoque
    GeraEmprego,          // Ziv_GeraEmprego
    BpAtivo,              // Ziv_BP_Ativo
    BpPassivo,            // Ziv_BP_Passivo
    ResultExercicio,      // Ziv_ResultExercicio
    MovFinanceira,        // Ziv_MovFinanceira
    ApuraIcmsCompens,     // Ziv_ApuraICMSCompens
    NotaEntrada,          // Nfe
    NotaSaida,            // Nfs
    ApuraSaldoEstimativa, // Ziv_ApuraSaldoEstimativa
    IcmsSubst,            // Ziv_ICMSSubst
};

// Every section, in the screen's tab order.
inline constexpr ZivSection kZivSections[] = {
    ZivSection::EntradaCfop,      ZivSection::SaidaCfop,         ZivSection::ApuraIcms,  ZivSection::ApuraSubsTrib,
    ZivSection::DiferAliquota,    ZivSection::Estoque,           ZivSection::GeraEmprego, ZivSection::BpAtivo,
    ZivSection::BpPassivo,        ZivSection::ResultExercicio,   ZivSection::MovFinanceira, ZivSection::ApuraIcmsCompens,
    ZivSection::NotaEntrada,      ZivSection::NotaSaida,         ZivSection::ApuraSaldoEstimativa, ZivSection::IcmsSubst,
};

// The tab's caption, exactly as the screen shows it.
QString zivSectionCaption(ZivSection section);
// The table whose rows the tab edits.
QString zivSectionTable(ZivSection section);

} // namespace zul
