/*
 * Lets the user pick a taxpayer, tick declarations in the list below and describe the amending
 * declaration that Retificadora then creates. The dialog has two states switched by setEntering.
 * While browsing, the tables, search, navigation, Informar and Retornar are live; while entering,
 * only the detail panel, Retificar and Cancelar are. informarDados asks Retificadora for a draft
 * built from the ticked keys and fills the panel, and updateJustificativa keeps the justification
 * fields in step with the type and months. retificar sends the panel's values and then either
 * points at the field that was refused or reloads and selects the new declaration.
 */
#include "declaration/ui/sel_retificadora.h"

#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "runtime/textutil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zul {

namespace {

// Builds a button that never becomes the dialog's default, so Return in the search field reaches
// buscar instead of clicking a button; the tooltip carries the Alt shortcut text.
QPushButton *plainButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Empty read-only table with one column per header that selects single whole rows; the loaders add
// its rows.
QTableWidget *table(const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Cell that can be selected but neither edited nor checked.
QTableWidgetItem *cell(const QString &text)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return i;
}

} // namespace

TSel_Retificadora::TSel_Retificadora(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_store(db)
    , m_retificadora(db)
{
    setWindowTitle(QStringLiteral("Seleção para retificação de ZIV"));
    setModal(true);

    auto *title = new QLabel(QStringLiteral("SELECIONE O CONTRIBUINTE E A ZIV A SER RETIFICADA:"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *busca = new QGroupBox(QStringLiteral(" Busca de Contribuinte "), this);
    m_porInscricao = new QRadioButton(QStringLiteral("Por &Inscrição"), busca);
    m_porNome = new QRadioButton(QStringLiteral("Por Ra&zão Social"), busca);
    m_porNome->setChecked(true);
    m_search = new QLineEdit(busca);
    auto *buscaLayout = new QHBoxLayout(busca);
    buscaLayout->addWidget(m_porInscricao);
    buscaLayout->addWidget(m_porNome);
    buscaLayout->addWidget(m_search, 1);

    // Name of the current taxpayer, shown in bold above the list; loadDeclarations sets it.
    m_nomeAtual = new QLabel(this);
    m_nomeAtual->setFont(bold);
    m_taxpayers = table({QStringLiteral("Inscrição"), QStringLiteral("Razão Social")}, this);
    auto *nav = new QHBoxLayout;
    using Nav = std::pair<const char *, const char *>;
    // This order fixes m_navigation indexes 0 to 3, used by the connections below, as first,
    // previous, next and last.
    for (const auto &[text, tip] : std::initializer_list<Nav>{{"|<", "Primeiro"}, {"<", "Anterior"}, {">", "Próximo"}, {">|", "Último"}}) {
        QPushButton *b = plainButton(QLatin1String(text), QString::fromUtf8(tip), this);
        m_navigation << b;
        nav->addWidget(b);
    }
    nav->addStretch();

    auto *declLabel = new QLabel(QStringLiteral("ZIV do Contribuinte :"), this);
    // Column 0 has no header because it holds the tick box that marks declarations for amendment.
    m_declarations = table({QString(), QStringLiteral("Ano"), QStringLiteral("Mês Início"), QStringLiteral("Mês Final"),
                            QStringLiteral("Tipo")},
                           this);

    m_panel = new QGroupBox(QStringLiteral("Informações relativas à ZIV a ser retificada: "), this);
    m_ano = new QLineEdit(m_panel);
    m_ano->setReadOnly(true);
    m_mesI = new QLineEdit(m_panel);
    m_mesI->setReadOnly(true);
    m_mesF = new QLineEdit(m_panel);
    m_mesF->setReadOnly(true);
    m_tipo = new QComboBox(m_panel);
    // Each type stores its code as item data; informarDados and retificar work with the codes, not
    // the combo indexes.
    for (const auto &[code, text] : std::initializer_list<std::pair<int, const char *>>{
             {1, "Normal"}, {2, "Encerramento"}, {3, "Retificadora"}, {4, "Sem Movimento"}})
        m_tipo->addItem(QString::fromUtf8(text), code);
    // Only codes 1, 2 and 4 are offered here; code 3, the amending type in m_tipo, is not.
    m_substituta = new QComboBox(m_panel);
    m_substituta->addItem(QStringLiteral("Normal"), 1);
    m_substituta->addItem(QStringLiteral("Encerramento"), 2);
    m_substituta->addItem(QStringLiteral("Sem Movimento"), 4);
    m_justificativaBox = new QWidget(m_panel);
    m_justificativa = new QComboBox(m_justificativaBox);
    // A blank first entry with a null value means no justification is chosen until the user picks
    // one; if the list cannot be read, only this entry remains.
    m_justificativa->addItem(QString(), QVariant());
    QList<QPair<int, QString>> justificativas;
    QString error;
    if (m_retificadora.justificativas(&justificativas, &error))
        for (const auto &[code, text] : justificativas)
            m_justificativa->addItem(QStringLiteral("%1 - %2").arg(code).arg(text), code);
    // The change-date fields sit inside the justification widget, so hiding the justification
    // hides them too.
    m_mudancaBox = new QWidget(m_justificativaBox);
    m_anoMudanca = new QLineEdit(m_mudancaBox);
    m_anoMudanca->setMaxLength(4);
    m_mesMudanca = new QLineEdit(m_mudancaBox);
    m_mesMudanca->setMaxLength(2);
    auto *mudanca = new QFormLayout(m_mudancaBox);
    mudanca->setContentsMargins(0, 0, 0, 0);
    mudanca->addRow(QStringLiteral("Ano Mudança"), m_anoMudanca);
    mudanca->addRow(QStringLiteral("Mês Mudança"), m_mesMudanca);
    auto *just = new QFormLayout(m_justificativaBox);
    just->setContentsMargins(0, 0, 0, 0);
    just->addRow(QStringLiteral("Justificativa"), m_justificativa);
    just->addRow(m_mudancaBox);
    auto *form = new QFormLayout(m_panel);
    m_mesILabel = new QLabel(QStringLiteral("Mês Inicial"), m_panel);
    m_mesFLabel = new QLabel(QStringLiteral("Mês Final"), m_panel);
    form->addRow(QStringLiteral("Ano"), m_ano);
    form->addRow(m_mesILabel, m_mesI);
    form->addRow(m_mesFLabel, m_mesF);
    form->addRow(QStringLiteral("Tipo de ZIV"), m_tipo);
    form->addRow(QStringLiteral("Qual o tipo da ZIV retificadora ?"), m_substituta);
    form->addRow(m_justificativaBox);

    m_informar = plainButton(QStringLiteral("&Informar Dados da ZIV Retificadora"), QStringLiteral("[ ALT + I ]"), this);
    m_retificar = plainButton(QStringLiteral("&Retificar ZIV Selecionada"), QStringLiteral("[ ALT + R ]"), this);
    m_cancelar = plainButton(QStringLiteral("&Cancelar"), QStringLiteral("[ ALT + C ]"), this);
    m_retornar = plainButton(QStringLiteral("Re&tornar"), QString(), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_informar, m_retificar, m_cancelar})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_retornar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(busca);
    layout->addWidget(m_nomeAtual);
    layout->addWidget(m_taxpayers, 2);
    layout->addLayout(nav);
    layout->addWidget(declLabel);
    layout->addWidget(m_declarations, 1);
    layout->addWidget(m_panel);
    layout->addLayout(buttons);
    resize(720, 680);

    connect(m_search, &QLineEdit::returnPressed, this, &TSel_Retificadora::buscar);
    connect(m_search, &QLineEdit::editingFinished, this, &TSel_Retificadora::buscar);
    // Each change of the current taxpayer cell reloads its declarations, unless signals are
    // blocked.
    connect(m_taxpayers, &QTableWidget::currentCellChanged, this, [this] { loadDeclarations(); });
    connect(m_navigation[0], &QPushButton::clicked, this, [this] { m_taxpayers->selectRow(0); });
    // Previous and next are clamped to the first and last rows; next from row 4 of 5 stays at 4.
    connect(m_navigation[1], &QPushButton::clicked, this,
            [this] { m_taxpayers->selectRow(qMax(0, m_taxpayers->currentRow() - 1)); });
    connect(m_navigation[2], &QPushButton::clicked, this,
            [this] { m_taxpayers->selectRow(qMin(m_taxpayers->rowCount() - 1, m_taxpayers->currentRow() + 1)); });
    connect(m_navigation[3], &QPushButton::clicked, this, [this] { m_taxpayers->selectRow(m_taxpayers->rowCount() - 1); });
    // The justification follows the period: looked at when the type is chosen and when the
    // last month is left.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &TSel_Retificadora::updateJustificativa);
    connect(m_mesF, &QLineEdit::editingFinished, this, &TSel_Retificadora::updateJustificativa);
    connect(m_justificativa, &QComboBox::currentIndexChanged, this, [this] {
        // Code 3 is the justification that asks for a change year and month; any other code clears
        // them, so retificar, which always reads both fields, sends them empty.
        const bool change = m_justificativa->currentData().toInt() == 3;
        if (!change) {
            m_anoMudanca->clear();
            m_mesMudanca->clear();
        }
        m_mudancaBox->setVisible(change);
    });
    connect(m_informar, &QPushButton::clicked, this, &TSel_Retificadora::informarDados);
    connect(m_retificar, &QPushButton::clicked, this, &TSel_Retificadora::retificar);
    connect(m_cancelar, &QPushButton::clicked, this, &TSel_Retificadora::cancelar);
    connect(m_retornar, &QPushButton::clicked, this, &QDialog::reject);

    loadTaxpayers();
    setEntering(false);
}

// Finds one of the four bottom buttons by exact label, ampersand included, e.g. "&Cancelar";
// nullptr when none matches.
QPushButton *TSel_Retificadora::button(const QString &text) const
{
    for (QPushButton *b : {m_informar, m_retificar, m_cancelar, m_retornar})
        if (b->text() == text)
            return b;
    return nullptr;
}

void TSel_Retificadora::loadTaxpayers()
{
    // After a failed read, both tables keep what they showed before.
    const auto rows = m_store.taxpayers(ZivStore::SearchMode::Inscricao);
    if (!rows) {
        m_dialogs.MsgErro(QStringLiteral("Os contribuintes não puderam ser lidos: %1").arg(m_store.errorString()));
        return;
    }
    m_rows = *rows;
    // Signals are blocked while filling so currentCellChanged does not reload declarations once
    // per row; loadDeclarations runs once at the end instead, and that covers the empty case too.
    const QSignalBlocker block(m_taxpayers);
    m_taxpayers->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_taxpayers->setItem(i, 0, cell(FormatarComMascara(m_rows[i].inscricao, QString::fromLatin1(kMascaraIE))));
        m_taxpayers->setItem(i, 1, cell(m_rows[i].nome));
    }
    if (!m_rows.isEmpty())
        m_taxpayers->setCurrentCell(0, 0);
    loadDeclarations();
}

void TSel_Retificadora::loadDeclarations()
{
    const int row = m_taxpayers->currentRow();
    m_decls.clear();
    m_declarations->setRowCount(0);
    // The list and the name are cleared first, so a missing taxpayer or a failed read leaves both
    // empty; ticks from the previous list are lost.
    m_nomeAtual->setText(row >= 0 && row < m_rows.size() ? m_rows[row].nome : QString());
    if (row < 0 || row >= m_rows.size())
        return;
    const auto decls = m_store.declarations(m_rows[row].inscricao);
    if (!decls) {
        m_dialogs.MsgErro(QStringLiteral("As ZIVs do contribuinte não puderam ser lidas: %1").arg(m_store.errorString()));
        return;
    }
    m_decls = *decls;
    m_declarations->setRowCount(int(m_decls.size()));
    for (int i = 0; i < m_decls.size(); ++i) {
        // Column 0 holds a tick box that starts unchecked on every load; tickedKeys reads it back
        // by row.
        auto *tickItem = new QTableWidgetItem;
        tickItem->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tickItem->setCheckState(Qt::Unchecked);
        m_declarations->setItem(i, 0, tickItem);
        m_declarations->setItem(i, 1, cell(m_decls[i].key.ano));
        m_declarations->setItem(i, 2, cell(m_decls[i].key.mesI));
        m_declarations->setItem(i, 3, cell(m_decls[i].key.mesF));
        m_declarations->setItem(i, 4, cell(m_decls[i].tipoDescricao));
    }
}

// Compares the raw registrations held in m_rows, not the masked text shown; the cell change is not
// blocked, so the found taxpayer's declarations load at once.
bool TSel_Retificadora::selectTaxpayer(const QString &inscricao)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].inscricao == inscricao) {
            m_taxpayers->setCurrentCell(i, 0);
            return true;
        }
    return false;
}

// Ticks the declaration with this key and makes its row current; returns false when the current
// taxpayer does not list it.
bool TSel_Retificadora::tick(const DeclarationKey &key)
{
    for (int i = 0; i < m_decls.size(); ++i)
        if (m_decls[i].key == key) {
            m_declarations->item(i, 0)->setCheckState(Qt::Checked);
            m_declarations->setCurrentCell(i, 1);
            return true;
        }
    return false;
}

// Keys come out in table order, and rows with no item in column 0 are skipped.
QList<DeclarationKey> TSel_Retificadora::tickedKeys() const
{
    QList<DeclarationKey> keys;
    for (int i = 0; i < m_decls.size(); ++i)
        if (m_declarations->item(i, 0) && m_declarations->item(i, 0)->checkState() == Qt::Checked)
            keys << m_decls[i].key;
    return keys;
}

void TSel_Retificadora::buscar()
{
    // Blank text leaves the selection where it is.
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return;
    const bool byInscricao = m_porInscricao->isChecked();
    // The first taxpayer whose field starts with the text, ignoring case, becomes current; for
    // registrations the mask is stripped from the typed text because m_rows holds them unmasked.
    // With no match the current row stays unchanged.
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString &field = byInscricao ? m_rows[i].inscricao : m_rows[i].nome;
        if (field.startsWith(byInscricao ? RemoveMascara(text) : text, Qt::CaseInsensitive)) {
            m_taxpayers->setCurrentCell(i, 0);
            return;
        }
    }
}

// Browsing and entering are exact opposites: each control is enabled in only one of the two
// states, and the panel is shown only while entering.
void TSel_Retificadora::setEntering(bool entering)
{
    m_panel->setVisible(entering);
    m_taxpayers->setEnabled(!entering);
    m_declarations->setEnabled(!entering);
    m_search->setEnabled(!entering);
    for (QPushButton *b : m_navigation)
        b->setEnabled(!entering);
    m_informar->setEnabled(!entering);
    m_retornar->setEnabled(!entering);
    m_retificar->setEnabled(entering);
    m_cancelar->setEnabled(entering);
}

void TSel_Retificadora::informarDados()
{
    RetificadoraDados draft;
    // A returned stop carries a stored message number and its arguments and leaves the panel
    // closed; a draft with nothing in amended also stays in browsing.
    if (auto stop = m_retificadora.informar(tickedKeys(), &draft)) {
        m_dialogs.MsgErroBD(stop->message, stop->args);
        return;
    }
    if (draft.amended.isEmpty())
        return;
    // The draft is kept because updateJustificativa and retificar both start from it.
    m_draft = draft;
    m_ano->setText(draft.ano);
    m_mesI->setText(draft.mesI);
    m_mesF->setText(draft.mesF);
    // A monthly taxpayer sees its month alone.
    const bool monthly = draft.formaEntrega == 1;
    m_mesI->setVisible(!monthly);
    m_mesILabel->setVisible(!monthly);
    m_mesFLabel->setText(monthly ? QStringLiteral("Mês de Referência") : QStringLiteral("Mês Final"));
    // The type always starts as the amending type.
    m_tipo->setCurrentIndex(m_tipo->findData(ZivRetificadora));
    // A replacing type that is not among the three offered falls back to the first entry, Normal.
    m_substituta->setCurrentIndex(qMax(0, m_substituta->findData(draft.tipoSubstituta)));
    // Justification and change date start blank for every new draft.
    m_justificativa->setCurrentIndex(0);
    m_anoMudanca->clear();
    m_mesMudanca->clear();
    m_justificativaBox->hide();
    m_mudancaBox->hide();
    setEntering(true);
    // The months are shown, not typed: whether the period needs a justification is known now.
    updateJustificativa();
    m_substituta->setFocus();
}

void TSel_Retificadora::updateJustificativa()
{
    // Checks the type and months now on screen, not those informarDados stored, because the type
    // can change after the panel opens.
    RetificadoraDados d = m_draft;
    d.tipo = m_tipo->currentData().toInt();
    d.mesI = m_mesI->text();
    d.mesF = m_mesF->text();
    const bool needed = Retificadora::justificativaNecessaria(d);
    m_justificativaBox->setVisible(needed);
    // The change fields show only when a justification is needed and code 3 is chosen.
    m_mudancaBox->setVisible(needed && m_justificativa->currentData().toInt() == 3);
}

// Maps each field name a stop can report to the widget that shows it; unknown names give nullptr
// and focus does not move.
QWidget *TSel_Retificadora::fieldWidget(const QString &field) const
{
    if (field == QLatin1String("TipoZiv_Codigo"))
        return m_tipo;
    if (field == QLatin1String("Ziv_AnoRef"))
        return m_ano;
    if (field == QLatin1String("Ziv_MesIRef"))
        return m_mesI;
    if (field == QLatin1String("Ziv_MesFRef"))
        return m_mesF;
    if (field == QLatin1String("Justif_Codigo"))
        return m_justificativa;
    if (field == QLatin1String("Ziv_AnoMudanca"))
        return m_anoMudanca;
    if (field == QLatin1String("Ziv_MesMudanca"))
        return m_mesMudanca;
    return nullptr;
}

void TSel_Retificadora::retificar()
{
    // Starts from the draft and overwrites every value the panel shows, so draft fields that have
    // no widget pass through unchanged.
    RetificadoraDados d = m_draft;
    d.tipo = m_tipo->currentData().toInt();
    d.ano = m_ano->text();
    d.mesI = m_mesI->text();
    d.mesF = m_mesF->text();
    d.tipoSubstituta = m_substituta->currentData().toInt();
    // A hidden justification is sent as a null value, even if one was picked before it was hidden.
    d.justificativa = m_justificativaBox->isVisible() ? m_justificativa->currentData() : QVariant();
    d.anoMudanca = m_anoMudanca->text();
    d.mesMudanca = m_mesMudanca->text();
    DeclarationKey created;
    if (auto stop = m_retificadora.retificar(d, &created)) {
        // A stop can carry a stored message, a text and a field at once; each part that is present
        // is handled, and text is preferred over detail.
        if (stop->message != 0)
            m_dialogs.MsgErroBD(stop->message, stop->args);
        if (!stop->detail.isEmpty() || !stop->text.isEmpty())
            m_dialogs.MsgErro(stop->text.isEmpty() ? stop->detail : stop->text);
        // The named widget is enabled, and it takes focus only when visible.
        if (QWidget *w = fieldWidget(stop->field)) {
            w->setEnabled(true);
            if (w->isVisible())
                w->setFocus();
        }
        return;
    }
    // On success the draft is dropped and the whole register reread, so the new declaration
    // appears and every tick is cleared.
    m_draft = RetificadoraDados();
    setEntering(false);
    loadTaxpayers();
    // Selecting the taxpayer reloads its declarations through the cell signal, and the loop below
    // relies on that to find the created key in m_decls.
    selectTaxpayer(created.inscricao);
    for (int i = 0; i < m_decls.size(); ++i)
        if (m_decls[i].key == created)
            m_declarations->setCurrentCell(i, 1);
    m_dialogs.MsgInfoBD(Retificadora::kMensagemSucesso);
}

void TSel_Retificadora::cancelar()
{
    // Discards the draft and returns to the first taxpayer; loadDeclarations is called directly
    // because setCurrentCell on the cell that is already current emits no change, and the reload
    // also clears any ticks.
    m_draft = RetificadoraDados();
    setEntering(false);
    if (m_taxpayers->rowCount() > 0)
        m_taxpayers->setCurrentCell(0, 0);
    loadDeclarations();
}

} // namespace zul
