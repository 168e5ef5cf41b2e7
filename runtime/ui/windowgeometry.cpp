/*
 * Keeps the suite's windows inside the usable area and remembers the geometry of named windows.
 * usableArea() is the area modulePlacement() gives for a screen's work area and the bar height
 * stored by setLauncherBarHeight(); fitInside() and keepInUsableArea() move frames into it.
 * KeepGeometry() restores a window from the per-user INI file named by geometryFile(), then
 * attaches a GeometryKeeper that writes the geometry back whenever the window is hidden or closed.
 * InstallWindowPlacement() puts one PlacementFilter on the application, which runs
 * keepInUsableArea() on each placed window as it is shown.
 */
#include "runtime/ui/windowgeometry.h"

#include "runtime/moduleprotocol.h"
#include "runtime/settings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <atomic>

namespace zul {

namespace {

// Atomic so the height can be read and written from any thread; it is 0 until
// setLauncherBarHeight() runs, which leaves the whole work area usable.
std::atomic<int> s_barHeight{0};

// Dynamic property names: the first holds the key of a window already given to KeepGeometry(), the
// second marks the application once the placement filter is installed.
constexpr const char *kGeometryKey = "zulGeometria";
constexpr const char *kPlacementInstalled = "zulPosicionamento";

// Only real top-level windows and dialogs are moved; a widget marked with kBarraDoLauncher is
// skipped so the bar is never pushed below itself.
bool isPlacedWindow(const QWidget *w)
{
    if (!w || !w->isWindow() || w->property(kBarraDoLauncher).toBool())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
        return true;
    default:
        return false; // popups, tool tips, splash screens and menus go where Qt puts them
    }
}

// The frame's thickness on each side, found as the gap between frameGeometry() and geometry(); all
// zero while the two rectangles are the same.
QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

QSettings geometrySettings() { return QSettings(geometryFile(), QSettings::IniFormat); }

// Owned by the window it watches (its QObject parent), so it is deleted with it; there is one per
// window because KeepGeometry() refuses a window already holding kGeometryKey.
class GeometryKeeper : public QObject
{
public:
    GeometryKeeper(QWidget *window, const QString &key)
        : QObject(window)
        , m_window(window)
        , m_key(key)
    {
        window->installEventFilter(this);
    }

    void save()
    {
        // A maximized or full-screen window only records whether it is maximized, so the normal
        // geometry stored the last time it was not maximized stays for the next start.
        if (!m_window || m_window->isMaximized() || m_window->isFullScreen()) {
            if (m_window) {
                QSettings s = geometrySettings();
                s.setValue(m_key + QStringLiteral("/maximizada"), m_window->isMaximized());
            }
            return;
        }
        QSettings s = geometrySettings();
        s.setValue(m_key + QStringLiteral("/geometria"), m_window->geometry());
        s.setValue(m_key + QStringLiteral("/maximizada"), false);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            save();
        // Returning false lets the window handle Hide and Close as usual; the keeper only
        // observes.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QString m_key;
};

class PlacementFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the events of every object; only Show on widgets
    // counts, and maximized or full-screen windows are left alone.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (isPlacedWindow(w) && !w->isMaximized() && !w->isFullScreen())
                keepInUsableArea(w);
        }
        return false;
    }
};

} // namespace

// Clamped to 0..kMaxBarHeight, so a negative or oversized value cannot take away the whole area.
void setLauncherBarHeight(int height) { s_barHeight = qBound(0, height, kMaxBarHeight); }

int launcherBarHeight() { return s_barHeight; }

QRect usableArea(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an empty rectangle, which fitInside() and KeepGeometry()
    // take as leaving the window where it is.
    if (!screen)
        return QRect();
    // The bar sits on the primary screen; other screens have all their work area.
    const int bar = screen == QGuiApplication::primaryScreen() ? launcherBarHeight() : 0;
    return modulePlacement(screen->availableGeometry(), bar);
}

QRect fitInside(QRect frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    // Shrinks first, so the moves below always fit; left and top are checked last, so the top left
    // wins. Example: frame 0,0 1200x900 in area 0,40 1024x728 becomes 1024x728 and is moved down
    // to top 40, ending at bottom 767.
    frame.setWidth(qMin(frame.width(), area.width()));
    frame.setHeight(qMin(frame.height(), area.height()));
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame;
}

void keepInUsableArea(QWidget *window)
{
    if (!window)
        return;
    const QRect area = usableArea(window->screen());
    const QRect frame = window->frameGeometry();
    const QRect fitted = fitInside(frame, area);
    // No setGeometry() when the frame already fits, so a window already in place is not touched.
    if (fitted == frame)
        return;
    // setGeometry() takes the client rectangle, so the frame margins come off the fitted frame
    // first.
    const QRect inner = fitted.marginsRemoved(frameMargins(window));
    // A layout's minimum size may be larger than the area; the window then keeps its top left.
    window->setGeometry(inner);
}

QString geometryFile()
{
    return QFileInfo(settingsFilePath()).absoluteDir().filePath(QStringLiteral("ZULJanelas.ini"));
}

void KeepGeometry(QWidget *window, const QString &key, QSizeF defaultFraction)
{
    // A second call for the same window does nothing, and an empty key keeps nothing.
    if (!window || key.isEmpty() || window->property(kGeometryKey).isValid())
        return;
    window->setProperty(kGeometryKey, key);
    // Resizable: a layout that fixed the size gives way to one that only keeps the minimum.
    if (QLayout *layout = window->layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize)
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->setSizeGripEnabled(true);

    const QRect area = usableArea(window->screen());
    QSettings s = geometrySettings();
    const QRect saved = s.value(key + QStringLiteral("/geometria")).toRect();
    // A saved rectangle is used only when the area is known, and is fitted into it in case the
    // screen shrank or the bar grew since it was stored.
    if (saved.isValid() && !area.isEmpty()) {
        window->setGeometry(fitInside(saved, area));
    } else if (!area.isEmpty() && !defaultFraction.isEmpty()) {
        // First time: an area of 1000x700 with the default 0.8 by 0.85 gives 800x595, then grown
        // to the layout's minimum size hint and cut back to the area.
        const QSize size(qRound(area.width() * defaultFraction.width()), qRound(area.height() * defaultFraction.height()));
        window->resize(size.expandedTo(window->minimumSizeHint()).boundedTo(area.size()));
    }
    if (s.value(key + QStringLiteral("/maximizada")).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    // From here on each Hide or Close of the window writes its geometry under `key`.
    new GeometryKeeper(window, key);
}

void InstallWindowPlacement()
{
    // The property makes repeated calls install only one filter.
    if (!qApp || qApp->property(kPlacementInstalled).toBool())
        return;
    qApp->setProperty(kPlacementInstalled, true);
    qApp->installEventFilter(new PlacementFilter(qApp));
}

} // namespace zul
