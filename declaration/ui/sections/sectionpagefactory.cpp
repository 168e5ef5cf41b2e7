// The factory of the section tabs: which page and which rules each section gets.

#include "declaration/rules/apuracaoeditor.h"
#include "declaration/rules/balancoeditor.h"
#include "declaration/rules/cfopeditor.h"
#include "declaration/rules/compensacaoeditor.h"
#include "declaration/rules/diferaliquotaeditor.h"
#include "declaration/rules/empregoeditor.h"
#include "declaration/rules/estimativaeditor.h"
#include "declaration/rules/estoqueeditor.h"
#include "declaration/rules/movfinanceiraeditor.h"
#include "declaration/rules/resultadoeditor.h"
#include "declaration/rules/substituicaoeditor.h"
#include "declaration/store/editvisit.h"
#include "declaration/ui/sections/cad_apuraicms_item.h"
#include "declaration/ui/sections/cfopgridpage.h"
#include "declaration/ui/sections/notagridpages.h"
#include "declaration/ui/sections/sectionformpage.h"
#include "declaration/ui/sections/sectionforms.h"
#include "declaration/ui/sections/sectionpage.h"

namespace zul {

namespace {

// One clock shared by every rule context built here. The function-local static is created on the
// first call and lives until the program exits, so its address can be stored in each context.
const Clock &systemClock()
{
    static const Clock clock;
    return clock;
}

// Picks the record rules of a section shown as a form. Any section not listed, the grid sections
// of makeSectionPage included, yields null, and the form page is then built with that null editor.
std::unique_ptr<SectionEditor> formEditor(ZivSection section, const RuleContext &ctx, const DeclarationKey &key)
{
    switch (section) {
    case ZivSection::ApuraIcms:
        return std::make_unique<ApuraICMSEditor>(ctx, key);
    case ZivSection::ApuraSubsTrib:
        return std::make_unique<SubsTribEditor>(ctx, key);
    case ZivSection::DiferAliquota:
        return std::make_unique<DiferAliquotaEditor>(ctx, key);
    case ZivSection::Estoque:
        return std::make_unique<EstoqueEditor>(ctx, key);
    case ZivSection::GeraEmprego:
        return std::make_unique<EmpregoEditor>(ctx, key);
    case ZivSection::BpAtivo:
        return std::make_unique<BPAtivoEditor>(ctx, key);
    case ZivSection::BpPassivo:
        return std::make_unique<BPPassivoEditor>(ctx, key);
    case ZivSection::ResultExercicio:
        return std::make_unique<ResultadoEditor>(ctx, key);
    case ZivSection::MovFinanceira:
        return std::make_unique<MovFinanceiraEditor>(ctx, key);
    case ZivSection::ApuraIcmsCompens:
        return std::make_unique<CompensacaoEditor>(ctx, key);
    case ZivSection::ApuraSaldoEstimativa:
        return std::make_unique<EstimativaEditor>(ctx, key);
    default:
        return nullptr;
    }
}

} // namespace

SectionPage *makeSectionPage(ZivSection section, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                             QWidget *parent)
{
    // The context carries the visit's connection and the addresses of the dialogs and the shared
    // clock. The grid pages and the form editors are all built from it.
    const RuleContext ctx{visit.db(), &dialogs, &systemClock()};
    // The CFOP, invoice and substitution sections have grid pages of their own and return here.
    // Every other section falls through to a form page.
    switch (section) {
    case ZivSection::EntradaCfop:
        return new CfopGridPage(CfopEditor::Kind::Entry, ctx, visit, dialogs, key, parent);
    case ZivSection::SaidaCfop:
        return new CfopGridPage(CfopEditor::Kind::Exit, ctx, visit, dialogs, key, parent);
    case ZivSection::NotaEntrada:
        return new NfeGridPage(ctx, visit, dialogs, key, parent);
    case ZivSection::NotaSaida:
        return new NfsGridPage(ctx, visit, dialogs, key, parent);
    case ZivSection::IcmsSubst:
        return new IcmsSubstGridPage(ctx, visit, dialogs, key, parent);
    default:
        break;
    }
    std::unique_ptr<SectionEditor> editor = formEditor(section, ctx, key);
    // The raw pointer is taken before the editor is moved into the page, which owns it from then
    // on. The hooks below call the editor through this pointer for as long as the page lives.
    SectionEditor *raw = editor.get();
    auto *page = new SectionFormPage(section, std::move(editor), visit, dialogs, key,
                                     sectionFormFields(section, visit.db()), parent);
    // The assessments bring the header's totals up to date before their row is changed.
    if (section == ZivSection::ApuraIcms) {
        // This cast holds because formEditor builds an ApuraICMSEditor for this section.
        auto *apuracao = static_cast<ApuraICMSEditor *>(raw);
        page->beforeEdit = [apuracao] { return apuracao->beforeEdit(); };
        // The other credits and deductions are typed as items on their own screens; back on
        // the tab, the row takes their sums and is saved again, still in edit.
        auto items = [page, apuracao, ctx, &visit, &dialogs, key](AssessmentItemEditor::Kind kind) {
            // The item screen is a modal child of the page and is destroyed when the lambda
            // returns.
            TCad_ApuraICMS_Item screen(kind, ctx, visit, dialogs, key, page);
            screen.exec();
            // This runs after the screen closes, however it was closed, so the row's sums are
            // always taken again.
            page->postKeepingEdit([apuracao](Row &row) { return apuracao->refreshItemSums(row); });
        };
        // Both buttons share one lambda and differ only in the item kind they pass.
        page->addFieldButton(QStringLiteral("OutrosCred"), QStringLiteral("Informar"),
                             [items] { items(AssessmentItemEditor::Kind::Credit); });
        page->addFieldButton(QStringLiteral("Deducoes"), QStringLiteral("Informar"),
                             [items] { items(AssessmentItemEditor::Kind::Deduction); });
    } else if (section == ZivSection::ApuraSubsTrib)
        page->beforeEdit = [raw] { return static_cast<SubsTribEditor *>(raw)->beforeEdit(); };
    // Only form pages are reloaded here; the grid pages have already returned above.
    page->reload();
    return page;
}

} // namespace zul
