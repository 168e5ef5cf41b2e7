/*
 * Runs one caller-supplied work at a time on a new QThread, after that thread has opened its own
 * Database on the data folder and loaded the message catalogue from it. A failure at either step,
 * or any exception the work throws, is written into a State shared by the object and the thread,
 * and errorString() reads it back under the State's mutex. The object lives on the owner's thread,
 * so QThread::finished reaches it there and is passed on as finished().
 */
#include "declaration/ui/datafolderthread.h"

#include "runtime/ui/qtdialogs.h"

#include "registers/database.h"
#include "runtime/mensagem.h"

#include <QMutex>
#include <QThread>
#include <exception>

namespace zul {

struct DataFolderThread::State {
    QMutex mutex;
    QString error;
    void fail(const QString &text)
    {
        QMutexLocker lock(&mutex);
        error = text;
    }
};

DataFolderThread::DataFolderThread(QObject *parent)
    : QObject(parent)
{
}

DataFolderThread::~DataFolderThread()
{
    if (m_thread) {
        const QtDialogs::WaitingForWorker waiting; // a question from the worker must not block it
        m_thread->wait();
    }
}

bool DataFolderThread::isRunning() const { return m_thread && m_thread->isRunning(); }

QString DataFolderThread::errorString() const
{
    if (!m_state)
        return QString();
    QMutexLocker lock(&m_state->mutex);
    return m_state->error;
}

bool DataFolderThread::start(const QString &dirDados, Work work)
{
    // A second start while a work runs is refused. A thread that has already ended is waited for
    // and then replaced below.
    if (isRunning())
        return false;
    if (m_thread) {
        const QtDialogs::WaitingForWorker waiting;
        m_thread->wait();
    }
    // A fresh State for each run clears the previous error. The lambda keeps its own reference, so
    // the thread never writes into a State that a later start has dropped.
    m_state = std::make_shared<State>();
    std::shared_ptr<State> state = m_state;
    m_thread.reset(QThread::create([state, dirDados, work = std::move(work)] {
        try {
            Database database;
            if (!database.open(dirDados)) {
                state->fail(QStringLiteral("A pasta de dados não pôde ser aberta: %1").arg(database.errorString()));
                return;
            }
            MessageCatalogue catalogue;
            QString why;
            if (!catalogue.load(database.db(), &why)) {
                state->fail(QStringLiteral("O catálogo de mensagens não pôde ser lido: %1").arg(why));
                return;
            }
            // The database and the catalogue are locals, so both are destroyed when the work
            // returns or throws.
            work(database.db(), catalogue);
        } catch (const std::exception &e) {
            state->fail(QStringLiteral("O processo foi interrompido: %1").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            state->fail(QStringLiteral("O processo foi interrompido por uma falha inesperada."));
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &DataFolderThread::finished);
    m_thread->start();
    return true;
}

} // namespace zul
