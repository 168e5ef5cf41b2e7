/*
 * Checks the stock row before it is saved, and opens justifications while it is edited. kAmounts
 * drives both methods. fieldChanged looks up the amount just left. beforePost walks the table
 * twice: first it refuses the first blank amount, then it clears the justification of each
 * non-zero amount and demands one for each zero amount.
 */
#include "declaration/rules/estoqueeditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

namespace {

// The eight amounts in the order they are checked, each with its justification, its text and
// the messages that refuse a blank amount, a missing justification and a missing text.
struct StockAmount {
    const char *amount;
    const char *justif;
    const char *text;
    int blank;
    int noJustif;
    int noText;
};

constexpr StockAmount kAmounts[] = {
    {"Estoque_Inic_Trib", "Justif_Estoq_Inic_Trib", "Desc_Justif_Inic_Trib", 718, 726, 727},
    {"Estoque_Inic_Int", "Justif_Estoq_Inic_Int", "Desc_Justif_Inic_Int", 719, 728, 729},
    {"Estoque_Inic_Outras", "Justif_Estoq_Inic_Outras", "Desc_Justif_Inic_Outras", 720, 730, 731},
    {"Estoque_Inic_STrib", "Justif_Estoq_Inic_STrib", "Desc_Justif_Inic_STrib", 721, 732, 733},
    {"Estoque_Fim_Trib", "Justif_Estoq_Fim_Trib", "Desc_Justif_Fim_Trib", 722, 734, 735},
    {"Estoque_Fim_Int", "Justif_Estoq_Fim_Int", "Desc_Justif_Fim_Int", 723, 736, 737},
    {"Estoque_Fim_Outras", "Justif_Estoq_Fim_Outras", "Desc_Justif_Fim_Outras", 724, 738, 739},
    {"Estoque_Fim_STrib", "Justif_Estoq_Fim_STrib", "Desc_Justif_Fim_STrib", 725, 740, 741},
};

QString name(const char *n) { return QLatin1String(n); }

} // namespace

EstoqueEditor::EstoqueEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_Estoque"))
{
}

FieldChange EstoqueEditor::fieldChanged(Row &row, const QString &field)
{
    FieldChange change;
    for (const StockAmount &a : kAmounts) {
        // Only the amount matching the field can open fields. A blank amount opens nothing, while
        // a typed zero does.
        if (field != name(a.amount))
            continue;
        // A non-zero amount changes nothing here; its justification is dropped when it is saved.
        if (!rows::isBlank(row.value(field)) && rows::cents(row.value(field)) == 0)
            change.editable << name(a.justif) << name(a.text);
    }
    return change;
}

RuleResult EstoqueEditor::beforePost(Row &row)
{
    // Every blank amount is caught before any justification is looked at, so the refusal names the
    // first blank amount in table order.
    for (const StockAmount &a : kAmounts)
        if (rows::isBlank(row.value(name(a.amount))))
            return Refusal::of(a.blank, name(a.amount));

    for (const StockAmount &a : kAmounts) {
        // A non-zero amount keeps no justification, so both fields are cleared even when they were
        // filled.
        if (rows::cents(row.value(name(a.amount))) != 0) {
            row.insert(name(a.justif), QVariant());
            row.insert(name(a.text), QVariant());
            continue;
        }
        if (rows::isBlank(row.value(name(a.justif))))
            return Refusal::of(a.noJustif, name(a.justif));
        // The justification is compared after toUpper, so "outras" also asks for the text.
        if (rows::text(row.value(name(a.justif))).toUpper() == outras() && rows::isBlank(row.value(name(a.text))))
            return Refusal::of(a.noText, name(a.text));
    }
    return std::nullopt;
}

} // namespace zul
