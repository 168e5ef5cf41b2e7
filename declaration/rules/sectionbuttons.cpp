/*
 * Derives every button state from the mode alone. sectionButtonStates opens the three browsing
 * buttons in Browse, and the other two buttons plus the fields in Insert and Edit.
 * sectionButtonActs and sectionModeAfter both read that one table. The caption feeds the Alt key
 * letter and both legends.
 */
#include "declaration/rules/sectionbuttons.h"

namespace zul {

bool SectionButtonStates::enabled(SectionButton button) const
{
    switch (button) {
    case SectionButton::Incluir:
        return incluir;
    case SectionButton::Alterar:
        return alterar;
    case SectionButton::Excluir:
        return excluir;
    case SectionButton::Gravar:
        return gravar;
    case SectionButton::Cancelar:
        return cancelar;
    }
    // Reached only for a value outside the enumeration, which counts as disabled.
    return false;
}

SectionButtonStates sectionButtonStates(SectionMode mode)
{
    SectionButtonStates s;
    const bool browsing = mode == SectionMode::Browse;
    // Insert and Edit produce identical states, so a test cannot tell them apart by buttons.
    s.incluir = s.alterar = s.excluir = browsing;
    s.gravar = s.cancelar = s.fields = !browsing;
    return s;
}

bool sectionButtonActs(SectionMode mode, SectionButton button)
{
    return sectionButtonStates(mode).enabled(button);
}

SectionMode sectionModeAfter(SectionMode mode, SectionButton button, bool succeeded)
{
    // Gravar pressed in Browse is inactive and leaves Browse. A refused Gravar in Edit stays in
    // Edit, and a successful one returns to Browse.
    if (!sectionButtonActs(mode, button) || !succeeded)
        return mode;
    switch (button) {
    case SectionButton::Incluir:
        return SectionMode::Insert;
    case SectionButton::Alterar:
        return SectionMode::Edit;
    case SectionButton::Excluir:
    case SectionButton::Gravar:
    case SectionButton::Cancelar:
        return SectionMode::Browse;
    }
    return mode;
}

int sectionButtonNotice(ZivSection section, SectionButton button)
{
    // Only this section has a notice, and only for the two buttons that open the fields.
    if (section == ZivSection::ApuraSaldoEstimativa
        && (button == SectionButton::Incluir || button == SectionButton::Alterar))
        return 535;
    return 0;
}

QString sectionButtonCaption(SectionButton button)
{
    switch (button) {
    case SectionButton::Incluir:
        return QStringLiteral("Incluir");
    case SectionButton::Alterar:
        return QStringLiteral("Alterar");
    case SectionButton::Excluir:
        return QStringLiteral("Excluir");
    case SectionButton::Gravar:
        return QStringLiteral("Gravar");
    case SectionButton::Cancelar:
        return QStringLiteral("Cancelar");
    }
    return QString();
}

// The key is the caption's first letter, so two captions that began with the same letter would
// share a key.
QChar sectionButtonKey(SectionButton button) { return sectionButtonCaption(button).at(0); }

QString sectionButtonLegend(SectionButton button) { return sectionButtonCaption(button) + QStringLiteral(" -"); }

QString sectionButtonKeyText(SectionButton button)
{
    // Gravar, for example, gives "[ ALT + G ]".
    return QStringLiteral("[ ALT + %1 ]").arg(sectionButtonKey(button));
}

} // namespace zul
