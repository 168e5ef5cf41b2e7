#pragma once
// The bar of a section tab: "Incluir", "Alterar", "Excluir", "Gravar" and "Cancelar", each with
// its legend ("Incluir -" and "[ ALT + I ]"). Clicking either part of a legend presses the button
// when it is enabled; Alt and the letter do the same while the focus is on the tab.

#include "declaration/rules/sectionbuttons.h"

#include <QHash>
#include <QWidget>

class QPushButton;

namespace zul {

class SectionButtonsBar : public QWidget
{
    Q_OBJECT
public:
    // `scope` is the widget whose focus makes the Alt keys act (the tab).
    explicit SectionButtonsBar(QWidget *scope, QWidget *parent = nullptr);

    void setMode(SectionMode mode);
    SectionMode mode() const { return m_mode; }
    QPushButton *button(SectionButton which) const { return m_buttons.value(int(which)); }

    // Presses `which` as a click would: nothing when it is disabled.
    void press(SectionButton which);

Q_SIGNALS:
    void pressed(zul::SectionButton which);

private:
    QHash<int, QPushButton *> m_buttons;
    SectionMode m_mode = SectionMode::Browse;
};

} // namespace zul
