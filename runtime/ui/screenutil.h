#pragma once
// Small helpers the register screens share: Enter moving to the next field, making a whole form
// read-only or editable, clearing it, enabling a panel, and the screen's work area.
//
// They act on the form's own widgets: line edits, spin and date edits, combo boxes, radio
// buttons and item views. The pieces inside a compound widget (the line edit of a combo box, the
// editor of a grid cell) follow their owner and are left alone. A widget that does not show a
// stored field (a search box on a register screen) is kept out by setting the property
// kSemVinculo to true on it or on a panel that holds it.

#include <QRect>

class QLineEdit;
class QWidget;

namespace zul {

inline constexpr const char *kSemVinculo = "zulSemVinculo";

// The primary screen's geometry without the panels and docks of the desktop; an empty rectangle
// when there is no screen.
QRect GetWindowsWorkArea();

// Enter acting as Tab. `Key` is a Qt key code; Return and Enter become Qt::Key_Tab. Outside a
// table view the key is then cleared (0) and the focus moves to the next field of the window. In
// a table view the current cell moves to the next visible column or, from the last one, to the
// first column of the next row; from the last row of an editable table a new row is appended.
// Returns true when the key was handled (the caller drops the key event).
bool EmulaEnter(QWidget *Form, int &Key);
// Enter acting as Tab, leaving tables their own Tab: in a table view `Key` becomes Qt::Key_Tab
// and false is returned (the caller delivers a Tab instead); elsewhere as EmulaEnter.
bool EmulaEnterNormal(QWidget *Form, int &Key);
// Applies EmulaEnter (or, with `normal`, EmulaEnterNormal) to every Enter pressed inside `Form`,
// for as long as the form lives. Enter on a focused push button presses it (also when it is not
// a default button); Enter in a read-only grid moves on to the next field, as Tab does.
void InstalarEnterComoTab(QWidget *Form, bool normal = false);

// Makes every field of the form editable (HabilitaReadOnly) or read-only (DesabilitaReadOnly).
// Combo boxes and radio buttons have no read-only state of their own: while read-only they keep
// their look and ignore the mouse and the keys that would change them. Tables get their edit
// triggers back as they were.
void HabilitaReadOnly(QWidget *Form);
void DesabilitaReadOnly(QWidget *Form);
// Whether a field is read-only in the sense above.
bool EhReadOnly(const QWidget *w);

// Empties every line edit of the form.
void limpeza(QWidget *Form);

// Enables or disables every widget inside `Control` (not `Control` itself), down through its
// panels. A null control is a programming error: "Classe inválida para este método !!!".
void EnableAll(QWidget *Control, bool Habilita);

// Selects the whole text of an edit that shows nothing yet, so typing starts at its first
// position; with an input mask, a text made only of the mask's separators ("/  /") counts as
// nothing. Call it when the edit gains focus, after the click has placed the cursor.
void EditSelectAll(QLineEdit *Edit);

} // namespace zul
