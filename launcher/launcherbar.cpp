/*
 * Builds the frameless, always-on-top bar with one checkable button for each module that
 * ModuleHost lists as installed, held in an exclusive group, plus "Sair". Clicks go to
 * ModuleHost::activate. The host's shown, registered and ended signals, and any failed activation,
 * call moduleState to bring the pressed button back in line with the host. The bar moves when the
 * primary screen's work area changes.
 */
#include "launcher/launcherbar.h"

#include "launcher/modulehost.h"
#include "runtime/ui/windowgeometry.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace zul {

LauncherBar::LauncherBar(ModuleHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_host(host)
{
    setWindowTitle(QStringLiteral("ZUL"));
    setObjectName(QStringLiteral("ZULBar"));
    setProperty(kBarraDoLauncher, true);
    // The launcher's own messages stay below the bar, like the modules' windows.
    setLauncherBarHeight(kAltura);
    setStyleSheet(QStringLiteral("#ZULBar { background: #2f3b52; } QLabel { color: white; font-weight: bold; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(QStringLiteral("ZUL"), this));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const QStringList modules = host.installedModules();
    for (const QString &name : modules) {
        auto *b = new QPushButton(name, this);
        b->setCheckable(true);
        b->setMinimumWidth(90);
        m_group->addButton(b);
        m_buttons.insert(name, b);
        layout->addWidget(b);
        // A failed start leaves the clicked button checked while nothing runs, so moduleState
        // clears it again.
        connect(b, &QPushButton::clicked, this, [this, name] {
            if (!m_host.activate(name))
                moduleState();
        });
    }
    if (modules.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("Nenhum módulo instalado"), this));
    layout->addStretch();
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(sair);

    connect(&m_host, &ModuleHost::moduleShown, this, &LauncherBar::moduleState);
    connect(&m_host, &ModuleHost::moduleRegistered, this, &LauncherBar::moduleState);
    connect(&m_host, &ModuleHost::moduleEnded, this, &LauncherBar::moduleState);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, &LauncherBar::place);
    // Without a primary screen, place returns early and the bar keeps its default geometry.
    place();
}

void LauncherBar::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    setGeometry(area.left(), area.top(), area.width(), kAltura);
}

// The pressed button follows the module in front; a module that ended leaves none pressed.
void LauncherBar::moduleState()
{
    const QString current = m_host.current();
    // An exclusive group refuses to uncheck its last checked button, so exclusivity is lifted
    // while every button is set. This lets all buttons end up unchecked.
    m_group->setExclusive(false);
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        it.value()->setChecked(it.key() == current && m_host.isRunning(current));
        it.value()->setToolTip(m_host.isRunning(it.key()) ? QStringLiteral("Em execução") : QString());
    }
    m_group->setExclusive(true);
}

void LauncherBar::closeEvent(QCloseEvent *event)
{
    // terminateAll blocks until the modules end, or until its waits run out, and only then is the
    // close accepted.
    m_host.terminateAll();
    event->accept();
}

} // namespace zul
