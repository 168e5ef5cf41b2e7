#pragma once
// Shows what a record rule refused, once: a question already answered No is not shown again.

#include "runtime/rule.h"

namespace zul {

class Dialogs;

void showRefusal(Dialogs &dialogs, const Refusal &refusal);
// The information a field change asks for (a text or a catalogue number).
void showInformation(Dialogs &dialogs, const FieldChange &change);

} // namespace zul
