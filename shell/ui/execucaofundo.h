#pragma once
// A network run of the shell on a thread of its own, so the window keeps repainting while a
// server takes its time: the thread opens its own connection to the data folder (a connection
// belongs to the thread that opened it), hands it to the work and closes it when the work
// returns. The window learns of the end through finished(). One run at a time.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace zul {

class ExecucaoEmSegundoPlano : public QObject
{
    Q_OBJECT
public:
    using Trabalho = std::function<void(const QSqlDatabase &db)>;

    explicit ExecucaoEmSegundoPlano(QObject *parent = nullptr);
    // Waits for a work still running: it reports into its owner, which must outlive it.
    ~ExecucaoEmSegundoPlano() override;

    // Runs `trabalho` against the data folder `dirDados`; false when a run is going already.
    bool iniciar(const QString &dirDados, Trabalho trabalho);
    bool emAndamento() const;
    // After finished(): why the work could not start or was cut short; empty when it ran whole.
    QString erro() const;

Q_SIGNALS:
    void finished();

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<QThread> m_thread;
};

} // namespace zul
