/*
 * Runs one upgrade. It opens the data folder exclusively, reads which step numbers are recorded
 * and refuses a folder holding a number above the last known step. It then writes safety copies of
 * every table the pending steps name and applies and records each pending step in one transaction.
 * Every early exit goes through stop() or rollBack(), which log a line and set m_error. m_copies
 * and m_applied are reset at the start of each run, and the help contents are updated once the
 * tables are done, also when nothing was pending.
 */
#include "movebase/upgraderun.h"

#include "movebase/helpcontents.h"
#include "movebase/upgradesteps.h"
#include "registers/database.h"
#include "registers/datafolder.h"
#include "registers/schemaversion.h"

#include <QDir>

namespace zul {

UpgradeRun::UpgradeRun(Log log, const Clock &clock)
    : m_log(std::move(log))
    , m_clock(clock)
{
}

// dirBackup is joined without a separator, so it must end in one; a table named Entrega gives
// "Entrega.db" inside it.
QString UpgradeRun::safetyCopyFile(const QString &dirBackup, const QString &table)
{
    return dirBackup + table + QStringLiteral(".db");
}

// The error text is the line alone, or the line and the detail joined by a space.
UpgradeRun::Outcome UpgradeRun::stop(Outcome outcome, const QString &line, const QString &detail)
{
    m_log(line);
    m_error = detail.isEmpty() ? line : line + QStringLiteral(" ") + detail;
    return outcome;
}

UpgradeRun::Outcome UpgradeRun::run(const UpgradeFolders &folders)
{
    m_error.clear();
    m_copies.clear();
    m_applied.clear();
    m_log(QStringLiteral("Iniciando processo"));

    // The exclusive hold is taken once and kept to the end: no program can open the folder
    // between the check and the changes.
    const QString file = Database::databaseFile(folders.dirDados);
    Database database;
    if (!database.open(folders.dirDados, false, Database::LockMode::Exclusive)) {
        if (database.lockRefused())
            return stop(Outcome::InUse, QStringLiteral("O arquivo %1 está sendo utilizado pelo ZUL!").arg(file));
        return stop(Outcome::Failed, database.errorString());
    }
    const QSqlDatabase db = database.db();

    SchemaVersionStore versions(db);
    // nullopt means the read failed; an empty list means no step has been recorded yet.
    const std::optional<QList<int>> recorded = versions.appliedSteps();
    if (!recorded)
        return stop(Outcome::Failed, QStringLiteral("Não foi possível ler as versões das tabelas."), versions.errorString());
    std::vector<const UpgradeStep *> pending;
    for (const UpgradeStep *step : upgradeSteps())
        if (!recorded->contains(step->number()))
            pending.push_back(step);
    // back() requires upgradeSteps() to be non-empty. A recorded number above the last known step
    // stops the run before any copy or change.
    for (int n : *recorded)
        if (n > upgradeSteps().back()->number())
            return stop(Outcome::Newer, QStringLiteral("A pasta de dados foi atualizada por uma versão mais nova do "
                                                       "sistema; nada foi alterado."));

    if (!pending.empty()) {
        // Safety copies of every table a pending step changes, before the first change.
        QStringList tables;
        // The union of every pending step's tables, compared case-insensitively, so a table named
        // in two spellings is copied once.
        for (const UpgradeStep *step : pending) {
            QString error;
            const std::optional<QStringList> changed = step->tablesChanged(db, &error);
            if (!changed)
                return stop(Outcome::Failed, QStringLiteral("Não foi possível ler a estrutura das tabelas."), error);
            for (const QString &t : *changed)
                if (!tables.contains(t, Qt::CaseInsensitive))
                    tables << t;
        }
        if (!QDir().mkpath(folders.dirBackup))
            return stop(Outcome::Failed, QStringLiteral("Não foi possível criar a pasta %1.").arg(folders.dirBackup));
        // Copies are made before the transaction opens; when a copy fails, the copies already
        // written stay listed in m_copies.
        for (const QString &t : tables) {
            QString error;
            const QString copy = safetyCopyFile(folders.dirBackup, t);
            if (!DataFolder::snapshotTable(db, t, copy, &error))
                return stop(Outcome::Failed,
                            QStringLiteral("Não foi possível copiar a tabela %1 para a pasta de backup!").arg(t), error);
            m_copies << copy;
        }

        // Every step in one transaction: a failure anywhere leaves the folder as it was found.
        Transaction tx(db);
        if (!tx.isActive())
            return stop(Outcome::Failed, QStringLiteral("Não foi possível iniciar a atualização."), tx.errorString());
        // Rolls back and clears m_applied, so stepsApplied() is empty after RolledBack while
        // safetyCopies() still lists the copies.
        auto rollBack = [&](const QString &line, const QString &detail) {
            m_log(line);
            m_log(QStringLiteral("Restaurando backup!"));
            tx.rollback();
            m_applied.clear();
            m_log(QStringLiteral("backup Restaurado!"));
            m_error = detail.isEmpty() ? line : line + QStringLiteral(" ") + detail;
            return Outcome::RolledBack;
        };
        // Created inside the transaction before the first step, since recordStep() writes to these
        // tables.
        if (!versions.createTables())
            return rollBack(QStringLiteral("Problemas na criação da tabela de versões!"), versions.errorString());
        const UpgradeContext context{db, m_log};
        for (const UpgradeStep *step : pending) {
            StepFailure failure;
            if (!step->apply(context, &failure))
                return rollBack(failure.logLine, failure.detail);
            // Each step is recorded with the clock's time right after it applies, so a later
            // failure rolls the record back with it.
            if (!versions.recordStep(step->number(), step->description(), m_clock.now()))
                return rollBack(QStringLiteral("Problemas no registro do passo %1!").arg(step->number()),
                                versions.errorString());
            m_applied << step->number();
        }
        // A failed commit is also reported as RolledBack.
        if (!tx.commit())
            return rollBack(QStringLiteral("Problemas na gravação das alterações!"), tx.errorString());
    } else {
        m_log(QStringLiteral("A pasta de dados já está atualizada."));
    }

    // The help contents are a file beside the programs, outside the transaction: written only
    // once the tables are safely changed.
    adicionarAjudaDUQ(folders.dirModulos);
    m_log(QStringLiteral("Terminou!"));
    // Upgraded exactly when at least one step was applied and committed.
    return m_applied.isEmpty() ? Outcome::AlreadyCurrent : Outcome::Upgraded;
}

} // namespace zul
