#pragma once
// The table structure of the data folder: every table under its own name and columns, as one
// table of descriptors that creates the database, seeds it and lets later tools compare it.

#include <QString>
#include <QStringList>
#include <vector>

namespace zul::schema {

// How a column is stored. Amounts are integer cents and rates integer hundredths of a percent;
// dates are ISO text ("yyyy-MM-dd", date-times "yyyy-MM-ddTHH:mm:ss"); an empty date is NULL.
enum class ColType {
    Text,     // text(n)
    Char,     // fixed-length text(n)
    Integer,  // 32-bit
    Small,    // 16-bit
    Money,    // cents
    Rate,     // hundredths of a percent
    Real,     // a plain floating value that is not an amount
    Bool,     // 0/1
    Date,
    DateTime,
    Memo,
};

struct Column {
    const char *name;
    ColType type;
    int size = 0; // characters, for Text and Char
    bool required = false;
};

struct Index {
    const char *name;
    std::vector<const char *> columns;
    bool unique = false;
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    // The section number of a declaration detail table (0 elsewhere).
    int section = 0;
};

// The current version stamp of every table (major.minor).
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 2;
// The table holding the stamps.
inline constexpr const char *kVersionTable = "VersaoTabela";

const std::vector<Table> &commonTables();      // shared registers and reference lists
const std::vector<Table> &declarationTables(); // "Ziv" and its eighteen section tables, in cascade order
const std::vector<Table> &declarationReferenceTables();
const Table &entregaTable();                   // the delivery queue
std::vector<const Table *> allTables();

const Table *findTable(const QString &name);
const Column *findColumn(const Table &table, const QString &column);

// CREATE TABLE and CREATE INDEX statements of one table.
QStringList createStatements(const Table &table);

// The stored type of a column kind ("TEXT", "INTEGER" or "REAL").
QString sqlType(ColType type);

// The table's columns in schema order, each in double quotes and separated by commas: the list a
// statement names instead of "*", so that it never depends on the stored order of the columns.
QString columnList(const Table &table);

} // namespace zul::schema
