#include "zulctl/command.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Batch runs (cron, a root shell) often have no XDG_RUNTIME_DIR; Qt then falls back to
// /tmp/runtime-<user> and warns on every run. Use that same private folder without the noise.
static void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = "/tmp/runtime-" + QByteArray::number(uint(::getuid()));
    ::mkdir(dir.constData(), 0700);
    struct stat st;
    if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0)
        qputenv("XDG_RUNTIME_DIR", dir);
}

int main(int argc, char **argv)
{
    // The receipts zulctl writes are drawn with fonts, which need a GUI application; zulctl never
    // opens a window, so it runs on the off-screen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeFolder();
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
