#pragma once
// The suite's settings file, which stands where the Windows registry key "\Software\KORV\ZUL\"
// stood: the same keys and values, in one INI file.

#include <QString>
#include <memory>

class QSettings;

namespace zul {

// Where the settings file lives: $ZUL_SETTINGS when set, else ~/.config/KORV/ZUL.ini.
QString settingsFilePath();

// The installation folder a new settings file points at: ~/.local/share/KORV/ZUL/.
QString defaultInstallationFolder();

// Opens the settings file (it need not exist; nothing is created by reading).
std::unique_ptr<QSettings> openSettings();

// Creates the settings file with "Path" at the default installation folder when there is none.
// Returns true when a file was created. On failure returns false and sets *error.
bool ensureSettingsFile(bool *created, QString *error);

} // namespace zul
