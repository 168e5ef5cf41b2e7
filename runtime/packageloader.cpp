/*
 * Loads module packages as Qt plugins and keeps each loader with its module object in a
 * process-wide map keyed by the load name. A load checks the name, builds the library path,
 * creates the root object and casts it to TDmZULModule before registering and storing it.
 * LastModuleInstance follows the latest successful load and is cleared when that package is
 * unloaded.
 */
#include "runtime/packageloader.h"

#include "runtime/dialogs.h"
#include "runtime/folders.h"
#include "runtime/moduleregistry.h"

#include <QPluginLoader>
#include <QRegularExpression>
#include <exception>

namespace zul {

TDmZULModule::~TDmZULModule() = default;

QPluginLoader *LastModuleInstance = nullptr;

static std::map<QString, LoadedModule> &modulos()
{
    static std::map<QString, LoadedModule> map;
    return map;
}

const std::map<QString, LoadedModule> &Modulos() { return modulos(); }

bool nomeDeModuloValido(const QString &Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(Name).hasMatch();
}

static bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool LoadZULPackage(const QString &Name, Dialogs &dialogs, QString *error)
{
    if (!nomeDeModuloValido(Name))
        return fail(error, QStringLiteral("Nome de módulo inválido: \"%1\". Use apenas letras, dígitos, \"_\" e \"-\".")
                               .arg(Name));
    // Checked before any loading, so a second load of the same name never opens the library again.
    if (modulos().count(Name)) {
        dialogs.MsgInfo(QStringLiteral("Módulo já está carregado!"));
        return true;
    }

    // Cleared before the attempt, so it stays null whenever this load fails.
    LastModuleInstance = nullptr;
    auto loader = std::make_unique<QPluginLoader>(DirModulos + Name + QStringLiteral(".so"));
    if (!loader->load())
        return fail(error, QStringLiteral("ERRO: %1 %2 ").arg(Name, loader->errorString()));

    // Creating the root object runs the package's own start-up; if that fails the library is
    // released again before the error goes back to the caller.
    QObject *root = nullptr;
    try {
        root = loader->instance();
    } catch (const std::exception &e) {
        loader->unload();
        return fail(error, QStringLiteral("ERRO: %1 %2 ").arg(Name, QString::fromLocal8Bit(e.what())));
    }
    TDmZULModule *module = qobject_cast<TDmZULModule *>(root);
    if (!module) {
        // A root that exists but does not cast is a plugin of another kind; a null root means
        // instance() failed, and the loader's own text says why.
        const QString why = root ? QStringLiteral("não é um módulo do ZUL") : loader->errorString();
        loader->unload();
        return fail(error, QStringLiteral("ERRO: %1 %2 ").arg(Name, why));
    }

    RegisterModule(module->ModuleName(), module->ModuleVersion(), true);
    LastModuleInstance = loader.get();
    modulos().emplace(Name, LoadedModule{std::move(loader), module});
    return true;
}

void UnLoadZULPackage(const QString &Modulo)
{
    auto it = modulos().find(Modulo);
    if (it == modulos().end())
        return;
    std::unique_ptr<QPluginLoader> loader = std::move(it->second.loader);
    // The map entry is gone before unload() runs, so Modulos never lists a module whose library is
    // being released.
    modulos().erase(it);
    if (LastModuleInstance == loader.get())
        LastModuleInstance = nullptr;
    // unload() deletes the root object (the module) before releasing the library.
    loader->unload();
}

} // namespace zul
