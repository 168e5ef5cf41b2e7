#pragma once
// Creating and seeding the data folder's database, and reading and changing its table structure
// for the upgrade of an older folder.

#include "registers/schema.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlDatabase;

namespace zul {

struct DataFolderReport {
    bool createdDatabase = false;
    QStringList createdTables;
    QStringList seededTables;
    int seededRows = 0;
};

// Reads the settings and the folders; on a first start with no settings file or no data folder,
// creates the default installation and seeds its data folder, so a new user can start working at
// once. False with *error when the settings file is refused or the installation cannot be made.
bool prepararInstalacao(QString *error);

// One column of a table as the database holds it.
struct StoredColumn {
    QString name;
    QString declaredType; // as written when the column was made ("TEXT", "INTEGER", "varchar(5)"...)
    bool notNull = false;
    QVariant defaultValue; // the default's SQL text, invalid when none
    int primaryKeyPosition = 0;

    // Whether the column stores text: its declared type gives text affinity.
    bool isText() const;
};

// The data folder's database. Everything that depends on the engine itself (reading a table's
// structure, rebuilding a table, attaching a second file) lives here, so that a second engine
// is a new implementation of this class rather than a change to its callers.
class DataFolder
{
public:
    // Where the reference tables (one "<Table>.tsv" per table) are read from: $ZUL_DATA_DIR,
    // else the shipped "data" folder (../share/zul/data of an installed program, data/ beside a
    // program of the build tree), else the source tree's data folder.
    static QString referenceDataDir();

    // Creates dados/zul.db in dirDados when missing, creates every missing table with its
    // indexes and version stamp, and seeds each table created now from its reference file. A new
    // database records every upgrade step; an existing one that misses a step (an earlier
    // release's) or holds an unknown one (a later release's) is refused untouched, the error
    // naming MoveBase. Everything happens in one transaction: on failure nothing is left half-made.
    static bool initialize(const QString &dirDados, const QString &dataDir, DataFolderReport *report,
                           QString *error);

    // Loads one reference file into a table (appending). Returns the number of rows, -1 on error.
    static int loadReferenceFile(const QSqlDatabase &db, const QString &table, const QString &file,
                                 QString *error);

    // --- Structure, for upgrades -----------------------------------------------------------------
    // The tables of the database (the engine's own excluded), by name.
    static std::optional<QStringList> tableNames(const QSqlDatabase &db, QString *error);
    // The name a table is stored under, matched without regard to case; empty when it does not exist.
    static QString storedTableName(const QSqlDatabase &db, const QString &table, QString *error);
    // The columns of a table in stored order, read afresh; an empty list when the table does not
    // exist, nullopt when the structure cannot be read.
    static std::optional<QList<StoredColumn>> columns(const QSqlDatabase &db, const QString &table, QString *error);
    // Adds a column at the end of a table. Rows already there hold NULL in it.
    static bool addColumn(const QSqlDatabase &db, const QString &table, const QString &column, schema::ColType type,
                          QString *error);
    // Makes a column store text by rebuilding its table: same columns in the same order, same rows
    // under the same row ids, same indexes; the column's numbers become their digits ("123", and
    // 45.0 becomes "45"). Meant to run inside the caller's transaction.
    static bool convertColumnToText(const QSqlDatabase &db, const QString &table, const QString &column,
                                    QString *error);
    // Writes a snapshot of one table into its own database file: the table's structure, indexes,
    // rows and version stamp. An existing file is replaced only once the new one is complete.
    // Runs outside a transaction (the engine attaches the file).
    static bool snapshotTable(const QSqlDatabase &db, const QString &table, const QString &file, QString *error);

    // --- Whole copies, verify and repair ------------------------------------------------------------
    // Writes a consistent copy of the whole database into `file`, which must not exist yet, while
    // other connections may go on writing. Runs outside a transaction.
    static bool snapshotDatabase(const QSqlDatabase &db, const QString &file, QString *error);
    // The columns that identify a row of a table: its declared primary key, otherwise the columns
    // of its first unique index. Empty when it has neither; nullopt when it cannot be read.
    static std::optional<QStringList> rowKey(const QSqlDatabase &db, const QString &table, QString *error);
    // Checks one table and its indexes: the engine's problem lines, empty when the table is sound;
    // nullopt (and *error) when the check itself broke off, which counts as unsound too.
    static std::optional<QStringList> checkTable(const QSqlDatabase &db, const QString &table, QString *error);
    // Rebuilds the indexes of one table from its rows.
    static bool reindexTable(const QSqlDatabase &db, const QString &table, QString *error);
    // Writes into `file` (replaced) a new database with the same tables, indexes and triggers and
    // every row that can be read. The tables in `damaged` are read row by row, so that an unreadable
    // page loses only the rows it holds; *lost receives, per damaged table, the rows that could not
    // be read (as far as they can be counted). Runs outside a transaction.
    static bool rebuildInto(const QSqlDatabase &db, const QString &file, const QStringList &damaged,
                            QMap<QString, qint64> *lost, QString *error);
};

} // namespace zul
