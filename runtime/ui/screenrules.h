#pragma once
// The keyboard rules every screen of the suite follows, so that a typist can trust it:
//
// - Enter moves to the next field and never closes the screen; Enter on a focused push button
//   presses that button (the user sees where the focus is).
// - No push button is a default button: Enter in a field never runs "Gravar" or "Retornar" by
//   surprise. Plain questions (QtDialogs) are the only windows with a default answer.
// - Tab leaves a grid that only shows rows for the next field instead of walking its cells
//   (which would change the selected row); inside it the arrow keys move. A grid typed into
//   keeps Tab (and Enter) for its cells, as a spreadsheet does; Ctrl+Tab leaves it.
// - Every button, menu and menu item of a window has its own Alt letter.
//
// A screen adopts them with one call at the end of its constructor: AplicarRegrasDeTela(this).
// Closing with unsaved input is UnsavedInputGuard's; windows' size and place, KeepGeometry's.

#include <QList>
#include <QString>

class QWidget;

namespace zul {

// Enter as Tab (InstalarEnterComoTab), no default or auto-default push buttons, Tab leaving
// every read-only grid. Call it once the screen's widgets exist; widgets added later can be passed again.
void AplicarRegrasDeTela(QWidget *form);

// The Alt letter of a text ("Sai&r" -> 'r'), lower case; a null QChar when it has none.
QChar mnemonicOf(const QString &text);

// The Alt letters that more than one button, menu or menu item of the same level share in
// `window`: one entry per clash, "r: &Rotina, Sai&r". Hidden widgets count too, as they may show
// later. Items of one menu are compared among themselves; the menu bar's titles among
// themselves and with the window's buttons.
QStringList mnemonicConflicts(QWidget *window);

} // namespace zul
