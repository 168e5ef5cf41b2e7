// ZUL, the launcher: a bar at the top of the screen that starts the suite's modules and switches
// between them.

#include "launcher/launcherbar.h"
#include "launcher/modulehost.h"
#include "registers/datafolder.h"
#include "runtime/singleinstance.h"
#include "runtime/ui/zulapplication.h"

#include <QMessageBox>

int main(int argc, char *argv[])
{
    zul::ZulApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZUL"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZUL"));

    auto refuse = [](const QString &text) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("ZUL"), text, QMessageBox::Ok);
        box.exec();
        return 1;
    };
    zul::SingleInstance instance(QStringLiteral("ZUL"));
    if (instance.claim() == zul::SingleInstance::Claim::AlreadyRunning)
        return 0;

    // The suite's first start on this account makes the settings file, the folders and the seeded
    // data folder, so the modules find them ready.
    QString error;
    if (!zul::prepararInstalacao(&error))
        return refuse(QStringLiteral("O ZUL não pode ser iniciado.\n\n%1").arg(error));
    zul::ModuleHost host(QCoreApplication::applicationDirPath());
    host.registerShippedModules();
    if (!host.listen(&error))
        return refuse(error);

    zul::LauncherBar bar(host);
    host.setBarHeight(zul::LauncherBar::kAltura);
    QObject::connect(&host, &zul::ModuleHost::failed, &bar, [&bar](const QString &text) {
        QMessageBox::warning(&bar, QStringLiteral("ZUL"), text);
    });
    QObject::connect(&instance, &zul::SingleInstance::raiseRequested, &bar, [&bar] {
        bar.show();
        bar.raise();
    });
    bar.show();
    // The first module comes up at once, as the user would otherwise do first anyway.
    const QStringList modules = host.installedModules();
    if (!modules.isEmpty())
        host.activate(modules.first());
    return app.exec();
}
