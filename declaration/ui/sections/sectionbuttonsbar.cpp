#include "declaration/ui/sections/sectionbuttonsbar.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

namespace zul {

namespace {

// A piece of a legend: a click presses its button.
class LegendLabel : public QLabel
{
public:
    LegendLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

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
        b->setAutoDefault(false);
        b->setDefault(false);
        m_buttons.insert(int(which), b);
        connect(b, &QPushButton::clicked, this, [this, which] { Q_EMIT pressed(which); });
        layout->addWidget(b);
        auto click = [this, which] { press(which); };
        layout->addWidget(new LegendLabel(sectionButtonLegend(which), click, this));
        auto *key = new LegendLabel(sectionButtonKeyText(which), click, this);
        key->setStyleSheet(QStringLiteral("color: #000080;"));
        layout->addWidget(key);
        layout->addSpacing(8);
        auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(sectionButtonKey(which).unicode())),
                                       scope ? scope : this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, click);
    }
    layout->addStretch(1);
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
