#pragma once
// The edit box of an amount, rate, number, date or text of a section, in a form or in a grid
// cell: it takes only what the column can hold (amounts with comma decimals, dates as
// dd/mm/aaaa, texts that Windows-1252 can carry, up to the column's length).

#include "declaration/ui/sections/sectiongridmodel.h"

class QLineEdit;

namespace zul {

void prepareFieldEdit(QLineEdit *edit, GridColumn::Kind kind, int maxLength);

} // namespace zul
