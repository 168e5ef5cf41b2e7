#pragma once
// Module packages: shared libraries in DirModulos ("<name>.so") that add a module to a program
// at run time. A package is a Qt plugin whose root object implements TDmZULModule; loading it
// registers the module in the settings file and lists it in Modulos.
//
// No module is delivered as a package today, so the merging of a package's menus into the host's
// main menu is not provided; a package that needs a menu must add it itself.

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QPluginLoader;

namespace zul {

class Dialogs;

// The base every module package's root object implements.
class TDmZULModule
{
public:
    virtual ~TDmZULModule();
    virtual QString ModuleVersion() const = 0;
    virtual QString ModuleName() const = 0;
};

// One loaded package: its loader and the module object the loader created.
struct LoadedModule {
    std::unique_ptr<QPluginLoader> loader;
    TDmZULModule *module = nullptr;
};

// The loaded packages, sorted by the name they were loaded under.
const std::map<QString, LoadedModule> &Modulos();

// The loader of the package loaded most recently; null when the last load failed.
extern QPluginLoader *LastModuleInstance;

// A package name is a plain file name: letters, digits, "_" and "-" only. Anything else (a
// folder, "..", an absolute path) could load a library from outside DirModulos.
bool nomeDeModuloValido(const QString &Name);

// Loads DirModulos + Name + ".so" and initialises its module (listed in Modulos, registered as
// enabled in the settings file). A module already loaded is reported through `dialogs` with
// "Módulo já está carregado!" and nothing changes (returns true). On failure returns false and
// *error holds the reason ("ERRO: <name> <loader's text> " when the library would not load).
bool LoadZULPackage(const QString &Name, Dialogs &dialogs, QString *error = nullptr);

// Frees the module object and unloads its package. A name that is not loaded is ignored.
void UnLoadZULPackage(const QString &Modulo);

} // namespace zul

#define ZulModule_iid "br.gov.korv.zul.TDmZULModule/2.1"
Q_DECLARE_INTERFACE(zul::TDmZULModule, ZulModule_iid)
