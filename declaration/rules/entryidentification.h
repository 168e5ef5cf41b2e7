#pragma once
// The identification tab of the entry screen, outside the widgets: the registration typed for a
// declaration, the month fields a periodicity asks for, and the type-and-period panel (which of
// its parts show as the type, the months and the justification are left).

#include "runtime/rule.h"

#include <QString>
#include <optional>

namespace zul {

// A registration typed in the declaration (masked or bare, blanks trimmed): nine characters
// (54), the state's prefix "28" (53) and the check digit of characters 3 to 9 (54). A blank
// registration passes: the taxpayer picker opens for it. The refusal names `Contrib_InscEstad`.
RuleResult checkDeclarationRegistration(const QString &typed);

// The month fields of a periodicity (`Con_FormaEntrega`): monthly (1) declares one month, shown
// alone under "Mês de Referência"; any other shows both, "Mês Inicial" and "Mês Final".
struct MonthFields {
    bool firstShown = true;
    QString firstLabel;
    QString lastLabel;
};
MonthFields monthFieldsFor(int formaEntrega);

// The type-and-period panel's values when one of its fields is left.
struct PeriodValues {
    int tipo = 0;           // TipoZiv_Codigo
    int formaEntrega = 0;   // the taxpayer's periodicity
    QString mesI;           // Ziv_MesIRef
    QString mesF;           // Ziv_MesFRef
    int justificativa = 0;  // Justif_Codigo, 0 when blank
};

// Which optional parts of the panel show.
struct PeriodPanel {
    bool daeqv = false;         // " Informar número do DAEQV ZIV Retificadora "
    bool retificadora = false;  // "Qual o tipo da ZIV retificadora ?"
    bool justificativa = false; // "Justificativa" and its list
    bool mudanca = false;       // "Ano Mudança" and "Mês Mudança"
    bool operator==(const PeriodPanel &) const = default;
};

// What leaving a field of the panel does: the parts shown afterwards, where the focus goes, the
// hint to show, the retifying kind to set and whether the change year and month are emptied.
struct PeriodStep {
    enum class Focus { Stay, Justificativa, Ano, AnoMudanca };
    PeriodPanel panel;
    Focus focus = Focus::Stay;
    int hint = 0;
    std::optional<int> tipoZivSubstituta;
    bool clearMudanca = false;
};

// Leaving the type: the DAEQV group hides and hint 545 shows. A retifying type (3) stands for a
// normal declaration (1) until the user says otherwise, and shows the retifying question and the
// DAEQV group. Any other type hides the question; a yearly taxpayer (periodicity 2) outside a
// closing declaration shows the justification, focused unless the period is the whole year
// ("01" to "12"); otherwise the justification hides and the year is focused.
PeriodStep leavingTipo(const PeriodPanel &now, const PeriodValues &v);
// Leaving the last month: type 3 stands for a normal declaration and nothing else changes. Any
// other type hides the retifying question; a yearly taxpayer outside a closing declaration shows
// the justification for a partial year (and leaves it as it is for the whole year); any other
// case hides it.
PeriodStep leavingMesF(const PeriodPanel &now, const PeriodValues &v);
// Leaving the justification: code 3 (change of periodicity) shows the change year and month and
// focuses the year; any other code empties them and hides them.
PeriodStep leavingJustificativa(const PeriodPanel &now, const PeriodValues &v);

// The panel of a declaration already stored, as it is opened: the retifying question and the
// DAEQV group for type 3, the justification when it has one or the year is partial for a yearly
// taxpayer, the change year and month for justification 3.
PeriodPanel panelOfStored(const PeriodValues &v);

} // namespace zul
