/*
 * Finds a shipped folder by trying the installed location first and the build-tree location
 * second.
 */
#include "runtime/shippedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zul {

QString shippedFilesDir(const QString &name)
{
    if (!QCoreApplication::instance())
        return QString();
    const QDir programDir(QCoreApplication::applicationDirPath());
    // For a program at /opt/x/bin/prog, the candidates are /opt/x/share/zul/<name> and then
    // /opt/x/bin/<name>.
    const QString candidates[] = {
        programDir.filePath(QStringLiteral("../share/zul/") + name),
        programDir.filePath(name),
    };
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

} // namespace zul
