#pragma once
// The fields of each single-row section tab, in the order they are typed, with their labels.

#include "declaration/ui/sections/sectionformpage.h"

#include <QSqlDatabase>

namespace zul {

// The fields of `section`'s tab; `db` gives the lists some fields choose from (stock
// justifications). Empty for the sections that are grids.
QList<FormField> sectionFormFields(ZivSection section, const QSqlDatabase &db);

} // namespace zul
