#pragma once
// What a data folder records about its own structure: the version stamp of each table
// ("VersaoTabela") and the upgrade steps already applied to it ("VersaoPasso").
//
// Every change to the table structure after the first release is a numbered upgrade step that
// runs once per data folder; the folder records each step it received. A new data folder is made
// with the current structure and so records every step at creation. A folder missing a step is
// older than the programs and must be upgraded (MoveBase, zulctl upgrade) before they use it.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

namespace schema {
// The number of the last upgrade step that the current table structure includes. Raise it with
// every new step (and give the step to the upgrade program).
constexpr int kUpgradeStep = 2;
// The table that records the applied steps.
inline constexpr const char *kStepTable = "VersaoPasso";
} // namespace schema

// A table's version stamp, major.minor. A table without a stamp counts as 0.0.
struct TableVersion {
    int major = 0;
    int minor = 0;

    friend bool operator==(const TableVersion &, const TableVersion &) = default;
    friend auto operator<=>(const TableVersion &a, const TableVersion &b) = default;
    QString text() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }
};

// How a data folder's recorded steps compare with the programs'.
enum class FolderLevel {
    Current, // every step up to schema::kUpgradeStep recorded, none beyond
    Older,   // a step of the programs is missing: the folder needs an upgrade
    Newer,   // a step the programs do not know is recorded: a later release upgraded it
};

class SchemaVersionStore
{
public:
    explicit SchemaVersionStore(const QSqlDatabase &db);

    // Creates the stamp and step tables when missing.
    bool createTables();
    bool hasStepTable();

    // Every stamp, by table name as stored. Fails (nullopt) only when the table cannot be read;
    // a folder without the stamp table has no stamps.
    std::optional<QMap<QString, TableVersion>> versions();
    // Writes a table's stamp, replacing the one it had.
    bool stamp(const QString &table, const TableVersion &version);

    // The numbers of the steps recorded, ascending; empty when the step table does not exist.
    std::optional<QList<int>> appliedSteps();
    bool recordStep(int step, const QString &description, const QDateTime &when);
    // Where the recorded steps leave the folder with respect to the programs.
    std::optional<FolderLevel> level();

    QString errorString() const { return m_error; }

private:
    bool tableExists(const char *name);

    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
