#include "zulctl/command.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // The receipts zulctl writes are drawn with fonts, which need a GUI application; zulctl never
    // opens a window, so it runs on the off-screen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zulctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUL_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);
    zulctl::Io io{out, err};
    const int rc = zulctl::runCommandLine(app.arguments().mid(1), io);
    out.flush();
    err.flush();
    return rc;
}
