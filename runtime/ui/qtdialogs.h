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

    // Held by the window's thread while it waits for a worker to end. A worker that asks then
    // gets the safe answer at once (No, Cancel, OK) instead of waiting for a box that the
    // blocked thread could never show.
    class WaitingForWorker
    {
    public:
        WaitingForWorker();
        ~WaitingForWorker();
        WaitingForWorker(const WaitingForWorker &) = delete;
        WaitingForWorker &operator=(const WaitingForWorker &) = delete;
    };

protected:
    int present(Kind kind, Buttons buttons, const QString &text, int number) override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace zul
