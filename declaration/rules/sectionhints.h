#pragma once
// The status-bar hints of the section tabs: the catalogue message each field or grid column
// shows when it is entered, and the composed text. Composing never fails: a text that asks for
// an argument gets the field's label, a number the catalogue lacks shows the label alone.

#include "declaration/rules/zivsections.h"

#include <QString>

namespace zul {

class MessageCatalogue;

// The message of `field` on the tab of `section`; 0 when the field has no hint.
int sectionHintMessage(ZivSection section, const QString &field);

// The text for the status bar: message `message` of `catalogue` with `label` in each of its
// placeholders; the label alone when there is no catalogue or the number is not in it.
QString composeHint(const MessageCatalogue *catalogue, int message, const QString &label);

} // namespace zul
