/*
 * Produces an export archive. First it checks the request and the folders. Then it copies each
 * chosen taxpayer's rows into a new database in a scratch folder, reading the live data under one
 * savepoint and writing under one transaction, and copies the delivery and receipt files of
 * generated declarations beside it. Last, it packs both folders into a zip under a hidden
 * temporary name and renames that file onto the final name. run resets every result first.
 * m_packing records whether packing had begun, so messages() can choose the failure text. Failure
 * details are left in m_error.
 */
#include "declaration/export/exportrun.h"

#include "declaration/export/exportstore.h"
#include "declaration/store/declarationkey.h"
#include "registers/database.h"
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

// Maps an outcome to catalogue message numbers. Only Failed depends on whether packing had begun.
QList<int> ExportRun::messages(Outcome outcome, bool packing)
{
    switch (outcome) {
    case Outcome::Written:
        return {9};
    case Outcome::Empty:
        return {8};
    case Outcome::NothingTicked:
        return {1260};
    case Outcome::NoName:
        return {1261};
    case Outcome::BadName:
        return {};
    case Outcome::Exists:
        return {462};
    case Outcome::Cancelled:
        return {10, 1271};
    case Outcome::Failed:
        break;
    }
    // Failed falls through to here. After packing began the result is {11, 1271}; before that it
    // is {1271}.
    return packing ? QList<int>{11, 1271} : QList<int>{1271};
}

// why is written only when a non-blank name is refused. A blank name returns an empty string and
// leaves why untouched.
QString ExportRun::archiveFileName(const QString &typed, QString *why)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QString();
    // ".." is refused anywhere in the name, so "a..b" is refused too. Refusing all four means the
    // joined path cannot leave the chosen folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))
        || name.contains(QLatin1Char(':'))) {
        *why = QStringLiteral("O nome \"%1\" não pode conter \"/\", \"\\\", \":\" nem \"..\": o arquivo ficaria fora "
                              "da pasta escolhida.")
                   .arg(name);
        return QString();
    }
    // Any character below 0x20 is refused, including tab and newline.
    for (const QChar c : name)
        if (c.unicode() < 0x20) {
            *why = QStringLiteral("O nome do arquivo contém caracteres de controle.");
            return QString();
        }
    // The suffix test ignores case: "dados.ZIP" is kept as typed, while "dados" becomes
    // "dados.zip".
    return name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".zip");
}

ExportRun::Outcome ExportRun::run(const DataSafetyFolders &folders, const ExportRequest &request,
                                  const RunControl &control)
{
    // Resetting here means a reused ExportRun reports only the current run, including its
    // counters.
    m_error.clear();
    m_archive.clear();
    m_packing = false;
    m_declarations = m_files = m_queueRows = 0;
    if (request.taxpayers.isEmpty())
        return Outcome::NothingTicked;
    // The blank check comes before archiveFileName, so a blank name gives NoName rather than
    // BadName with no text.
    if (request.name.trimmed().isEmpty())
        return Outcome::NoName;
    const QString fileName = archiveFileName(request.name, &m_error);
    if (fileName.isEmpty())
        return Outcome::BadName;
    if (const QString problem = folders.problem(); !problem.isEmpty()) {
        m_error = problem;
        return Outcome::Failed;
    }
    if (!QDir::isAbsolutePath(request.folder)) {
        m_error = QStringLiteral("O destino \"%1\" não é um caminho completo.").arg(request.folder);
        return Outcome::Failed;
    }
    // The existence check runs before any work is done. With replace set, the old archive stays in
    // place until the final rename.
    m_archive = QDir(request.folder).filePath(fileName);
    if (QFileInfo::exists(m_archive) && !request.replace) {
        m_error = QStringLiteral("O arquivo %1 já existe.").arg(m_archive);
        return Outcome::Exists;
    }

    Database live;
    if (!live.open(folders.dirDados)) {
        m_error = live.errorString();
        return Outcome::Failed;
    }
    // The scratch folders, of this run alone, removed at the end whatever happens.
    if (!QDir().mkpath(folders.dirBackup)) {
        m_error = QStringLiteral("Não foi possível criar a pasta %1.").arg(folders.dirBackup);
        return Outcome::Failed;
    }
    // The XXXXXX is replaced by random characters, which keeps concurrent runs apart. The scratch
    // folder is deleted when this object goes out of scope, whichever way run returns.
    QTemporaryDir scratch(folders.dirBackup + QStringLiteral("exportacao-XXXXXX"));
    const QString dados = scratch.filePath(QStringLiteral("Dados")) + QLatin1Char('/');
    const QString arquivos = scratch.filePath(QStringLiteral("Arquivos")) + QLatin1Char('/');
    // isValid is checked only after the two paths are built, and neither path is used before that
    // check.
    if (!scratch.isValid() || !QDir().mkpath(dados) || !QDir().mkpath(arquivos)) {
        m_error = QStringLiteral("Não foi possível criar uma pasta de trabalho em %1.").arg(folders.dirBackup);
        return Outcome::Failed;
    }

    control.setStatus(QStringLiteral("Copiando Tabelas...."));
    QStringList copiedFiles;
    {
        // The archive database lives in the scratch "Dados" folder and is closed at the end of
        // this block.
        Database archive;
        if (!archive.open(dados, true, Database::LockMode::Exclusive)) {
            m_error = archive.errorString();
            return Outcome::Failed;
        }
        ExportStore store(live.db(), archive.db());
        // One read of the data folder: a declaration changed meanwhile by another program is
        // taken whole, before or after the change.
        Savepoint reading(live.db());
        Transaction writing(archive.db());
        if (!store.createTables()) {
            m_error = store.errorString();
            return Outcome::Failed;
        }
        // A registration ticked twice is copied once. The progress bar still steps over every
        // entry of the request.
        QStringList seen;
        for (int i = 0; i < request.taxpayers.size(); ++i) {
            const QString &ie = request.taxpayers[i];
            control.setProgress(i, request.taxpayers.size());
            if (seen.contains(ie))
                continue;
            seen << ie;
            const auto decls = store.declarations(ie);
            // The declarations are read before the copy. If either read or copy fails, the whole
            // run stops.
            if (!decls || store.copyTaxpayer(ie) < 0) {
                m_error = store.errorString();
                return Outcome::Failed;
            }
            m_declarations += decls->size();
            for (const ExportDeclaration &d : *decls) {
                // Only declarations marked "G" have files and queue rows to carry along.
                if (d.gerada != QLatin1String("G"))
                    continue;
                const DeclarationKey key{ie, d.ano, d.mesI, d.mesF, d.tipo};
                for (const QString &name : {deliveryFileName(key), receiptFileName(key)}) {
                    // Blank names, files already copied and files missing from disk are skipped
                    // without error.
                    if (name.isEmpty() || copiedFiles.contains(name) || !QFileInfo(folders.dirArquivos + name).isFile())
                        continue;
                    if (!QFile::copy(folders.dirArquivos + name, arquivos + name)) {
                        m_error = QStringLiteral("Não foi possível copiar o arquivo %1.").arg(folders.dirArquivos + name);
                        return Outcome::Failed;
                    }
                    copiedFiles << name;
                    ++m_files;
                }
                // The queue row is copied even when the files are missing; copyQueueRow returns 0
                // when there is none.
                const int queued = store.copyQueueRow(deliveryFileName(key));
                if (queued < 0) {
                    m_error = store.errorString();
                    return Outcome::Failed;
                }
                m_queueRows += queued;
            }
        }
        // The archive transaction commits before the live savepoint is released, so every copied
        // row is written before the read ends.
        if (!writing.commit()) {
            m_error = writing.errorString();
            return Outcome::Failed;
        }
        reading.release();
        // Closing folds the journal into the file: the archive gets one self-contained database.
        archive.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // This runs after the archive database has closed at the end of the block; removing its lock
    // file keeps it out of the zip.
    QFile::remove(Database::lockFile(dados));

    control.setStatus(QStringLiteral("Compactando Arquivo...."));
    // From here on, a failure is reported as a packing failure by messages().
    m_packing = true;
    QList<ArchiveSource> sources;
    if (!collectArchiveSources(dados, QStringLiteral("Dados"), {}, {}, &sources, &m_error)
        || !collectArchiveSources(arquivos, QStringLiteral("Arquivos"), {}, {}, &sources, &m_error))
        return Outcome::Failed;
    // The destination folder is created only now, once the data has been copied successfully.
    if (!QDir().mkpath(request.folder)) {
        m_error = QStringLiteral("Não foi possível criar a pasta %1.").arg(request.folder);
        return Outcome::Failed;
    }
    // The partial file sits in the destination folder under a hidden name, so the final rename
    // stays within one folder.
    QTemporaryFile partial(QDir(request.folder).filePath(QStringLiteral(".") + fileName + QStringLiteral(".XXXXXX.parcial")));
    if (!partial.open()) {
        m_error = QStringLiteral("Não foi possível criar um arquivo em %1: %2").arg(request.folder, partial.errorString());
        return Outcome::Failed;
    }
    // The file is closed so writeArchive can open it by name. QTemporaryFile still deletes it when
    // it goes out of scope unless autoRemove is turned off.
    partial.close();
    const StepResult packed = writeArchive(partial.fileName(), sources, control, &m_error);
    if (packed == StepResult::Cancelled)
        return Outcome::Cancelled;
    if (packed == StepResult::Failed)
        return Outcome::Failed;
    // A zero-byte result counts as Empty, and the partial file is deleted when this function
    // returns.
    if (QFileInfo(partial.fileName()).size() == 0)
        return Outcome::Empty;
    // The final name is written only now, after the archive is complete, and any older archive of
    // that name is replaced only at this point.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(m_archive).constData()) != 0) {
        m_error = QStringLiteral("Não foi possível gravar %1: %2").arg(m_archive, QString::fromLocal8Bit(std::strerror(errno)));
        return Outcome::Failed;
    }
    // Auto-removal is turned off because the file now lives under the final name.
    partial.setAutoRemove(false);
    return Outcome::Written;
}

} // namespace zul
