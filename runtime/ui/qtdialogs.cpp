#include "runtime/ui/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QAtomicInt>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace zul {

static QAtomicInt s_waitingForWorker;

QtDialogs::WaitingForWorker::WaitingForWorker() { s_waitingForWorker.fetchAndAddOrdered(1); }
QtDialogs::WaitingForWorker::~WaitingForWorker() { s_waitingForWorker.fetchAndAddOrdered(-1); }

static int safeAnswer(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok: return Dialogs::mrOk;
    case Dialogs::Buttons::YesNo: return Dialogs::mrNo;
    default: return Dialogs::mrCancel;
    }
}

QtDialogs::QtDialogs(const MessageCatalogue *catalogue, QWidget *parent)
    : Dialogs(catalogue)
    , m_parent(parent)
{
}

int QtDialogs::present(Kind kind, Buttons buttons, const QString &text, int number)
{
    // A run on a worker thread may ask too: the box is shown by the window's thread while the
    // worker waits for the answer, unless that thread is itself waiting for the worker.
    if (qApp && QThread::currentThread() != qApp->thread()) {
        struct Pending {
            QSemaphore done;
            int answer = mrCancel;
            std::atomic<bool> abandoned{false}; // the worker went on with the safe answer
        };
        auto pending = std::make_shared<Pending>();
        QMetaObject::invokeMethod(
            qApp,
            [this, pending, kind, buttons, text, number] {
                if (pending->abandoned.load())
                    return; // nobody waits for this answer any more
                pending->answer = present(kind, buttons, text, number);
                pending->done.release();
            },
            Qt::QueuedConnection);
        while (!pending->done.tryAcquire(1, 50)) {
            if (s_waitingForWorker.loadAcquire() > 0) {
                // The window's thread is blocked waiting for this worker, so it is not inside
                // the queued call: abandoning it here cannot race with the box.
                pending->abandoned.store(true);
                return safeAnswer(buttons);
            }
        }
        return pending->answer;
    }
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    QString title = QString::fromLatin1(kCaption);
    // A question that destroys something is always titled as one, numbered or not.
    if (number >= 0 || kind == Kind::Destructive) {
        switch (kind) {
        case Kind::Error: title = QStringLiteral("Erro"); break;
        case Kind::Information: title = QStringLiteral("Informação"); break;
        default: title = QStringLiteral("Confirmação"); break;
        }
    }
    box.setWindowTitle(title);
    box.setText(text);
    switch (kind) {
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Destructive: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::Question); break;
    }
    // A plain question may offer Yes on Enter; one that destroys offers No.
    const bool destructive = kind == Kind::Destructive;
    QPushButton *yes = nullptr, *no = nullptr, *ok = nullptr, *cancel = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(destructive ? no : yes);
        box.setEscapeButton(no);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
        box.setDefaultButton(destructive ? cancel : yes);
        box.setEscapeButton(cancel);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
        box.setDefaultButton(destructive ? cancel : ok);
        box.setEscapeButton(cancel);
        break;
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return mrYes;
    if (clicked && clicked == no)
        return mrNo;
    if (clicked && clicked == ok)
        return mrOk;
    if (buttons == Buttons::Ok)
        return mrOk;
    return buttons == Buttons::YesNo ? mrNo : mrCancel;
}

} // namespace zul
