#pragma once
// Reading and writing one register row as a Row map, by the table's own columns and with bound
// values only: the small vocabulary the register stores share. A key of the Row that is not a
// column of the table is ignored, so a column name never comes from input. Integer and boolean
// columns store a blank text as NULL; text columns are stored as given.

#include "runtime/rule.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

namespace zul::registerrows {

// The first row `sql` returns (values bound in order), typed as the database returned it;
// nullopt and *error on failure, nullopt with *error empty when there is no row.
std::optional<Row> first(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error);
// Every row `sql` returns; nullopt and *error on failure.
std::optional<QList<Row>> all(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                              QString *error);
// True when the query returns a row; nullopt and *error on failure.
std::optional<bool> any(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error);

// INSERT of the row's columns that `table` has.
bool insert(const QSqlDatabase &db, const QString &table, const Row &row, QString *error);
// UPDATE of the row's columns (those `table` has) of the rows whose `keyField` equals `key`.
// *changed receives the number of rows written.
bool update(const QSqlDatabase &db, const QString &table, const Row &row, const QString &keyField,
            const QVariant &key, QString *error, int *changed = nullptr);
// DELETE of the rows whose `keyField` equals `key`.
bool remove(const QSqlDatabase &db, const QString &table, const QString &keyField, const QVariant &key,
            QString *error, int *changed = nullptr);

// Whether the database holds a table of that name (case is ignored, as the engine does): tables
// of the suite's sibling modules exist only in some data folders.
std::optional<bool> tableExists(const QSqlDatabase &db, const QString &table, QString *error);

} // namespace zul::registerrows
