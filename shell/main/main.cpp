// ZUL_Mod, the shell: started by the launcher ZUL with its socket and bar height.

#include "registers/datafolder.h"
#include "runtime/moduleregistry.h"
#include "runtime/ui/zulapplication.h"
#include "shell/ui/zulmenuform.h"

#include <QMessageBox>
#include <memory>

int main(int argc, char *argv[])
{
    zul::ZulApplication app(argc, argv);
    // The register rules that differ between programs go by this name.
    QCoreApplication::setApplicationName(QStringLiteral("ZUL_Mod"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZUL - Tavolaria"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUL_VERSION_TEXT));

    auto window = std::make_unique<zul::TfZULMenuForm>();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (window->start(arguments) != zul::TZULModuleForm::StartResult::Registered)
        return 0;

    QString error;
    if (!zul::prepararInstalacao(&error) || !window->abrirBanco(&error)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("ZUL_Mod"),
                        QStringLiteral("O ZUL_Mod não pode ser iniciado.\n\n%1").arg(error), QMessageBox::Ok);
        box.exec();
        return 1;
    }
    zul::RegisterModule(QStringLiteral("ZUL_Mod"), QStringLiteral(ZUL_VERSION_TEXT), true);

    window->show();
    const int code = app.exec();
    window.reset(); // the launcher hears of the window's end before the program ends
    return code;
}
