#pragma once
// One numbered change to the table structure of a data folder. Each step runs once per folder,
// inside the upgrade's single transaction, and is then recorded in the folder (registers/
// schemaversion.h). The steps in force are listed in upgradesteps.cpp.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zul {

// What a step has to work with: the connection inside the upgrade's transaction and the log.
struct UpgradeContext {
    QSqlDatabase db;
    std::function<void(const QString &line)> log;
};

// Why a step stopped: the line the log shows, and the engine's own text behind it.
struct StepFailure {
    QString logLine;
    QString detail;
};

class UpgradeStep
{
public:
    virtual ~UpgradeStep() = default;

    virtual int number() const = 0;
    virtual QString description() const = 0;
    // The tables the step will change, as this folder has them: each is copied to the backup
    // folder before the step runs.
    virtual std::optional<QStringList> tablesChanged(const QSqlDatabase &db, QString *error) const = 0;
    // Applies the step. Returns false with *failure filled; the caller rolls everything back.
    virtual bool apply(const UpgradeContext &context, StepFailure *failure) const = 0;
};

} // namespace zul
