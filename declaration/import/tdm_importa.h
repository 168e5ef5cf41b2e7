#pragma once
// The data module of the taxpayer text import and of the amending screen: the rules that run
// before its rows are stored. Unlike the declaration import's module, the header check takes any
// type from 1 to 5 and knows nothing of the registration or the order of the months, and a new
// taxpayer must not be in the register yet (805). It writes inside the caller's transaction.

#include "declaration/import/importstop.h"
#include "runtime/rule.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

class Clock;

class TDM_Importa
{
public:
    explicit TDM_Importa(const QSqlDatabase &db, const Clock *clock = nullptr);

    // Header ("Ziv") on insertion: 550, 538, 786/787, 788/790, 790, 791; months rewritten "03".
    std::optional<ImportStop> checkHeader(Row &header);
    // Section rows on insertion: 792 to 804, 663, 700, then the months (786 to 789).
    std::optional<ImportStop> checkSection(const QString &table, Row &row);
    // A new taxpayer: 805 when its registration is already in the register.
    std::optional<ImportStop> checkTaxpayer(const Row &taxpayer);

    std::optional<ImportStop> storeHeader(Row header);
    std::optional<ImportStop> storeSection(const QString &table, Row row);
    std::optional<ImportStop> storeTaxpayer(const Row &taxpayer);

private:
    QSqlDatabase m_db;
    const Clock *m_clock;
};

} // namespace zul
