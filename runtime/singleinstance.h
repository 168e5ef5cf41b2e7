#pragma once
// One running instance per module program and user. The first instance holds a lock file and
// listens on a socket beside it in the private socket folder; a later start finds the lock taken,
// asks the running instance to come forward and then ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace zul {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The message a later start sends the running instance; nothing else is obeyed there.
    static constexpr quint32 kRaiseMessage = 100;

    explicit SingleInstance(const QString &moduleName, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,          // this is the only instance; later starts will be announced by raiseRequested()
        AlreadyRunning, // another instance runs and was asked to come forward; this one should end
        Unavailable,    // the private folder could not be used (errorString()); the guard is off
    };
    Claim claim();

    QString serverPath() const { return m_serverPath; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void raiseRequested();

private:
    void acceptConnection();
    bool askRunningInstance();

    QString m_name;
    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};

} // namespace zul
