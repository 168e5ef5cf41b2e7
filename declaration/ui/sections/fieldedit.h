#pragma once
// The edit box of an amount, rate, number, date or text of a section, in a form or in a grid
// cell: it takes only what the column can hold (amounts with comma decimals, dates as
// dd/mm/aaaa, texts that Windows-1252 can carry, up to the column's length).

#include "declaration/ui/sections/sectiongridmodel.h"

#include <functional>

class QLineEdit;

namespace zul {

// `refused` is told the message when a character Windows-1252 cannot carry was not taken.
void prepareFieldEdit(QLineEdit *edit, GridColumn::Kind kind, int maxLength,
                      const std::function<void(const QString &)> &refused = {});

} // namespace zul
