#pragma once
// A long run of the declaration module on a thread of its own: the thread opens its own
// connection to the data folder and reads the message catalogue from it (a connection belongs to
// the thread that opened it), hands both to the work, and closes them when the work returns. The
// window that started it stays responsive and learns of the end through finished().

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace zul {

class MessageCatalogue;

class DataFolderThread : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(const QSqlDatabase &db, const MessageCatalogue &catalogue)>;

    explicit DataFolderThread(QObject *parent = nullptr);
    // Waits for a work still running: the work reports into its owner, which must outlive it.
    ~DataFolderThread() override;

    // Runs `work` on the thread against the data folder `dirDados`. One work at a time.
    bool start(const QString &dirDados, Work work);
    bool isRunning() const;
    // After finished(): why the work could not start, or the failure that ended it early; empty
    // when it ran to its end.
    QString errorString() const;

Q_SIGNALS:
    // Emitted on the owner's thread once the work has returned and its connection is closed.
    void finished();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
};

} // namespace zul
