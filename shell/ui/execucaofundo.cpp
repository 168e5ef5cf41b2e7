/*
 * Runs one job on its own QThread. iniciar creates a new shared Estado and starts a thread that
 * opens a Database for dirDados and calls the job with its connection. An open failure or a caught
 * exception is recorded in Estado under its mutex, and erro reads it back. The thread's finished
 * signal is forwarded as this object's finished. Both the destructor and a new iniciar wait for a
 * previous thread first.
 */
#include "shell/ui/execucaofundo.h"

#include "registers/database.h"
#include "runtime/ui/qtdialogs.h"

#include <QMutex>
#include <QThread>
#include <exception>

namespace zul {

// Shared by this object and the thread's lambda through a shared_ptr, so the thread may still
// write to it; the mutex guards erro.
struct ExecucaoEmSegundoPlano::Estado {
    QMutex mutex;
    QString erro;
    void falhou(const QString &texto)
    {
        QMutexLocker lock(&mutex);
        erro = texto;
    }
};

ExecucaoEmSegundoPlano::ExecucaoEmSegundoPlano(QObject *parent)
    : QObject(parent)
{
}

ExecucaoEmSegundoPlano::~ExecucaoEmSegundoPlano()
{
    if (m_thread) {
        const QtDialogs::WaitingForWorker waiting; // a question from the run must not block it
        m_thread->wait();
    }
}

bool ExecucaoEmSegundoPlano::emAndamento() const { return m_thread && m_thread->isRunning(); }

QString ExecucaoEmSegundoPlano::erro() const
{
    if (!m_estado)
        return QString();
    QMutexLocker lock(&m_estado->mutex);
    return m_estado->erro;
}

bool ExecucaoEmSegundoPlano::iniciar(const QString &dirDados, Trabalho trabalho)
{
    if (emAndamento())
        return false;
    if (m_thread) {
        const QtDialogs::WaitingForWorker waiting;
        m_thread->wait();
    }
    // A new Estado for each run, so an error left by an earlier run does not show.
    m_estado = std::make_shared<Estado>();
    std::shared_ptr<Estado> estado = m_estado;
    m_thread.reset(QThread::create([estado, dirDados, trabalho = std::move(trabalho)] {
        try {
            // The Database lives inside the lambda and is destroyed when the job returns or
            // throws.
            Database database;
            if (!database.open(dirDados)) {
                estado->falhou(QStringLiteral("A pasta de dados não pôde ser aberta: %1").arg(database.errorString()));
                return;
            }
            trabalho(database.db());
        } catch (const std::exception &e) {
            estado->falhou(QStringLiteral("O processo foi interrompido: %1").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            estado->falhou(QStringLiteral("O processo foi interrompido por uma falha inesperada."));
        }
    }));
    // The forwarded signal is what tells the owner it may read erro.
    connect(m_thread.get(), &QThread::finished, this, &ExecucaoEmSegundoPlano::finished);
    m_thread->start();
    return true;
}

} // namespace zul
