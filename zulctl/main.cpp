#include "zulctl/command.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
