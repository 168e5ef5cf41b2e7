#pragma once
// The status-bar hints of the entry screen's identification tab: the catalogue message of each
// field, composed (composeHint) when the field is entered.

#include "declaration/rules/sectionhints.h"

#include <QString>

namespace zul {

// The hint message of a field of the identification tab (header or taxpayer column); 0 for a
// field without one. The municipality has a literal text instead (kMunicipioHint).
int identificationHint(const QString &field);
inline constexpr const char *kMunicipioHint = "Selecione o municípo do estabelecimento.";

// Hints of the type-and-period panel: the type and the year show theirs as they are left, the
// retifying question as it is entered.
inline constexpr int kHintTipo = 545;
inline constexpr int kHintAno = 537;
inline constexpr int kHintRetificadora = 638;

} // namespace zul
