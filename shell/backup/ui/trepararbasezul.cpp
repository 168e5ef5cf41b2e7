/*
 * Lays out three labelled progress bars, a read-only memo and three buttons, and runs the repair
 * on a BackgroundRun. verificarReparar() locks the buttons, resets the bars and the memo, and
 * starts the work, which stores its outcome in m_outcome. The run's log lines go to the memo.
 * terminado() then unlocks the window and reports the outcome. Closing and reject() are refused
 * while the run goes on.
 */
#include "shell/backup/ui/trepararbasezul.h"

#include "runtime/dialogs.h"
#include "shell/backup/ui/backgroundrun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zul {

TRepararBaseZUL::TRepararBaseZUL(Dialogs &dialogs, const DataSafetyFolders &folders, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_folders(folders)
{
    setWindowTitle(QStringLiteral("Reparar banco de dados do ZUL"));
    setObjectName(QStringLiteral("TRepararBaseZUL"));
    m_run = new BackgroundRun(this);

    auto *panel = new QGridLayout;
    m_verificando = new QLabel(QStringLiteral("Verificando..."), this);
    m_reparando = new QLabel(QStringLiteral("Reparando..."), this);
    m_criando = new QLabel(QStringLiteral("Criando Indices"), this);
    m_pbVerify = new QProgressBar(this);
    m_pbVerify->setObjectName(QStringLiteral("pbVerify"));
    m_pbRepair = new QProgressBar(this);
    m_pbRepair->setObjectName(QStringLiteral("pbRepair"));
    m_pbScripts = new QProgressBar(this);
    m_pbScripts->setObjectName(QStringLiteral("ProgressBar1"));
    for (QProgressBar *bar : {m_pbVerify, m_pbRepair, m_pbScripts}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    panel->addWidget(m_verificando, 0, 0);
    panel->addWidget(m_pbVerify, 0, 1);
    panel->addWidget(m_reparando, 1, 0);
    panel->addWidget(m_pbRepair, 1, 1);
    panel->addWidget(m_criando, 2, 0);
    panel->addWidget(m_pbScripts, 2, 1);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);

    auto *bottom = new QHBoxLayout;
    auto *verificar = new QPushButton(QStringLiteral("   &Verificar / Reparar"), this);
    auto *retornar = new QPushButton(QStringLiteral("&Retornar"), this);
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton *b : {verificar, retornar, sair})
        b->setAutoDefault(false);
    bottom->addWidget(verificar);
    bottom->addStretch();
    bottom->addWidget(retornar);
    bottom->addWidget(sair);
    m_buttons = {verificar, retornar, sair};

    auto *main = new QVBoxLayout(this);
    main->addLayout(panel);
    main->addWidget(m_memo, 1);
    main->addLayout(bottom);

    connect(verificar, &QPushButton::clicked, this, &TRepararBaseZUL::verificarReparar);
    connect(retornar, &QPushButton::clicked, this, &QDialog::reject);
    connect(sair, &QPushButton::clicked, this, [this] {
        // kSairDoSistema lets the caller tell leaving the program apart from Retornar's plain
        // rejection.
        if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
            done(kSairDoSistema);
    });
    connect(m_run, &BackgroundRun::logLine, m_memo, &QPlainTextEdit::appendPlainText);
    // Connected once here, since this dialog's run only ever has this one finish slot.
    connect(m_run, &BackgroundRun::finished, this, &TRepararBaseZUL::terminado);
    // The callback routes each stage to its bar: Verify and Repair to their own bars, and any
    // other stage to the scripts bar.
    m_repair.setStageProgress([this](RepairRun::Stage stage, int percent) {
        // Called on the run's thread: the bars are set on the window's.
        QMetaObject::invokeMethod(
            this,
            [this, stage, percent] {
                QProgressBar *bar = stage == RepairRun::Stage::Verify   ? m_pbVerify
                                    : stage == RepairRun::Stage::Repair ? m_pbRepair
                                                                        : m_pbScripts;
                bar->setValue(percent);
            },
            Qt::QueuedConnection);
    });
    resize(600, 460);
}

TRepararBaseZUL::~TRepararBaseZUL() = default;

bool TRepararBaseZUL::isRunning() const { return m_run->isRunning(); }

void TRepararBaseZUL::verificarReparar()
{
    if (isRunning())
        return;
    // terminado() re-enables these buttons and undoes the busy cursor set below.
    for (QPushButton *b : m_buttons)
        b->setEnabled(false);
    for (QProgressBar *bar : {m_pbVerify, m_pbRepair, m_pbScripts})
        bar->setValue(0);
    m_memo->clear();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const DataSafetyFolders folders = m_folders;
    // m_outcome and m_repair are written on the run's thread; terminado() reads them after
    // finished arrives.
    m_run->start([this, folders](const RunControl &control) { m_outcome = m_repair.run(folders, true, control); });
}

void TRepararBaseZUL::terminado()
{
    QApplication::restoreOverrideCursor();
    for (QPushButton *b : m_buttons)
        b->setEnabled(true);
    // Shows message 11 once for each script counted as unreadable, before the outcome message.
    for (qsizetype i = 0; i < m_repair.scripts().unreadable.size(); ++i)
        m_dialogs.MsgErroBD(11); // a script that could not be opened (named in the memo)
    const int message = RepairRun::message(m_outcome);
    // InUse and Failed are shown as errors, and Failed adds the run's text when there is one;
    // every other outcome is reported as information.
    switch (m_outcome) {
    case RepairRun::Outcome::InUse:
        m_dialogs.MsgErroBD(message);
        break;
    case RepairRun::Outcome::Failed:
        m_dialogs.MsgErroBD(message);
        if (!m_repair.errorString().isEmpty())
            m_dialogs.MsgErro(m_repair.errorString());
        break;
    default:
        m_dialogs.MsgInfoBD(message);
    }
}

void TRepararBaseZUL::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TRepararBaseZUL::reject()
{
    // reject() also serves Escape and Retornar, so they do nothing while the run goes on.
    if (!isRunning())
        QDialog::reject();
}

} // namespace zul
