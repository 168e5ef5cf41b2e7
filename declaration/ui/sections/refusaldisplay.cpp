/*
 * Turns rule results into dialogs: a refusal already shown is skipped, otherwise its catalogue
 * message with arguments or its text is shown.
 */
#include "declaration/ui/sections/refusaldisplay.h"

#include "runtime/dialogs.h"

namespace zul {

void showRefusal(Dialogs &dialogs, const Refusal &refusal)
{
    if (refusal.shown)
        return;
    // A catalogue number above zero takes precedence over the text, and a refusal with neither
    // shows nothing.
    if (refusal.message > 0)
        dialogs.MsgErroBD(refusal.message, refusal.args);
    else if (!refusal.text.isEmpty())
        dialogs.MsgErro(refusal.text);
}

void showInformation(Dialogs &dialogs, const FieldChange &change)
{
    if (!change.information.isEmpty())
        dialogs.MsgInfo(change.information);
    // Both are shown when a change carries a text and a number, the text first.
    if (change.informationMessage > 0)
        dialogs.MsgInfoBD(change.informationMessage);
}

} // namespace zul
