/*
 * Implements the print selection screen. The taxpayer table is filled from ImpressaoStore, and a
 * change of its current row reloads the declarations of that taxpayer. The ZIV button or a
 * double-click composes the current declaration's report and sends it to onPreview or the preview.
 * The search replaces the taxpayer rows with the filtered ones and sets m_filtrado. The record
 * buttons and an emptied search box bring the whole list back, staying on the taxpayer that was
 * current.
 */
#include "declaration/ui/sel_ziv.h"

#include "declaration/print/impressaostore.h"
#include "declaration/print/relziv.h"
#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/legendabotao.h"
#include "runtime/ui/reportpreview.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/windowgeometry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zul {

namespace {

// Builds a read-only table that selects one whole row at a time. Tab leaves the table instead of
// moving between its cells.
QTableWidget *grade(QWidget *parent, const QStringList &headers)
{
    auto *t = new QTableWidget(0, headers.size(), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Fills one row cell by cell. The table takes ownership of each new item.
void linha(QTableWidget *t, int row, const QStringList &values)
{
    for (int c = 0; c < values.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(values.at(c)));
}

} // namespace

TSel_Ziv::TSel_Ziv(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSel_Ziv"));
    setWindowTitle(QStringLiteral("Seleção  de ZIVs para impressão"));

    auto *busca = new QGroupBox(QStringLiteral(" Busca de Contribuinte "), this);
    m_porInscricao = new QRadioButton(QStringLiteral("Por Inscrição"), busca);
    m_porNome = new QRadioButton(QStringLiteral("Por Razão Social"), busca);
    m_porNome->setChecked(true);
    m_search = new QLineEdit(busca);
    m_search->setPlaceholderText(QStringLiteral("Digite aqui para buscar o contribuinte automaticamente"));
    m_search->setToolTip(m_search->placeholderText());
    auto *buscaLayout = new QHBoxLayout(busca);
    buscaLayout->addWidget(m_porInscricao);
    buscaLayout->addWidget(m_porNome);
    buscaLayout->addWidget(m_search, 1);

    m_taxpayers = grade(this, {QStringLiteral("Inscrição"), QStringLiteral("Razão Social")});
    m_declarations = grade(this, {QStringLiteral("Ano"), QStringLiteral("Mês Inicial"), QStringLiteral("Mês Final"),
                                  QStringLiteral("Tipo")});
    m_nome = new QLabel(this);
    QFont bold = m_nome->font();
    bold.setBold(true);
    m_nome->setFont(bold);

    auto *nav = new QHBoxLayout;
    // Each record button is wired to its slot by member pointer. It is appended to the tab order
    // in the same order as it is added to the layout.
    const struct {
        const char *text;
        const char *tip;
        void (TSel_Ziv::*slot)();
    } navs[] = {{"|<", "Primeiro contribuinte", &TSel_Ziv::primeiro},
                {"<", "Contribuinte anterior", &TSel_Ziv::anterior},
                {">", "Próximo contribuinte", &TSel_Ziv::proximo},
                {">|", "Último contribuinte", &TSel_Ziv::ultimo}};
    QList<QWidget *> order{m_porInscricao, m_porNome, m_search, m_taxpayers};
    for (const auto &n : navs) {
        auto *b = new QPushButton(QString::fromUtf8(n.text), this);
        b->setToolTip(QString::fromUtf8(n.tip));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, n.slot);
        nav->addWidget(b);
        order << b;
    }
    nav->addStretch();

    auto *ziv = new QPushButton(QStringLiteral(" &ZIV "), this);
    auto *retornar = new QPushButton(QStringLiteral("Retornar"), this);
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    m_buttons = {ziv, retornar, sair};
    for (QPushButton *b : m_buttons)
        b->setAutoDefault(false);
    connect(ziv, &QPushButton::clicked, this, &TSel_Ziv::imprimir);
    connect(retornar, &QPushButton::clicked, this, &QDialog::accept);
    connect(sair, &QPushButton::clicked, this, &TSel_Ziv::sair);
    // "Retornar" has no letter of its own; Alt+R and its legends act as it.
    auto *altR = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    // The shortcut clicks the button only when it is enabled, so it can never do more than the
    // button itself could.
    connect(altR, &QShortcut::activated, retornar, [retornar] {
        if (retornar->isEnabled())
            retornar->click();
    });
    auto *actions = new QHBoxLayout;
    actions->addWidget(ziv);
    actions->addStretch();
    actions->addWidget(LegendaDeBotao(QStringLiteral("Retornar -"), retornar, this, false));
    actions->addWidget(LegendaDeBotao(QStringLiteral("[ ALT + R ]"), retornar, this));
    actions->addWidget(retornar);
    actions->addWidget(sair);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(busca);
    layout->addWidget(m_taxpayers, 3);
    layout->addLayout(nav);
    layout->addWidget(m_nome);
    layout->addWidget(new QLabel(QStringLiteral("ZIV do Contribuinte :"), this));
    layout->addWidget(m_declarations, 2);
    layout->addLayout(actions);

    order << m_declarations << ziv << retornar << sair;
    // Chains each widget to the next, giving a tab order that follows the visual layout.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(m_search, &QLineEdit::editingFinished, this, &TSel_Ziv::buscar);
    // A user move re-reads the declarations. Programmatic moves go through irPara, which calls
    // contribuinteMudou itself.
    connect(m_taxpayers, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { contribuinteMudou(); });
    connect(m_declarations, &QTableWidget::doubleClicked, this, &TSel_Ziv::imprimir);
    AplicarRegrasDeTela(this);
    KeepGeometry(this, QStringLiteral("TSel_Ziv"), QSizeF(0.6, 0.8));

    WaitCursor wait;
    // Signals are blocked while the list is loading, so irPara(0) is what selects the first
    // taxpayer and loads its declarations.
    carregarContribuintes(QString(), false);
    irPara(0);
}

QPushButton *TSel_Ziv::button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// On a read failure, the error is shown and the previous rows and m_filtrado are kept.
bool TSel_Ziv::carregarContribuintes(const QString &texto, bool porInscricao)
{
    ImpressaoStore store(m_db);
    const auto rows = store.contribuintes({porInscricao, texto});
    if (!rows) {
        m_dialogs.MsgErro(QStringLiteral("Os contribuintes não puderam ser lidos: %1").arg(store.errorString()));
        return false;
    }
    m_rowsContribuintes = *rows;
    // Any non-empty search text marks the list as filtered; limparFiltroSeVazio relies on this
    // flag.
    m_filtrado = !texto.isEmpty();
    // Blocks currentCellChanged while rows are replaced, so contribuinteMudou never runs against a
    // half-filled table. Callers move with irPara afterwards.
    const QSignalBlocker block(m_taxpayers);
    m_taxpayers->setRowCount(int(m_rowsContribuintes.size()));
    for (int r = 0; r < m_rowsContribuintes.size(); ++r) {
        const QSqlRecord &c = m_rowsContribuintes.at(r);
        linha(m_taxpayers, r,
              {FormatarSeCompleto(c.value(0).toString(), QStringLiteral("99.999.999-9;0; ")), c.value(1).toString()});
    }
    return true;
}

// An out-of-range row leaves the current cell alone, yet the declarations are still reloaded. With
// an empty table this clears them and the name label.
void TSel_Ziv::irPara(int row)
{
    if (row >= 0 && row < m_taxpayers->rowCount())
        m_taxpayers->setCurrentCell(row, 0);
    contribuinteMudou();
}

void TSel_Ziv::contribuinteMudou()
{
    const int row = m_taxpayers->currentRow();
    // Cleared first, so a missing taxpayer or a failed read never leaves the previous taxpayer's
    // declarations on screen.
    m_rowsDeclaracoes.clear();
    m_declarations->setRowCount(0);
    if (row < 0 || row >= m_rowsContribuintes.size()) {
        m_nome->clear();
        return;
    }
    const QSqlRecord &c = m_rowsContribuintes.at(row);
    m_nome->setText(c.value(QStringLiteral("Con_Nome")).toString());
    ImpressaoStore store(m_db);
    const auto rows = store.declaracoes(c.value(QStringLiteral("Con_IECNPJCPF")).toString());
    if (!rows) {
        m_dialogs.MsgErro(QStringLiteral("As ZIVs não puderam ser lidas: %1").arg(store.errorString()));
        return;
    }
    m_rowsDeclaracoes = *rows;
    m_declarations->setRowCount(int(m_rowsDeclaracoes.size()));
    for (int r = 0; r < m_rowsDeclaracoes.size(); ++r) {
        const QSqlRecord &d = m_rowsDeclaracoes.at(r);
        linha(m_declarations, r,
              {d.value(QStringLiteral("Ziv_AnoRef")).toString(), d.value(QStringLiteral("Ziv_MesIRef")).toString(),
               d.value(QStringLiteral("Ziv_MesFRef")).toString(), d.value(QStringLiteral("TipoZiv_Descricao")).toString()});
    }
    // The first declaration is made current so that printing has a target without a click.
    if (!m_rowsDeclaracoes.isEmpty())
        m_declarations->setCurrentCell(0, 0);
}

// Returns an empty key when no declaration row is current; imprimir then does nothing.
DeclarationKey TSel_Ziv::currentDeclaration() const
{
    const int row = m_declarations->currentRow();
    if (row < 0 || row >= m_rowsDeclaracoes.size())
        return {};
    const QSqlRecord &d = m_rowsDeclaracoes.at(row);
    return {d.value(QStringLiteral("Contrib_InscEstad")).toString(), d.value(QStringLiteral("Ziv_AnoRef")).toString(),
            d.value(QStringLiteral("Ziv_MesIRef")).toString(), d.value(QStringLiteral("Ziv_MesFRef")).toString(),
            d.value(QStringLiteral("TipoZiv_Codigo")).toInt()};
}

void TSel_Ziv::buscar()
{
    // By registration, only what InscricaoDigitada returns for the typed text is searched. An
    // empty result counts as an empty search.
    const QString texto = m_porInscricao->isChecked() ? InscricaoDigitada(m_search->text()) : m_search->text();
    if (texto.isEmpty()) {
        limparFiltroSeVazio();
        return;
    }
    // Taken before the reload, which replaces the rows this reads.
    const QString atual = inscricaoAtual();
    if (!carregarContribuintes(texto, m_porInscricao->isChecked()))
        return;
    if (!m_rowsContribuintes.isEmpty()) {
        irPara(0);
        return;
    }
    // Nothing matches: the whole list again, on the taxpayer that was current.
    todosEm(atual);
}

QString TSel_Ziv::inscricaoAtual() const
{
    const int row = m_taxpayers->currentRow();
    return row >= 0 && row < m_rowsContribuintes.size() ? m_rowsContribuintes.at(row).value(0).toString() : QString();
}

// If the registration appears more than once, the last match wins. If it is absent, row 0 is used.
void TSel_Ziv::todosEm(const QString &inscricao)
{
    carregarContribuintes(QString(), false);
    int row = 0;
    for (int r = 0; r < m_rowsContribuintes.size(); ++r)
        if (m_rowsContribuintes.at(r).value(0).toString() == inscricao)
            row = r;
    irPara(row);
}

void TSel_Ziv::limparFiltroSeVazio()
{
    // Acts only when a filter is in force and the search box has since been emptied. Otherwise the
    // current list stays as it is.
    if (!m_filtrado || !m_search->text().trimmed().isEmpty())
        return;
    todosEm(inscricaoAtual());
}

void TSel_Ziv::primeiro()
{
    limparFiltroSeVazio();
    irPara(0);
}

void TSel_Ziv::anterior()
{
    limparFiltroSeVazio();
    // Clamped at the first row. With no current row (-1), the target is max(0, -2) = 0.
    irPara(qMax(0, m_taxpayers->currentRow() - 1));
}

void TSel_Ziv::proximo()
{
    limparFiltroSeVazio();
    // On the last of 5 rows, min(4, 5) keeps row 4. With no rows, the target is -1, which irPara
    // treats as no move.
    irPara(qMin(m_taxpayers->rowCount() - 1, m_taxpayers->currentRow() + 1));
}

void TSel_Ziv::ultimo()
{
    limparFiltroSeVazio();
    irPara(m_taxpayers->rowCount() - 1);
}

void TSel_Ziv::imprimir()
{
    // The flag and the disabled ZIV button stop a second call from the button or a double-click
    // before the current one has returned.
    if (m_imprimindo)
        return;
    const DeclarationKey key = currentDeclaration();
    if (key.isEmpty())
        return;
    m_imprimindo = true;
    // The first button is the ZIV button, given the order m_buttons was built in.
    QPushButton *ziv = m_buttons.first();
    ziv->setEnabled(false);
    QList<report::Report> pages;
    QString error;
    bool ok = false;
    {
        // The wait cursor covers only the composition, so it is gone before the error message or
        // the preview appears.
        WaitCursor wait;
        ok = TRel_ComporZIV(m_db).montar(key, &pages, &error);
    }
    // Composition errors are shown as they are. On success, a test's onPreview takes the pages
    // instead of the preview.
    if (!ok)
        m_dialogs.MsgErro(error);
    else if (onPreview)
        onPreview(pages);
    else
        mostrarRelatorio(pages, m_dialogs, this);
    ziv->setEnabled(true);
    m_imprimindo = false;
}

void TSel_Ziv::sair()
{
    // Only a Yes answer closes the screen with kSairDoSistema; any other answer leaves it open.
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

} // namespace zul
