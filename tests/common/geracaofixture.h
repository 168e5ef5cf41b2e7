#pragma once
// Validated declarations that the generation run can turn into files: a taxpayer of the ordinary
// or micro-enterprise regime, its accountant, and a declaration in status "N" with header
// totals, one CFOP line, an assessment and the invoices a micro-enterprise declares.

#include "declaration/store/declarationkey.h"
#include "runtime/money.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace zultest {

// A taxpayer whose municipality is `municipio` (a code of the seeded reference data, or one
// that names no row) and whose accountant is `respCpf` (empty: none).
bool insertGeneratableTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int regime = 1,
                               int municipio = 500010, const QString &respCpf = QStringLiteral("12345678909"));
bool insertAccountant(const QSqlDatabase &db, const QString &cpf, const QString &nome);

// A declaration in status "N". `amount` (cents) sets the CFOP line and the totals, so two
// generations with different amounts give different files.
bool insertValidatedDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &key, zul::Cents amount = 1234567);

// Status, generation time and version of a declaration.
QString statusOf(const QSqlDatabase &db, const zul::DeclarationKey &key);
QVariant columnOf(const QSqlDatabase &db, const zul::DeclarationKey &key, const QString &column);

} // namespace zultest
