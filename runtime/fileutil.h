#pragma once
// File and folder functions. Paths use "/"; a file pattern may hold the wildcards "*" and "?",
// matched without regard to case ("*.*" matches every name, with or without a dot).
// Where the suite once asked about a drive letter, these take a folder: the questions are about
// the file system that holds it.

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

namespace zul {

// Attribute filters for GetFiles. Normal files are always listed; these add more kinds.
enum FileAttribute {
    faReadOnly = 0x01,  // no effect: read-only files are listed anyway
    faHidden = 0x02,    // also names starting with "."
    faSysFile = 0x04,   // also sockets, pipes and devices
    faDirectory = 0x10, // also folders
    faArchive = 0x20,   // no effect
    faAnyFile = 0x3F,
};

using GetFilesCallback = std::function<void(const QFileInfo &)>;

// Appends to `List` every match of `ADirectory` (a folder and a file pattern, e.g.
// dataFolder + "*.dat"), as the folder joined with the name, in name order. "." and ".." are
// never listed. With SubFolders, the same pattern is then searched (normal files only) in every
// sub-folder, recursively; folders reached through symbolic links are not entered.
// `Proc`, when given, is called for every match added to the list and for every sub-folder
// entered.
void GetFiles(const QString &ADirectory, QStringList &List, bool SubFolders, int Attribute,
              const GetFilesCallback &Proc = {});

// Size in bytes of the first match of `FileName` (which may hold wildcards); -1 when nothing
// matches or the first match is a folder.
qint64 GetFileSize(const QString &FileName);

// Deletes the folder `FolderName` with everything in it or, with LeaveFolder, only its contents.
// Only that folder: "dados" never touches "dadosX" beside it. There is no recycle bin: the files
// are gone. False when the folder does not exist or anything could not be deleted.
bool DeleteFolder(const QString &FolderName, bool LeaveFolder);

// Whether the file system holding the folder `Folder` is present and readable (removable media
// inserted and mounted).
bool DiskInDrive(const QString &Folder);
// Bytes free to this user on the file system holding `Folder`; -1 when it cannot be read.
qint64 TemEspaco(const QString &Folder);
// True when the folder holds nothing (no file, no sub-folder, hidden or not); a folder that
// does not exist holds nothing either.
bool IsEmpty(const QString &Folder);

// Writes `content` to `path` whole or not at all: through a temporary file in the same folder,
// flushed to disk, read back through a second handle and compared, and only then renamed over
// `path`. A reader never sees half a file, and a crash leaves either the old file or the new.
bool writeFileWhole(const QString &path, const QByteArray &content, QString *error);

// The two halves of writeFileWhole, for a caller that must put several files in place at one
// moment of its own choosing (after the database agreed, say). stageFile writes, flushes and
// checks a hidden temporary file beside `path` and gives its name; placeStagedFile renames it
// over `path`. Neither flushes the folder: syncFolder does, once for all the renames.
bool stageFile(const QString &path, const QByteArray &content, QString *stagedPath, QString *error);
bool placeStagedFile(const QString &stagedPath, const QString &path, QString *error);
bool syncFolder(const QString &folder);
// Whether a hidden name is one stageFile makes for `fileName` (".G1234561.C08.Ab12Cd").
bool isStagedNameOf(const QString &hiddenName, const QString &fileName);

// An exclusive advisory lock on a file, held while the object lives. tryLock fails at once
// (never waits) when another process holds it.
class ExclusiveFileLock
{
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    // True when the lock was taken. *busy tells "another process holds it" from other failures.
    bool tryLock(const QString &path, bool *busy, QString *error);
    void unlock();

private:
    int m_fd = -1;
};

} // namespace zul
