#pragma once
// Dialogs shown as Qt message boxes.

#include "runtime/dialogs.h"

class QWidget;

namespace zul {

class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(const MessageCatalogue *catalogue = nullptr, QWidget *parent = nullptr);
    void setParent(QWidget *parent) { m_parent = parent; }

protected:
    int present(Kind kind, Buttons buttons, const QString &text, int number) override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace zul
