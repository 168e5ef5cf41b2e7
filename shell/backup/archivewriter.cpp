/*
 * Builds and writes a data archive. collectArchiveSources turns one folder into sorted (entry
 * name, disk file) pairs, dropping excluded and skipped files. Callers call it once per folder on
 * the same list, so the entries accumulate. writeArchive then streams the pairs in list order into
 * a new zip. It reports progress in bytes read and checks for cancellation before each entry.
 */
#include "shell/backup/archivewriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>

namespace zul {

namespace {

// A pattern counts if it matches either the whole relative path or just the last name. So "*.tmp"
// catches "sub/x.tmp" through the name, and a pattern with a "/" can target one path.
bool matchesAny(const QList<QRegularExpression> &patterns, const QString &relative)
{
    const QString name = relative.section(QLatin1Char('/'), -1);
    for (const QRegularExpression &re : patterns)
        if (re.match(relative).hasMatch() || re.match(name).hasMatch())
            return true;
    return false;
}

constexpr qint64 kChunk = 256 * 1024;

} // namespace

bool collectArchiveSources(const QString &folder, const QString &prefix, const QStringList &excluded,
                           const std::function<bool(const QString &relative)> &skip, QList<ArchiveSource> *out,
                           QString *error)
{
    QList<QRegularExpression> patterns;
    for (const QString &p : excluded) {
        // Patterns come from a text file. Surrounding blanks are trimmed, "\" is read as "/", and
        // blank lines are dropped.
        QString glob = p.trimmed();
        glob.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (glob.isEmpty())
            continue;
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                       QRegularExpression::CaseInsensitiveOption);
    }
    const QDir root(folder);
    // A missing folder adds nothing and is not an error.
    if (!root.exists())
        return true;
    QList<ArchiveSource> found;
    // System is included with Files so that entries which are not regular files still come up in
    // the listing. They are then reported by the readable-file check below instead of being
    // skipped.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        // Each pattern is tried against the path inside the folder and against the entry name with
        // its prefix. Both "x.log" and "Dados/x.log" therefore work in the configuration.
        if ((skip && skip(relative)) || matchesAny(patterns, relative)
            || matchesAny(patterns, prefix + QLatin1Char('/') + relative))
            continue;
        if (!info.isFile() || !info.isReadable()) {
            *error = QStringLiteral("O arquivo %1 não pode ser lido.").arg(info.filePath());
            return false;
        }
        found.append({prefix + QLatin1Char('/') + relative, info.filePath()});
    }
    // The sort compares QString code units, so the order is case-sensitive: "Dados/B" comes before
    // "Dados/a".
    std::sort(found.begin(), found.end(), [](const ArchiveSource &a, const ArchiveSource &b) { return a.entry < b.entry; });
    // Nothing is appended unless the whole folder was collected without error.
    out->append(found);
    return true;
}

StepResult writeArchive(const QString &zipFile, const QList<ArchiveSource> &sources, const RunControl &control,
                        QString *error)
{
    // The total is taken from the sizes on disk before writing. It only scales the progress.
    qint64 total = 0;
    for (const ArchiveSource &s : sources)
        total += QFileInfo(s.file).size();
    QuaZip zip(zipFile);
    // Entry names are stored as UTF-8 with the zip's UTF-8 flag set, so accented names read back
    // the same.
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        *error = QStringLiteral("Não foi possível criar o arquivo %1 (erro %2).").arg(zipFile).arg(zip.getZipError());
        return StepResult::Failed;
    }
    qint64 done = 0;
    control.setProgress(0, total);
    QByteArray buffer;
    for (const ArchiveSource &s : sources) {
        // Cancellation is checked only between entries. The zip is closed so the file is released,
        // and the incomplete result is left for the caller to remove.
        if (control.cancelled()) {
            zip.close();
            return StepResult::Cancelled;
        }
        QFile in(s.file);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(s.file, in.errorString());
            zip.close();
            return StepResult::Failed;
        }
        QuaZipNewInfo info(s.entry, s.file);
        QuaZipFile out(&zip);
        // Each entry is deflated at level 9 with no password.
        if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 9)) {
            *error = QStringLiteral("Não foi possível gravar %1 na cópia (erro %2).").arg(s.entry).arg(out.getZipError());
            zip.close();
            return StepResult::Failed;
        }
        while (!in.atEnd()) {
            buffer = in.read(kChunk);
            // An empty read is an error only when the device reports one. Otherwise the loop's
            // atEnd test ends it.
            if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
                *error = QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(s.file, in.errorString());
                out.close();
                zip.close();
                return StepResult::Failed;
            }
            if (out.write(buffer) != buffer.size()) {
                *error = QStringLiteral("Não foi possível gravar %1 na cópia (erro %2).").arg(s.entry).arg(out.getZipError());
                out.close();
                zip.close();
                return StepResult::Failed;
            }
            done += buffer.size();
            control.setProgress(done, total);
        }
        out.close();
        // Closing an entry completes it in the zip, and that step can fail too.
        if (out.getZipError() != ZIP_OK) {
            *error = QStringLiteral("Não foi possível gravar %1 na cópia (erro %2).").arg(s.entry).arg(out.getZipError());
            zip.close();
            return StepResult::Failed;
        }
    }
    // Closing the zip finishes the file, so its error is checked before the archive counts as
    // done.
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        *error = QStringLiteral("Não foi possível concluir o arquivo %1 (erro %2).").arg(zipFile).arg(zip.getZipError());
        return StepResult::Failed;
    }
    control.setProgress(total, total);
    return StepResult::Done;
}

} // namespace zul
