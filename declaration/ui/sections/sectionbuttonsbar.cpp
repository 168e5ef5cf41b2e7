/*
 * Lays out the five section buttons in a row, each followed by two clickable legends and bound to
 * an Alt shortcut on the scope widget. setMode enables each button from the state table of the
 * mode. The Alt keys go through press, so a disabled button ignores its key and the pressed signal
 * fires only from a real click.
 */
#include "declaration/ui/sections/sectionbuttonsbar.h"

#include "runtime/ui/legendabotao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace zul {

SectionButtonsBar::SectionButtonsBar(QWidget *scope, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (SectionButton which : kSectionButtons) {
        // The button's text carries no Alt letter of its own: every tab has the same five, and
        // the keys act only on the tab that holds the focus (the shortcut below).
        auto *b = new QPushButton(sectionButtonCaption(which), this);
        b->setObjectName(QStringLiteral("bt") + sectionButtonCaption(which));
        // Neither default nor auto-default, so Enter pressed in the page's fields never presses
        // one of these buttons.
        b->setAutoDefault(false);
        b->setDefault(false);
        m_buttons.insert(int(which), b);
        connect(b, &QPushButton::clicked, this, [this, which] { Q_EMIT pressed(which); });
        layout->addWidget(b);
        layout->addWidget(LegendaDeBotao(sectionButtonLegend(which), b, this, false));
        layout->addWidget(LegendaDeBotao(sectionButtonKeyText(which), b, this));
        layout->addSpacing(8);
        // The shortcut belongs to the scope when one is given, else to the bar itself.
        // WidgetWithChildrenShortcut makes it fire only while the focus is inside that widget, so
        // every tab can hold the same five keys without clashing.
        auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(sectionButtonKey(which).unicode())),
                                       scope ? scope : this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Goes through press rather than emitting pressed directly, so a key on a disabled button
        // does nothing.
        connect(shortcut, &QShortcut::activated, this, [this, which] { press(which); });
    }
    layout->addStretch(1);
    // Starts in Browse so the enabled buttons match m_mode from the start.
    setMode(SectionMode::Browse);
}

void SectionButtonsBar::setMode(SectionMode mode)
{
    m_mode = mode;
    const SectionButtonStates s = sectionButtonStates(mode);
    for (SectionButton which : kSectionButtons)
        m_buttons.value(int(which))->setEnabled(s.enabled(which));
}

void SectionButtonsBar::press(SectionButton which)
{
    QPushButton *b = m_buttons.value(int(which));
    if (b && b->isEnabled())
        b->click();
}

} // namespace zul
