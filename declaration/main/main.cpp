// ZIV, the declaration module: started by the launcher ZUL with its socket and bar height.

#include "declaration/ui/errortext.h"
#include "declaration/ui/tchama.h"
#include "registers/datafolder.h"
#include "runtime/moduleregistry.h"

#include <QMessageBox>
#include <memory>

int main(int argc, char *argv[])
{
    zul::ZivApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZIV"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ZIV - Zivaldo de ICMS"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUL_VERSION_TEXT));

    auto window = std::make_unique<zul::Tchama>();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (window->start(arguments) != zul::TZULModuleForm::StartResult::Registered)
        return 0;

    QString error;
    if (!zul::prepararInstalacao(&error) || !window->abrirBanco(&error)) {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("O ZIV não pode ser iniciado.\n\n%1").arg(error), QMessageBox::Ok);
        box.exec();
        return 1;
    }
    zul::RegisterModule(QStringLiteral("ZIV"), QStringLiteral(ZUL_VERSION_TEXT), true);

    window->show();
    const int code = app.exec();
    window.reset(); // the launcher hears of the window's end before the program ends
    return code;
}
