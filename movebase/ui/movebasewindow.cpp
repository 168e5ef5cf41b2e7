/*
 * Runs one UpgradeRun on a worker thread and shows its log lines as they arrive. start() creates
 * the thread; log lines and the final outcome come back as queued calls on the window's thread.
 * runEnded(), queued on the thread's finished signal, deletes the thread and emits finished().
 * While the thread exists, start() does nothing and the window refuses to close.
 */
#include "movebase/ui/movebasewindow.h"

#include "runtime/ui/windowgeometry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace zul {

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual window
// buttons.
MoveBaseWindow::MoveBaseWindow(const UpgradeFolders &folders, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_folders(folders)
{
    setWindowTitle(QStringLiteral("Alterar Banco de Dados"));
    auto *layout = new QVBoxLayout(this);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setObjectName(QStringLiteral("log"));
    layout->addWidget(m_log);
    // Kept for starting the upgrade by hand while debugging; the upgrade starts by itself.
    m_iniciar = new QPushButton(QStringLiteral("&Iniciar"), this);
    m_iniciar->setAutoDefault(false);
    m_iniciar->setVisible(false);
    layout->addWidget(m_iniciar);
    connect(m_iniciar, &QPushButton::clicked, this, &MoveBaseWindow::start);
    resize(520, 320);
    // The size the user gave it last time; it always opens centred (centre()), as a run's log.
    KeepGeometry(this, QStringLiteral("MoveBaseWindow"), QSizeF());
}

// Waits for a run still in progress, so the thread is never destroyed while it runs.
MoveBaseWindow::~MoveBaseWindow()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void MoveBaseWindow::centre()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QStringList MoveBaseWindow::logLines() const
{
    const QString text = m_log->toPlainText();
    // An empty log gives an empty list, not a list with one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void MoveBaseWindow::appendLine(const QString &line) { m_log->appendPlainText(line); }

void MoveBaseWindow::start()
{
    if (m_thread)
        return;
    m_iniciar->setEnabled(false);
    // The folders are copied into the lambda, so the worker never reads the window's members.
    const UpgradeFolders folders = m_folders;
    m_thread = QThread::create([this, folders] {
        // Each line reaches the window through its event loop, in order.
        UpgradeRun run([this](const QString &line) {
            QMetaObject::invokeMethod(this, [this, line] { appendLine(line); }, Qt::QueuedConnection);
        });
        const UpgradeRun::Outcome outcome = run.run(folders);
        const QString error = run.errorString();
        // Posted after every log line and before the thread's finished signal, so m_outcome and
        // m_error are set before the queued runEnded() runs.
        QMetaObject::invokeMethod(
            this,
            [this, outcome, error] {
                m_outcome = outcome;
                m_error = error;
            },
            Qt::QueuedConnection);
    });
    connect(m_thread, &QThread::finished, this, &MoveBaseWindow::runEnded, Qt::QueuedConnection);
    m_thread->start();
}

void MoveBaseWindow::runEnded()
{
    // The thread has already finished, so wait() returns at once. m_thread is reset before the
    // button is enabled again, letting a later start() create a fresh thread.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_iniciar->setEnabled(true);
    Q_EMIT finished(m_outcome);
}

void MoveBaseWindow::closeEvent(QCloseEvent *event)
{
    if (m_thread)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace zul
