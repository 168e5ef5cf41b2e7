#pragma once
// What a save adds around the row helpers of declaration/store/sectionrows.h: one saving step in which
// a row's write and the work that follows it (recomputed totals written into the header) are
// kept or dropped whole, so a refusal or an engine error half-way leaves the stored rows exactly
// as they were; the typed values brought to their columns' form; dates and sums of amounts.

#include "declaration/rules/sectioneditor.h"
#include "runtime/money.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <initializer_list>

namespace zul {

// Runs `work` inside one savepoint: its changes are kept only when it returns no refusal.
// A savepoint that cannot be opened or released becomes an engine error (33).
RuleResult runInStep(const QSqlDatabase &db, const std::function<RuleResult()> &work);

// Brings the typed values of `row` to the form their columns store: amounts, rates and whole
// numbers typed as text become integers, dates typed as ISO text become QDate. A value its
// column cannot hold is refused with "Valor inválido!" and the focus on the field.
RuleResult normaliseValues(const QString &table, Row &row);

// A date field (QDate, QDateTime or ISO text); anything else gives an invalid date.
QDate rowDate(const Row &row, const QString &field);
// The sum of the named amounts; blank amounts count as zero.
Cents rowSum(const Row &row, std::initializer_list<const char *> fields);

} // namespace zul
