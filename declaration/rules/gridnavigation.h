#pragma once
// Where the cursor of the section grids goes, outside the widgets: the columns of the CFOP lines
// and of the invoice lists, the columns a line's code, state or kind of receiver makes pointless
// (entering one moves on to the next that means something), the columns locked while a stored
// line is changed, and where the rate picker looks for its rates.

#include "declaration/rules/cfopeditor.h"
#include "declaration/rules/sectionbuttons.h"

#include <QSet>
#include <QString>

namespace zul::grid {

// The value of the save marker while a CFOP line's state coherence has not passed.
inline constexpr const char *kSalvar = "Salvar";

// --- CFOP lines --------------------------------------------------------------------------------
enum CfopColumn {
    CfopCodigo,
    CfopUF,
    CfopValorContabil,
    CfopBase,
    CfopAliquota,
    CfopImposto,
    CfopIsenta,
    CfopOutras,
    CfopBaseST,
    CfopImpostoST,
    CfopColumnCount
};

// The stored field of a column ("Cfop_Codigo", "UF_Sigla", ...).
QString cfopField(int column);
// The column of a field; -1 for none.
int cfopColumnOf(const QString &field);

// Where the cursor lands when it enters a column: the column, and whether it moved on to the
// code column of the next line (appending one when there is none).
struct Landing {
    int column = 0;
    bool nextLine = false;
    bool operator==(const Landing &) const = default;
};

// Entering `column` of a line with `code` and state `uf`. `saveMarker` is the marker's text
// ("Salvar" while the state coherence of a line has not passed). Skips follow one another: a
// column skipped to may itself be skipped.
Landing cfopLanding(CfopEditor::Kind kind, int column, int code, const QString &uf, const QString &saveMarker);

// The columns that cannot be typed into in `mode`: the code, state and rate of a stored line
// being changed (they are the line's identity); none while inserting or browsing.
QSet<int> cfopLockedColumns(SectionMode mode);

// The rate picker's operation ("E" for the entry grid, "S" for the exit grid) and place ("QV"
// for a line of this state, "EX" abroad, "OU" any other state).
QString rateOperation(CfopEditor::Kind kind);
QString ratePlace(const QString &uf);

// --- Invoices received ("Nfe") ---------------------------------------------------------------
enum NfeColumn { NfeNumero, NfeSerie, NfeData, NfeUF, NfeInsc, NfeCNPJ, NfeTotal, NfeColumnCount };
QString nfeField(int column);
// Entering a column: the CNPJ of a sender of this state moves to the total, the registration of
// a sender elsewhere to the CNPJ.
int nfeLanding(int column, const QString &uf);

// --- Invoices issued ("Nfs") -----------------------------------------------------------------
enum NfsColumn { NfsNumero, NfsSerie, NfsData, NfsTipoPessoa, NfsUF, NfsInsc, NfsCNPJ, NfsTotal, NfsColumnCount };
QString nfsField(int column);

// The receivers' kinds as the grid shows them.
inline constexpr const char *kPessoaFisica = "PESSOA FÍSICA";
inline constexpr const char *kComercioIndustria = "COMÉRCIO/INDÚSTRIA";
inline constexpr const char *kPrestacaoServicos = "PRESTAÇÃO DE SERVIÇOS";

// Which identification column is writable. Received invoices follow the state alone (this
// state: registration; elsewhere: CNPJ); issued invoices follow the receiver's kind as shown
// (a kind not yet chosen leaves both writable).
struct Identification {
    bool inscricao = true;
    bool cnpj = true;
    bool operator==(const Identification &) const = default;
};
Identification nfeIdentification(const QString &uf);
Identification nfsIdentification(const QString &kindDescription, const QString &uf);
// Entering a column the kind makes read-only moves on (to the CNPJ or to the total).
int nfsLanding(int column, const QString &kindDescription, const QString &uf);

// --- Substitution by operation ("Ziv_ICMSSubst") --------------------------------------------
enum IcmsSubstColumn { SubstTipoMov, SubstUF, SubstPetroleo, SubstEnergia, SubstOutros, SubstColumnCount };
QString icmsSubstField(int column);

} // namespace zul::grid
