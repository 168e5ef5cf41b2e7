#pragma once
// Four declarations of three taxpayers whose regime ("Regime Especial") has no sections to check,
// so each outcome of a validation run comes from the identification and taxpayer checks alone:
// - kClean: nothing to report;
// - kFaulty: monthly taxpayer declaring March to May, short telephone, bookkeeping unanswered
//   (three errors);
// - kRetifying: a retifying declaration without payment slip (a warning only);
// - kNoEmail: a retifying declaration with no e-mail anywhere, whose error line adds to the total
//   of errors without keeping the declaration from passing.
// Shared by the run window's tests and zulctl's, which must report the same.

#include "declaration/store/declarationkey.h"
#include "runtime/rule.h"

#include <QSqlDatabase>

namespace zultest::scenario {

// Inline, so that a test's own constants made from them are initialised after them.
inline const zul::DeclarationKey kClean{QStringLiteral("283456787"), QStringLiteral("2020"), QStringLiteral("00"),
                                        QStringLiteral("03"), zul::ZivNormal};
inline const zul::DeclarationKey kRetifying{QStringLiteral("283456787"), QStringLiteral("2020"),
                                            QStringLiteral("00"), QStringLiteral("03"), zul::ZivRetificadora};
inline const zul::DeclarationKey kFaulty{QStringLiteral("281234566"), QStringLiteral("2020"), QStringLiteral("03"),
                                         QStringLiteral("05"), zul::ZivNormal};
inline const zul::DeclarationKey kNoEmail{QStringLiteral("282222227"), QStringLiteral("2020"), QStringLiteral("00"),
                                          QStringLiteral("03"), zul::ZivRetificadora};

// A taxpayer of the scenario's kind: every field its checks read filled in correctly.
zul::Row company(const QString &ie, const QString &nome);
// A header of `key` with status `gerada`.
zul::Row header(const zul::DeclarationKey &key, const QString &gerada = QStringLiteral("?"));
// Inserts `row` into `table`; a failure is printed and returns false.
bool insert(const QSqlDatabase &db, const QString &table, const zul::Row &row);
// The three taxpayers, their two accountants and the four declarations.
bool populate(const QSqlDatabase &db);

} // namespace zultest::scenario
