// MoveBase: brings the data folder of the installation up to the table structure of these
// programs. Started without arguments it upgrades at once and ends; with "debug" it only opens
// its window and waits.

#include "movebase/ui/movebasewindow.h"
#include "runtime/exceptionlog.h"
#include "runtime/folders.h"
#include "runtime/ui/zulapplication.h"

#include <QMessageBox>
#include <QTimer>

namespace {

void showError(const QString &text)
{
    zul::logExceptionText(text);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("MoveBase"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    zul::ZulApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("MoveBase"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUL_VERSION_TEXT));
    const bool debug = QCoreApplication::arguments().value(1) == QLatin1String("debug");

    QString error;
    if (!zul::InicializarVariaveisGlobais(&error)) {
        showError(error);
        return 1;
    }
    zul::MoveBaseWindow window({zul::DirDados, zul::DirBackup, zul::DirModulos});
    window.show();
    window.centre();
    if (debug)
        return app.exec();

    QObject::connect(&window, &zul::MoveBaseWindow::finished, &app, [&](zul::UpgradeRun::Outcome outcome) {
        const bool ok = outcome == zul::UpgradeRun::Outcome::Upgraded
                        || outcome == zul::UpgradeRun::Outcome::AlreadyCurrent;
        if (!ok)
            showError(window.errorString());
        app.exit(ok ? 0 : 1);
    });
    QTimer::singleShot(0, &window, &zul::MoveBaseWindow::start);
    return app.exec();
}
