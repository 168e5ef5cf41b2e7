#pragma once
// Small declarations for tests: a header and one row in every section table.

#include "declaration/store/declarationkey.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace zultest {

// Inserts one row of the given columns into `table` with bound values, as a plain statement (no
// rule runs). A failure is printed with the engine's text and returns false.
bool insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values);

// Inserts the header of `key` with status `gerada` (no section rows).
bool insertHeader(const QSqlDatabase &db, const zul::DeclarationKey &key, const QString &gerada = QStringLiteral("?"));
// Inserts the header and one row in each of the section tables.
bool insertFullDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &key);
// Rows of `key` in one table.
int rowsOf(const QSqlDatabase &db, const QString &table, const zul::DeclarationKey &key);
// Inserts a taxpayer of the state with a regime (listed by the declaration list).
// A taxpayer of this state complete enough for the entry screen's checks, in a municipality of
// the seeded tables.
bool insertCompleteTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int formaEntrega = 1,
                            int regime = 1);
bool insertTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int formaEntrega = 1,
                    int regime = 1);

} // namespace zultest
