#pragma once
// The stock section ("Ziv_Estoque", section 5): opening and closing stock in four classes, each
// amount with a justification when it is zero.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class EstoqueEditor : public SingleRowEditor
{
public:
    EstoqueEditor(const RuleContext &ctx, const DeclarationKey &key);

    // Leaving an amount that is zero opens its justification and justification text.
    FieldChange fieldChanged(Row &row, const QString &field) override;

    // The justification that asks for a free text.
    static QString outras() { return QStringLiteral("OUTRAS"); }

protected:
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
