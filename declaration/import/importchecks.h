#pragma once
// The checks both import data modules run before a section row is stored: a second row where
// the declaration may hold only one (792 to 804), invoices repeated (663, 700), and the months of
// the key (786 to 789, rewritten with two digits when they pass).

#include "declaration/import/importstop.h"
#include "runtime/rule.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {
class Clock;
}

namespace zul::importchecks {

// The months of a row's key: blank first month 786, not a number 787; blank last month 788, not
// a number `lastNotNumber` (789 for section rows). Months that pass are rewritten "03".
std::optional<ImportStop> months(Row &row, int lastNotNumber = 789);

// Whether a row like `row` is already stored in `table`. `plain804` adds the plain message the
// delivery-file import shows after 804. A read that fails is a store failure (33).
std::optional<ImportStop> duplicate(const QSqlDatabase &db, const QString &table, const Row &row, bool plain804);

// Inserts a row that passed its checks; a store failure is message 33.
std::optional<ImportStop> insert(const QSqlDatabase &db, const QString &table, const Row &row);

// The clock given, or the system's.
const Clock &clockOr(const Clock *clock);

// "03" from 3; the text itself when it is not a number.
QString twoDigits(const QVariant &month);
// The value as a whole number; false for blanks and anything but digits (a leading minus allowed).
bool wholeNumber(const QVariant &v, qint64 *out);

} // namespace zul::importchecks
