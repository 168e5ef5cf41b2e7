#pragma once
// Which section tabs a declaration shows on the entry screen, and the CFOP codes its lines may
// take. Both follow from the declaration's header (year, last month, type, the kind a retifying
// declaration stands for) and its taxpayer (regime, periodicity, bookkeeping, compensation), so
// they are decided here, away from the widgets, and the screen and its tabs only apply them.

#include "declaration/rules/cfopeditor.h"
#include "declaration/rules/zivsections.h"

#include <QList>
#include <QString>

namespace zul {

// What the tab choice reads, as the header and taxpayer rows hold it.
struct EntryTabsInput {
    int regime = 0;             // Con_RegICMS: 1, 2 or 3
    int formaEntrega = 0;       // Con_FormaEntrega: 1 monthly, 2 yearly
    int tipo = ZivNormal;       // TipoZiv_Codigo
    int tipoZivSubstituta = 0;  // Ziv_TipoZivSubstituta, for a retifying declaration
    QString mesFRef;            // Ziv_MesFRef, two digits
    QString escritaFiscal;      // Con_EscritaFiscal: "S", "D", "F" or "N"
    QString ieCnpjCpf;          // Con_IECNPJCPF, the taxpayer's own registration
    QString ieMatriz;           // Con_IEMatriz, the head office keeping the books ("D")
    QString outraEmpresa;       // Con_OutraEmpresa: "S" when another establishment compensates
    QString inscOutra;          // Con_InscOutra, the compensating establishment

    // The fields above read from a header row and a taxpayer row (absent columns count as blank).
    static EntryTabsInput from(const Row &header, const Row &taxpayer);
};

// Statements (stock and balance sheet or financial movement) are due: yearly periodicity, or a
// June declaration, a closing one, or a retifying one that stands for a closing one.
bool statementsDue(const EntryTabsInput &in);
// The balance sheet applies (rather than the financial movement): books kept by the
// establishment itself ("S"), or centralised ("D") in this very establishment.
bool balanceSheetApplies(const EntryTabsInput &in);
// The establishment compensates its ICMS: "S" and the compensating registration is its own.
bool compensates(const EntryTabsInput &in);

// The section tabs the declaration shows, in the screen's tab order. Regime 3 has the two
// invoice tabs only; every other regime the CFOP lines and the assessments, plus the estimate
// (regime 2), the statements when due and the compensation.
QList<ZivSection> entryTabs(const EntryTabsInput &in);

// The CFOP catalogue codes a line of `kind` may take in a declaration of reference year `year`
// (0 when blank): after 2002 entries 1000-3999 and exits 4001-7999, up to 2002 the three-digit
// codes, entries below 400 and exits 401-999. Both ends are excluded (`above` < code < `below`).
struct CfopCodeRange {
    int above = 0;
    int below = 0;
    bool contains(int code) const { return code > above && code < below; }
};
CfopCodeRange cfopCodeRange(int year, CfopEditor::Kind kind);

} // namespace zul
