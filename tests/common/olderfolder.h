#pragma once
// Data folders as earlier releases left them, for the upgrade tests: today's structure without
// the columns added since (taxpayer columns from the periodicity to the kind of the address
// holder's number and the incentive questionnaire, the accountant columns from the fax on, the
// queue's processing result, the header's payment slip), the producer's record number absent,
// numeric or text, and every table stamped with one older (or newer) version; no upgrade step
// recorded. Optionally the sibling DUQ module's tables.

#include "registers/schemaversion.h"

#include <QSqlDatabase>
#include <QStringList>

namespace zultest {

struct OlderFolder {
    enum class NumeroCpr { Absent, Integer, Text };

    zul::TableVersion version{1, 1};
    NumeroCpr numeroCpr = NumeroCpr::Integer;
    bool duq = false;     // "Duq", with one row
    bool bovinos = false; // "Bovinos", with one row
    // "Entrega" already as wide as the engine allows but one column: adding its two columns fails.
    bool entregaAtColumnLimit = false;
};

// Turns the current data folder open on `db` into an older one, keeping every row and the
// values of the columns that remain (a numeric record number keeps what a number can hold).
bool makeOlder(const QSqlDatabase &db, const OlderFolder &how, QString *error);

// The columns an older folder lacks, by table, as today's schema orders them.
QStringList columnsAddedSince(const QString &table);

// Every table's definition, indexes, stamp and rows (with their row ids and stored types), one
// line each, to compare a database before and after.
QStringList dumpDatabase(const QSqlDatabase &db);

// The stamp of a table ("1.2"), "none" without one.
QString stampOf(const QSqlDatabase &db, const QString &table);

} // namespace zultest
