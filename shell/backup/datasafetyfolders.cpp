/*
 * Builds the working folders from the suite's global folder variables and judges whether they can
 * be used; each one is accepted only when it is non-empty and absolute.
 */
#include "shell/backup/datasafetyfolders.h"

#include "runtime/folders.h"

#include <QDir>

namespace zul {

DataSafetyFolders DataSafetyFolders::fromSettings(QString *error)
{
    DataSafetyFolders f;
    // When the settings cannot be read, the folders stay empty, so problem() then reports the
    // undefined installation folder.
    if (!InicializarVariaveisGlobais(error))
        return f;
    f.dirZUL = DirZUL;
    f.dirDados = DirDados;
    f.dirArquivos = DirArquivos;
    f.dirBackup = DirBackup;
    f.dirTemp = DirTemp;
    return f;
}

QString DataSafetyFolders::problem() const
{
    if (dirZUL.trimmed().isEmpty())
        return QStringLiteral("A pasta de instalação (\"Path\") não está definida.");
    for (const QString &dir : {dirZUL, dirDados, dirArquivos, dirBackup, dirTemp})
        if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
            return QStringLiteral("A pasta de instalação \"%1\" não é um caminho completo; a operação foi recusada.")
                .arg(dirZUL);
    return QString();
}

} // namespace zul
