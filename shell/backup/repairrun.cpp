/*
 * Verifies each table of the data folder's database and, when asked, repairs the failing ones in
 * two steps: a reindex per table, then one rebuild of the file for the tables the reindex left
 * failing. run() resets every result, opens the database exclusively and keeps it open through
 * every step, the index scripts included. Before the first write, keepDamagedFile copies the
 * damaged file to the backup folder. If that copy fails, repair stops, and that table and every
 * later damaged one only count as failing.
 */
#include "shell/backup/repairrun.h"

#include "registers/database.h"
#include "registers/datafolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zul {

// Maps each outcome to its catalogue message number; Failed, like any value outside the enum,
// falls through to the last return.
int RepairRun::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Sound:
        return 1424;
    case Outcome::Repaired:
        return 1425;
    case Outcome::ProblemsRemain:
        return 1426;
    case Outcome::InUse:
        return 523;
    case Outcome::Failed:
        break;
    }
    return 11;
}

void RepairRun::stage(Stage s, qint64 done, qint64 total) const
{
    // Without a callback nothing is reported, and a zero total reads as 100. For example, 3 of 8
    // tables gives 37, by integer division.
    if (m_stage)
        m_stage(s, total > 0 ? int(done * 100 / total) : 100);
}

RepairRun::Outcome RepairRun::run(const DataSafetyFolders &folders, bool repair, const RunControl &control)
{
    // Clears the results of an earlier run, so the getters describe only this one.
    m_repaired = m_failing = 0;
    m_damaged.clear();
    m_lost.clear();
    m_safetyCopy.clear();
    m_scripts = {};
    m_error.clear();
    if (const QString problem = folders.problem(); !problem.isEmpty()) {
        m_error = problem;
        return Outcome::Failed;
    }
    Database database;
    if (!database.open(folders.dirDados, false, Database::LockMode::Exclusive)) {
        m_error = database.errorString();
        // A refused exclusive lock means another program holds the folder, which is reported as
        // InUse instead of Failed.
        return database.lockRefused() ? Outcome::InUse : Outcome::Failed;
    }
    QString error;
    const auto tables = DataFolder::tableNames(database.db(), &error);
    if (!tables) {
        // Not even the list of tables can be read: the catalogue of the file itself is damaged.
        m_error = error;
        m_failing = 1;
        control.addLog(QStringLiteral("Não foi possível ler a lista de tabelas: %1").arg(error));
        return Outcome::ProblemsRemain;
    }

    // A table is sound only when the check itself succeeds and returns no problems. Each problem,
    // or the reason the check failed, is logged under the table name.
    auto sound = [&](const QString &table) {
        QString why;
        const auto problems = DataFolder::checkTable(database.db(), table, &why);
        if (!problems) {
            control.addLog(QStringLiteral("%1: %2").arg(table, why));
            return false;
        }
        for (const QString &p : *problems)
            control.addLog(QStringLiteral("%1: %2").arg(table, p));
        return problems->isEmpty();
    };

    // The damaged file as it is, before the first repair writes to it: its journal is folded in
    // first so that the copy is one file. Made once, when the first damaged table is to be
    // repaired; false when it cannot be made (nothing is repaired then).
    bool repairing = repair;
    auto keepDamagedFile = [&]() {
        if (!m_safetyCopy.isEmpty())
            return true;
        QString ignored;
        // The checkpoint result is ignored; a -wal file that still holds data is copied alongside
        // the main file below.
        execBound(database.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {}, &ignored);
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString copy = folders.dirBackup + QStringLiteral("zul-antes-do-reparo-%1.db").arg(stamp);
        // A name already taken gets a counter: a second copy in the same second is named ...-2.db,
        // then ...-3.db.
        for (int n = 2; QFileInfo::exists(copy); ++n)
            copy = folders.dirBackup + QStringLiteral("zul-antes-do-reparo-%1-%2.db").arg(stamp).arg(n);
        const QString file = Database::databaseFile(folders.dirDados);
        bool copied = QDir().mkpath(folders.dirBackup) && QFile::copy(file, copy);
        if (copied && QFileInfo(file + QStringLiteral("-wal")).size() > 0)
            copied = QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        if (!copied) {
            control.addLog(QStringLiteral("Não foi possível copiar o banco de dados para %1; nenhuma tabela foi "
                                          "reparada.")
                               .arg(copy));
            return false;
        }
        m_safetyCopy = copy;
        control.addLog(QStringLiteral("Cópia do banco de dados danificado: %1").arg(copy));
        return true;
    };

    QStringList toRebuild;
    for (int i = 0; i < tables->size(); ++i) {
        const QString &table = tables->at(i);
        control.setStatus(QStringLiteral("Verificando..."));
        control.addLog(QStringLiteral("Verificando tabela %1").arg(table));
        stage(Stage::Verify, i, tables->size());
        if (sound(table))
            continue;
        m_damaged << table;
        // Nothing is written to the file before its damaged state is kept.
        if (!repairing || !keepDamagedFile()) {
            // From here on, repairing stays false for the rest of the run, so every later damaged
            // table is only counted.
            repairing = false;
            ++m_failing;
            continue;
        }
        control.setStatus(QStringLiteral("Reparando..."));
        control.addLog(QStringLiteral("Reparando tabela %1 (índices)").arg(table));
        stage(Stage::Repair, 0, 1);
        // A failed reindex is only logged; the recheck below decides whether the table goes on to
        // the rebuild.
        if (!DataFolder::reindexTable(database.db(), table, &error))
            control.addLog(QStringLiteral("%1: %2").arg(table, error));
        stage(Stage::Repair, 1, 1);
        if (sound(table)) {
            ++m_repaired;
            control.addLog(QStringLiteral("Tabela %1 reparada.").arg(table));
        } else {
            toRebuild << table;
        }
    }
    stage(Stage::Verify, 1, 1);

    if (!toRebuild.isEmpty()) {
        control.setStatus(QStringLiteral("Reparando..."));
        stage(Stage::Repair, 0, 3);
        const QString file = Database::databaseFile(folders.dirDados);
        stage(Stage::Repair, 1, 3);
        const QString rebuilt = file + QStringLiteral(".reconstrucao");
        for (const QString &t : toRebuild)
            control.addLog(QStringLiteral("Reconstruindo tabela %1").arg(t));
        // The rows are written to a separate file next to the database, and m_lost is passed along
        // for the rows that could not be read. The live file changes only through replaceFile
        // afterwards.
        if (!DataFolder::rebuildInto(database.db(), rebuilt, toRebuild, &m_lost, &error)) {
            control.addLog(QStringLiteral("A reconstrução falhou: %1").arg(error));
            m_failing += toRebuild.size();
        } else if (!database.replaceFile(rebuilt)) {
            control.addLog(QStringLiteral("A reconstrução falhou: %1").arg(database.errorString()));
            QFile::remove(rebuilt);
            m_failing += toRebuild.size();
            // If the swap left the database closed, nothing more can run on it, so the run ends
            // here without the index scripts.
            if (!database.isOpen()) {
                m_error = database.errorString();
                return Outcome::ProblemsRemain;
            }
        } else {
            stage(Stage::Repair, 2, 3);
            for (const QString &t : toRebuild) {
                if (m_lost.value(t) > 0)
                    control.addLog(QStringLiteral("Tabela %1: %2 linha(s) ilegível(is) não puderam ser "
                                                  "recuperadas.")
                                       .arg(t)
                                       .arg(m_lost.value(t)));
                if (sound(t)) {
                    ++m_repaired;
                    control.addLog(QStringLiteral("Tabela %1 reparada.").arg(t));
                } else {
                    ++m_failing;
                }
            }
        }
        stage(Stage::Repair, 3, 3);
    }

    // The index scripts run whenever repair was asked, even when no table was damaged or some
    // still fail.
    if (repair) {
        control.setStatus(QStringLiteral("Criando Indices"));
        RunControl scripts = control;
        // Only progress is replaced in the copied control; the percentages it receives feed the
        // Scripts stage.
        scripts.progress = [this](int percent) { stage(Stage::Scripts, percent, 100); };
        m_scripts = runIndexScripts(database.db(), folders.dirDados, scripts);
    }

    // Any failing table outweighs the repairs: 2 repaired and 1 failing gives ProblemsRemain.
    if (m_failing > 0)
        return Outcome::ProblemsRemain;
    return m_repaired > 0 ? Outcome::Repaired : Outcome::Sound;
}

} // namespace zul
