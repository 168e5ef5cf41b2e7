/*
 * Validates declarations in one of two modes. For a list of keys, the run works on a
 * `DataFolderThread` with a connection of its own. For a single key from the entry screen, it
 * works on this window's thread with the connection it was given. The worker writes lines,
 * progress and the final result into a `Shared` block under its mutex. A 50 ms timer (`pump`)
 * drains that block into the report box and labels, and `finish`, on the thread's finished signal,
 * takes the last batch and the result. `iniciar` starts once on first show, and `setRunning`
 * blocks closing until the run ends. After that, print, PDF and (for list runs) generation are
 * enabled from the result, and `m_lines` is what printing and the PDF render.
 */
#include "declaration/ui/validarziv.h"

#include "runtime/rule.h"

#include <atomic>
#include "declaration/ui/datafolderthread.h"
#include "declaration/ui/reportprinter.h"
#include "runtime/ui/impressora.h"
#include "declaration/ui/sel_ziv_gera.h"
#include "runtime/dialogs.h"
#include "runtime/mensagem.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/windowgeometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace zul {

// What the run's thread hands over to the window: lines and progress as they come, the result
// at the end. The window takes them on its own timer.
struct TValidarZIV::Shared {
    // Guards `lines`, `progress`, `progressChanged` and `result`; `cancel` is atomic and is read
    // without it.
    QMutex mutex;
    QStringList lines;
    ValidationProgress progress;
    // Set by the worker on each progress report and cleared by `pump`, so the labels repaint only
    // when something changed.
    bool progressChanged = false;
    // Polled by the run through `setCancelFlag`; only `cancelar` sets it.
    std::atomic<bool> cancel{false};
    ValidationResult result;
};

namespace {

// Right-aligned in four characters, e.g. 7 gives "   7", so the counters keep their width in the
// fixed font.
QString counter(int n) { return QString::asprintf("%4d", n); }

} // namespace

TValidarZIV::TValidarZIV(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                         const QString &dirArquivos, const QList<DeclarationKey> &keys, bool entryScreenOpen,
                         QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_dirDados(dirDados)
    , m_dirArquivos(dirArquivos)
    , m_keys(keys)
    , m_entryScreenOpen(entryScreenOpen)
{
    build();
}

// Single mode: `m_entryScreenOpen` is true and the data and file folders stay empty, so generation
// is never enabled.
TValidarZIV::TValidarZIV(const QSqlDatabase &db, Dialogs &dialogs, const DeclarationKey &key, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_keys{key}
    , m_single(true)
    , m_entryScreenOpen(true)
{
    build();
}

// The run cannot be interrupted: a window freed while it runs waits for it (the thread's own
// destructor does), so the thread never outlives what it reports to.
TValidarZIV::~TValidarZIV() = default;

int TValidarZIV::verErros(const QSqlDatabase &db, Dialogs &dialogs, const DeclarationKey &key, QWidget *parent)
{
    // The window lives on the stack, and `exec` returns the dialog result or `kSairDoSistema`.
    TValidarZIV window(db, dialogs, key, parent);
    return window.exec();
}

void TValidarZIV::build()
{
    setWindowTitle(QStringLiteral("Validar ZIV"));
    setModal(true);

    auto *texto = new QLabel(QStringLiteral("Este processo verifica a integridade\ndas ZIVs a serem geradas. Caso \n"
                                            "existam ZIVs com erros, estas não\nestarão disponíveis para Geração."),
                             this);

    m_inscricao = new QLabel(this);
    m_verificando = new QLabel(this);
    m_verificadas = new QLabel(counter(0), this);
    m_erros = new QLabel(counter(0), this);
    // The report's font family at the window's point size, so the counters and the report line up.
    QFont fixed = ReportPrinter::font();
    fixed.setPointSize(font().pointSize());
    m_verificadas->setFont(fixed);
    m_erros->setFont(fixed);
    auto *labels = new QGridLayout;
    labels->addWidget(new QLabel(QStringLiteral("Inscrição:"), this), 0, 0);
    labels->addWidget(m_inscricao, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("Verificando:"), this), 1, 0);
    labels->addWidget(m_verificando, 1, 1);
    labels->addWidget(new QLabel(QStringLiteral("ZIVs Verificadas:"), this), 0, 2);
    labels->addWidget(m_verificadas, 0, 3);
    labels->addWidget(new QLabel(QStringLiteral("Erros Encontrados:"), this), 1, 2);
    labels->addWidget(m_erros, 1, 3);
    labels->setColumnStretch(1, 1);

    m_progress = new QProgressBar(this);
    // An empty key list would give a 0–0 range, which `QProgressBar` shows as a busy indicator;
    // `qMax` keeps the maximum at least 1.
    m_progress->setRange(0, qMax(1, int(m_keys.size())));
    m_progress->setValue(0);
    // Shows the value against the maximum, e.g. "3 de 10".
    m_progress->setFormat(QStringLiteral("%v de %m"));

    m_report = new QPlainTextEdit(this);
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_report->setFont(fixed);

    // Buttons are not auto-default, so Enter never presses one. A null slot leaves the connection
    // to the caller, as "&Retornar" does with `accept`.
    auto makeButton = [this](const QString &text, void (TValidarZIV::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_gerar = makeButton(QStringLiteral("&Gerar ZIV"), &TValidarZIV::gerarZiv);
    m_imprimir = makeButton(QStringLiteral("&Imprimir"), &TValidarZIV::imprimir);
    m_pdf = makeButton(QStringLiteral("Salvar &PDF"), &TValidarZIV::salvarPdfComo);
    // Stops the run after the declaration being validated (each is its own transaction).
    m_cancelar = makeButton(QStringLiteral("&Cancelar"), &TValidarZIV::cancelar);
    m_retornar = makeButton(QStringLiteral("&Retornar"), nullptr);
    connect(m_retornar, &QPushButton::clicked, this, &QDialog::accept);
    m_sair = makeButton(QStringLiteral("&Sair"), &TValidarZIV::sair);
    m_gerar->setEnabled(false);
    m_imprimir->setEnabled(false);
    m_pdf->setEnabled(false);
    // Generation is never offered in single mode.
    m_gerar->setVisible(!m_single);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_gerar, m_imprimir, m_pdf, m_cancelar, m_retornar, m_sair})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addLayout(labels);
    layout->addWidget(m_progress);
    layout->addWidget(m_report, 1);
    layout->addLayout(buttons);
    AplicarRegrasDeTela(this);
    KeepGeometry(this, QStringLiteral("TValidarZIV"));

    // The thread and the timer are only created here; `iniciar` starts them, and the thread's
    // `finished` signal leads to `finish`.
    m_thread = new DataFolderThread(this);
    connect(m_thread, &DataFolderThread::finished, this, &TValidarZIV::finish);
    m_pump = new QTimer(this);
    m_pump->setInterval(50);
    connect(m_pump, &QTimer::timeout, this, &TValidarZIV::pump);
}

// Matches the exact text including the ampersand, e.g. "&Cancelar"; returns null when nothing
// matches.
QPushButton *TValidarZIV::button(const QString &text) const
{
    for (QPushButton *b : {m_gerar, m_imprimir, m_pdf, m_cancelar, m_retornar, m_sair})
        if (b->text() == text)
            return b;
    return nullptr;
}

void TValidarZIV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A zero-delay timer starts the run after the show completes, so the window paints first.
    // `m_started` keeps a second show from starting another run.
    if (!m_started)
        QTimer::singleShot(0, this, &TValidarZIV::iniciar);
}

void TValidarZIV::setRunning(bool running)
{
    m_running = running;
    // Cancel is enabled only for list runs. Return and exit stay off while running, and the result
    // buttons are switched off here and re-enabled later by `finish` or `runHere`.
    m_cancelar->setEnabled(running && !m_single);
    m_retornar->setEnabled(!running);
    m_sair->setEnabled(!running);
    if (running) {
        m_gerar->setEnabled(false);
        m_imprimir->setEnabled(false);
        m_pdf->setEnabled(false);
    }
}

void TValidarZIV::iniciar()
{
    // `iniciar` is a public slot, so a second call must be ignored.
    if (m_started)
        return;
    m_started = true;
    m_report->clear();
    m_lines.clear();
    setRunning(true);
    if (m_single) {
        runHere();
        return;
    }

    // Each run gets a fresh block. The lambda holds its own `shared_ptr` copy, so the block lives
    // as long as either side needs it.
    m_shared = std::make_shared<Shared>();
    std::shared_ptr<Shared> shared = m_shared;
    // The keys are copied so the thread never reads `m_keys`.
    const QList<DeclarationKey> keys = m_keys;
    Dialogs *dialogs = &m_dialogs; // the window outlives the run: it cannot close while it runs
    // The lambda runs on the thread with that thread's connection and catalogue; the `Clock` and
    // the `ValidationRun` are local to it.
    m_thread->start(m_dirDados, [shared, keys, dialogs](const QSqlDatabase &db, const MessageCatalogue &catalogue) {
        const Clock clock;
        ValidationRun run(db, catalogue, clock);
        run.dialogs = dialogs;
        run.setCancelFlag(&shared->cancel);
        run.onLine = [shared](const QString &line) {
            QMutexLocker lock(&shared->mutex);
            shared->lines << line;
        };
        run.onProgress = [shared](const ValidationProgress &p) {
            QMutexLocker lock(&shared->mutex);
            shared->progress = p;
            shared->progressChanged = true;
        };
        // Lines and progress arrive in `shared` during `run`; the result is stored last, under the
        // lock.
        ValidationResult result = run.run(keys);
        QMutexLocker lock(&shared->mutex);
        shared->result = std::move(result);
    });
    // The timer starts after the thread, and `finish` stops it.
    m_pump->start();
}

// The check from the entry screen: one declaration on the entry screen's own connection, which
// belongs to this thread. The window repaints between sections.
void TValidarZIV::runHere()
{
    // Uses the dialogs' catalogue when there is one, otherwise loads one from `m_db`. If loading
    // fails, the run ends with a message and no report.
    MessageCatalogue loaded;
    const MessageCatalogue *catalogue = m_dialogs.catalogue();
    if (!catalogue) {
        QString why;
        if (!loaded.load(m_db, &why)) {
            m_dialogs.MsgErro(QStringLiteral("O catálogo de mensagens não pôde ser lido: %1").arg(why));
            m_finished = true;
            setRunning(false);
            return;
        }
        catalogue = &loaded;
    }
    const Clock clock;
    ValidationRun run(m_db, *catalogue, clock);
    run.dialogs = &m_dialogs;
    run.setSingleMode(true);
    // Lines go straight into the box, since this run is on the window's thread.
    run.onLine = [this](const QString &line) { appendLines({line}); };
    run.onProgress = [this](const ValidationProgress &p) {
        showProgress(p);
        // Repaints the labels between sections while still keeping clicks and keys out until the
        // run ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // An exception is reported, and `m_result` keeps the value it had before the run.
    try {
        m_result = run.run(m_keys);
    } catch (const std::exception &e) {
        m_dialogs.MsgErro(QStringLiteral("A validação foi interrompida: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    m_finished = true;
    setRunning(false);
    // Each declaration whose status was not stored gets its own message box here; `finish` joins
    // them into one.
    if (m_result.failed) {
        for (const ValidationResult::Item &item : std::as_const(m_result.items))
            if (!item.failure.isEmpty())
                m_dialogs.MsgErro(QStringLiteral("A situação da ZIV %1 não foi gravada: %2")
                                      .arg(item.key.display(), item.failure));
    }
    m_imprimir->setEnabled(m_result.canPrint());
    // A clean result is worth keeping too: the PDF is offered whenever there is a report.
    m_pdf->setEnabled(!m_lines.isEmpty());
}

// An empty batch is skipped so no blank line is added. A batch is appended joined by newlines, one
// line per entry.
void TValidarZIV::appendLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_lines << lines;
    m_report->appendPlainText(lines.join(QLatin1Char('\n')));
}

void TValidarZIV::showProgress(const ValidationProgress &p)
{
    m_inscricao->setText(p.inscricaoMascarada);
    m_verificando->setText(p.section);
    m_verificadas->setText(counter(p.verified));
    m_erros->setText(counter(p.errors));
    // `qMin` keeps the bar in range, e.g. index 5 against a maximum of 1 (empty key list) shows 1.
    m_progress->setValue(qMin(p.index, m_progress->maximum()));
}

void TValidarZIV::pump()
{
    // Nothing to drain before a list run has started, or in single mode.
    if (!m_shared)
        return;
    QStringList lines;
    ValidationProgress progress;
    bool changed = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        // Swapping takes the whole batch and leaves the shared list empty in one step. The lock is
        // held briefly, and the widgets are updated outside it.
        lines.swap(m_shared->lines);
        if (m_shared->progressChanged) {
            progress = m_shared->progress;
            changed = true;
            m_shared->progressChanged = false;
        }
    }
    appendLines(lines);
    if (changed)
        showProgress(progress);
}

void TValidarZIV::finish()
{
    // The timer is stopped and one last drain is done, so lines written just before the thread
    // ended still reach the box.
    m_pump->stop();
    pump();
    {
        // `m_shared` is set in `iniciar` before the thread starts, so it exists whenever
        // `finished` arrives.
        QMutexLocker lock(&m_shared->mutex);
        m_result = m_shared->result;
    }
    // An error of the thread itself is shown before the result's messages.
    const QString error = m_thread->errorString();
    m_finished = true;
    setRunning(false);
    if (!error.isEmpty())
        m_dialogs.MsgErro(error);
    if (m_result.failed) {
        QStringList which;
        for (const ValidationResult::Item &item : std::as_const(m_result.items))
            if (!item.failure.isEmpty())
                which << QStringLiteral("%1: %2").arg(item.key.display(), item.failure);
        m_dialogs.MsgErro(QStringLiteral("A situação destas ZIVs não foi gravada e continua a anterior:\n%1")
                              .arg(which.join(QLatin1Char('\n'))));
    }
    if (m_result.cancelled)
        m_dialogs.MsgInfo(QStringLiteral("A validação foi interrompida: %1 de %2 ZIVs foram verificadas; as outras %3 "
                                         "ficaram como estavam.")
                              .arg(m_result.verified)
                              .arg(m_result.verified + m_result.notReached)
                              .arg(m_result.notReached));
    m_imprimir->setEnabled(m_result.canPrint());
    m_pdf->setEnabled(!m_lines.isEmpty());
    // Generation needs no open entry screen and at least one declaration that passed.
    m_gerar->setEnabled(!m_entryScreenOpen && m_result.anyPassed());
}

void TValidarZIV::cancelar()
{
    // Ignored when idle and in single mode, which has no shared block.
    if (!m_running || !m_shared)
        return;
    // The run stops after the declaration in progress; `finish` still follows and reports the
    // interruption.
    m_shared->cancel = true;
    m_verificando->setText(QStringLiteral("Interrompendo depois da ZIV em andamento..."));
    m_cancelar->setEnabled(false);
}

void TValidarZIV::imprimir()
{
    if (m_running)
        return;
    // The program's printer, as every print of the program; no preview for this report.
    QPrinter &printer = ImpressoraDaAplicacao();
    ReportPrinter::configure(printer, QStringLiteral("Validação de ZIV"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog may have changed the paper; the report keeps its own page (painting sets it).
    QString error;
    WaitCursor wait;
    if (!ReportPrinter::paint(printer, m_lines, &error)) {
        // The wait cursor is released before the message box appears.
        wait.release();
        m_dialogs.MsgErro(QStringLiteral("O relatório não foi impresso: %1").arg(error));
    }
}

void TValidarZIV::salvarPdfComo()
{
    if (m_running)
        return;
    // Suggests "ValidacaoZIV.pdf" in the files folder, or in the home folder when that path is
    // empty, as in single mode.
    const QString suggested = QDir(m_dirArquivos.isEmpty() ? QDir::homePath() : m_dirArquivos)
                                  .filePath(QStringLiteral("ValidacaoZIV.pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), suggested,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        salvarPdf(path);
}

// Shows the error and returns false when the PDF cannot be written.
bool TValidarZIV::salvarPdf(const QString &path)
{
    QString error;
    bool ok = false;
    {
        WaitCursor wait;
        ok = ReportPrinter::writePdf(path, m_lines, QStringLiteral("Validação de ZIV"), &error);
    }
    if (!ok)
        m_dialogs.MsgErro(QStringLiteral("O relatório não foi salvo: %1").arg(error));
    return ok;
}

void TValidarZIV::gerarZiv()
{
    // Ignored while running and in single mode, where the button is hidden.
    if (m_running || m_single)
        return;
    int result = 0;
    {
        // The generation screen lists from the module connection `m_db`; it is destroyed before
        // its result is acted on.
        TSel_ZIV_Gera screen(m_db, m_dialogs, m_dirDados, m_dirArquivos, this);
        result = screen.exec();
    }
    // Passes the exit code outward so the caller can end the application.
    if (result == TSel_ZIV_Gera::kSairDoSistema)
        done(kSairDoSistema);
}

void TValidarZIV::sair()
{
    if (m_running)
        return;
    // Only a Yes to catalogue message 86 ends the application.
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

void TValidarZIV::reject()
{
    // Escape and the window's close button wait for the run like "&Retornar" does.
    if (!m_running)
        QDialog::reject();
}

void TValidarZIV::closeEvent(QCloseEvent *event)
{
    // While running, the title bar's close button is ignored.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace zul
