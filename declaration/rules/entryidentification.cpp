/*
 * Decides, away from the widgets, what the identification tab accepts and shows. A typed
 * registration is checked by length, prefix and check digit. The periodicity picks the month
 * labels. Each `leaving...` function takes the panel as it is, plus the field values, and returns
 * a `PeriodStep` that the screen applies. `panelOfStored` rebuilds the panel when a declaration is
 * opened. `settled` keeps the change year and month from showing without the justification.
 */
#include "declaration/rules/entryidentification.h"

#include "declaration/store/declarationkey.h"
#include "runtime/masks.h"
#include "runtime/validators.h"

namespace zul {

namespace {

const QString kRegistration = QStringLiteral("Contrib_InscEstad");

// This is an exact string comparison, so "1" and "12" do not count as the whole year.
bool wholeYear(const PeriodValues &v) { return v.mesI == QLatin1String("01") && v.mesF == QLatin1String("12"); }

// A yearly taxpayer's declaration other than a closing one may need a justification.
bool justificationApplies(const PeriodValues &v) { return v.formaEntrega == 2 && v.tipo != ZivEncerramento; }

// The change year and month belong to justification 3; without a justification they go too.
PeriodPanel settled(PeriodPanel p)
{
    // This runs last in each step that can hide the justification.
    if (!p.justificativa)
        p.mudanca = false;
    return p;
}

} // namespace

RuleResult checkDeclarationRegistration(const QString &typed)
{
    // Trimming happens after `InscricaoDigitada`, so blanks left by a mask still count as blank.
    const QString ie = InscricaoDigitada(typed).trimmed();
    if (ie.isEmpty())
        return std::nullopt;
    // The length is checked first, so the prefix and check digit are only ever tested on nine
    // characters. For example, a nine-character "27…" fails with 53.
    if (ie.size() != 9)
        return Refusal::of(54, kRegistration);
    if (!ie.startsWith(QLatin1String("28")))
        return Refusal::of(53, kRegistration);
    if (!ChkINSC(ie.mid(2, 7)))
        return Refusal::of(54, kRegistration);
    return std::nullopt;
}

MonthFields monthFieldsFor(int formaEntrega)
{
    if (formaEntrega == 1)
        return {false, QString(), QStringLiteral("Mês de Referência")};
    return {true, QStringLiteral("Mês Inicial"), QStringLiteral("Mês Final")};
}

PeriodStep leavingTipo(const PeriodPanel &now, const PeriodValues &v)
{
    PeriodStep step;
    step.panel = now;
    // The DAEQV group is reset here and then set again only for type 3.
    step.panel.daeqv = false;
    step.hint = 545;
    // This returns early, so for type 3 the justification and change parts stay as they were.
    if (v.tipo == ZivRetificadora) {
        step.tipoZivSubstituta = ZivNormal;
        step.panel.retificadora = true;
        step.panel.daeqv = true;
        return step;
    }
    step.panel.retificadora = false;
    if (justificationApplies(v)) {
        step.panel.justificativa = true;
        // For the whole year the focus stays, although the justification still shows.
        if (!wholeYear(v))
            step.focus = PeriodStep::Focus::Justificativa;
    } else {
        step.panel.justificativa = false;
        step.focus = PeriodStep::Focus::Ano;
    }
    // Hiding the justification also hides the change year and month.
    step.panel = settled(step.panel);
    return step;
}

PeriodStep leavingMesF(const PeriodPanel &now, const PeriodValues &v)
{
    PeriodStep step;
    step.panel = now;
    // Unlike `leavingTipo`, leaving the last month with type 3 changes no part of the panel.
    if (v.tipo == ZivRetificadora) {
        step.tipoZivSubstituta = ZivNormal;
        return step;
    }
    step.panel.retificadora = false;
    if (justificationApplies(v)) {
        if (!wholeYear(v))
            step.panel.justificativa = true;
    } else {
        step.panel.justificativa = false;
    }
    step.panel = settled(step.panel);
    return step;
}

PeriodStep leavingJustificativa(const PeriodPanel &now, const PeriodValues &v)
{
    PeriodStep step;
    step.panel = now;
    if (v.justificativa == 3) {
        step.panel.mudanca = true;
        step.focus = PeriodStep::Focus::AnoMudanca;
    } else {
        step.panel.mudanca = false;
        // Emptying the change year and month keeps stale values from outliving justification 3.
        step.clearMudanca = true;
    }
    return step;
}

PeriodPanel panelOfStored(const PeriodValues &v)
{
    PeriodPanel p;
    p.retificadora = v.tipo == ZivRetificadora;
    p.daeqv = v.tipo == ZivRetificadora;
    // A yearly whole-year declaration shows the justification only when one is stored. A partial
    // year always shows it.
    p.justificativa = justificationApplies(v) && (v.justificativa != 0 || !wholeYear(v));
    p.mudanca = p.justificativa && v.justificativa == 3;
    return p;
}

} // namespace zul
