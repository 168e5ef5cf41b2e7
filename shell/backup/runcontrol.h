#pragma once
// What a long data-safety run reports while it works and how it is asked to stop: a progress
// percentage, a status text, log lines, and a cancel flag read between entries. Every part may be
// left empty. The callbacks are called on the thread that runs the work.

#include <QString>
#include <atomic>
#include <functional>

namespace zul {

struct RunControl {
    std::function<void(int percent)> progress;
    std::function<void(const QString &text)> status;
    std::function<void(const QString &line)> log;
    const std::atomic_bool *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(); }
    void setProgress(qint64 done, qint64 total) const
    {
        if (progress)
            progress(total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 0);
    }
    void setStatus(const QString &text) const
    {
        if (status)
            status(text);
    }
    void addLog(const QString &line) const
    {
        if (log)
            log(line);
    }
};

// How a step that can be stopped by the user ended.
enum class StepResult { Done, Cancelled, Failed };

} // namespace zul
