#include "runtime/ui/zulapplication.h"

#include "runtime/exceptionlog.h"
#include "runtime/ui/windowgeometry.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>

namespace zul {

ZulApplication::ZulApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installExceptionLog();
    loadQtTranslations();
    InstallWindowPlacement();
}

bool ZulApplication::loadQtTranslations()
{
    // The suite speaks Portuguese whatever the system's language.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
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
