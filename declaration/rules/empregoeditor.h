#pragma once
// The employment section ("Ziv_GeraEmprego", section 8): number of employees, payroll and
// labour charges, none of them negative.

#include "declaration/rules/singleroweditor.h"

namespace zul {

class EmpregoEditor : public SingleRowEditor
{
public:
    EmpregoEditor(const RuleContext &ctx, const DeclarationKey &key);

protected:
    RuleResult beforePost(Row &row) override;
};

} // namespace zul
