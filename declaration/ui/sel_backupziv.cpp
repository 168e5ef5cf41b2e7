/*
 * A dialog that lists the taxpayers, each with a tick, and lets the user choose a destination
 * folder and a file name before exporting. The model's itemChanged signal keeps m_ticked in the
 * order of ticking. exportar checks the ticks, the name and the target file, then iniciar starts
 * the export on the background run with copies of the folders and the request. When the run
 * finishes, terminado restores the cursor and the button and reports the outcome. While the run is
 * going, closing the window, Escape and "&Retornar" are all refused.
 */
#include "declaration/ui/sel_backupziv.h"

#include "declaration/export/exportstore.h"
#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "shell/backup/ui/backgroundrun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace zul {

namespace {

// Buttons are not auto-default, so Enter in the name or search field presses none of them.
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TSel_BackupZIV::TSel_BackupZIV(const QSqlDatabase &db, Dialogs &dialogs, const DataSafetyFolders &folders,
                               QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_folders(folders)
{
    setWindowTitle(QStringLiteral("Exportação de ZIV"));
    setObjectName(QStringLiteral("TSel_BackupZIV"));
    // The run is parented to the dialog and is destroyed with it; its status and finished signals
    // are connected further down.
    m_run = new BackgroundRun(this);

    auto *notice = new QLabel(
        QStringLiteral("A função 'Exportar' dados aqui disponível limita-se aos dados registrados no módulo ZIV.\n"
                       "Serão copiadas todas as ZIVs e respectivos dados cadastrais referentes às inscrições "
                       "estaduais selecionadas abaixo.\n"
                       "A restauração destes mesmos dados deverá ser executada na rotina de 'Cópia de segurança' do "
                       "módulo ZUL, função 'restaurar'.\n"
                       "Caso a intenção seja exportar todos os dados registrados em todos os módulos, deve-se então "
                       "executar diretamente a rotina de 'Cópia de segurança' do módulo ZUL, função 'copiar'."),
        this);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                                        QStringLiteral("Forma de Entrega")});
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();
    // Only the first column carries the tick and the bare registration in UserRole, so changes to
    // other columns are ignored. A registration already listed is not added twice.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (item->column() != 0)
            return;
        const QString ie = item->data(Qt::UserRole).toString();
        const bool on = item->checkState() == Qt::Checked;
        if (on && !m_ticked.contains(ie))
            m_ticked << ie;
        else if (!on)
            m_ticked.removeAll(ie);
    });

    auto *search = new QGroupBox(QStringLiteral(" Busca de Contribuinte "), this);
    auto *searchLayout = new QHBoxLayout(search);
    m_porInscricao = new QRadioButton(QStringLiteral("Por Inscrição"), search);
    auto *porNome = new QRadioButton(QStringLiteral("Por Razão Social"), search);
    m_porInscricao->setChecked(true);
    m_busca = new QLineEdit(search);
    m_busca->setPlaceholderText(QStringLiteral("Digite aqui para buscar o contribuinte automaticamente"));
    searchLayout->addWidget(m_porInscricao);
    searchLayout->addWidget(porNome);
    searchLayout->addWidget(m_busca, 1);
    // The four buttons move to the first, previous, next and last row, chosen by index i. With 5
    // rows and row 0 current, "<" stays at 0 and ">|" goes to row 4.
    const QStringList moves{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    for (int i = 0; i < moves.size(); ++i) {
        auto *b = button(moves[i], search);
        searchLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int rows = m_model->rowCount();
            if (rows == 0)
                return;
            // With no current row, "<" and ">" move as if row 0 were current.
            const int now = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
            const int to = i == 0 ? 0 : i == 1 ? qMax(0, now - 1) : i == 2 ? qMin(rows - 1, now + 1) : rows - 1;
            m_view->setCurrentIndex(m_model->index(to, 0));
        });
    }
    // The search runs on every keystroke.
    connect(m_busca, &QLineEdit::textChanged, this, &TSel_BackupZIV::buscar);

    m_dirs = new QFileSystemModel(this);
    // Only folders are listed, without the . and .. entries.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(this);
    m_tree->setModel(m_dirs);
    // Only the name column is left; the size, type and date columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setRootIndex(m_dirs->index(QStringLiteral("/")));
    m_name = new QLineEdit(QStringLiteral("ZIV_Exportada"), this);
    m_label = new QLabel(this);
    m_label->hide();

    m_exportar = button(QStringLiteral(" &Exportar"), this);
    m_exportar->setToolTip(QStringLiteral("Copiar - [ ALT + C ]"));
    auto *retornar = button(QStringLiteral("&Retornar"), this);
    retornar->setToolTip(QStringLiteral("Retornar - [ ALT + R ]"));
    auto *sair = button(QStringLiteral("&Sair"), this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Selecione o(s) contribuinte(s) que deseja exportar as informações de "
                                              "suas ZIVs :"),
                               this));
    left->addWidget(m_view, 1);
    left->addWidget(search);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selecione o destino:"), this));
    right->addWidget(m_tree, 1);
    right->addWidget(new QLabel(QStringLiteral("Informe o nome do Arquivo:"), this));
    right->addWidget(m_name);
    right->addWidget(m_label);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_exportar);
    bottom->addStretch();
    bottom->addWidget(retornar);
    bottom->addWidget(sair);
    auto *main = new QVBoxLayout(this);
    main->addWidget(notice);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    connect(m_exportar, &QPushButton::clicked, this, &TSel_BackupZIV::exportar);
    connect(retornar, &QPushButton::clicked, this, &QDialog::reject);
    // On Yes, "&Sair" closes the dialog with kSairDoSistema as its result instead of Rejected.
    connect(sair, &QPushButton::clicked, this, [this] {
        if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
            done(kSairDoSistema);
    });
    // Each stage text the run reports replaces the text of the progress label.
    connect(m_run, &BackgroundRun::status, this, [this](const QString &t) { m_label->setText(t); });
    connect(m_run, &BackgroundRun::finished, this, &TSel_BackupZIV::terminado);

    // The start folder is the backup folder when it exists or can be created, parents included;
    // otherwise it is the home folder.
    QString start = m_folders.dirBackup;
    if (start.isEmpty() || !QDir().mkpath(start))
        start = QDir::homePath();
    setDestino(start);
    carregar();
    resize(900, 600);
}

TSel_BackupZIV::~TSel_BackupZIV() = default;

void TSel_BackupZIV::carregar()
{
    QString error;
    // A failed read shows the error and leaves the list as it was, which is empty on the first
    // load.
    const auto list = ExportStore::taxpayers(m_db, &error);
    if (!list) {
        m_dialogs.MsgErro(QStringLiteral("Não foi possível ler a lista de contribuintes: %1").arg(error));
        return;
    }
    m_model->setRowCount(0);
    for (const ExportTaxpayer &t : *list) {
        // The first column shows the registration through the mask but keeps the bare value in
        // UserRole. Ticks, the search and marcar all compare against that bare value.
        auto *ie = new QStandardItem(FormatarComMascara(t.inscricao, QStringLiteral("!99.999.999-9;0; ")));
        ie->setCheckable(true);
        ie->setData(t.inscricao, Qt::UserRole);
        m_model->appendRow({ie, new QStandardItem(t.nome), new QStandardItem(t.formaEntregaDescricao)});
    }
    m_view->resizeColumnsToContents();
}

void TSel_BackupZIV::buscar(const QString &text)
{
    // An empty or blank search leaves the current row where it is.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return;
    const bool byIe = m_porInscricao->isChecked();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // By registration, the bare value is searched, so the typed digits need none of the mask's
        // separators. By name, the name column's text is searched.
        const QString value = byIe ? m_model->item(r, 0)->data(Qt::UserRole).toString() : m_model->item(r, 1)->text();
        // The first row that starts with the text, ignoring case, becomes current and is scrolled
        // into view; later matches are not looked at.
        if (value.startsWith(wanted, Qt::CaseInsensitive)) {
            m_view->setCurrentIndex(m_model->index(r, 0));
            m_view->scrollTo(m_model->index(r, 0));
            return;
        }
    }
}

QString TSel_BackupZIV::destino() const { return m_dirs->filePath(m_tree->currentIndex()); }

void TSel_BackupZIV::setDestino(const QString &folder)
{
    // The path is cleaned before the lookup, so trailing slashes or dot segments still find the
    // folder.
    const QModelIndex i = m_dirs->index(QDir::cleanPath(folder));
    m_tree->setCurrentIndex(i);
    m_tree->scrollTo(i);
}

void TSel_BackupZIV::marcar(const QString &inscricao, bool on)
{
    // Setting the check state fires itemChanged, so m_ticked changes just as it does for a click.
    // A registration that is not listed is ignored.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(Qt::UserRole).toString() == inscricao)
            m_model->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TSel_BackupZIV::isRunning() const { return m_run->isRunning(); }

void TSel_BackupZIV::exportar()
{
    // A second press while an export is running is ignored.
    if (isRunning())
        return;
    // Each failed check stops with a stored message: first for nothing ticked, then for an empty
    // name.
    if (m_ticked.isEmpty()) {
        m_dialogs.MsgInfoBD(1260);
        return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        m_dialogs.MsgInfoBD(1261);
        m_name->setFocus();
        return;
    }
    QString why;
    // archiveFileName builds the file name from the typed name; when it returns an empty name, the
    // reason is in why.
    const QString file = ExportRun::archiveFileName(m_name->text(), &why);
    if (file.isEmpty()) {
        m_dialogs.MsgErro(why);
        m_name->setFocus();
        return;
    }
    const QString target = QDir(destino()).filePath(file);
    bool replace = false;
    // An existing archive is replaced only after the user confirms, and the flag tells the run to
    // overwrite it.
    if (QFileInfo::exists(target)) {
        if (m_dialogs.MsgSimNaoBD(462, {target}) != Dialogs::mrYes)
            return;
        replace = true;
    }
    iniciar(replace);
}

void TSel_BackupZIV::iniciar(bool replace)
{
    // The button stays disabled and the cursor busy until terminado undoes both.
    m_exportar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_label->setText(QStringLiteral("Copiando Tabelas...."));
    m_label->show();
    // The folders and the request are captured by value, so the background work does not read the
    // dialog's widgets. Its outcome is written to m_outcome and read back in terminado.
    const DataSafetyFolders folders = m_folders;
    const ExportRequest request{m_ticked, destino(), m_name->text(), replace};
    m_run->start([this, folders, request](const RunControl &control) { m_outcome = m_export.run(folders, request, control); });
}

void TSel_BackupZIV::terminado()
{
    QApplication::restoreOverrideCursor();
    m_label->hide();
    m_exportar->setEnabled(true);
    // These are the stored message numbers for the outcome, used for the no-ticks, no-name and
    // remaining failure cases.
    const QList<int> messages = ExportRun::messages(m_outcome, m_export.failedWhilePacking());
    switch (m_outcome) {
    case ExportRun::Outcome::Written:
        m_dialogs.MsgInfoBD(9);
        return;
    case ExportRun::Outcome::NothingTicked:
    case ExportRun::Outcome::NoName:
        m_dialogs.MsgInfoBD(messages.first());
        return;
    case ExportRun::Outcome::BadName:
    case ExportRun::Outcome::Exists:
        m_dialogs.MsgErro(m_export.errorString());
        return;
    // Any other outcome shows each stored error message. For Failed, it also shows the run's own
    // error text when there is one.
    default:
        for (int m : messages)
            m_dialogs.MsgErroBD(m);
        if (m_outcome == ExportRun::Outcome::Failed && !m_export.errorString().isEmpty())
            m_dialogs.MsgErro(m_export.errorString());
    }
}

void TSel_BackupZIV::closeEvent(QCloseEvent *event)
{
    // While the export is running, the close is refused, so the dialog and the members the run
    // writes to stay alive.
    if (isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and "&Retornar" both go through reject, so they do nothing until the run has finished.
void TSel_BackupZIV::reject()
{
    if (!isRunning())
        QDialog::reject();
}

} // namespace zul
