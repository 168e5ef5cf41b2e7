#pragma once
// Where the suite's windows go on the screen. Every window stays inside the work area and below
// the launcher's bar, so the bar's buttons can always be reached; a window given a name keeps
// the size and position its user left it at, in a file of that user (never in the data folder,
// which other users and workstations share).
//
// A screen adopts the rules with one call in its constructor:
//     KeepGeometry(this, QStringLiteral("TSel_ContribuinteZiv"));
// Windows without a name (message boxes, file and print dialogs) are kept out of the bar by
// InstallWindowPlacement(), which ZulApplication runs for every program of the suite.

#include <QRect>
#include <QSizeF>
#include <QString>

class QScreen;
class QWidget;

namespace zul {

// Marks the launcher's own bar, which is never moved below itself.
inline constexpr const char *kBarraDoLauncher = "zulBarraDoLauncher";

// The height of the launcher's bar, as the module learned it when it started (0 without a
// launcher). TZULModuleForm sets it; the launcher sets its own.
void setLauncherBarHeight(int height);
int launcherBarHeight();

// The part of `screen`'s work area (the primary screen's when null) that windows may use: the
// work area without the launcher's bar.
QRect usableArea(const QScreen *screen = nullptr);

// The frame rectangle `frame` moved, and if need be shrunk, so that it lies inside `area`.
QRect fitInside(QRect frame, const QRect &area);

// Moves (and if need be shrinks) a shown top-level window so its frame lies in usableArea().
void keepInUsableArea(QWidget *window);

// The file that keeps the windows' geometry: beside the settings file (which is the user's own),
// named ZULJanelas.ini.
QString geometryFile();

// Gives `window` the size and position it had when this user last closed it (under `key`), or,
// the first time, `defaultFraction` of the usable area's width and height (an empty fraction
// keeps the size the window has, for small dialogs); makes it resizable;
// saves its geometry whenever it is hidden. The window is always kept inside usableArea().
void KeepGeometry(QWidget *window, const QString &key, QSizeF defaultFraction = QSizeF(0.8, 0.85));

// Keeps every top-level window of the application out of the launcher's bar when it is shown.
void InstallWindowPlacement();

} // namespace zul
