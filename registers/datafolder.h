#pragma once
// Creating and seeding the data folder's database.

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace zul {

struct DataFolderReport {
    bool createdDatabase = false;
    QStringList createdTables;
    QStringList seededTables;
    int seededRows = 0;
};

class DataFolder
{
public:
    // Where the reference tables (one "<Table>.tsv" per table) are read from: $ZUL_DATA_DIR,
    // else "data" beside the program, else the source tree's data folder.
    static QString referenceDataDir();

    // Creates dados/zul.db in dirDados when missing, creates every missing table with its
    // indexes and version stamp, and seeds each table created now from its reference file.
    // Everything happens in one transaction: on failure nothing is left half-made.
    static bool initialize(const QString &dirDados, const QString &dataDir, DataFolderReport *report,
                           QString *error);

    // Loads one reference file into a table (appending). Returns the number of rows, -1 on error.
    static int loadReferenceFile(const QSqlDatabase &db, const QString &table, const QString &file,
                                 QString *error);
};

} // namespace zul
