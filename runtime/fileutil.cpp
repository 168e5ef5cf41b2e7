/*
 * Wraps Qt and POSIX calls for listing files by wildcard, deleting and inspecting folders, writing
 * files atomically and taking advisory locks. A pattern is split into folder and name parts. The
 * name part becomes an anchored, case-insensitive regex, and matches() filters one directory
 * listing with it. Atomic writes go stageFile, then placeStagedFile, then syncFolder: a checked
 * hidden temporary file beside the target, a rename over the target, and an fsync of the folder.
 * ExclusiveFileLock owns one descriptor holding a flock, released by unlock() or the destructor.
 */
#include "runtime/fileutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zul {

namespace {

// The folder part of a path, with its final "/" ("" when there is none), and the rest.
void splitPattern(const QString &path, QString *folder, QString *pattern)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    *folder = path.left(slash + 1);
    *pattern = path.mid(slash + 1);
}

QRegularExpression wildcardRegex(const QString &pattern)
{
    // "*.*" is special-cased so that names without a dot match too; any other pattern is
    // translated one character at a time.
    if (pattern == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString re = QStringLiteral("^");
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    re += QLatin1Char('$');
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption);
}

// Entries of `folder` whose names match `pattern`, in name order.
QFileInfoList matches(const QString &folder, const QString &pattern, QDir::Filters filters)
{
    // An empty folder part means the current directory.
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QRegularExpression re = wildcardRegex(pattern);
    QFileInfoList out;
    // The listing is sorted by name, ignoring case, before filtering, and that sort gives the
    // result its order.
    const QFileInfoList entries = dir.entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : entries) {
        if (re.match(fi.fileName()).hasMatch())
            out << fi;
    }
    return out;
}

QDir::Filters filtersFor(int attribute)
{
    // QDir::Files is always set, so faReadOnly and faArchive add nothing; each other flag adds one
    // QDir kind.
    QDir::Filters f = QDir::Files;
    if (attribute & faHidden)
        f |= QDir::Hidden;
    if (attribute & faSysFile)
        f |= QDir::System;
    if (attribute & faDirectory)
        f |= QDir::Dirs;
    return f;
}

QString joined(const QString &folder, const QString &name)
{
    // No separator is added after an empty folder or one already ending in "/", so a relative path
    // stays as it was given.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

void GetFiles(const QString &ADirectory, QStringList &List, bool SubFolders, int Attribute,
              const GetFilesCallback &Proc)
{
    QString folder, pattern;
    splitPattern(ADirectory, &folder, &pattern);
    for (const QFileInfo &fi : matches(folder, pattern, filtersFor(Attribute))) {
        List << joined(folder, fi.fileName());
        if (Proc)
            Proc(fi);
    }
    if (!SubFolders)
        return;
    // Sub-folders are listed with "*", not the pattern, so every folder is entered whatever the
    // pattern is. QDir::Dirs alone leaves out hidden folders.
    for (const QFileInfo &fi : matches(folder, QStringLiteral("*"), QDir::Dirs)) {
        if (fi.isSymLink())
            continue;
        if (Proc)
            Proc(fi);
        // Attribute 0 makes deeper levels list only normal files; Proc was already called for this
        // sub-folder above.
        GetFiles(joined(folder, fi.fileName()) + QLatin1Char('/') + pattern, List, true, 0, Proc);
    }
}

qint64 GetFileSize(const QString &FileName)
{
    QString folder, pattern;
    splitPattern(FileName, &folder, &pattern);
    const QFileInfoList found =
        matches(folder, pattern, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    // Files and folders are listed together, so a folder that sorts first gives -1 even when a
    // later file matches.
    if (found.isEmpty() || found.first().isDir())
        return -1;
    return found.first().size();
}

bool DeleteFolder(const QString &FolderName, bool LeaveFolder)
{
    QString path = FolderName;
    // Trailing slashes are dropped, but a lone "/" is kept; e.g. "dados//" becomes "dados".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder passes this test and is handled below.
    if (path.isEmpty() || !info.isDir())
        return false;
    if (!LeaveFolder) {
        // A symbolic link to a folder: remove the link, never what it points at.
        if (info.isSymLink())
            return QFile::remove(path);
        return QDir(path).removeRecursively();
    }
    // Each entry is removed on its own, and a failure is recorded without stopping the loop. Links
    // to folders are removed as files and never followed.
    bool ok = true;
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir() && !fi.isSymLink())
            ok = QDir(fi.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(fi.filePath()) && ok;
    }
    return ok;
}

bool DiskInDrive(const QString &Folder)
{
    if (!QFileInfo(Folder).isDir())
        return false;
    // Ask the file system of the folder itself: the mount table may not list it (a chroot, a
    // container) and a perfectly good folder must not count as "not ready".
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(Folder).constData(), &fs) != 0)
        return false;
    // A file system reporting zero blocks counts as not present, and the folder itself must also
    // be readable.
    return fs.f_blocks > 0 && QFileInfo(Folder).isReadable();
}

qint64 TemEspaco(const QString &Folder)
{
    if (!QFileInfo(Folder).isDir())
        return -1;
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(Folder).constData(), &fs) != 0)
        return -1;
    // f_bavail counts the blocks free to unprivileged users in units of f_frsize; both are widened
    // to qint64 before multiplying.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool IsEmpty(const QString &Folder)
{
    // An empty path or a missing folder counts as empty.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return true;
    return QDir(Folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

bool stageFile(const QString &path, const QByteArray &content, QString *stagedPath, QString *error)
{
    const QFileInfo target(path);
    // The temporary file sits in the target's own folder, hidden by a leading dot, so the rename
    // stays within one file system; "G1.C08" gives ".G1.C08.XXXXXX".
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        *error = tmp.errorString();
        return false;
    }
    // A short write, a failed flush or a failed fsync fails the stage; tmp still removes itself,
    // so the temporary file goes away.
    if (tmp.write(content) != content.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) {
        *error = tmp.errorString();
        return false;
    }
    // QTemporaryFile creates the file readable only by its owner; this widens it to owner
    // read/write plus read for everyone else.
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::ReadOther);
    // Read the bytes back through a separate handle: what replaces the old file is what was
    // checked, not what was meant to be written.
    QFile check(tmp.fileName());
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != content) {
        *error = QStringLiteral("o arquivo gravado não pôde ser conferido");
        return false;
    }
    // Auto-removal is turned off only after the check passes; the file then outlives tmp, and its
    // name goes to the caller.
    tmp.setAutoRemove(false);
    *stagedPath = tmp.fileName();
    return true;
}

bool placeStagedFile(const QString &stagedPath, const QString &path, QString *error)
{
    // POSIX rename replaces an existing target atomically; errno is read right after it, before
    // another call can change it.
    if (::rename(QFile::encodeName(stagedPath).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail for anything but a folder; fsync on the folder makes the
    // renames inside it durable.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

// e.g. "a.txt" (5 characters) needs a 13-character name such as ".a.txt.Ab12Cd"; the six tail
// characters are checked only by count.
bool isStagedNameOf(const QString &hiddenName, const QString &fileName)
{
    // "." + name + "." + the six characters QTemporaryFile puts in place of XXXXXX.
    return hiddenName.size() == fileName.size() + 8 && hiddenName.startsWith(QLatin1Char('.'))
        && hiddenName.mid(1, fileName.size()) == fileName && hiddenName.at(fileName.size() + 1) == QLatin1Char('.');
}

bool writeFileWhole(const QString &path, const QByteArray &content, QString *error)
{
    QString staged;
    if (!stageFile(path, content, &staged, error))
        return false;
    if (!placeStagedFile(staged, path, error)) {
        // A failed rename leaves the staged file behind, so it is removed here; the file at path
        // is untouched.
        QFile::remove(staged);
        return false;
    }
    // A failed folder sync does not fail the write, because the rename has already taken place.
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

ExclusiveFileLock::~ExclusiveFileLock() { unlock(); }

bool ExclusiveFileLock::tryLock(const QString &path, bool *busy, QString *error)
{
    // Any lock this object already holds is released first, so one object never holds two.
    unlock();
    *busy = false;
    // A missing lock file is created with mode 0600; O_CLOEXEC keeps the descriptor out of
    // programs this process executes.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        *error = QStringLiteral("Não foi possível abrir %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // LOCK_NB makes flock fail at once. EWOULDBLOCK means another holder, and any other errno is
    // another error; the descriptor is closed in both cases.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        *busy = errno == EWOULDBLOCK;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void ExclusiveFileLock::unlock()
{
    // m_fd of -1 means no lock is held, so unlock may be called any number of times, as the
    // destructor does.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace zul
