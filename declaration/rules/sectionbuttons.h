#pragma once
// The five buttons every section tab carries and the cycle they drive: a tab browses its rows
// until "Incluir" starts a new row or "Alterar" puts the current one in edit; then only "Gravar"
// and "Cancelar" act, and the entry fields are open, until the row is saved or dropped. Kept
// apart from the widgets so the whole cycle is a table that tests read.

#include "declaration/rules/zivsections.h"

#include <QString>

namespace zul {

enum class SectionMode { Browse, Insert, Edit };
enum class SectionButton { Incluir, Alterar, Excluir, Gravar, Cancelar };

inline constexpr SectionButton kSectionButtons[] = {SectionButton::Incluir, SectionButton::Alterar,
                                                    SectionButton::Excluir, SectionButton::Gravar,
                                                    SectionButton::Cancelar};

struct SectionButtonStates {
    bool incluir = false;
    bool alterar = false;
    bool excluir = false;
    bool gravar = false;
    bool cancelar = false;
    bool fields = false; // the tab's entry fields accept input

    bool enabled(SectionButton button) const;
    bool operator==(const SectionButtonStates &) const = default;
};

// Which buttons are enabled and whether the fields are open in `mode`.
SectionButtonStates sectionButtonStates(SectionMode mode);

// Whether `button` does anything in `mode` (a disabled button, or its key, is ignored).
bool sectionButtonActs(SectionMode mode, SectionButton button);

// The mode after `button` was pressed in `mode` and its work `succeeded` (a refused save stays
// in its mode with the row as typed; a refused delete stays browsing).
SectionMode sectionModeAfter(SectionMode mode, SectionButton button, bool succeeded);

// The information the tab shows before `button` acts (535 on the estimate tab's "Incluir" and
// "Alterar"), 0 for none.
int sectionButtonNotice(ZivSection section, SectionButton button);

// "Incluir", "Alterar", ... as the buttons read.
QString sectionButtonCaption(SectionButton button);
// The legend beside the button: "Incluir -" and "[ ALT + I ]".
QString sectionButtonLegend(SectionButton button);
QString sectionButtonKeyText(SectionButton button);
// The letter that, with Alt, presses the button ('I', 'A', 'E', 'G', 'C').
QChar sectionButtonKey(SectionButton button);

} // namespace zul
