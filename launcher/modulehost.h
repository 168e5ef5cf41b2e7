#pragma once
// The launcher's side of the conversation with the module programs: the private socket the
// modules connect to, the programs it starts, their registration and numbers, and the commands
// that switch between them and end them.

#include "runtime/moduleprotocol.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QProcess;

namespace zul {

class ModuleHost : public QObject
{
    Q_OBJECT
public:
    // The module programs this suite ships, in the order their buttons appear.
    static const QStringList &shippedModules();

    // Module programs are looked for in `programDir` (the launcher's own folder).
    explicit ModuleHost(const QString &programDir, QObject *parent = nullptr);
    ~ModuleHost() override;

    // Standing in for the installer: a shipped module whose program lies in the program folder
    // but that the registry does not know yet is registered (enabled), so its button appears
    // before its first start. Modules the registry knows, enabled or not, are left as they are.
    void registerShippedModules();
    // The enabled modules of the registry whose program is present, in button order.
    QStringList installedModules() const;

    // Opens the socket in the private folder.
    bool listen(QString *error);
    QString serverPath() const { return m_serverPath; }
    void setBarHeight(int height) { m_barHeight = height; }

    // The user chose `name`: the current module is hidden (0) and the chosen one shown and
    // activated (1, 2), or started when it is not running.
    bool activate(const QString &name);
    // Terminates every module (13) and waits for the programs to end.
    void terminateAll();

    QString current() const { return m_current; }
    bool isRunning(const QString &name) const;
    bool isRegistered(const QString &name) const;
    qint64 idOf(const QString &name) const;
    QString errorString() const { return m_error; }

    // What was sent to whom and what came back, oldest first.
    struct Sent {
        QString module;
        int command;
        qint64 answer;
        bool operator==(const Sent &) const = default;
    };
    const QList<Sent> &sent() const { return m_sent; }
    // The notifications the modules sent: module and code (1 shown or activated, 2 destroyed).
    const QList<QPair<QString, int>> &notices() const { return m_notices; }

Q_SIGNALS:
    void moduleRegistered(const QString &name);
    void moduleShown(const QString &name);
    void moduleEnded(const QString &name);
    void failed(const QString &text);

private:
    struct Module {
        QString name;
        QProcess *process = nullptr;
        ZulConnection *link = nullptr;
        qint64 id = 0;
        qint64 window = 0;
    };
    QString programPath(const QString &name) const;
    bool start(Module &m);
    void acceptConnection();
    qint64 answer(ZulConnection *link, quint32 message, qint64 wParam, qint64 lParam);
    bool command(Module &m, int command);

    QString m_programDir;
    QLocalServer *m_server = nullptr;
    QString m_serverPath;
    QHash<QString, Module> m_modules;
    QString m_current;
    int m_barHeight = 0;
    qint64 m_nextId = 1;
    QList<Sent> m_sent;
    QList<QPair<QString, int>> m_notices;
    QString m_error;
};

} // namespace zul
