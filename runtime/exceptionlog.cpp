/*
 * Logs exceptions that end the program. A terminate handler, installed once when the library
 * loads, rethrows the current exception and turns it into text. It appends a timestamped line to
 * standard error and to a log file, then aborts. The log file is chosen again on each write by
 * probing locations for append access. ZulError keeps the source_location of its throw, so the
 * text can end in file and line.
 */
#include "runtime/exceptionlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zul {

ZulError::ZulError(const QString &message, std::source_location where)
    : std::runtime_error(message.toStdString())
    , m_where(where)
{
}

static QString runningProgram()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without a QCoreApplication, the path comes from the /proc link to the running executable.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

static bool canAppend(const QString &file)
{
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Opening in Append mode creates a missing file, so whether it existed is noted first to undo
    // that.
    const bool existed = QFileInfo::exists(file);
    QFile f(file);
    if (!f.open(QIODevice::Append))
        return false;
    f.close();
    if (!existed)
        QFile::remove(file); // only probing; the file appears with the first line logged
    return true;
}

QString exceptionLogFile(const QString &programPath)
{
    const QString program = programPath.isEmpty() ? runningProgram() : programPath;
    const QString preferred = program + QStringLiteral(".log");
    if (canAppend(preferred))
        return preferred;
    const QString name = QFileInfo(preferred).fileName();
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!appData.isEmpty() && canAppend(appData + QLatin1Char('/') + name))
        return appData + QLatin1Char('/') + name;
    // The temporary folder is returned without probing, as the last resort.
    return QDir::tempPath() + QLatin1Char('/') + name;
}

QString exceptionText(const std::exception &e)
{
    const QString message = QString::fromUtf8(e.what());
    if (const auto *located = dynamic_cast<const ZulError *>(&e))
        return QStringLiteral("%1 (%2, %3)").arg(message, QString::fromUtf8(located->file())).arg(located->line());
    return message;
}

void logExceptionText(const QString &text)
{
    // The function-local mutex serializes writers, so lines from several threads do not
    // interleave.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                             + QStringLiteral(" - ") + text + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    // The file is resolved on every call, and a failed open is skipped without error; standard
    // error already has the line.
    QFile f(exceptionLogFile());
    if (f.open(QIODevice::Append))
        f.write(line);
}

void logException(const std::exception &e) { logExceptionText(exceptionText(e)); }

[[noreturn]] static void terminateHandler()
{
    // Whatever goes wrong while logging, the program must still end here.
    try {
        // current_exception is empty when terminate runs with no active exception, e.g. after a
        // direct std::terminate() call.
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &e) {
                logException(e);
            } catch (...) {
                logExceptionText(QStringLiteral("Exceção desconhecida"));
            }
        } else {
            logExceptionText(QStringLiteral("Término anormal do programa"));
        }
    } catch (...) {
    }
    // A terminate handler must not return, so it always ends in abort.
    std::abort();
}

void installExceptionLog()
{
    static std::once_flag once;
    // call_once keeps later calls, after the one made at load time, from installing the handler
    // again.
    std::call_once(once, [] { std::set_terminate(terminateHandler); });
}

// Every program linking the library logs what ends it, from before its first statement on.
static const bool s_installedAtLoad = (installExceptionLog(), true);

} // namespace zul
