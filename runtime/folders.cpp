/*
 * Holds the seven folder globals and fills them from the "Path" setting.
 * InicializarVariaveisGlobais derives every folder from the installation folder. criarPastas
 * creates the missing folders, initializing first while DirZUL is still empty. pastasDaSuite gives
 * the folders in the order criarPastas creates them.
 */
#include "runtime/folders.h"

#include "runtime/settings.h"

#include <QDir>
#include <QSettings>

namespace zul {

QString DirZUL;
QString DirModulos;
QString DirDados;
QString DirUpd;
QString DirTemp;
QString DirArquivos;
QString DirBackup;

static void clearFolders()
{
    DirZUL.clear();
    DirModulos.clear();
    DirDados.clear();
    DirUpd.clear();
    DirTemp.clear();
    DirArquivos.clear();
    DirBackup.clear();
}

bool InicializarVariaveisGlobais(QString *error)
{
    auto settings = openSettings();
    // The INI format reads an unquoted value holding a comma as a list; a folder name may well
    // hold one, so the parts are joined back instead of yielding an empty text.
    const QVariant raw = settings->value(QStringLiteral("Path"));
    // e.g. Path=/opt/zul,2 reads as the list ("/opt/zul", "2") and is joined back to "/opt/zul,2"
    // before surrounding spaces are trimmed.
    QString path = (raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(','))
                                                            : raw.toString())
                       .trimmed();
    if (path.isEmpty()) {
        // Clearing stops folders derived by an earlier successful call from staying in use once
        // Path is gone.
        clearFolders();
        if (error)
            *error = QStringLiteral("A pasta de instalação (\"Path\") não está definida em %1.")
                         .arg(settingsFilePath());
        return false;
    }
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // e.g. "/opt/zul" has become "/opt/zul/" here, which gives DirDados the value
    // "/opt/zul/dados/".
    DirZUL = path;
    DirModulos = DirZUL + QStringLiteral("modulos/");
    DirDados = DirZUL + QStringLiteral("dados/");
    DirUpd = DirZUL + QStringLiteral("updates/");
    DirTemp = DirZUL + QStringLiteral("temp/");
    DirArquivos = DirZUL + QStringLiteral("arquivos/");
    DirBackup = DirZUL + QStringLiteral("backup/");
    return true;
}

QStringList pastasDaSuite()
{
    return {DirZUL, DirModulos, DirDados, DirUpd, DirTemp, DirArquivos, DirBackup};
}

bool criarPastas(QStringList *created, QString *error)
{
    // Initialization runs only while DirZUL is empty; folders already derived are used as they
    // are, even if the settings changed.
    if (DirZUL.isEmpty() && !InicializarVariaveisGlobais(error))
        return false;
    for (const QString &dir : pastasDaSuite()) {
        if (QDir(dir).exists())
            continue;
        // mkpath also creates missing parent folders. The loop stops at the first failure, and
        // *created then holds only the folders made before it.
        if (!QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("Não foi possível criar a pasta %1.").arg(dir);
            return false;
        }
        if (created)
            created->append(dir);
    }
    return true;
}

} // namespace zul
