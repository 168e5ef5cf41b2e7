/*
 * Maps each section of the entry screen to the caption its tab shows and to the table its rows are
 * stored in. Both functions are plain switches over the enum, so a new section needs a case in
 * each; a value outside the enum reaches the empty string returned after the switch.
 */
#include "declaration/rules/zivsections.h"

namespace zul {

// Each case returns a literal; nothing here depends on kZivSections, so the tab order comes from
// that array alone, not from the order of these cases.
QString zivSectionCaption(ZivSection section)
{
    switch (section) {
    case ZivSection::EntradaCfop: return QStringLiteral("Operações de Entrada");
    case ZivSection::SaidaCfop: return QStringLiteral("Operações de Saída");
    case ZivSection::ApuraIcms: return QStringLiteral("Apuração de ICMS");
    case ZivSection::ApuraSubsTrib: return QStringLiteral("Apuração do ICMS Substituição Tributária");
    case ZivSection::DiferAliquota: return QStringLiteral("Diferencial de Alíquotas");
    case ZivSection::Estoque: return QStringLiteral("Estoque");
    case ZivSection::GeraEmprego: return QStringLiteral("Geração de Emprego");
    case ZivSection::BpAtivo: return QStringLiteral("Balanço Patrimonial - Ativo");
    case ZivSection::BpPassivo: return QStringLiteral("Balanço Patrimonial - Passivo");
    case ZivSection::ResultExercicio: return QStringLiteral("Demonstração de Resultado do Exercício");
    case ZivSection::MovFinanceira: return QStringLiteral("Movimentação Financeira");
    case ZivSection::ApuraIcmsCompens: return QStringLiteral("Apuração de ICMS por Compensação");
    case ZivSection::NotaEntrada: return QStringLiteral("Nota Fiscal de Entrada");
    case ZivSection::NotaSaida: return QStringLiteral("Nota Fiscal de Saída");
    case ZivSection::ApuraSaldoEstimativa: return QStringLiteral("Apuração do Saldo da Estimativa do Período");
    // The longest caption is only split across two lines for width; the text is one literal.
    case ZivSection::IcmsSubst:
        return QStringLiteral("ICMS Cobrado por Substituição Tributária nas Operações Interestaduais");
    }
    return {};
}

// Several sections can edit one table, so this mapping can't be reversed to find the section from
// a table name.
QString zivSectionTable(ZivSection section)
{
    switch (section) {
    // Entry and exit operations share Ziv_CFOP; their lines are told apart only by the code ranges
    // in cfopsets (isEntryLineCode and isExitLineCode), not by the table.
    case ZivSection::EntradaCfop:
    case ZivSection::SaidaCfop: return QStringLiteral("Ziv_CFOP");
    case ZivSection::ApuraIcms: return QStringLiteral("Ziv_ApuraICMS");
    case ZivSection::ApuraSubsTrib: return QStringLiteral("Ziv_ApuraSubsTrib");
    case ZivSection::DiferAliquota: return QStringLiteral("Ziv_DiferAliquota");
    case ZivSection::Estoque: return QStringLiteral("Ziv_Estoque");
    case ZivSection::GeraEmprego: return QStringLiteral("Ziv_GeraEmprego");
    case ZivSection::BpAtivo: return QStringLiteral("Ziv_BP_Ativo");
    case ZivSection::BpPassivo: return QStringLiteral("Ziv_BP_Passivo");
    case ZivSection::ResultExercicio: return QStringLiteral("Ziv_ResultExercicio");
    case ZivSection::MovFinanceira: return QStringLiteral("Ziv_MovFinanceira");
    case ZivSection::ApuraIcmsCompens: return QStringLiteral("Ziv_ApuraICMSCompens");
    // The two invoice sections use tables without the Ziv_ prefix, so code that builds table names
    // from a section must go through this function.
    case ZivSection::NotaEntrada: return QStringLiteral("Nfe");
    case ZivSection::NotaSaida: return QStringLiteral("Nfs");
    case ZivSection::ApuraSaldoEstimativa: return QStringLiteral("Ziv_ApuraSaldoEstimativa");
    case ZivSection::IcmsSubst: return QStringLiteral("Ziv_ICMSSubst");
    }
    // Reached only for a value outside the enum; callers get an empty table name rather than a
    // guess.
    return {};
}

} // namespace zul
