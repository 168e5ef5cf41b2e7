// A module package for the package loader's test: a Qt plugin whose root object is a module.

#include "runtime/packageloader.h"

#include <QObject>

class TestModule : public QObject, public zul::TDmZULModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZulModule_iid)
    Q_INTERFACES(zul::TDmZULModule)
public:
    QString ModuleVersion() const override { return QStringLiteral("9.8.7.6"); }
    QString ModuleName() const override { return QStringLiteral("ModuloTeste"); }
};

#include "testmodule.moc"
