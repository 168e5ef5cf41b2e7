#pragma once
// One upgrade of a data folder: every step the folder has not received yet, applied in a single
// transaction while the folder is held exclusively, after a snapshot of each table the steps
// change has been written to the backup folder. Progress goes to a log, one line per stage, in
// the texts the upgrade window shows. Headless: MoveBase shows the log in its window, zulctl
// upgrade prints it.

#include "runtime/clock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zul {

struct UpgradeFolders {
    QString dirDados;   // the data folder (ends in "/")
    QString dirBackup;  // where the safety copies go
    QString dirModulos; // where the help contents live
};

class UpgradeRun
{
public:
    enum class Outcome {
        Upgraded,       // steps applied and recorded
        AlreadyCurrent, // nothing to apply
        InUse,          // another program holds the folder; nothing changed
        Newer,          // the folder has steps these programs do not know; nothing changed
        Failed,         // stopped before any change (no database, a copy that could not be made)
        RolledBack,     // a step failed; every change of the run was undone
    };
    using Log = std::function<void(const QString &line)>;

    // `log` receives each line as it happens, on the thread that calls run().
    explicit UpgradeRun(Log log, const Clock &clock = Clock());

    Outcome run(const UpgradeFolders &folders);

    // Why the run did not upgrade, with the engine's own text where there is one.
    QString errorString() const { return m_error; }
    // The safety copies written by this run.
    QStringList safetyCopies() const { return m_copies; }
    // The steps applied by this run.
    QList<int> stepsApplied() const { return m_applied; }

    // The file of a table's safety copy.
    static QString safetyCopyFile(const QString &dirBackup, const QString &table);

private:
    Outcome stop(Outcome outcome, const QString &line, const QString &detail = QString());

    Log m_log;
    const Clock &m_clock;
    QString m_error;
    QStringList m_copies;
    QList<int> m_applied;
};

} // namespace zul
