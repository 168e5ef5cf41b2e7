#pragma once
// The clickable legends beside a screen's buttons ("[ ALT + R ]", "Retornar -"): a click on one
// presses its button, while the button is enabled.

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace zul {

// A legend for `button`; a key legend ("[ ALT + V ]") is shown in bold navy like the template's.
QLabel *LegendaDeBotao(const QString &text, QAbstractButton *button, QWidget *parent, bool tecla = true);

} // namespace zul
