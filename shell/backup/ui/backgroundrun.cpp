/*
 * Runs a Work callable on a QThread made by each start(), and passes the work's RunControl
 * callbacks back to the owner's thread as queued signals. The thread and the owner share one
 * atomic cancel flag. start() refuses while a thread is running, and the destructor raises the
 * flag and waits, so the work never outlives its owner.
 */
#include "shell/backup/ui/backgroundrun.h"

#include <QPointer>
#include <QThread>

namespace zul {

BackgroundRun::BackgroundRun(QObject *parent)
    : QObject(parent)
{
}

BackgroundRun::~BackgroundRun()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
    }
}

bool BackgroundRun::isRunning() const { return m_thread && m_thread->isRunning(); }

bool BackgroundRun::start(Work work)
{
    if (isRunning())
        return false;
    if (m_thread)
        m_thread->wait();
    m_cancel = false;
    RunControl control;
    // QPointer lets each queued lambda drop its signal when the object is gone by the time the
    // event loop delivers it.
    QPointer<BackgroundRun> self(this);
    control.progress = [self](int p) {
        QMetaObject::invokeMethod(self, [self, p] { if (self) emit self->progress(p); }, Qt::QueuedConnection);
    };
    control.status = [self](const QString &t) {
        QMetaObject::invokeMethod(self, [self, t] { if (self) emit self->status(t); }, Qt::QueuedConnection);
    };
    control.log = [self](const QString &l) {
        QMetaObject::invokeMethod(self, [self, l] { if (self) emit self->logLine(l); }, Qt::QueuedConnection);
    };
    control.cancel = &m_cancel;
    m_thread.reset(QThread::create([work = std::move(work), control] { work(control); }));
    // Queued after every progress signal the run posted, so the window sees them all first.
    connect(m_thread.get(), &QThread::finished, this, [this] { emit finished(); }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

} // namespace zul
