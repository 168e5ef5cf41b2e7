#pragma once
// The installation folder and the seven suite folders derived from it.

#include <QString>

namespace zul {

// The folder globals every program reads. Each ends with "/".
extern QString DirZUL;
extern QString DirModulos;
extern QString DirDados;
extern QString DirUpd;
extern QString DirTemp;
extern QString DirArquivos;
extern QString DirBackup;

// Re-reads "Path" from the settings file and derives the folders. A "Path" without a final
// separator gets one. An empty or missing "Path" would make every folder relative to the current
// directory, so it is refused: the folders are cleared, false is returned and *error says why.
bool InicializarVariaveisGlobais(QString *error = nullptr);

// Creates the installation folder and its sub-folders that are missing. Returns the names of the
// folders it created in *created.
bool criarPastas(QStringList *created, QString *error);

// The seven folders in their fixed order.
QStringList pastasDaSuite();

} // namespace zul
