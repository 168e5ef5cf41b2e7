/*
 * Builds the backup dialog's two tab pages over shared file-system models and runs both jobs
 * through one BackgroundRun. copiar() and restaurar() check their preconditions on the window's
 * thread, call running(true) and bind the run's finished signal to copiaTerminada() or
 * restauracaoTerminada(). They then start work that stores its outcome in a member. The finish
 * slot reads that member, unlocks the window and shows the messages. While a run is going,
 * closeEvent() and reject() keep the dialog open, and only the cancel buttons stay enabled.
 */
#include "shell/backup/ui/tbackup.h"

#include "registers/database.h"
#include "runtime/dialogs.h"
#include "shell/backup/ui/backgroundrun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zul {

namespace {

// Shows only the name column with no header, rooted at the file system root, so one shared model
// can serve both trees.
QTreeView *folderTree(QFileSystemModel *model, QWidget *parent)
{
    auto *tree = new QTreeView(parent);
    tree->setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->header()->hide();
    tree->setRootIndex(model->index(QStringLiteral("/")));
    return tree;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false); // Enter never presses a button by surprise
    return b;
}

} // namespace

TBackup::TBackup(Dialogs &dialogs, const DataSafetyFolders &folders, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_folders(folders)
{
    setWindowTitle(QStringLiteral("Cópia de Segurança"));
    setObjectName(QStringLiteral("TBackup"));
    m_run = new BackgroundRun(this);

    // One directory model feeds both trees, so the copy and restore pages browse the same
    // hierarchy, with directories only and no dot entries.
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QStringLiteral("/"));
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    // Only names matching *.zip* are listed; setNameFilterDisables(false) hides the others instead
    // of greying them out.
    m_files->setNameFilters({QStringLiteral("*.zip*")});
    m_files->setNameFilterDisables(false);

    m_pages = new QTabWidget(this);
    // "&Copiar"
    auto *copy = new QWidget(m_pages);
    auto *copyLayout = new QVBoxLayout(copy);
    auto *aviso = new QLabel(QStringLiteral("Aviso:"), copy);
    QFont bold = aviso->font();
    bold.setBold(true);
    aviso->setFont(bold);
    copyLayout->addWidget(aviso);
    copyLayout->addWidget(new QLabel(QStringLiteral("Para fazer uma cópia de segurança selecione um local  seguro."), copy));
    copyLayout->addWidget(new QLabel(QStringLiteral("Selecione o destino:"), copy));
    m_copyTree = folderTree(m_dirs, copy);
    m_copyTree->setObjectName(QStringLiteral("destino"));
    copyLayout->addWidget(m_copyTree, 1);
    auto *copyButtons = new QHBoxLayout;
    auto *copiarButton = button(QStringLiteral(" Cop&iar"), copy);
    m_cancelCopy = button(QStringLiteral(" C&ancelar"), copy);
    copyButtons->addStretch();
    copyButtons->addWidget(copiarButton);
    copyButtons->addWidget(m_cancelCopy);
    copyLayout->addLayout(copyButtons);
    m_pages->addTab(copy, QStringLiteral("&Copiar"));

    // "R&estaurar"
    auto *restore = new QWidget(m_pages);
    auto *restoreLayout = new QVBoxLayout(restore);
    restoreLayout->addWidget(new QLabel(QStringLiteral("Favor selecionar o arquivo a ser restaurado:"), restore));
    restoreLayout->addWidget(new QLabel(QStringLiteral("Selecione a origem:"), restore));
    auto *lists = new QHBoxLayout;
    m_restoreTree = folderTree(m_dirs, restore);
    m_restoreTree->setObjectName(QStringLiteral("origem"));
    m_fileList = new QListView(restore);
    m_fileList->setObjectName(QStringLiteral("arquivos"));
    m_fileList->setModel(m_files);
    lists->addWidget(m_restoreTree, 1);
    lists->addWidget(m_fileList, 1);
    restoreLayout->addLayout(lists, 1);
    m_label = new QLabel(restore);
    m_label->hide();
    restoreLayout->addWidget(m_label);
    auto *restoreButtons = new QHBoxLayout;
    auto *restaurarButton = button(QStringLiteral("R&estaurar"), restore);
    m_cancelRestore = button(QStringLiteral("C&ancelar"), restore);
    restoreButtons->addStretch();
    restoreButtons->addWidget(restaurarButton);
    restoreButtons->addWidget(m_cancelRestore);
    restoreLayout->addLayout(restoreButtons);
    m_pages->addTab(restore, QStringLiteral("R&estaurar"));

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto *bottom = new QHBoxLayout;
    auto *sair = button(QStringLiteral("&Sair"), this);
    auto *retornar = button(QStringLiteral("&Retornar"), this);
    bottom->addStretch();
    bottom->addWidget(sair);
    bottom->addWidget(retornar);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_pages, 1);
    main->addWidget(m_progress);
    main->addLayout(bottom);
    // m_buttons holds every button that running() disables during a run; the two cancel buttons
    // are kept apart because they are enabled only then.
    m_buttons = {copiarButton, restaurarButton, sair, retornar};
    m_cancelCopy->setEnabled(false);
    m_cancelRestore->setEnabled(false);

    connect(copiarButton, &QPushButton::clicked, this, &TBackup::copiar);
    connect(restaurarButton, &QPushButton::clicked, this, &TBackup::restaurar);
    connect(m_cancelCopy, &QPushButton::clicked, this, &TBackup::cancelar);
    connect(m_cancelRestore, &QPushButton::clicked, this, &TBackup::cancelar);
    connect(retornar, &QPushButton::clicked, this, &QDialog::reject);
    connect(sair, &QPushButton::clicked, this, [this] {
        // Ending with kSairDoSistema lets the caller tell this exit apart from Retornar, which
        // rejects.
        if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
            done(kSairDoSistema);
    });
    // Picking a folder in the restore tree moves the file model's root there, so the list shows
    // that folder's archives.
    connect(m_restoreTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        const QString path = m_dirs->filePath(i);
        m_fileList->setRootIndex(m_files->setRootPath(path));
    });
    connect(m_run, &BackgroundRun::progress, m_progress, &QProgressBar::setValue);
    connect(m_run, &BackgroundRun::status, this, [this](const QString &t) { m_label->setText(t); });

    // Both folder lists start in the installation's backup folder, or the home folder when that
    // cannot be made.
    QString start = m_folders.dirBackup;
    if (start.isEmpty() || !QDir().mkpath(start))
        start = QDir::homePath();
    setDestino(start);
    resize(640, 520);
}

TBackup::~TBackup() = default;

// Empty when the copy tree has no current index; copiar() treats an empty path as no folder
// chosen.
QString TBackup::destino() const { return m_dirs->filePath(m_copyTree->currentIndex()); }

void TBackup::setDestino(const QString &folder)
{
    // Both trees and the file list get the same cleaned path, so a folder given with a trailing
    // slash or dot parts still finds its model index.
    const QModelIndex i = m_dirs->index(QDir::cleanPath(folder));
    m_copyTree->setCurrentIndex(i);
    m_copyTree->scrollTo(i);
    m_restoreTree->setCurrentIndex(i);
    m_restoreTree->scrollTo(i);
    m_fileList->setRootIndex(m_files->setRootPath(QDir::cleanPath(folder)));
}

QString TBackup::arquivoSelecionado() const
{
    const QModelIndex i = m_fileList->currentIndex();
    // A current index alone is not enough, because the row must also be selected; an unselected
    // focus row yields an empty path, and restaurar() then asks for a choice.
    return i.isValid() && m_fileList->selectionModel()->isSelected(i) ? m_files->filePath(i) : QString();
}

void TBackup::selecionarArquivo(const QString &file)
{
    const QModelIndex i = m_files->index(file);
    m_fileList->setCurrentIndex(i);
    // ClearAndSelect makes this file the only selection, which arquivoSelecionado() requires.
    m_fileList->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
}

bool TBackup::isRunning() const { return m_run->isRunning(); }

void TBackup::running(bool on)
{
    for (QPushButton *b : m_buttons)
        b->setEnabled(!on);
    m_cancelCopy->setEnabled(on);
    m_cancelRestore->setEnabled(on);
    // The tab bar is locked too, so the page of the running job stays in view.
    m_pages->tabBar()->setEnabled(!on);
    if (on) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
        // The override cursor stacks, so each running(true) needs exactly one running(false),
        // which the finish slots supply.
        m_progress->setValue(0);
        m_label->hide();
    }
}

void TBackup::copiar()
{
    if (isRunning())
        return;
    // Folder problems are reported before anything is opened, and the copy ends without touching
    // the data.
    if (const QString problem = m_folders.problem(); !problem.isEmpty()) {
        m_dialogs.MsgErro(problem);
        return;
    }
    {
        // Nobody else may have the data folder open; the run checks again when it takes it.
        Database probe;
        // The copy stops here only when the open failed because the lock was refused; other open
        // failures are left for the run, which opens the folder itself. The probe goes out of
        // scope at the end of this block, before the run starts.
        if (!probe.open(m_folders.dirDados, false, Database::LockMode::Exclusive) && probe.lockRefused()) {
            m_dialogs.MsgErroBD(523);
            return;
        }
    }
    m_dialogs.MsgInfoBD(486);
    const QString folder = destino();
    if (folder.isEmpty()) {
        m_dialogs.MsgErroBD(11);
        return;
    }
    const QString target = BackupRun::archivePath(folder, QDate::currentDate());
    bool replace = false;
    // A target that already exists needs the user's consent, and replace then tells the run it may
    // overwrite it.
    if (QFileInfo::exists(target)) {
        if (m_dialogs.MsgSimNaoBD(462, {target}) != Dialogs::mrYes)
            return;
        replace = true;
    }
    running(true);
    m_label->show();
    // The lambda captures the folders, the destination and the date by value. Only m_backup and
    // m_backupOutcome are shared with the thread, and they are read after finished arrives.
    const DataSafetyFolders folders = m_folders;
    const QDate today = QDate::currentDate();
    // One BackgroundRun serves both jobs, so the earlier finish slot is disconnected before this
    // one is connected; otherwise both slots would fire.
    disconnect(m_run, &BackgroundRun::finished, this, nullptr);
    connect(m_run, &BackgroundRun::finished, this, &TBackup::copiaTerminada);
    m_run->start([this, folders, folder, today, replace](const RunControl &control) {
        m_backupOutcome = m_backup.run(folders, folder, today, replace, control);
    });
}

void TBackup::copiaTerminada()
{
    running(false);
    const int message = BackupRun::message(m_backupOutcome);
    switch (m_backupOutcome) {
    case BackupRun::Outcome::Written:
        m_dialogs.MsgInfoBD(message);
        break;
    // Exists is reported with the run's own text rather than a numbered message.
    case BackupRun::Outcome::Exists:
        m_dialogs.MsgErro(m_backup.errorString());
        break;
    default:
        m_dialogs.MsgErroBD(message);
        if (m_backupOutcome == BackupRun::Outcome::Failed && !m_backup.errorString().isEmpty())
            m_dialogs.MsgErro(m_backup.errorString());
    }
    m_files->setRootPath(m_files->rootPath());
}

void TBackup::restaurar()
{
    if (isRunning())
        return;
    const QString archive = arquivoSelecionado();
    if (archive.isEmpty()) {
        m_dialogs.MsgInfoBD(525);
        return;
    }
    if (m_dialogs.MsgSimNaoBD(12) != Dialogs::mrYes)
        return;
    running(true);
    m_label->setText(QStringLiteral("Descompactando arquivos..."));
    m_label->show();
    const DataSafetyFolders folders = m_folders;
    disconnect(m_run, &BackgroundRun::finished, this, nullptr);
    connect(m_run, &BackgroundRun::finished, this, &TBackup::restauracaoTerminada);
    m_run->start([this, folders, archive](const RunControl &control) {
        m_restoreOutcome = m_restore.run(folders, archive, control);
    });
}

void TBackup::restauracaoTerminada()
{
    running(false);
    QStringList others;
    // Notes with a message number become numbered error dialogs naming their table; the other
    // notes are collected and shown together in one information box.
    for (const RestoreRun::Note &n : m_restore.notes()) {
        if (n.message > 0)
            m_dialogs.MsgErroBD(n.message, {n.table});
        else
            others << n.text;
    }
    if (!others.isEmpty())
        m_dialogs.MsgInfo(others.join(QLatin1Char('\n')));
    const QList<int> messages = RestoreRun::messages(m_restoreOutcome);
    // On success only the first message is shown, as information. Any other outcome shows each
    // message as an error, plus the run's error text unless the user cancelled.
    if (m_restoreOutcome == RestoreRun::Outcome::Restored) {
        m_dialogs.MsgInfoBD(messages.first());
        return;
    }
    for (int m : messages)
        m_dialogs.MsgErroBD(m);
    if (m_restoreOutcome != RestoreRun::Outcome::Cancelled && !m_restore.errorString().isEmpty())
        m_dialogs.MsgErro(m_restore.errorString());
}

// Only raises the flag; the run stops at its next check, and finished then unlocks the window.
void TBackup::cancelar() { m_run->cancel(); }

void TBackup::closeEvent(QCloseEvent *event)
{
    // A run is never left behind: the window stays until it ends (" C&ancelar" stops it).
    if (isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TBackup::reject()
{
    // Escape and Retornar both go through reject(), so a running job also keeps the dialog from
    // closing this way.
    if (!isRunning())
        QDialog::reject();
}

} // namespace zul
