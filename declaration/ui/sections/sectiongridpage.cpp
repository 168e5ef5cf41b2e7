/*
 * Ties a SectionGridModel and a SectionGridView to a SectionEditor that holds the section's rules.
 * The page keeps at most one pending row, m_pending, in Edit or Insert mode. It also keeps that
 * row's values from before the edit, for cancelling, and the set of fields the rules made
 * read-only. The model's hooks send every typed value through the page: typing into a Browse row
 * begins its edit, and the rules react to each changed field. Moving the current cell off the
 * pending row saves it through postPending, and a refused save puts the cursor back on that row.
 * m_moving is raised whenever the page moves the cursor itself, so those moves do not re-enter
 * arrive.
 */
#include "declaration/ui/sections/sectiongridpage.h"

#include "declaration/rules/sectionhints.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "declaration/ui/sections/refusaldisplay.h"
#include "declaration/ui/sections/sectionbuttonsbar.h"
#include "declaration/ui/sections/sectionpicker.h"
#include "declaration/ui/sections/fieldedit.h"
#include "runtime/dialogs.h"
#include "runtime/ui/screenutil.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zul {

namespace {

// Cell editors that take only what their column can hold.
class CellDelegate : public QStyledItemDelegate
{
public:
    // The page passes a `refused` that emits hintChanged, so each cell editor hands its refused
    // text to the tab's hint line.
    CellDelegate(SectionGridModel *model, std::function<void(const QString &)> refused, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
        , m_refused(std::move(refused))
    {
    }

    // One frameless line edit per cell, set up from that column's kind and maxLength.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        const GridColumn &col = m_model->columns().at(index.column());
        prepareFieldEdit(edit, col.kind, col.maxLength, m_refused);
        return edit;
    }

private:
    SectionGridModel *m_model;
    std::function<void(const QString &)> m_refused;
};

} // namespace

namespace {

// The cell editor that has the focus in `view`'s window, if any.
QWidget *openEditor(QAbstractItemView *view)
{
    // The application focus widget is tried first; when it is not inside the viewport, the
    // window's own focus widget is used instead. The result is null unless it lies inside the
    // viewport.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !view->viewport()->isAncestorOf(focus))
        focus = view->window()->focusWidget();
    return focus && view->viewport()->isAncestorOf(focus) ? focus : nullptr;
}

} // namespace

void SectionGridView::commitOpenEditor()
{
    QWidget *focus = openEditor(this);
    // commitData runs the delegate's setModelData, so the text reaches setData before the editor
    // closes.
    if (focus && viewport()->isAncestorOf(focus) && state() == QAbstractItemView::EditingState) {
        commitData(focus);
        closeEditor(focus, QAbstractItemDelegate::NoHint);
    }
}

void SectionGridView::discardOpenEditor()
{
    QWidget *focus = openEditor(this);
    // RevertModelCache closes the editor without handing its text to the model.
    if (focus && viewport()->isAncestorOf(focus) && state() == QAbstractItemView::EditingState)
        closeEditor(focus, QAbstractItemDelegate::RevertModelCache);
}

SectionGridPage::SectionGridPage(ZivSection section, std::unique_ptr<SectionEditor> editor, EditVisit &visit,
                                 Dialogs &dialogs, const DeclarationKey &key, const QList<GridColumn> &columns,
                                 QWidget *parent)
    : SectionPage(parent)
    , m_section(section)
    , m_editor(std::move(editor))
    , m_visit(visit)
    , m_dialogs(dialogs)
    , m_key(key)
{
    auto *layout = new QVBoxLayout(this);
    m_buttons = new SectionButtonsBar(this, this);
    layout->addWidget(m_buttons);

    m_model = new SectionGridModel(this);
    m_model->setColumns(columns);
    // In Browse, typing first tries to begin the edit of that row. After that, typing is refused
    // on any other row, on fields the rules locked and on cells the concrete tab locks.
    m_model->beforeTyping = [this](int r, int c) {
        if (m_mode == SectionMode::Browse && !beginEdit(r))
            return false;
        if (r != m_pending)
            return false;
        return !m_ruleLocked.contains(m_model->columns().at(c).field) && !cellLocked(r, c);
    };
    m_model->locked = [this](int r, int c) {
        // While a row is pending, every other row is closed; in Browse only cellLocked applies, so
        // any row can still start an edit by typing.
        if (m_mode != SectionMode::Browse && r != m_pending)
            return true;
        if (r == m_pending && m_ruleLocked.contains(m_model->columns().at(c).field))
            return true;
        return cellLocked(r, c);
    };
    m_model->typed = [this](int r, const QString &field) {
        // The rules work on a copy that they may change in other fields too; replaceRow stores the
        // result, and applyChange updates the locked set. fieldTyped runs even for a row that is
        // not pending.
        if (r == m_pending) {
            Row row = m_model->row(r);
            const FieldChange change = m_editor->fieldChanged(row, field);
            m_model->replaceRow(r, row);
            applyChange(change);
            showInformation(m_dialogs, change);
        }
        fieldTyped(r, field);
    };
    // Enter in the last column asks for the new row before the cell's text reached the model.
    m_model->appendAtEnd = [this] {
        m_grid->commitOpenEditor();
        // appendLine saves the pending row first; false tells the view that no row was added.
        return appendLine();
    };

    m_grid = new SectionGridView(this);
    m_grid->setObjectName(QStringLiteral("grade"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(
        new CellDelegate(m_model, [this](const QString &text) { Q_EMIT hintChanged(text); }, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key press opens an editor, so typing straight into a Browse row goes through
    // beforeTyping and starts the edit.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setDefaultSectionSize(110);
    layout->addWidget(m_grid, 1);
    // currentChanged drives arrive, which saves a row that is being left and picks the landing
    // column.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SectionGridPage::onCurrentChanged);
    connect(m_buttons, &SectionButtonsBar::pressed, this, &SectionGridPage::onButton);

    InstalarEnterComoTab(this);
}

SectionGridPage::~SectionGridPage()
{
    // The grid and its model outlive this object's members by a moment: an open cell editor
    // handing its text over while the page goes must not reach them.
    m_grid->selectionModel()->disconnect(this);
    // A refusing lambda, not null, because setData writes whenever beforeTyping is unset; this
    // keeps a late editor commit out of the model.
    m_model->beforeTyping = [](int, int) { return false; };
    m_model->locked = nullptr;
    m_model->typed = nullptr;
    m_model->appendAtEnd = nullptr;
}

QSqlDatabase SectionGridPage::db() const { return m_visit.db(); }

QList<Row> SectionGridPage::loadRows(QString *error)
{
    return rows::select(db(), m_editor->table(), m_key, ZivStore::sectionNumber(m_editor->table()), QString(), {},
                        QString(), error);
}

SectionGridPage::Landing SectionGridPage::landing(int row, int column) const
{
    Q_UNUSED(row);
    // Going forward, the cursor stays on the entered column by default and never jumps to the next
    // line.
    return {column, false};
}

bool SectionGridPage::cellLocked(int row, int column) const
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    return false;
}

// Only the pending row in Insert mode is not yet in the store.
bool SectionGridPage::isStoredRow(int row) const { return !(m_mode == SectionMode::Insert && row == m_pending); }

void SectionGridPage::reload()
{
    QString error;
    const QList<Row> stored = loadRows(&error);
    // The error is shown, but the rows that were returned still replace the grid.
    if (!error.isEmpty())
        m_dialogs.MsgErro(error);
    // The flag keeps setRows and setCurrentIndex below from reaching arrive, which could try to
    // save; the rollback restores it when reload returns.
    QScopedValueRollback<bool> guard(m_moving, true);
    m_model->setRows(stored);
    m_pending = -1;
    m_original.reset();
    m_ruleLocked.clear();
    // Any pending row is dropped without being saved.
    setMode(SectionMode::Browse);
    // Every title and stored value shows whole, and amounts have room to grow as they are typed.
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn::Kind kind = m_model->columns().at(c).kind;
        // For example, a money column that fits in 80 pixels is widened to 110; columns already
        // wider stay as they are.
        if ((kind == GridColumn::Kind::Money || kind == GridColumn::Kind::Date) && m_grid->columnWidth(c) < 110)
            m_grid->setColumnWidth(c, 110);
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

bool SectionGridPage::mayLeave()
{
    m_grid->commitOpenEditor(); // a value typed but not yet entered puts the row in edit
    if (!isEditing())
        return true;
    const int answer = m_dialogs.MsgSimNaoCancela(
        QStringLiteral("A linha em edição na aba \"%1\" ainda não foi gravada.\nGravar a linha agora?\n\n"
                       "Sim: gravar   Não: descartar a linha   Cancelar: continuar na aba")
            .arg(zivSectionCaption(m_section)));
    // A refused save returns false, so the user stays on the tab with the row still in edit.
    if (answer == Dialogs::mrYes)
        return postPending();
    if (answer == Dialogs::mrNo) {
        cancelPending();
        return true;
    }
    // Cancel, or any other answer, keeps the user on the tab.
    return false;
}

void SectionGridPage::press(SectionButton which) { m_buttons->press(which); }

void SectionGridPage::setMode(SectionMode mode)
{
    m_mode = mode;
    m_buttons->setMode(mode);
}

void SectionGridPage::onButton(SectionButton which)
{
    // Buttons that do nothing in the current mode are ignored; a nonzero notice is shown before
    // the button acts.
    if (!sectionButtonActs(m_mode, which))
        return;
    if (const int notice = sectionButtonNotice(m_section, which))
        m_dialogs.MsgInfoBD(notice);
    switch (which) {
    case SectionButton::Incluir: {
        QScopedValueRollback<bool> guard(m_moving, true);
        // With a row in edit, appendLine saves it first; the cursor and the hint go to column 0 of
        // the new row.
        if (appendLine()) {
            setCurrent(m_pending, 0);
            m_grid->setFocus();
            showHint(0);
        }
        break;
    }
    case SectionButton::Alterar: {
        const QModelIndex current = m_grid->currentIndex();
        if (!current.isValid()) {
            // No current cell: a message is shown and no edit starts.
            m_dialogs.MsgInfoBD(533);
            break;
        }
        QScopedValueRollback<bool> guard(m_moving, true);
        if (beginEdit(current.row())) {
            int column = 0;
            // The cursor goes to the first column the locked hook leaves open, or to column 0 when
            // every column is locked.
            while (column < m_model->columnCount() && m_model->locked(current.row(), column))
                ++column;
            setCurrent(current.row(), column < m_model->columnCount() ? column : 0);
            m_grid->setFocus();
        }
        break;
    }
    case SectionButton::Excluir:
        removeCurrent();
        break;
    case SectionButton::Gravar:
        // Text still in a cell editor is committed first, so it counts in the save.
        m_grid->commitOpenEditor();
        postPending();
        break;
    case SectionButton::Cancelar:
        cancelPending();
        break;
    }
}

bool SectionGridPage::beginEdit(int row)
{
    // While editing, only the pending row can begin an edit, so a second row can never be started.
    if (m_mode != SectionMode::Browse)
        return row == m_pending;
    if (row < 0 || row >= m_model->rowCount())
        return false;
    m_pending = row;
    // The values from before the edit are kept so cancelPending can restore them and post can
    // compare against them.
    m_original = m_model->row(row);
    // What the rules close for this line (by its code), worked out on a copy: nothing changes.
    Row copy = *m_original;
    // The rules run on a throwaway copy for the first column's field, and only their readOnly list
    // is kept; this needs at least one column.
    const FieldChange change = m_editor->fieldChanged(copy, m_model->columns().first().field);
    m_ruleLocked = QSet<QString>(change.readOnly.begin(), change.readOnly.end());
    setMode(SectionMode::Edit);
    return true;
}

bool SectionGridPage::appendLine()
{
    // A pending row must save first; if its save is refused, no row is added.
    if (m_mode != SectionMode::Browse && !postPending())
        return false;
    // A result from beforeInsert means the insert is refused.
    if (RuleResult r = m_editor->beforeInsert()) {
        showRefusal(m_dialogs, *r);
        return false;
    }
    const int row = m_model->appendRow(m_editor->newRecord());
    m_pending = row;
    // No original values marks an inserted row: cancelling drops it instead of restoring it.
    m_original.reset();
    m_ruleLocked.clear();
    setMode(SectionMode::Insert);
    return true;
}

bool SectionGridPage::postPending()
{
    // With nothing pending this counts as success, so callers can call it unconditionally.
    if (m_mode == SectionMode::Browse || m_pending < 0)
        return true;
    Row work = m_model->row(m_pending);
    // post works on a copy, so a refusal leaves the model row exactly as typed; on success the
    // copy, possibly changed by the rules, replaces the row.
    if (RuleResult r = m_editor->post(work, m_original)) {
        showRefusal(m_dialogs, *r);
        int column = m_model->columnOf(r->field);
        if (column < 0)
            column = m_grid->currentIndex().row() == m_pending ? m_grid->currentIndex().column() : 0;
        // Without the flag, setCurrent would reach arrive and try postPending again.
        QScopedValueRollback<bool> guard(m_moving, true);
        setCurrent(m_pending, column);
        m_grid->setFocus();
        showHint(column);
        return false;
    }
    m_model->replaceRow(m_pending, work);
    m_pending = -1;
    m_original.reset();
    m_ruleLocked.clear();
    setMode(SectionMode::Browse);
    Q_EMIT rowsChanged();
    return true;
}

void SectionGridPage::cancelPending()
{
    if (m_mode == SectionMode::Browse)
        return;
    QScopedValueRollback<bool> guard(m_moving, true);
    // The editor is closed first so its text cannot be committed after the row is restored.
    m_grid->discardOpenEditor();
    const int row = m_pending;
    if (m_mode == SectionMode::Insert)
        m_model->dropRow(row);
    else if (m_original)
        m_model->replaceRow(row, *m_original);
    m_pending = -1;
    m_original.reset();
    m_ruleLocked.clear();
    setMode(SectionMode::Browse);
    if (m_model->rowCount() > 0)
        setCurrent(qMin(row, m_model->rowCount() - 1), 0);
}

void SectionGridPage::removeCurrent()
{
    const QModelIndex current = m_grid->currentIndex();
    // Without a current cell the rules see a new record, and current.row() is -1, which dropRow
    // ignores.
    const Row row = current.isValid() ? m_model->row(current.row()) : m_editor->newRecord();
    // A result from remove refuses the deletion and keeps the row.
    if (RuleResult r = m_editor->remove(row)) {
        showRefusal(m_dialogs, *r);
        return;
    }
    QScopedValueRollback<bool> guard(m_moving, true);
    m_model->dropRow(current.row());
    Q_EMIT rowsChanged();
}

void SectionGridPage::applyChange(const FieldChange &change)
{
    // Read-only fields are added before editable ones are removed, so a field in both lists ends
    // up editable.
    for (const QString &f : change.readOnly)
        m_ruleLocked.insert(f);
    for (const QString &f : change.editable)
        m_ruleLocked.remove(f);
}

void SectionGridPage::setFieldValue(int row, const QString &field, const QVariant &value)
{
    // The value is stored, then the typed hook runs, as after typing; beforeTyping is skipped, so
    // even a locked field can be set.
    Row r = m_model->row(row);
    r.insert(field, value);
    m_model->replaceRow(row, r);
    m_model->typed(row, field);
}

int SectionGridPage::runPicker(SectionPicker &picker, const QString &mode)
{
    picker.setMode(mode);
    Q_EMIT pickerShown(&picker);
    const int chosen = picker.choose();
    // Typing goes on in the grid, whatever the picker's window did with the activation.
    activateWindow();
    m_grid->setFocus();
    return chosen;
}

void SectionGridPage::setCurrent(int row, int column)
{
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void SectionGridPage::showHint(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const GridColumn &col = m_model->columns().at(column);
    // A message number of 0 means the column has no hint, and the hint line is cleared.
    const int message = sectionHintMessage(m_section, col.field);
    Q_EMIT hintChanged(message ? composeHint(m_dialogs.catalogue(), message, col.title) : QString());
}

void SectionGridPage::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Cursor moves made by the page itself are ignored; the guard below also stops setCurrent
    // calls inside arrive from re-entering through the signal.
    if (m_moving)
        return;
    QScopedValueRollback<bool> guard(m_moving, true);
    arrive(current, previous, 0);
}

void SectionGridPage::arrive(const QModelIndex &current, const QModelIndex &previous, int depth)
{
    // depth caps the chain of next-line jumps at four calls.
    if (!current.isValid() || depth > 3)
        return;
    // Leaving a cell of the pending row first runs leftColumn, which may open a picker, and saves
    // only when the row itself changes. On a refusal postPending has already moved the cursor
    // back.
    if (m_mode != SectionMode::Browse && previous.isValid() && previous.row() == m_pending) {
        leftColumn(previous.row(), previous.column());
        if (current.row() != m_pending && !postPending())
            return;
    }
    // Forward means a later row, or a later column in the same row; backward moves keep the chosen
    // column and skip landing.
    const bool forward = !previous.isValid() || current.row() > previous.row()
                         || (current.row() == previous.row() && current.column() > previous.column());
    int column = current.column();
    if (forward) {
        const Landing at = landing(current.row(), current.column());
        // For example, landing on row 4 of 5 rows gives next = 5; since 5 >= 5, a row is appended
        // and next becomes 5.
        if (at.nextLine) {
            int next = current.row() + 1;
            if (next >= m_model->rowCount()) {
                if (!appendLine())
                    return;
                next = m_model->rowCount() - 1;
            }
            setCurrent(next, 0);
            arrive(m_model->index(next, 0), current, depth + 1);
            return;
        }
        // landing may skip to another column of the same row.
        column = at.column;
        if (column != current.column())
            setCurrent(current.row(), column);
    }
    showHint(column);
}

} // namespace zul
