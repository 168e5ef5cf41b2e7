/*
 * Makes a backup in a fixed order of steps. It checks the folders and the destination path. It
 * locks the data folder exclusively for the rest of the run and reads the optional exclusion
 * patterns. It refuses an existing archive unless replacing is allowed. It snapshots the database
 * into a temporary folder, collects the files of both folders, and packs them into a temporary
 * file beside the archive. That file is renamed into place only after packing succeeds. The
 * outcome is returned, with the archive path and any error text kept in the object for
 * archiveFile() and errorString().
 */
#include "shell/backup/backuprun.h"

#include "registers/database.h"
#include "registers/datafolder.h"
#include "shell/backup/archivewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zul {

QString BackupRun::archiveName(const QDate &day)
{
    // The yyyyMMdd form is zero-padded, so archive names sort by day.
    return QStringLiteral("BakZUL") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

QString BackupRun::archivePath(const QString &folder, const QDate &day)
{
    QString f = folder;
    // Adds the "/" only when it is missing, so the join never doubles it: "C:/b" and "C:/b/" both
    // give "C:/b/" + the name.
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + archiveName(day);
}

int BackupRun::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Written:
        return 9;
    case Outcome::Empty:
        return 8;
    case Outcome::InUse:
        return 523;
    case Outcome::Exists:
        return 462;
    case Outcome::Cancelled:
        return 10;
    case Outcome::Failed:
        // Failed leaves the switch and falls to the final return. Any value not listed also gets
        // message 11.
        break;
    }
    return 11;
}

QString backupConfigFile(const QString &dirDados)
{
    const QDir dir(dirDados);
    // The comparison ignores letter case, and the first match in the listing is used.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.compare(QLatin1String(BackupRun::kConfigName), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

BackupRun::Outcome BackupRun::run(const DataSafetyFolders &folders, const QString &folder, const QDate &day,
                                  bool replace, const RunControl &control)
{
    // m_archive is set before any check, so archiveFile() names the intended target even when the
    // run fails early.
    m_error.clear();
    m_archive = archivePath(folder, day);
    if (const QString problem = folders.problem(); !problem.isEmpty()) {
        m_error = problem;
        return Outcome::Failed;
    }
    if (!QDir::isAbsolutePath(folder)) {
        m_error = QStringLiteral("O destino \"%1\" não é um caminho completo.").arg(folder);
        return Outcome::Failed;
    }

    // The folder is held exclusively from here to the end: no other program of the suite has it
    // open while its files are read.
    Database database;
    // A refused lock is reported as InUse so the caller can show its own message. Any other open
    // failure is Failed.
    if (!database.open(folders.dirDados, false, Database::LockMode::Exclusive)) {
        m_error = database.errorString();
        return database.lockRefused() ? Outcome::InUse : Outcome::Failed;
    }

    QStringList excluded;
    // Each line is read as UTF-8 and trimmed. Blank lines are dropped later in
    // collectArchiveSources.
    if (const QString conf = backupConfigFile(folders.dirDados); !conf.isEmpty()) {
        QFile f(conf);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_error = QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(conf, f.errorString());
            return Outcome::Failed;
        }
        while (!f.atEnd())
            excluded << QString::fromUtf8(f.readLine()).trimmed();
    }
    // The existence check comes after the lock is held and before any copying starts.
    if (QFileInfo::exists(m_archive) && !replace) {
        m_error = QStringLiteral("O arquivo %1 já existe.").arg(m_archive);
        return Outcome::Exists;
    }
    if (!QDir().mkpath(folder) || !QDir().mkpath(folders.dirTemp)) {
        m_error = QStringLiteral("Não foi possível criar a pasta %1.").arg(folder);
        return Outcome::Failed;
    }

    control.setStatus(QStringLiteral("Copiando o banco de dados..."));
    // The temporary folder, snapshot included, is deleted when work goes out of scope, whatever
    // the outcome.
    QTemporaryDir work(folders.dirTemp + QStringLiteral("copia-XXXXXX"));
    if (!work.isValid()) {
        m_error = QStringLiteral("Não foi possível criar uma pasta de trabalho em %1.").arg(folders.dirTemp);
        return Outcome::Failed;
    }
    const QString dbName = QFileInfo(Database::databaseFile(folders.dirDados)).fileName();
    const QString snapshot = work.filePath(dbName);
    if (!DataFolder::snapshotDatabase(database.db(), snapshot, &m_error))
        return Outcome::Failed;

    // The snapshot is stored under the live database's own file name, so the archive holds
    // "Dados/" + that name.
    QList<ArchiveSource> sources{{QStringLiteral("Dados/") + dbName, snapshot}};
    const QString lockName = QFileInfo(Database::lockFile(folders.dirDados)).fileName();
    // The live database, its "-wal", "-shm" and "-journal" companions, and the lock file are
    // skipped. The snapshot already stands for them. The names are compared exactly and only at
    // the top of the data folder.
    auto liveFiles = [&](const QString &relative) {
        return relative == dbName || relative == dbName + QStringLiteral("-wal")
               || relative == dbName + QStringLiteral("-shm") || relative == dbName + QStringLiteral("-journal")
               || relative == lockName;
    };
    if (!collectArchiveSources(folders.dirDados, QStringLiteral("Dados"), excluded, liveFiles, &sources, &m_error)
        || !collectArchiveSources(folders.dirArquivos, QStringLiteral("Arquivos"), excluded, {}, &sources, &m_error))
        return Outcome::Failed;

    control.setStatus(QStringLiteral("Compactando arquivos..."));
    // The partial file sits in the archive's own folder, so the final rename stays within one
    // folder.
    QTemporaryFile partial(QFileInfo(m_archive).dir().filePath(QStringLiteral(".") + archiveName(day)
                                                                + QStringLiteral(".XXXXXX.parcial")));
    if (!partial.open()) {
        m_error = QStringLiteral("Não foi possível criar um arquivo em %1: %2").arg(folder, partial.errorString());
        return Outcome::Failed;
    }
    // The handle is closed so that writeArchive can reopen the file by name. The QTemporaryFile
    // object still removes the file on every early return.
    partial.close();
    const StepResult packed = writeArchive(partial.fileName(), sources, control, &m_error);
    if (packed == StepResult::Cancelled)
        return Outcome::Cancelled;
    if (packed == StepResult::Failed)
        return Outcome::Failed;
    // An archive of zero bytes is not renamed into place, so an older archive of the day stays as
    // it was.
    if (QFileInfo(partial.fileName()).size() == 0)
        return Outcome::Empty;
    // One rename: the older archive of the day is there until the new one is whole.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(m_archive).constData()) != 0) {
        m_error = QStringLiteral("Não foi possível gravar %1: %2").arg(m_archive, QString::fromLocal8Bit(std::strerror(errno)));
        return Outcome::Failed;
    }
    // The file now lives under the archive's name, so the temporary object must no longer delete
    // anything.
    partial.setAutoRemove(false);
    return Outcome::Written;
}

} // namespace zul
