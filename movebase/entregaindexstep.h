#pragma once
// Step 2: an index on the delivery queue's file names. Every generated declaration checks that no
// other queued declaration owns its file name; without the index that check reads the whole queue,
// and its cost grows with every file an office ever generated.

#include "movebase/upgradestep.h"

namespace zul {

class EntregaIndexStep : public UpgradeStep
{
public:
    int number() const override { return 2; }
    QString description() const override;
    // Adding an index changes no row: nothing needs a safety copy.
    std::optional<QStringList> tablesChanged(const QSqlDatabase &db, QString *error) const override;
    bool apply(const UpgradeContext &context, StepFailure *failure) const override;
};

} // namespace zul
