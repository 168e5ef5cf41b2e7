/*
 * Runs the modal chooser for taxpayers and their declarations. A search box filters the taxpayer
 * list read from ZivStore, and the current taxpayer row drives the declaration list below it. The
 * buttons create, open or delete the selected declaration. Opening and deleting go through
 * DeclarationLifecycle, and editing runs the TCad_Ziv screen over an EditVisit that runEntryScreen
 * commits or rolls back whole. After each such action, and whenever the application becomes active
 * again, releituraDasListas rereads both lists and restores the taxpayer and declaration that were
 * current. Ending the program closes the dialog with kSairDoSistema rather than accept.
 */
#include "declaration/ui/sel_contribuinteziv.h"

#include "runtime/masks.h"

#include "declaration/store/editvisit.h"
#include "declaration/store/lifecycle.h"
#include "declaration/ui/cad_ziv.h"
#include "declaration/ui/sections/sectionpage.h"
#include "declaration/ui/zivlistmodels.h"
#include "runtime/dialogs.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/screenutil.h"
#include "runtime/ui/windowgeometry.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zul {

namespace {

// Builds a read-only table over model that selects one whole row at a time; currentTaxpayer and
// currentDeclaration read only the row of its current index.
QTableView *makeView(QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    return view;
}

} // namespace

TSel_ContribuinteZiv::TSel_ContribuinteZiv(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                                           const QString &dirArquivos, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_dirDados(dirDados)
    , m_dirArquivos(dirArquivos)
    , m_store(db)
{
    setWindowTitle(QStringLiteral("Seleção Para Acesso à ZIV"));
    setModal(true);

    auto *search = new QGroupBox(QStringLiteral("Busca de Contribuinte"), this);
    m_byInscricao = new QRadioButton(QStringLiteral("Por &Inscrição"), search);
    m_byNome = new QRadioButton(QStringLiteral("Por Ra&zão Social"), search);
    m_byNome->setChecked(true);
    m_search = new QLineEdit(search);
    m_search->setProperty(kSemVinculo, true);
    m_search->setPlaceholderText(QStringLiteral("Digite aqui para buscar o contribuinte"));
    m_search->setClearButtonEnabled(true);
    auto *sl = new QHBoxLayout(search);
    sl->addWidget(m_byInscricao);
    sl->addWidget(m_byNome);
    sl->addWidget(m_search, 1);

    m_taxpayers = new TaxpayerListModel(this);
    m_declarations = new DeclarationListModel(this);
    m_taxpayerView = makeView(m_taxpayers, this);
    m_declarationView = makeView(m_declarations, this);
    // Widths are in pixels; the loop gives 70 to every column numbered from ColAno through
    // ColMesF, so it relies on those columns being consecutive.
    m_taxpayerView->horizontalHeader()->resizeSection(TaxpayerListModel::ColInscricao, 110);
    m_taxpayerView->horizontalHeader()->resizeSection(TaxpayerListModel::ColNome, 330);
    for (int c = DeclarationListModel::ColAno; c <= DeclarationListModel::ColMesF; ++c)
        m_declarationView->horizontalHeader()->resizeSection(c, 70);
    m_declarationView->horizontalHeader()->resizeSection(DeclarationListModel::ColTipo, 150);
    m_declarationView->horizontalHeader()->resizeSection(DeclarationListModel::ColTipoRetificadora, 150);

    auto *nav = new QHBoxLayout;
    QList<QWidget *> navButtons;
    // Label, tooltip and slot of each navigation button; the buttons are also gathered in
    // navButtons so the tab order below can include them.
    const struct {
        const char *text;
        const char *tip;
        void (TSel_ContribuinteZiv::*slot)();
    } navigation[] = {{"|<", "Primeiro contribuinte", &TSel_ContribuinteZiv::primeiro},
                      {"<", "Contribuinte anterior", &TSel_ContribuinteZiv::anterior},
                      {">", "Próximo contribuinte", &TSel_ContribuinteZiv::proximo},
                      {">|", "Último contribuinte", &TSel_ContribuinteZiv::ultimo}};
    for (const auto &n : navigation) {
        auto *b = new QPushButton(QString::fromUtf8(n.text), this);
        b->setToolTip(QString::fromUtf8(n.tip));
        b->setMaximumWidth(40);
        connect(b, &QPushButton::clicked, this, n.slot);
        nav->addWidget(b);
        navButtons << b;
    }
    nav->addStretch();

    auto *actions = new QHBoxLayout;
    const struct {
        const char *text;
        void (TSel_ContribuinteZiv::*slot)();
    } buttons[] = {{"&Nova ZIV", &TSel_ContribuinteZiv::novaZiv},
                   {"&Movimento", &TSel_ContribuinteZiv::movimento},
                   {"&Excluir ZIV", &TSel_ContribuinteZiv::excluirZiv},
                   {"&Sair", &TSel_ContribuinteZiv::sair}};
    // Action buttons go into m_buttons, which both button() and the tab order use; autoDefault is
    // off so none becomes the dialog's default button.
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.slot);
        actions->addWidget(button);
        m_buttons << button;
    }
    actions->addStretch();
    auto *retornar = new QPushButton(QStringLiteral("&Retornar"), this);
    retornar->setAutoDefault(false);
    // Retornar accepts the dialog, unlike Sair, which ends it with kSairDoSistema.
    connect(retornar, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(retornar);
    m_buttons << retornar;

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(new QLabel(QStringLiteral("Contribuintes"), this));
    layout->addWidget(m_taxpayerView, 3);
    layout->addLayout(nav);
    layout->addWidget(new QLabel(QStringLiteral("ZIVs do contribuinte"), this));
    layout->addWidget(m_declarationView, 2);
    layout->addLayout(actions);
    layout->addWidget(m_status);

    // A search runs when the field is left or Return is pressed, not on every keystroke.
    connect(m_search, &QLineEdit::editingFinished, this, &TSel_ContribuinteZiv::buscar);
    // Moving the current taxpayer row reloads that taxpayer's declarations.
    connect(m_taxpayerView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSel_ContribuinteZiv::taxpayerChanged);
    connect(m_declarationView, &QTableView::doubleClicked, this, &TSel_ContribuinteZiv::movimento);
    // The shell may have queued, copied or sent a declaration meanwhile: what the list shows and
    // what opening and deleting decide is read again when the user comes back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // The current declaration is passed so the same one is selected again after the reread.
        if (s == Qt::ApplicationActive && isVisible())
            releituraDasListas(currentDeclaration());
    });
    // Tab as the eye reads: search, taxpayers and their navigation, declarations, buttons.
    QList<QWidget *> order{m_byInscricao, m_byNome, m_search, m_taxpayerView};
    order << navButtons << m_declarationView;
    for (QPushButton *b : std::as_const(m_buttons))
        order << b;
    // Chains each widget to the next one, so n widgets take n−1 setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    AplicarRegrasDeTela(this);
    // Large enough to show many taxpayers on a large screen; the user's own size from then on.
    KeepGeometry(this, QStringLiteral("TSel_ContribuinteZiv"));

    {
        // The first load lists the whole register unfiltered and makes the first taxpayer current,
        // which loads its declarations.
        WaitCursor wait;
        reloadTaxpayers(ZivStore::SearchMode::RazaoSocial, QString());
        goToTaxpayer(0);
    }
}

TSel_ContribuinteZiv::~TSel_ContribuinteZiv() = default;

// Matches the exact label with its mnemonic ampersand, e.g. "&Sair"; only the action buttons and
// Retornar are searched, not the navigation ones, and nullptr means no match.
QPushButton *TSel_ContribuinteZiv::button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

QString TSel_ContribuinteZiv::currentTaxpayer() const
{
    // An invalid current index has row −1, so with no current taxpayer the result is an empty
    // string.
    const int row = m_taxpayerView->currentIndex().row();
    return row >= 0 && row < m_taxpayers->rowCount() ? m_taxpayers->row(row).inscricao : QString();
}

DeclarationKey TSel_ContribuinteZiv::currentDeclaration() const
{
    const int row = m_declarationView->currentIndex().row();
    return row >= 0 && row < m_declarations->rowCount() ? m_declarations->row(row).key : DeclarationKey();
}

// The row is clamped, so −1 from anterior on the first row or rowCount from proximo on the last
// stays where it is; with 5 taxpayers, 7 becomes 4.
void TSel_ContribuinteZiv::goToTaxpayer(int row)
{
    if (m_taxpayers->rowCount() == 0) {
        m_declarations->clear();
        return;
    }
    row = qBound(0, row, m_taxpayers->rowCount() - 1);
    const QModelIndex index = m_taxpayers->index(row, 0);
    // setCurrentIndex emits no currentRowChanged when the row is already current, so the
    // declarations are reloaded by hand; otherwise a freshly loaded list would keep showing the
    // earlier declarations.
    if (m_taxpayerView->currentIndex().row() == row)
        taxpayerChanged();
    m_taxpayerView->setCurrentIndex(index);
    m_taxpayerView->scrollTo(index);
}

void TSel_ContribuinteZiv::reloadTaxpayers(ZivStore::SearchMode mode, const QString &prefix)
{
    // reload also sets m_filtered, which buscar and clearFilterWhenBlank use to tell a filtered
    // list from the full one.
    if (!m_taxpayers->reload(m_store, mode, prefix, &m_filtered))
        m_dialogs.MsgErro(
            QStringLiteral("A lista de contribuintes não pôde ser lida: %1").arg(m_store.errorString()));
}

void TSel_ContribuinteZiv::taxpayerChanged() { reloadDeclarations(DeclarationKey()); }

// Without a declaration to select, the list stands on its last one.
void TSel_ContribuinteZiv::reloadDeclarations(const DeclarationKey &select)
{
    // No current taxpayer gives an empty declaration list rather than a query for an empty
    // registration.
    const QString ie = currentTaxpayer();
    if (ie.isEmpty()) {
        m_declarations->clear();
        return;
    }
    // The registration in the error text is shown with its mask.
    if (!m_declarations->reload(m_store, ie))
        m_dialogs.MsgErro(QStringLiteral("As declarações do contribuinte %1 não puderam ser lidas: %2")
                              .arg(FormatarComMascara(ie, QString::fromLatin1(kMascaraIE)), m_store.errorString()));
    // With 3 declarations and select empty or not found, row becomes 2, the last; with no
    // declarations it is −1 and nothing is selected.
    int row = select.isEmpty() ? -1 : m_declarations->find(select);
    if (row < 0)
        row = m_declarations->rowCount() - 1;
    if (row >= 0)
        m_declarationView->setCurrentIndex(m_declarations->index(row, 0));
}

void TSel_ContribuinteZiv::releituraDasListas(const DeclarationKey &select)
{
    // With a key, the taxpayer to return to is the key's own registration, which need not be the
    // current row.
    const QString ie = select.isEmpty() ? currentTaxpayer() : select.inscricao;
    // The search text and mode are applied again, so a filtered list stays filtered after the
    // reread.
    reloadTaxpayers(m_byInscricao->isChecked() ? ZivStore::SearchMode::Inscricao : ZivStore::SearchMode::RazaoSocial,
                    m_search->text());
    const int row = m_taxpayers->find(ie);
    // Selection signals are blocked so setting the row does not reload declarations without
    // select; reloadDeclarations below does that once, with select.
    QSignalBlocker block(m_taxpayerView->selectionModel());
    // A taxpayer that is no longer listed is replaced by the first one.
    if (row >= 0)
        m_taxpayerView->setCurrentIndex(m_taxpayers->index(row, 0));
    else if (m_taxpayers->rowCount() > 0)
        m_taxpayerView->setCurrentIndex(m_taxpayers->index(0, 0));
    reloadDeclarations(select);
}

void TSel_ContribuinteZiv::buscar()
{
    const ZivStore::SearchMode mode =
        m_byInscricao->isChecked() ? ZivStore::SearchMode::Inscricao : ZivStore::SearchMode::RazaoSocial;
    reloadTaxpayers(mode, m_search->text());
    goToTaxpayer(0);
    // The not-found message appears only for a filtered list; an empty unfiltered register just
    // clears the status bar.
    if (m_filtered && m_taxpayers->rowCount() == 0)
        m_status->showMessage(QStringLiteral("Nenhum contribuinte encontrado para \"%1\".").arg(m_search->text().trimmed()));
    else
        m_status->clearMessage();
}

void TSel_ContribuinteZiv::clearFilterWhenBlank()
{
    // Once the search text is erased, navigation works over the full register again while staying
    // on the same taxpayer; find gives −1 when it is absent, and qMax turns that into the first
    // row.
    if (m_filtered && m_search->text().trimmed().isEmpty()) {
        const QString ie = currentTaxpayer();
        reloadTaxpayers(ZivStore::SearchMode::RazaoSocial, QString());
        goToTaxpayer(qMax(0, m_taxpayers->find(ie)));
    }
}

void TSel_ContribuinteZiv::primeiro()
{
    clearFilterWhenBlank();
    goToTaxpayer(0);
}

void TSel_ContribuinteZiv::anterior()
{
    clearFilterWhenBlank();
    // The row is read after clearFilterWhenBlank because that reload can move the current
    // taxpayer.
    goToTaxpayer(m_taxpayerView->currentIndex().row() - 1);
}

void TSel_ContribuinteZiv::proximo()
{
    clearFilterWhenBlank();
    goToTaxpayer(m_taxpayerView->currentIndex().row() + 1);
}

void TSel_ContribuinteZiv::ultimo()
{
    clearFilterWhenBlank();
    goToTaxpayer(m_taxpayers->rowCount() - 1);
}

void TSel_ContribuinteZiv::novaZiv()
{
    // A new declaration is never read-only.
    m_readOnly = false;
    m_status->showMessage(QStringLiteral("Incluir nova ZIV"));
    EditVisit visit;
    {
        WaitCursor wait;
        // nullopt begins a visit with no existing declaration behind it.
        if (!visit.begin(m_dirDados, std::nullopt)) {
            wait.release();
            m_dialogs.MsgErro(visit.errorString());
            return;
        }
    }
    runEntryScreen(visit, Visit::New, DeclarationKey());
}

void TSel_ContribuinteZiv::movimento()
{
    const DeclarationKey key = currentDeclaration();
    // With no declaration selected, stored message 1076 is shown and nothing is opened.
    if (key.isEmpty()) {
        m_dialogs.MsgInfoBD(1076);
        return;
    }
    DeclarationLifecycle life(m_db, m_dialogs, m_dirArquivos);
    const DeclarationLifecycle::Opening opening = life.open(key);
    // A failed opening also rereads the lists, so they show the declaration as it now stands.
    if (opening == DeclarationLifecycle::Opening::Failed) {
        m_dialogs.MsgErro(life.errorString());
        releituraDasListas(key);
        return;
    }
    // The lifecycle decides whether the visit is read-only; readOnly() exposes that afterwards.
    m_readOnly = opening == DeclarationLifecycle::Opening::ReadOnly;
    EditVisit visit;
    {
        WaitCursor wait;
        if (!visit.begin(m_dirDados, key)) {
            wait.release();
            m_dialogs.MsgErro(visit.errorString());
            releituraDasListas(key);
            return;
        }
    }
    runEntryScreen(visit, m_readOnly ? Visit::ReadOnly : Visit::Edit, key);
}

void TSel_ContribuinteZiv::runEntryScreen(EditVisit &visit, Visit kind, const DeclarationKey &key)
{
    const TCad_Ziv::Mode mode = kind == Visit::New    ? TCad_Ziv::Mode::New
                                : kind == Visit::Edit ? TCad_Ziv::Mode::Edit
                                                      : TCad_Ziv::Mode::ReadOnly;
    int result = 0;
    {
        // The screen lives in its own block, so it is destroyed and entryScreenShown lowered
        // before the visit is committed or rolled back.
        TCad_Ziv screen(visit, m_dialogs, mode, &makeSectionPage, this);
        Q_EMIT entryScreenShown(true);
        result = screen.exec();
        Q_EMIT entryScreenShown(false);
    }
    // "&Sair" answered "Não" on the entry screen: the program ends and nothing of the visit is kept.
    if (result == TCad_Ziv::kSairDoSistema) {
        visit.rollback();
        done(kSairDoSistema);
        return;
    }
    // Closing keeps the visit when the header has a registration and drops it otherwise; a
    // declaration opened for reading is never written back.
    const std::optional<DeclarationKey> current = visit.currentKey();
    DeclarationKey select = key;
    if (kind != Visit::ReadOnly && current && !current->inscricao.trimmed().isEmpty()) {
        WaitCursor wait;
        // If the commit fails, the visit is rolled back and select stays the opened key, which is
        // empty for a new declaration.
        if (!visit.commit()) {
            wait.release();
            m_dialogs.MsgErro(QStringLiteral("As alterações da ZIV não foram gravadas: %1").arg(visit.errorString()));
            visit.rollback();
        } else {
            // After a commit the visit's own current key is selected, which for a new declaration
            // is the only key there is.
            select = *current;
            if (visit.withdrewGeneration()) {
                wait.release();
                m_dialogs.MsgInfo(QStringLiteral("A ZIV %1 foi gerada por outro programa enquanto estava aberta. "
                                                 "As alterações foram gravadas e aquela geração foi desfeita: "
                                                 "valide e gere a declaração de novo.")
                                      .arg(current->display()));
            }
        }
    } else {
        visit.rollback();
    }
    m_status->clearMessage();
    // Every path that gets here, whether the visit was kept or dropped, rereads both lists.
    releituraDasListas(select);
}

void TSel_ContribuinteZiv::excluirZiv()
{
    const DeclarationKey key = currentDeclaration();
    if (key.isEmpty()) {
        m_dialogs.MsgInfoBD(1076);
        return;
    }
    DeclarationLifecycle::Deletion result;
    QString note;
    {
        // The error text is taken inside the block while life still exists, and it is shown
        // whenever it is non-empty, whatever the result.
        WaitCursor wait;
        DeclarationLifecycle life(m_db, m_dialogs, m_dirArquivos);
        result = life.remove(key);
        note = life.errorString();
    }
    if (!note.isEmpty())
        m_dialogs.MsgErro(note);
    // After a deletion an empty key makes the declaration list select its last entry; otherwise
    // the same declaration stays selected.
    releituraDasListas(result == DeclarationLifecycle::Deletion::Deleted ? DeclarationKey() : key);
}

void TSel_ContribuinteZiv::sair()
{
    // Only Yes to stored question 86 ends the dialog with kSairDoSistema; any other answer leaves
    // it open.
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

} // namespace zul
