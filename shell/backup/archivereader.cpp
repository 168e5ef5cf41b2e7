/*
 * Restores an archive in two passes over the zip index. readArchiveEntries walks every entry,
 * checks its name, refuses links and case-insensitive duplicate file names, and records each size,
 * all before anything touches the disk. extractArchive reopens the zip and walks it again in the
 * same order. It pairs the n-th entry with the n-th checked name, creates folders, and streams
 * each file into a new file under the staging folder. Cancellation and progress go through the
 * RunControl.
 */
#include "shell/backup/archivereader.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace zul {

namespace {

// Each read is capped at 256 KiB, so memory stays bounded however large an entry is.
constexpr qint64 kChunk = 256 * 1024;

} // namespace

std::optional<QList<ArchiveEntryInfo>> readArchiveEntries(const QString &zipFile, QString *error)
{
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("O arquivo %1 não é uma cópia de segurança legível (erro %2).")
                     .arg(zipFile)
                     .arg(zip.getZipError());
        return std::nullopt;
    }
    QList<ArchiveEntryInfo> out;
    QSet<QString> seen;
    // goToNextFile returns false both at the end and on an error. The check after the loop tells
    // the two apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            *error = QStringLiteral("O índice da cópia %1 está danificado.").arg(zipFile);
            return std::nullopt;
        }
        // On a bad name, normaliseEntryName writes its reason straight into *error.
        const auto name = normaliseEntryName(info.name, error);
        if (!name)
            return std::nullopt;
        if (info.isSymbolicLink()) {
            *error = QStringLiteral("Nome inaceitável na cópia (\"%1\"): é um link.").arg(info.name);
            return std::nullopt;
        }
        // Letter case is kept in file names but two names that differ only in case would be one
        // file on some disks: refused like any other duplicate.
        if (!name->directory && !name->relative.isEmpty()) {
            // "Dados/Notas.TXT" and "dados/notas.txt" both give the key "dados/notas.txt", so the
            // second one is refused.
            const QString key = name->path().toLower();
            if (seen.contains(key)) {
                *error = QStringLiteral("Nome inaceitável na cópia (\"%1\"): repetido.").arg(info.name);
                return std::nullopt;
            }
            seen.insert(key);
        }
        // uncompressedSize is the size the index declares. It only feeds the progress total.
        out.append({*name, qint64(info.uncompressedSize)});
    }
    if (zip.getZipError() != UNZ_OK) {
        *error = QStringLiteral("O índice da cópia %1 está danificado (erro %2).").arg(zipFile).arg(zip.getZipError());
        return std::nullopt;
    }
    return out;
}

StepResult extractArchive(const QString &zipFile, const QString &staging, const RunControl &control, QString *error)
{
    // Every name is validated first, so one bad entry stops the run before any file or folder is
    // created.
    const auto entries = readArchiveEntries(zipFile, error);
    if (!entries)
        return StepResult::Failed;
    qint64 total = 0;
    for (const ArchiveEntryInfo &e : *entries)
        total += e.size;

    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("O arquivo %1 não pode ser aberto (erro %2).").arg(zipFile).arg(zip.getZipError());
        return StepResult::Failed;
    }
    const QString root = QDir(staging).absolutePath() + QLatin1Char('/');
    qint64 done = 0;
    control.setProgress(0, total);
    int index = 0;
    QByteArray buffer;
    // index advances in the loop header so that a continue still moves it. entries->at(index)
    // depends on this walk visiting the same entries in the same order as the first pass.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (control.cancelled())
            return StepResult::Cancelled;
        const ArchiveEntryInfo &entry = entries->at(index);
        const QString target = root + entry.name.path();
        // A directory entry, or a folder's own entry such as "Dados/", only creates its folder.
        if (entry.name.directory || entry.name.relative.isEmpty()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("Não foi possível criar a pasta %1.").arg(target);
                return StepResult::Failed;
            }
            continue;
        }
        // Drops the last part: root + "Dados/a/b.txt" gives root + "Dados/a".
        const QString parent = target.section(QLatin1Char('/'), 0, -2);
        if (!QDir().mkpath(parent)) {
            *error = QStringLiteral("Não foi possível criar a pasta %1.").arg(parent);
            return StepResult::Failed;
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Não foi possível ler %1 da cópia (erro %2).").arg(entry.name.path()).arg(in.getZipError());
            return StepResult::Failed;
        }
        QFile out(target);
        // NewOnly makes the open fail when the target already exists. A second entry for the same
        // file, or a file entry over a folder, therefore stops the run instead of overwriting.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *error = QStringLiteral("Não foi possível criar %1: %2").arg(target, out.errorString());
            return StepResult::Failed;
        }
        // The loop ends at the first empty read. Any damage in the entry shows up in the zip error
        // checked after close.
        while (true) {
            buffer = in.read(kChunk);
            if (buffer.isEmpty())
                break;
            if (out.write(buffer) != buffer.size()) {
                *error = QStringLiteral("Não foi possível gravar %1: %2").arg(target, out.errorString());
                return StepResult::Failed;
            }
            done += buffer.size();
            control.setProgress(done, total);
        }
        in.close();
        // The checksum of the entry is compared when it is closed after a whole read.
        if (in.getZipError() != UNZ_OK) {
            *error = QStringLiteral("O conteúdo de %1 na cópia está danificado (erro %2).")
                         .arg(entry.name.path())
                         .arg(in.getZipError());
            return StepResult::Failed;
        }
        // Bytes still buffered are written here, and a failure is reported. Otherwise it would go
        // unnoticed when the QFile is destroyed.
        if (!out.flush()) {
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(target, out.errorString());
            return StepResult::Failed;
        }
    }
    // The bar ends full even if the bytes written differ from the sizes the index declared.
    control.setProgress(total, total);
    return StepResult::Done;
}

} // namespace zul
