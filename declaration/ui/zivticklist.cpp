/*
 * A tick-box list of declarations. ZivTickModel holds the shown rows plus a separate list of
 * ticked keys, and the ZivTickList panel wraps it with a search box, a grid and navigation
 * buttons. The panel gets rows only through the loader it was given, reports read errors through
 * Dialogs and passes the rows to the model. Ticks are stored by DeclarationKey, so replacing the
 * rows with keepTicks leaves the ticks of hidden rows in place. Every tick change emits
 * ticksChanged, which rewrites the count label.
 */
#include "declaration/ui/zivticklist.h"

#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/screenutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace zul {

namespace {

// The list's own order: registration, year, first month, last month, type.
bool keyLess(const DeclarationKey &a, const DeclarationKey &b)
{
    return std::tie(a.inscricao, a.ano, a.mesI, a.mesF, a.tipo) < std::tie(b.inscricao, b.ano, b.mesI, b.mesF, b.tipo);
}

} // namespace

// --- model ----------------------------------------------------------------------------------

ZivTickModel::ZivTickModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ZivTickModel::setRows(const QList<ZivTickRow> &rows, bool keepTicks)
{
    beginResetModel();
    m_rows = rows;
    if (!keepTicks)
        m_ticked.clear();
    endResetModel();
    // ticksChanged is emitted even when ticks are kept, so the count label is rewritten after
    // every row replacement.
    Q_EMIT ticksChanged();
}

int ZivTickModel::find(const DeclarationKey &key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return i;
    return -1;
}

bool ZivTickModel::isTicked(int row) const
{
    // Rows out of range count as unticked, so a currentRow() of -1 is accepted.
    return row >= 0 && row < m_rows.size() && m_ticked.contains(m_rows.at(row).key);
}

void ZivTickModel::setTicked(int row, bool ticked)
{
    // Returning when the state already matches keeps each key in m_ticked only once: ticking a
    // ticked row again adds nothing and emits nothing.
    if (row < 0 || row >= m_rows.size() || isTicked(row) == ticked)
        return;
    const DeclarationKey &key = m_rows.at(row).key;
    if (ticked)
        m_ticked.append(key);
    else
        m_ticked.removeAll(key);
    // Only the first column holds the check box, so only its cell is repainted.
    const QModelIndex i = index(row, ColInscricao);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
    Q_EMIT ticksChanged();
}

void ZivTickModel::tickAll()
{
    // Only listed rows are added. Ticks already held for rows hidden by a search stay as they are.
    for (const ZivTickRow &r : std::as_const(m_rows))
        if (!m_ticked.contains(r.key))
            m_ticked.append(r.key);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColInscricao), index(int(m_rows.size()) - 1, ColInscricao), {Qt::CheckStateRole});
    Q_EMIT ticksChanged();
}

void ZivTickModel::clearTicks()
{
    // Drops hidden ticks as well as listed ones, unlike tickAll, which touches only listed rows.
    m_ticked.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColInscricao), index(int(m_rows.size()) - 1, ColInscricao), {Qt::CheckStateRole});
    Q_EMIT ticksChanged();
}

QList<DeclarationKey> ZivTickModel::tickedKeys() const
{
    // Sorts a copy with keyLess, so the result follows key order, not tick order: ticking B and
    // then A returns A, B.
    QList<DeclarationKey> keys = m_ticked;
    std::sort(keys.begin(), keys.end(), keyLess);
    return keys;
}

int ZivTickModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ZivTickModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ZivTickModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ZivTickRow &r = m_rows.at(index.row());
    // The check state is served only in the registration column.
    if (role == Qt::CheckStateRole && index.column() == ColInscricao)
        return m_ticked.contains(r.key) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColInscricao: return FormatarComMascara(r.key.inscricao, QString::fromLatin1(kMascaraIE));
    case ColAno: return r.key.ano;
    case ColMesI: return r.key.mesI;
    case ColMesF: return r.key.mesF;
    case ColNome: return r.nome;
    case ColTipo: return r.tipoDescricao;
    default: return {};
    }
}

bool ZivTickModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != ColInscricao)
        return false;
    // Any value other than Qt::Checked unticks the row. True is returned even when nothing
    // changed.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ZivTickModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Being user-checkable lets a click on the box reach setData, even though the grid has no edit
    // triggers.
    if (index.isValid() && index.column() == ColInscricao)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ZivTickModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColInscricao: return QStringLiteral("Inscrição");
    case ColAno: return QStringLiteral("Ano");
    case ColMesI: return QStringLiteral("Mês I");
    case ColMesF: return QStringLiteral("Mês F");
    case ColNome: return QStringLiteral("Razão Social");
    case ColTipo: return QStringLiteral("Tipo");
    default: return {};
    }
}

// --- panel ----------------------------------------------------------------------------------

ZivTickList::ZivTickList(Loader loader, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_loader(std::move(loader))
    , m_dialogs(dialogs)
{
    auto *search = new QGroupBox(QStringLiteral("Busca"), this);
    search->setProperty(kSemVinculo, true);
    m_byInscricao = new QRadioButton(QStringLiteral("Por &Inscrição"), search);
    m_byNome = new QRadioButton(QStringLiteral("Por Ra&zão Social"), search);
    m_byNome->setChecked(true);
    m_search = new QLineEdit(search);
    auto *sl = new QHBoxLayout(search);
    sl->addWidget(m_byInscricao);
    sl->addWidget(m_byNome);
    sl->addWidget(m_search, 1);
    // The box shows what it searches with: upper case, as typed.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // textEdited fires only on user edits, so setText does not run this lambda again. The
            // cursor is put back because setText moves it to the end.
            const int pos = m_search->cursorPosition();
            m_search->setText(upper);
            m_search->setCursorPosition(pos);
        }
    });
    // The search runs when editing ends (Enter or leaving the box), not on each key.
    connect(m_search, &QLineEdit::editingFinished, this, &ZivTickList::buscar);

    m_model = new ZivTickModel(this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setAlternatingRowColors(true);
    m_view->horizontalHeader()->resizeSection(ZivTickModel::ColInscricao, 130);
    for (int c = ZivTickModel::ColAno; c <= ZivTickModel::ColMesF; ++c)
        m_view->horizontalHeader()->resizeSection(c, 55);
    m_view->horizontalHeader()->resizeSection(ZivTickModel::ColNome, 280);
    // The filter is what lets Space tick rows; see eventFilter.
    m_view->installEventFilter(this);

    auto *nav = new QHBoxLayout;
    const struct {
        const char *text;
        const char *tip;
        void (ZivTickList::*slot)();
    } navigation[] = {{"|<", "Primeira ZIV", &ZivTickList::primeiro},
                      {"<", "ZIV anterior", &ZivTickList::anterior},
                      {">", "Próxima ZIV", &ZivTickList::proximo},
                      {">|", "Última ZIV", &ZivTickList::ultimo}};
    for (const auto &n : navigation) {
        auto *b = new QPushButton(QString::fromUtf8(n.text), this);
        b->setToolTip(QString::fromUtf8(n.tip));
        b->setObjectName(QString::fromUtf8(n.tip));
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, n.slot);
        nav->addWidget(b);
    }
    nav->addStretch();
    m_count = new QLabel(this);
    nav->addWidget(m_count);
    connect(m_model, &ZivTickModel::ticksChanged, this, &ZivTickList::updateCount);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(search);
    layout->addWidget(m_view, 1);
    layout->addLayout(nav);
}

bool ZivTickList::load(const QString &prefix, bool byInscricao, QList<ZivTickRow> *rows)
{
    QString error;
    bool ok = false;
    {
        // The wait cursor lives only for the read, so it is gone before an error box appears.
        WaitCursor wait;
        ok = m_loader(prefix, byInscricao, rows, &error);
    }
    if (!ok)
        m_dialogs.MsgErro(QStringLiteral("A lista de ZIVs não pôde ser lida: %1").arg(error));
    return ok;
}

void ZivTickList::reload()
{
    QList<ZivTickRow> rows;
    load(QString(), false, &rows); // a failed read shows an empty list
    // Forgetting the applied search means the next non-empty search always reads again.
    m_appliedSearch.clear();
    m_search->clear();
    // With keepTicks false every tick goes, including ticks of rows that were hidden.
    m_model->setRows(rows, false);
    goTo(0);
}

void ZivTickList::buscar()
{
    const bool byIe = m_byInscricao->isChecked();
    // A registration is found typed as the list shows it ("28.100.002") or bare.
    const QString text = byIe ? InscricaoDigitada(m_search->text()) : m_search->text().trimmed();
    // A repeat is skipped when the text matches and, unless it is empty, the mode matches too. For
    // example, "28" by name after "28" by registration reads again. An empty box after an empty
    // box does nothing in either mode, since an empty prefix lists every row.
    if (text == m_appliedSearch && (text.isEmpty() || byIe == m_appliedByInscricao))
        return;
    // Taken before the rows are replaced, so clearing the search can return to the same
    // declaration.
    const DeclarationKey before = currentKey();
    QList<ZivTickRow> rows;
    // On a failed read the applied search and the rows on screen stay as they were, so a retry
    // with the same text is not skipped.
    if (!load(text, byIe, &rows))
        return;
    m_appliedSearch = text;
    m_appliedByInscricao = byIe;
    m_model->setRows(rows, true);
    // A blank search stands on the earlier declaration, or on row 0 when find gives -1; a real
    // search starts at the top. setRows has just rewritten the count through ticksChanged, so the
    // not-found text has to be set after it.
    goTo(text.isEmpty() ? qMax(0, m_model->find(before)) : 0);
    // Nothing begins with the text: the list says so rather than passing everything off as the
    // result. The ticks stay, and a blank search brings every row back.
    if (!text.isEmpty() && rows.isEmpty())
        m_count->setText(QStringLiteral("Nenhuma ZIV encontrada para \"%1\".").arg(m_search->text().trimmed()));
}

int ZivTickList::currentRow() const
{
    const int row = m_view->currentIndex().row();
    // The view's current index may be invalid, so anything outside the model reads as -1.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

DeclarationKey ZivTickList::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->row(row).key : DeclarationKey();
}

void ZivTickList::goTo(int row)
{
    // An empty list has no row to stand on, and the bound below would otherwise run from 0 to -1.
    if (m_model->rowCount() == 0)
        return;
    // Clamping stops the buttons at the ends. anterior on row 0 asks for -1 and stays on 0, and
    // proximo with no current row (-1) goes to 0.
    row = qBound(0, row, m_model->rowCount() - 1);
    // The current column is kept so that moving between rows does not jump to the first column;
    // with no current index, column 0 is used.
    const QModelIndex index = m_model->index(row, qMax(0, m_view->currentIndex().column()));
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void ZivTickList::primeiro() { goTo(0); }
void ZivTickList::anterior() { goTo(currentRow() - 1); }
void ZivTickList::proximo() { goTo(currentRow() + 1); }
void ZivTickList::ultimo() { goTo(m_model->rowCount() - 1); }
void ZivTickList::selecionarTodas() { m_model->tickAll(); }
void ZivTickList::limparSelecao() { m_model->clearTicks(); }

void ZivTickList::updateCount()
{
    // Counts every ticked key, including those hidden by a search.
    const int n = int(m_model->tickedKeys().size());
    m_count->setText(n == 1 ? QStringLiteral("1 ZIV selecionada") : QStringLiteral("%1 ZIVs selecionadas").arg(n));
}

bool ZivTickList::eventFilter(QObject *watched, QEvent *event)
{
    // Space ticks the current row whatever column the grid stands on.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Space is taken; Shift+Space and other combinations still reach the view.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const int row = currentRow();
            if (row >= 0)
                m_model->setTicked(row, !m_model->isTicked(row));
            // The key is consumed even with no current row, so the view never acts on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zul
