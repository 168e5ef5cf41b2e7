/*
 * Reads and writes the module registry through openSettings. Each call opens its own settings
 * object and closes every group it opens.
 */
#include "runtime/moduleregistry.h"

#include "runtime/settings.h"

#include <QSettings>

namespace zul {

static const QString kModulos = QStringLiteral("Modulos");

void RegisterModule(const QString &ModuleName, const QString &ModuleVersion, bool Enable)
{
    auto s = openSettings();
    s->beginGroup(kModulos);
    s->beginGroup(ModuleName);
    s->setValue(QStringLiteral("Versao"), ModuleVersion);
    s->setValue(QStringLiteral("Enable"), Enable ? 1 : 0);
    s->endGroup();
    s->endGroup();
    s->sync();
}

bool EnableZULModule(const QString &ModuleName, bool Enable)
{
    auto s = openSettings();
    s->beginGroup(kModulos);
    // QSettings lists only groups that hold keys, and the name must match exactly.
    const bool exists = s->childGroups().contains(ModuleName);
    if (exists) {
        s->setValue(ModuleName + QStringLiteral("/Enable"), Enable ? 1 : 0);
    }
    s->endGroup();
    s->sync();
    return exists;
}

void ListUpdatesDone(QStringList &Strnglst)
{
    auto s = openSettings();
    s->beginGroup(kModulos);
    Strnglst = s->childGroups();
    s->endGroup();
}

} // namespace zul
