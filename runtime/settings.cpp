/*
 * Locates the suite's INI settings file and the default installation folder, and creates the file
 * on first run.
 */
#include "runtime/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zul {

QString settingsFilePath()
{
    // The environment variable, when set and not empty, overrides the home-folder location
    // completely.
    const QString env = qEnvironmentVariable("ZUL_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/KORV/ZUL.ini");
}

QString defaultInstallationFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/share/KORV/ZUL/");
}

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);
}

bool ensureSettingsFile(bool *created, QString *error)
{
    if (created)
        *created = false;
    const QString path = settingsFilePath();
    // An existing file is left untouched and reported as success with *created still false.
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Não foi possível criar a pasta do arquivo de configuração %1.")
                         .arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("Path"), defaultInstallationFolder());
    s.sync();
    // A failed write is checked both through QSettings' status and by looking for the file on disk
    // after sync.
    if (s.status() != QSettings::NoError || !QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(path);
        return false;
    }
    if (created)
        *created = true;
    return true;
}

} // namespace zul
