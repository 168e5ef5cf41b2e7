/*
 * Builds clickable labels that forward a mouse press to a button: LegendaDeBotao creates a Legenda
 * and, for key legends, applies the bold navy style.
 */
#include "runtime/ui/legendabotao.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace zul {

namespace {

class Legenda : public QLabel
{
public:
    Legenda(const QString &text, QAbstractButton *button, QWidget *parent) : QLabel(text, parent), m_button(button)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // The QPointer becomes null if the button is deleted before the label, so a late click
        // does nothing; a disabled button is not clicked either.
        if (m_button && m_button->isEnabled())
            m_button->click();
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

QLabel *LegendaDeBotao(const QString &text, QAbstractButton *button, QWidget *parent, bool tecla)
{
    auto *label = new Legenda(text, button, parent);
    if (tecla)
        label->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    return label;
}

} // namespace zul
