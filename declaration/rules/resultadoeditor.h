#pragma once
// The income statement ("Ziv_ResultExercicio", section 11): the result lines follow from the
// typed revenue, costs and expenses on every save. Losses are negative results; no sign check.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class ResultadoEditor : public SingleRowEditor
{
public:
    ResultadoEditor(const RuleContext &ctx, const DeclarationKey &key);

    static const QStringList &derivedFields();

protected:
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
