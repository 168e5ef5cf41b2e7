#pragma once
// Step 1: the table structure of version 1.2. Brings a data folder of an earlier release to it:
// the taxpayer, accountant and queue columns added since, the producer's record number kept as
// text, the declaration header's payment-slip column, the columns of the sibling DUQ module's
// tables when that module's tables are present, every table stamped 1.2 unless it is already
// newer, and the taxpayer rows completed the way the programs of 1.2 expect them.

#include "movebase/upgradestep.h"
#include "registers/schema.h"

#include <vector>

namespace zul {

class Structure12Step : public UpgradeStep
{
public:
    struct AddedColumn {
        const char *name;
        schema::ColType type;
        int size = 0;            // characters, for text
        bool mustBeText = false; // present with another type: converted to text
    };
    // The columns a table gets when it lacks them, in the order they are added.
    struct TableColumns {
        const char *table;
        std::vector<AddedColumn> columns;
    };
    static const std::vector<TableColumns> &addedColumns();

    // The stamp this step gives tables below it.
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 2;

    int number() const override { return 1; }
    QString description() const override;
    std::optional<QStringList> tablesChanged(const QSqlDatabase &db, QString *error) const override;
    bool apply(const UpgradeContext &context, StepFailure *failure) const override;
};

} // namespace zul
