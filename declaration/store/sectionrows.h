#pragma once
// Reading and writing the rows the section editors work on, as Row maps, with bound values only.
// Stored values come back typed by the table's schema: amounts and rates as qint64 (cents,
// hundredths), integers as qint64, dates as QDate, date-times as QDateTime, texts as QString; a
// NULL column is an invalid QVariant. Only columns the table has are written.

#include "declaration/store/declarationkey.h"
#include "runtime/rule.h"
#include "runtime/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <initializer_list>
#include <optional>
#include <utility>

namespace zul::rows {

// True for a value the user left empty: invalid, NULL, or a text of blanks only.
bool isBlank(const QVariant &v);
// An amount in cents; blank counts as zero. *ok is false for a value that is not a number.
Cents cents(const QVariant &v, bool *ok = nullptr);
// A whole number typed as text or number ("3", " 12 ", 7). Blank or not a number: *ok false,
// result 0. Never throws.
qint64 integer(const QVariant &v, bool *ok = nullptr);
// A text field, trimmed.
QString text(const QVariant &v);

// The rows of `table` that belong to the declaration `key` (and to `section` when it is not 0),
// with an extra condition (`extraWhere`, positional placeholders bound from `extraValues`).
QList<Row> select(const QSqlDatabase &db, const QString &table, const DeclarationKey &key, int section,
                  const QString &extraWhere = QString(), const QVariantList &extraValues = {},
                  const QString &orderBy = QString(), QString *error = nullptr);
// Any query's rows, typed by the columns of `table` where the names match.
QList<Row> query(const QSqlDatabase &db, const QString &table, const QString &sql, const QVariantList &values,
                 QString *error = nullptr);

// INSERT of the row's columns that the table has.
bool insert(const QSqlDatabase &db, const QString &table, const Row &row, QString *error);
// UPDATE of the row's columns (those the table has) of the rows matching every column of `where`
// (a blank value in `where` matches NULL). *changed receives the number of rows updated.
bool update(const QSqlDatabase &db, const QString &table, const Row &row, const Row &where, QString *error,
            int *changed = nullptr);
// DELETE of the rows matching every column of `where`.
bool remove(const QSqlDatabase &db, const QString &table, const Row &where, QString *error, int *changed = nullptr);

// Writes `row` into `table`: an INSERT when `where` is empty, else an UPDATE of the one stored
// row matching `where` (no such row is an engine error).
RuleResult store(const QSqlDatabase &db, const QString &table, const Row &row, const std::optional<Row> &where);

// The first of `checks` (field, message) whose amount in `row` is below zero, as a refusal.
RuleResult refuseNegatives(const Row &row, std::initializer_list<std::pair<const char *, int>> checks);

// The stored header of `key` into *out; a missing header is an engine error.
RuleResult requireHeader(const QSqlDatabase &db, const DeclarationKey &key, Row *out);

// The five key fields of `key` as a Row.
Row keyRow(const DeclarationKey &key);
// The key fields of a header or section row.
DeclarationKey keyOf(const Row &row);

// The stored taxpayer ("Contribuinte") of a registration; nullopt when there is none.
std::optional<Row> taxpayer(const QSqlDatabase &db, const QString &inscricao, QString *error = nullptr);
// The stored header of a declaration; nullopt when there is none.
std::optional<Row> header(const QSqlDatabase &db, const DeclarationKey &key, QString *error = nullptr);

// Whether `db` is an edit visit's connection, with the data folder attached as "base".
bool hasBaseSchema(const QSqlDatabase &db);

// The refusal of an engine error: message 33, with the driver's text kept for the log.
Refusal engineError(const QString &detail);
// A refusal for a value that cannot be read as a number.
Refusal invalidValue(const QString &field);

} // namespace zul::rows
