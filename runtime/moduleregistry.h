#pragma once
// The registry of installed modules: "Modulos/<name>/Versao" and "Modulos/<name>/Enable" in the
// settings file.

#include <QString>
#include <QStringList>

namespace zul {

// Writes "Versao" and "Enable" (0/1) of the module, creating its group when absent.
void RegisterModule(const QString &ModuleName, const QString &ModuleVersion, bool Enable);

// Writes "Enable" of a module that is already registered; a module without a group is left
// unregistered (the key is opened without creating it). Returns whether the module existed.
bool EnableZULModule(const QString &ModuleName, bool Enable);

// Replaces the list's contents with the names of the registered modules.
void ListUpdatesDone(QStringList &Strnglst);

} // namespace zul
