#include "runtime/ui/zulapplication.h"

#include "runtime/exceptionlog.h"

#include <QMessageBox>
#include <exception>

namespace zul {

ZulApplication::ZulApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installExceptionLog();
}

bool ZulApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(exceptionText(e), QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("Exceção desconhecida"), QStringLiteral("Exceção desconhecida"));
    }
    return false;
}

void ZulApplication::report(const QString &logged, const QString &shown)
{
    logExceptionText(logged);
    // The message box runs its own event loop; an error raised while it is open is logged only,
    // so a failing paint event cannot stack boxes without end.
    if (m_showing)
        return;
    m_showing = true;
    try {
        showException(shown);
    } catch (...) {
    }
    m_showing = false;
}

void ZulApplication::showException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(), message, QMessageBox::Ok, activeWindow());
    box.exec();
}

} // namespace zul
