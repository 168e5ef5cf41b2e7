/*
 * A modal dialog for choosing files from a folder tree and a filtered file list, which imports
 * them through an ImportRun on a DataFolderThread. The run's callbacks write log lines and
 * progress into a Shared object under its mutex. A 50 ms timer drives pump(), which takes that
 * data and shows it without holding up the window. When the thread's finished() arrives, finish()
 * drains what is left, collects the results, totals them and reports errors and cancellation. The
 * three subclasses only fix the caption, the file mask and the ImportKind.
 */
#include "declaration/ui/importscreens.h"

#include "declaration/ui/datafolderthread.h"
#include "runtime/dialogs.h"
#include "runtime/mensagem.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMutex>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <atomic>

namespace zul {

// What the run's thread hands to the screen: the log lines and progress made since the last
// look, and the results at the end.
struct ImportScreen::Shared {
    QMutex mutex;
    // The pump takes these lines by swapping the list out, so each line is shown exactly once.
    QStringList newLines;
    ImportProgress progress;
    // Set by onProgress and cleared by the pump, so the status is redrawn only after new progress.
    bool progressChanged = false;
    // Written once, when run() returns, and read by finish().
    QList<ImportFileResult> results;
    // Atomic because the GUI thread sets it while the run reads it through setCancelFlag, outside
    // the mutex.
    std::atomic<bool> cancel{false};
};

namespace {

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Enter in the name box never presses a button by surprise.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Creates the backup folder if it is missing. The filesystem root is used when no folder is given
// or it cannot be created.
QString pastaInicialImportacao(const QString &dirBackup)
{
    if (!dirBackup.isEmpty() && QDir().mkpath(dirBackup))
        return QDir(dirBackup).absolutePath();
    return QDir::rootPath();
}

ImportScreen::ImportScreen(const QString &caption, const QString &mask, ImportKind kind, Dialogs &dialogs,
                           const QString &dirDados, const QString &startFolder, QWidget *parent)
    : QDialog(parent)
    , m_mask(mask)
    , m_kind(kind)
    , m_dialogs(dialogs)
    , m_dirDados(dirDados)
{
    setWindowTitle(caption);
    setModal(true);

    m_folderModel = new QFileSystemModel(this);
    // The tree lists only directories and drives. Hiding every column after the first leaves just
    // the name.
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folderModel->setRootPath(QDir::rootPath());
    m_folders = new QTreeView(this);
    m_folders->setModel(m_folderModel);
    for (int c = 1; c < m_folderModel->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->header()->hide();

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files);
    m_fileModel->setNameFilters({mask});
    // Files that do not match the mask are hidden rather than shown greyed.
    m_fileModel->setNameFilterDisables(false);
    m_files = new QListView(this);
    m_files->setModel(m_fileModel);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The mask itself in the name box means "nothing chosen". importar() and chosenPaths() both
    // test for it.
    m_fileName = new QLineEdit(mask, this);
    m_log = new QListWidget(this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    m_importar = plainButton(QStringLiteral("&Importar"), this);
    m_importar->setToolTip(QStringLiteral("Importar - [ ALT + I ]"));
    m_retornar = plainButton(QStringLiteral("&Retornar"), this);
    m_retornar->setToolTip(QStringLiteral("Retornar - [ ALT + R ]"));
    m_sair = plainButton(QStringLiteral("&Sair"), this);

    auto *pastaLabel = new QLabel(QStringLiteral("&Pasta:"), this);
    pastaLabel->setBuddy(m_folders);
    auto *arquivoLabel = new QLabel(QStringLiteral("&Arquivos:"), this);
    arquivoLabel->setBuddy(m_files);
    auto *nomeLabel = new QLabel(QStringLiteral("&Nome do arquivo:"), this);
    nomeLabel->setBuddy(m_fileName);
    auto *logLabel = new QLabel(QStringLiteral("Registro da importação:"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(pastaLabel, 0, 0);
    grid->addWidget(arquivoLabel, 0, 1);
    grid->addWidget(m_folders, 1, 0);
    grid->addWidget(m_files, 1, 1);
    grid->addWidget(nomeLabel, 2, 0, 1, 2);
    grid->addWidget(m_fileName, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_importar);
    buttons->addStretch();
    buttons->addWidget(m_retornar);
    buttons->addWidget(m_sair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 2);
    layout->addWidget(logLabel);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    setTabOrder(m_folders, m_files);
    setTabOrder(m_files, m_fileName);
    setTabOrder(m_fileName, m_importar);
    setTabOrder(m_importar, m_retornar);
    setTabOrder(m_retornar, m_sair);
    resize(760, 560);

    // Moving the current folder in the tree points the file list at that folder.
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { setFolder(m_folderModel->filePath(current)); });
    connect(m_files->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QStringList names;
        for (const QModelIndex &i : m_files->selectionModel()->selectedIndexes())
            names << m_fileModel->fileName(i);
        names.sort();
        // Only for display: with several files the names are joined by blanks. chosenPaths() reads
        // the selection itself, not this text.
        m_fileName->setText(names.isEmpty() ? m_mask : names.join(QLatin1Char(' ')));
    });
    connect(m_importar, &QPushButton::clicked, this, &ImportScreen::importar);
    connect(m_retornar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sair, &QPushButton::clicked, this, &ImportScreen::sair);

    // Child of the dialog, so it is destroyed after ~ImportScreen has set the cancel flag, and its
    // destructor then waits for the run.
    m_thread = new DataFolderThread(this);
    connect(m_thread, &DataFolderThread::finished, this, &ImportScreen::finish);
    m_pump = new QTimer(this);
    m_pump->setInterval(50);
    connect(m_pump, &QTimer::timeout, this, &ImportScreen::pump);

    // Selecting the start folder in the tree fires currentChanged. setFolder then sees the same
    // path and returns without clearing the name box.
    setFolder(startFolder);
    const QModelIndex start = m_folderModel->index(startFolder);
    m_folders->setCurrentIndex(start);
    m_folders->scrollTo(start);
}

ImportScreen::~ImportScreen()
{
    // A screen closed while its run goes on cancels it; the thread's destructor waits for it.
    if (m_shared)
        m_shared->cancel = true;
}

QString ImportScreen::folder() const { return m_fileModel->rootPath(); }

void ImportScreen::setFolder(const QString &path)
{
    // Skipping the same folder keeps the typed name from being reset to the mask.
    if (path.isEmpty() || path == folder())
        return;
    m_files->setRootIndex(m_fileModel->setRootPath(path));
    m_fileName->setText(m_mask);
}

QPushButton *ImportScreen::button(const QString &text) const
{
    // Matches the full text, ampersand included, e.g. "&Importar". Gives nullptr when no button
    // has that text.
    for (QPushButton *b : {m_importar, m_retornar, m_sair})
        if (b->text() == text)
            return b;
    return nullptr;
}

void ImportScreen::selectFiles(const QStringList &names)
{
    m_files->clearSelection();
    for (const QString &n : names) {
        // Names are taken as relative to the current folder. Names the model does not know are
        // skipped.
        const QModelIndex i = m_fileModel->index(QDir(folder()).filePath(n));
        if (i.isValid())
            m_files->selectionModel()->select(i, QItemSelectionModel::Select);
    }
}

QStringList ImportScreen::chosenPaths() const
{
    QStringList paths;
    for (const QModelIndex &i : m_files->selectionModel()->selectedIndexes())
        paths << m_fileModel->filePath(i);
    paths.sort();
    // A selection wins over the typed name. Its full paths are sorted so the files are imported in
    // name order.
    if (!paths.isEmpty())
        return paths;
    // A name typed in the box, in the chosen folder.
    const QString name = m_fileName->text().trimmed();
    // The name is joined to the folder with QDir::filePath, so a typed absolute path is kept as it
    // is.
    if (!name.isEmpty() && name != m_mask)
        paths << QDir(folder()).filePath(name);
    return paths;
}

void ImportScreen::setRunning(bool running)
{
    m_running = running;
    // Retornar and Sair are disabled too, so the buttons cannot close the dialog while a run is
    // going.
    for (QWidget *w : std::initializer_list<QWidget *>{m_importar, m_retornar, m_sair, m_folders, m_files, m_fileName})
        w->setEnabled(!running);
}

void ImportScreen::importar()
{
    if (m_running)
        return;
    m_log->clear();
    m_results.clear();
    // Empty or mask-only name: catalogue message 1074 is shown and nothing starts.
    if (m_fileName->text().trimmed() == m_mask || m_fileName->text().trimmed().isEmpty()) {
        m_dialogs.MsgErroBD(1074);
        return;
    }
    const QStringList paths = chosenPaths();
    // A fresh Shared for each run. The screen and the run's lambdas each hold a reference, so no
    // run sees another run's data.
    m_shared = std::make_shared<Shared>();
    setRunning(true);

    // The range is the number of files. pump() sets the value to the file index, so the bar counts
    // files already passed.
    m_progress = new QProgressDialog(QStringLiteral("Importando..."), QStringLiteral("Cancelar"), 0,
                                     int(paths.size()), this);
    m_progress->setWindowTitle(windowTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // The dialog neither closes nor resets by itself, so it stays up until finish() hides it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    std::shared_ptr<Shared> shared = m_shared;
    // A cancel is safe at any line: the declaration being read is dropped whole.
    connect(m_progress, &QProgressDialog::canceled, this, [this, shared] {
        shared->cancel = true;
        if (m_progress) {
            m_progress->setLabelText(QStringLiteral("Interrompendo; a declaração em leitura não será gravada..."));
            // Removing the button prevents a second cancel. pump() also stops replacing this label
            // once the flag is set.
            m_progress->setCancelButton(nullptr);
        }
    });
    m_progress->show();

    const ImportKind kind = m_kind;
    // The callbacks run on the worker thread and touch only Shared, under its mutex, never a
    // widget.
    m_thread->start(m_dirDados, [shared, paths, kind](const QSqlDatabase &db, const MessageCatalogue &) {
        ImportRun run(db);
        run.setCancelFlag(&shared->cancel);
        run.onLog = [shared](const QString &, const QString &line) {
            QMutexLocker lock(&shared->mutex);
            shared->newLines << line;
        };
        run.onProgress = [shared](const ImportProgress &p) {
            QMutexLocker lock(&shared->mutex);
            shared->progress = p;
            shared->progressChanged = true;
        };
        QList<ImportFileResult> results = run.run(paths, kind);
        QMutexLocker lock(&shared->mutex);
        shared->results = std::move(results);
    });
    m_pump->start();
}

void ImportScreen::pump()
{
    if (!m_shared)
        return;
    QStringList lines;
    ImportProgress p;
    bool changed = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        // The lock is held only to copy out. The widgets are updated after it is released.
        lines.swap(m_shared->newLines);
        p = m_shared->progress;
        changed = m_shared->progressChanged;
        m_shared->progressChanged = false;
    }
    if (!lines.isEmpty()) {
        m_log->addItems(lines);
        m_log->scrollToBottom();
    }
    if (!changed)
        return;
    // With fileIndex 0, fileCount 3, lineIndex 9 and lineCount 120 this reads "Arquivo 1 de 3:
    // <name>, linha 10 de 120". The line shown is capped at the line count, and at 1 when
    // lineCount is 0.
    const QString text = QStringLiteral("Arquivo %1 de %2: %3, linha %4 de %5")
                             .arg(p.fileIndex + 1)
                             .arg(p.fileCount)
                             .arg(p.fileName)
                             .arg(qMin(p.lineIndex + 1, qMax(1, p.lineCount)))
                             .arg(p.lineCount);
    m_status->showMessage(text);
    if (m_progress) {
        if (!m_shared->cancel)
            m_progress->setLabelText(text);
        // Clamped so a file index past the last file does not exceed the bar's maximum.
        m_progress->setValue(qMin(p.fileIndex, m_progress->maximum()));
    }
}

void ImportScreen::showStop(const ImportFileResult &r)
{
    if (!r.stop)
        return;
    const ImportStop &s = *r.stop;
    // The catalogue texts are logged first. After that a single stop can open up to three error
    // boxes: the catalogue message, the plain text, and the stop's own text.
    if (const MessageCatalogue *catalogue = m_dialogs.catalogue())
        for (const QString &t : s.texts(*catalogue))
            m_log->addItem(t);
    if (s.message != 0)
        m_dialogs.MsgErroBD(s.message, s.args);
    if (!s.plain.isEmpty())
        m_dialogs.MsgErro(s.plain);
    QString own = s.text;
    if (!s.detail.isEmpty())
        own += (own.isEmpty() ? QString() : QStringLiteral("\n")) + s.detail;
    // Text and detail are joined by a newline. With a line number they are prefixed with the file
    // name, e.g. "dados.txt, linha 7: ...".
    if (!own.isEmpty())
        m_dialogs.MsgErro(s.lineNumber > 0 ? QStringLiteral("%1, linha %2: %3")
                                                 .arg(QFileInfo(r.path).fileName())
                                                 .arg(s.lineNumber)
                                                 .arg(own)
                                           : own);
}

void ImportScreen::finish()
{
    // The timer is stopped and one last pump() drains what the run wrote before it ended. Results
    // are read only after that, once the thread has finished.
    m_pump->stop();
    pump();
    {
        QMutexLocker lock(&m_shared->mutex);
        m_results = m_shared->results;
    }
    if (m_progress) {
        m_progress->hide();
        // deleteLater, because finish() can run while the dialog's own signals are still being
        // delivered.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    setRunning(false);

    int declarations = 0, taxpayers = 0;
    bool cancelled = false;
    for (const ImportFileResult &r : std::as_const(m_results)) {
        declarations += int(r.declarations.size());
        taxpayers += r.taxpayers;
        cancelled = cancelled || r.cancelled;
    }
    // A taxpayer import reports taxpayers. The other kinds report the number of declarations read.
    m_status->showMessage(m_kind == ImportKind::Contribuintes
                              ? QStringLiteral("%1 contribuinte(s) importado(s).").arg(taxpayers)
                              : QStringLiteral("%1 ZIV(s) importada(s).").arg(declarations));
    // A failure to open the data folder or the catalogue, or an exception from the run, is
    // reported before any per-file stop.
    const QString error = m_thread->errorString();
    if (!error.isEmpty())
        m_dialogs.MsgErro(error);
    // Cancelled files get no stop report. They are covered by the single notice below.
    for (const ImportFileResult &r : std::as_const(m_results))
        if (!r.ok && !r.cancelled)
            showStop(r);
    if (cancelled)
        m_dialogs.MsgInfo(QStringLiteral("A importação foi interrompida. As ZIVs importadas antes da interrupção "
                                         "ficaram gravadas por inteiro; a que estava sendo lida não foi gravada."));
}

void ImportScreen::sair()
{
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

// ZIV files are chosen by the mask G*.*. The two imports below take *.txt files.
TImportaArquivo::TImportaArquivo(Dialogs &dialogs, const QString &dirDados, const QString &startFolder, QWidget *parent)
    : ImportScreen(QStringLiteral("Importar arquivo gerado pelo módulo ZIV"), QStringLiteral("G*.*"),
                   ImportKind::ArquivoZiv, dialogs, dirDados, startFolder, parent)
{
}

TImportaDadosContrib::TImportaDadosContrib(Dialogs &dialogs, const QString &dirDados, const QString &startFolder,
                                           QWidget *parent)
    : ImportScreen(QStringLiteral("Importar Dados do Contribuinte"), QStringLiteral("*.txt"), ImportKind::Contribuintes,
                   dialogs, dirDados, startFolder, parent)
{
}

TImportaDados::TImportaDados(Dialogs &dialogs, const QString &dirDados, const QString &startFolder, QWidget *parent)
    : ImportScreen(QStringLiteral("Importar Dados da ZIV"), QStringLiteral("*.txt"), ImportKind::DadosZiv, dialogs,
                   dirDados, startFolder, parent)
{
}

} // namespace zul
