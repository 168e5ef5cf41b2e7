/*
 * Restores an archive into the live installation in a fixed order. The steps are: check the
 * folders, lock the live data folder exclusively, extract into a temporary staging folder, and
 * open the staged database. Then it refuses if any shared table is newer in the archive, snapshots
 * the live database, merges each shared table inside one transaction, copies the files not yet
 * present, and commits. Any return before the commit leaves the transaction uncommitted and
 * removes the files copied so far. Progress runs 0–60% for extraction and 60–95% for the tables,
 * then ends at 100.
 */
#include "shell/backup/restorerun.h"

#include "registers/database.h"
#include "registers/datafolder.h"
#include "registers/schemaversion.h"
#include "shell/backup/archivereader.h"
#include "shell/backup/restorestore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zul {

namespace {

// The tables that describe the database itself: each folder keeps its own.
bool isBookkeeping(const QString &table)
{
    // Compared without letter case, like every table name in this file.
    return table.compare(QLatin1String(schema::kVersionTable), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String(schema::kStepTable), Qt::CaseInsensitive) == 0;
}

// Finds a table's stamp by case-insensitive name with a linear scan; a table without a stamp gets
// a default TableVersion.
TableVersion versionOf(const QMap<QString, TableVersion> &versions, const QString &table)
{
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        if (it.key().compare(table, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace

// Maps each outcome to the catalogue numbers shown, in that order. Newer shows two, and Failed,
// like any other value, gets the last return.
QList<int> RestoreRun::messages(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Restored:
        return {13};
    case Outcome::InUse:
        return {523};
    case Outcome::Newer:
        return {1417, 14};
    case Outcome::Cancelled:
        return {10};
    case Outcome::Failed:
        break;
    }
    return {14};
}

// Keeps the error text and returns Failed, so each failure path is a single return.
RestoreRun::Outcome RestoreRun::fail(const QString &error)
{
    m_error = error;
    return Outcome::Failed;
}

RestoreRun::Outcome RestoreRun::run(const DataSafetyFolders &folders, const QString &archive,
                                    const RunControl &control)
{
    m_error.clear();
    m_notes.clear();
    m_safetyCopy.clear();
    m_tables.clear();
    m_rows = 0;
    m_filesCopied = m_filesKept = 0;
    if (const QString problem = folders.problem(); !problem.isEmpty())
        return fail(problem);
    if (!QFileInfo(archive).isFile())
        return fail(QStringLiteral("O arquivo %1 não existe.").arg(archive));

    Database live;
    if (!live.open(folders.dirDados, false, Database::LockMode::Exclusive)) {
        m_error = live.errorString();
        return live.lockRefused() ? Outcome::InUse : Outcome::Failed;
    }

    // A staging folder of its own: nothing that was there before is overwritten or removed.
    if (!QDir().mkpath(folders.dirBackup))
        return fail(QStringLiteral("Não foi possível criar a pasta %1.").arg(folders.dirBackup));
    // The XXXXXX template gives a fresh name on each run. The QTemporaryDir removes the folder and
    // everything in it when run() returns, on every path.
    QTemporaryDir staging(folders.dirBackup + QStringLiteral("restauracao-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("Não foi possível criar uma pasta de trabalho em %1.").arg(folders.dirBackup));

    control.setStatus(QStringLiteral("Descompactando arquivos..."));
    QString error;
    RunControl extraction = control;
    // Extraction reports 0–100, and scaling by 6/10 fills the first 60% of the caller's bar; for
    // example, 50 becomes 30.
    extraction.progress = [&control](int percent) {
        if (control.progress)
            control.progress(percent * 6 / 10);
    };
    const StepResult extracted = extractArchive(archive, staging.path(), extraction, &error);
    if (extracted == StepResult::Cancelled)
        return Outcome::Cancelled;
    if (extracted == StepResult::Failed)
        return fail(error);

    const QString stagedDados = staging.filePath(QStringLiteral("Dados")) + QLatin1Char('/');
    // The archive must hold the database under Dados; without it nothing is opened or written.
    if (!QFileInfo(Database::databaseFile(stagedDados)).isFile())
        return fail(QStringLiteral("A cópia %1 não contém o banco de dados (Dados/%2).")
                        .arg(archive, QFileInfo(Database::databaseFile(stagedDados)).fileName()));
    Database staged;
    if (!staged.open(stagedDados, false, Database::LockMode::Exclusive))
        return fail(QStringLiteral("O banco de dados da cópia não pode ser aberto: %1").arg(staged.errorString()));

    // The version gate: every table both hold, compared stamp against stamp before any write.
    SchemaVersionStore stagedStamps(staged.db());
    SchemaVersionStore liveStamps(live.db());
    const auto stagedVersions = stagedStamps.versions();
    const auto liveVersions = liveStamps.versions();
    const auto stagedTables = DataFolder::tableNames(staged.db(), &error);
    // All three reads must succeed. When the table list left no error text, the two stores' texts
    // are joined instead.
    if (!stagedVersions || !liveVersions || !stagedTables)
        return fail(QStringLiteral("Não foi possível ler as versões das tabelas: %1")
                        .arg(error.isEmpty() ? stagedStamps.errorString() + liveStamps.errorString() : error));
    QList<std::pair<QString, QString>> imports; // archive name, live name
    for (const QString &table : *stagedTables) {
        if (isBookkeeping(table))
            continue;
        control.setStatus(QStringLiteral("Obtendo versão da Tabela %1...").arg(table));
        // A table the live database lacks comes back as an empty name with no error and is
        // skipped; an empty name with an error ends the run.
        const QString liveName = DataFolder::storedTableName(live.db(), table, &error);
        if (liveName.isEmpty()) {
            if (!error.isEmpty())
                return fail(error);
            continue;
        }
        const TableVersion archived = versionOf(*stagedVersions, table);
        const TableVersion current = versionOf(*liveVersions, liveName);
        // Only an archive stamp newer than the live one stops the run. The gate returns at the
        // first such table, before the snapshot and the transaction exist.
        if (current < archived) {
            m_error = QStringLiteral("A tabela %1 da cópia tem a versão %2, mais nova que a %3 desta instalação.")
                          .arg(table, archived.text(), current.text());
            return Outcome::Newer;
        }
        imports.append({table, liveName});
    }

    // A copy of the live database as it was, kept in the backup folder.
    control.setStatus(QStringLiteral("Copiando o banco de dados atual..."));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = folders.dirBackup + QStringLiteral("zul-antes-da-restauracao-%1.db").arg(stamp);
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = folders.dirBackup + QStringLiteral("zul-antes-da-restauracao-%1-%2.db").arg(stamp).arg(n);
    // The snapshot is taken before the transaction begins, so it holds the live rows as they were
    // before any merge.
    if (!DataFolder::snapshotDatabase(live.db(), copy, &error))
        return fail(QStringLiteral("Não foi possível copiar o banco de dados atual: %1").arg(error));
    m_safetyCopy = copy;

    // Every merge below writes inside this one transaction, which becomes permanent only at the
    // commit after the files are copied.
    Transaction tx(live.db());
    if (!tx.isActive())
        return fail(tx.errorString());
    RestoreStore store(staged.db(), live.db());
    for (int i = 0; i < imports.size(); ++i) {
        if (control.cancelled())
            return Outcome::Cancelled;
        const auto &[table, liveName] = imports[i];
        control.setStatus(QStringLiteral("Importando dados da tabela: %1").arg(table));
        // Progress is in hundredths of a percent, with the tables sharing 60–95%. With 4 tables, i
        // = 1 gives 6000 + 875 = 6875 of 10000. qMax keeps the divisor at least 1.
        control.setProgress(60 * 100 + qint64(i) * 35 * 100 / qMax<qsizetype>(1, imports.size()), 100 * 100);
        // A table whose archive columns cannot be read gets note 1312 and is skipped, and the
        // restore goes on.
        if (!DataFolder::columns(staged.db(), table, &error)) {
            m_notes.append({1312, table, error});
            continue;
        }
        qint64 rows = 0;
        // NoKey and KeyNotInArchive leave the live table untouched and only add a note. Failed
        // ends the run with the transaction uncommitted.
        switch (store.mergeTable(table, liveName, &rows)) {
        case RestoreStore::Merge::Merged:
            m_tables << liveName;
            m_rows += rows;
            break;
        case RestoreStore::Merge::NoKey:
            m_notes.append({-1, liveName,
                            QStringLiteral("A tabela %1 não tem chave primária: nenhuma linha da cópia foi importada "
                                           "nela.")
                                .arg(liveName)});
            break;
        case RestoreStore::Merge::KeyNotInArchive:
            m_notes.append({-1, liveName,
                            QStringLiteral("A tabela %1 da cópia não tem a chave (%2) da tabela atual: nenhuma linha "
                                           "foi importada nela.")
                                .arg(table, store.keyColumns().join(QStringLiteral(", ")))});
            break;
        case RestoreStore::Merge::Failed:
            return fail(QStringLiteral("Falha ao importar a tabela %1: %2").arg(table, store.errorString()));
        }
    }

    // The files the files folder does not hold yet; those copied are removed again if the rows
    // cannot be kept.
    control.setStatus(QStringLiteral("Copiando arquivos..."));
    QStringList copied;
    // Removes only the files this run created, never those the files folder already held.
    auto undoFiles = [&copied] {
        for (const QString &f : copied)
            QFile::remove(f);
    };
    const QString stagedFiles = staging.filePath(QStringLiteral("Arquivos"));
    if (QFileInfo(stagedFiles).isDir()) {
        const QDir from(stagedFiles);
        QDirIterator it(stagedFiles, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (control.cancelled()) {
                undoFiles();
                return Outcome::Cancelled;
            }
            const QString relative = from.relativeFilePath(it.filePath());
            const QString target = folders.dirArquivos + relative;
            // An existing target, or a symbolic link even when it is dangling, is kept as it is
            // and counted, never overwritten.
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
                ++m_filesKept;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(it.filePath(), target)) {
                undoFiles();
                return fail(QStringLiteral("Não foi possível copiar o arquivo %1 para %2.").arg(relative, folders.dirArquivos));
            }
            copied << target;
            ++m_filesCopied;
        }
    }
    // Committed last, after the files; a failed commit removes the copied files, so rows and files
    // stay together.
    if (!tx.commit()) {
        undoFiles();
        return fail(QStringLiteral("Não foi possível gravar a restauração: %1").arg(tx.errorString()));
    }
    control.setProgress(100, 100);
    return Outcome::Restored;
}

} // namespace zul
