#pragma once
// The folders the backup, restore, export and repair work in. They are refused unless every one
// of them is an absolute path: a relative one would put the staging folders, and their clean-up,
// wherever the program happened to be started.

#include <QString>

namespace zul {

struct DataSafetyFolders {
    QString dirZUL;      // the installation folder
    QString dirDados;    // the data folder
    QString dirArquivos; // generated files
    QString dirBackup;   // staging and safety copies
    QString dirTemp;

    // The suite's folders as the settings file gives them now (InicializarVariaveisGlobais).
    static DataSafetyFolders fromSettings(QString *error);
    // Empty when the folders can be used, otherwise why not.
    QString problem() const;
};

} // namespace zul
