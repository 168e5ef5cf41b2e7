#pragma once
// A data-safety run on a thread of its own, so that the window keeps repainting: the run's
// progress, status texts and log lines arrive as signals on the window's thread, and cancel()
// raises the flag the run reads between entries. The run opens its own connections.

#include "shell/backup/runcontrol.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace zul {

class BackgroundRun : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(const RunControl &control)>;

    explicit BackgroundRun(QObject *parent = nullptr);
    // Waits for a run still going: the run writes into its owner's members.
    ~BackgroundRun() override;

    // Starts `work`; false when a run is already going.
    bool start(Work work);
    bool isRunning() const;
    void cancel() { m_cancel = true; }

Q_SIGNALS:
    void progress(int percent);
    void status(const QString &text);
    void logLine(const QString &line);
    // On the owner's thread, once the work has returned.
    void finished();

private:
    std::atomic_bool m_cancel{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace zul
