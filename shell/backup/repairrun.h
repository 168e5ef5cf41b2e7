#pragma once
// Verify and repair of the data folder's database. Each table is checked with the engine's
// integrity check; with repair, a table that fails gets its indexes rebuilt and, when that is not
// enough, the database is rebuilt into a new file holding every row that can still be read, after
// the damaged file has been copied to the backup folder. Then the index scripts run. The whole
// run holds the data folder exclusively.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/indexscripts.h"
#include "shell/backup/runcontrol.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace zul {

class RepairRun
{
public:
    enum class Outcome {
        Sound,          // nothing needed repair
        Repaired,       // every failing table was repaired
        ProblemsRemain, // some table still fails (or, without repair, fails)
        InUse,          // another program holds the data folder; nothing done
        Failed,         // the database could not be opened; see errorString()
    };
    enum class Stage { Verify, Repair, Scripts };

    // The catalogue message that reports an outcome (1424, 1425, 1426, 523, 11).
    static int message(Outcome outcome);

    // `stage` receives the percentage of the current stage (the window's three bars).
    void setStageProgress(std::function<void(Stage, int percent)> stage) { m_stage = std::move(stage); }

    Outcome run(const DataSafetyFolders &folders, bool repair, const RunControl &control);

    int repairedCount() const { return m_repaired; }
    int failingCount() const { return m_failing; }
    QStringList damagedTables() const { return m_damaged; }
    // Rows that could not be read back, per rebuilt table.
    QMap<QString, qint64> rowsLost() const { return m_lost; }
    // The copy of the damaged database written before the rebuild; empty when none was needed.
    QString safetyCopy() const { return m_safetyCopy; }
    IndexScriptReport scripts() const { return m_scripts; }
    QString errorString() const { return m_error; }

private:
    void stage(Stage s, qint64 done, qint64 total) const;

    std::function<void(Stage, int)> m_stage;
    int m_repaired = 0;
    int m_failing = 0;
    QStringList m_damaged;
    QMap<QString, qint64> m_lost;
    QString m_safetyCopy;
    IndexScriptReport m_scripts;
    QString m_error;
};

} // namespace zul
