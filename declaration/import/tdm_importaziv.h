#pragma once
// The data module of the declaration imports (delivery files and accounting systems'
// declaration text files): the checks that run before a header or section row is stored, and
// the writes of the rows a delivery file brings (taxpayer, accountant, legal representative,
// header, sections). It writes inside the caller's transaction and never commits itself, so the
// run decides what is kept together.

#include "declaration/import/importstop.h"
#include "runtime/rule.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

class Clock;

class TDM_ImportaZIV
{
public:
    // `clock` gives the current year of the header check; the system clock when null.
    explicit TDM_ImportaZIV(const QSqlDatabase &db, const Clock *clock = nullptr);

    // Header checks (806, 54, 53, 537, 538, 807/786/787, 808/788/789, 544, 809, 545, 810, 550 with
    // its plain message); valid months are rewritten with two digits.
    std::optional<ImportStop> checkHeader(Row &header);
    // Section checks before an insertion (792 to 804, 663, 700) and the months (786 to 789).
    std::optional<ImportStop> checkSection(const QString &table, Row &row);

    // The header after its checks; section rows after theirs; items without checks.
    std::optional<ImportStop> storeHeader(Row header);
    std::optional<ImportStop> storeSection(const QString &table, Row row);

    // The taxpayer of a delivery file, updated when its registration is in the register (the
    // registration compared without regard to case) and inserted otherwise, with the state of its
    // municipality. New taxpayers get Con_Tipo "IE".
    std::optional<ImportStop> storeTaxpayer(Row taxpayer);
    // The accountant and the legal representative, updated or inserted by their CPF. An empty
    // row (no CPF) writes nothing.
    std::optional<ImportStop> storeAccountant(const Row &accountant);
    std::optional<ImportStop> storeRepresentative(const Row &representative);

    // The regime (Con_RegICMS) of a registered taxpayer; nullopt when there is none. *error is set
    // when the register cannot be read.
    std::optional<int> taxpayerRegime(const QString &inscricao, QString *error);

private:
    std::optional<ImportStop> upsert(const QString &table, const QString &keyColumn, const Row &row,
                                     const Row &onInsert = {});

    QSqlDatabase m_db;
    const Clock *m_clock;
};

// The plain message after 550 when a declaration is imported twice.
extern const QString kZivJaImportada;

} // namespace zul
