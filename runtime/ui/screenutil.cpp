/*
 * Implements the screen helpers. Enter becomes Tab through EnterComoTab, an event filter on the
 * application owned by the form, which presses a focused button, steps out of a read-only grid and
 * otherwise calls emulaEnter to move a table's current cell or the window's focus. Read-only state
 * lives on the widgets: line edits and spin boxes use their own flag, combo boxes and radio
 * buttons a dynamic property read by a ReadOnlyGuard filter, and item views their edit triggers,
 * saved in another property for restoring. isFormField picks which children these helpers touch.
 */
#include "runtime/ui/screenutil.h"

#include "runtime/textutil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

namespace zul {

namespace {

constexpr const char *kReadOnly = "zulReadOnly";
constexpr const char *kEditTriggers = "zulEditTriggers";
constexpr const char *kGuarded = "zulReadOnlyGuard";

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The widget with the focus inside the form's window.
QWidget *activeControl(QWidget *Form)
{
    // The application's focus may be in another window, such as a message box; then the form
    // window's remembered focus widget is used.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == Form->window())
        return focus;
    return Form->window()->focusWidget();
}

// The table view holding `w` (the view itself or one of its cell editors), if any.
QTableView *gridOf(QWidget *w)
{
    // A cell editor lives in the view's viewport, so walking up the parents reaches the view; the
    // walk stops at a window and never finds a table in another window.
    for (; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<QTableView *>(w))
            return view;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Moves the focus as Tab would, from the window's focus widget.
void focusNextField(QWidget *Form)
{
    // focusNextPrevChild is protected in QWidget; naming it through this local subclass is what
    // makes its address reachable here.
    struct Access : QWidget {
        using QWidget::focusNextPrevChild;
    };
    // The member belongs to QWidget, so it may be called on any widget through this pointer.
    bool (QWidget::*next)(bool) = &Access::focusNextPrevChild;
    (Form->window()->*next)(true);
}

bool isEditable(const QAbstractItemView *view)
{
    return view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

void moveToNextCell(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QModelIndex root = grid->rootIndex();
    const int rows = model->rowCount(root);
    const int columns = model->columnCount(root);
    // Leading hidden columns are skipped; with every column hidden nothing moves.
    int firstColumn = 0;
    while (firstColumn < columns && grid->isColumnHidden(firstColumn))
        ++firstColumn;
    if (firstColumn >= columns)
        return;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid()) {
        if (rows > 0)
            grid->setCurrentIndex(model->index(0, firstColumn, root));
        return;
    }
    int column = current.column() + 1;
    while (column < columns && grid->isColumnHidden(column))
        ++column;
    int row = current.row();
    // Past the last visible column the move wraps to the first visible column of the next row.
    // Example: four columns, column 0 hidden, current (2, 3): column becomes 1 and row becomes 3
    // when a fourth row exists. On the last row of an editable table a row is appended at index
    // rows; if the model refuses insertRow, the row stays and only the column wraps.
    if (column >= columns) {
        column = firstColumn;
        if (row + 1 < rows)
            ++row;
        else if (isEditable(grid) && model->insertRow(rows, root))
            row = rows;
    }
    grid->setCurrentIndex(model->index(row, column, root));
    grid->setFocus(Qt::TabFocusReason);
}

bool emulaEnter(QWidget *Form, int &Key, bool normal)
{
    if (!Form || !isEnter(Key))
        return false;
    // Key becomes Tab before the table test, so in EmulaEnterNormal's table case the caller gets
    // Qt::Key_Tab together with false.
    Key = Qt::Key_Tab;
    QTableView *grid = gridOf(activeControl(Form));
    if (grid) {
        if (normal)
            return false;
        moveToNextCell(grid);
        return true;
    }
    Key = 0;
    focusNextField(Form);
    return true;
}

class EnterComoTab : public QObject
{
public:
    // Parented to the form, so it is deleted with it; sitting on the application object, it sees
    // each key press before the focused widget does.
    EnterComoTab(QWidget *form, bool normal) : QObject(form), m_form(form), m_normal(normal)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        auto *ke = static_cast<QKeyEvent *>(event);
        // Every key press of the program passes each installed filter; only those aimed at this
        // form or its descendants are taken, and a destroyed form, nulled by the QPointer, takes
        // none.
        if (!m_form || (w != m_form && !m_form->isAncestorOf(w)))
            return false;
        // Only plain or keypad Enter is translated; Shift+Enter, Ctrl+Enter and the like pass
        // unchanged.
        if (!isEnter(ke->key()) || (ke->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Enter on the button that has the focus presses it, whether or not it is a default
        // button (the suite's screens have none): the user sees where the focus is.
        if (auto *button = qobject_cast<QAbstractButton *>(w);
            button && (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        // A grid that only shows rows is left like any other field; walking its cells would
        // change the selected row under the user.
        if (auto *view = qobject_cast<QAbstractItemView *>(gridOf(w)); view && !isEditable(view)) {
            focusNextField(m_form);
            return true;
        }
        int key = ke->key();
        // emulaEnter returns false only with m_normal set and the focus in a table view, and then
        // key holds Tab.
        if (emulaEnter(m_form, key, m_normal))
            return true;
        if (key == Qt::Key_Tab) {
            // The Tab goes to the same widget so a table view steps between its cells as for a
            // real Tab; being Tab, it passes this filter untouched.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tab);
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_form;
    bool m_normal;
};

// Keeps a combo box or radio button from changing while it is marked read-only.
class ReadOnlyGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->property(kReadOnly).toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab, Backtab, Enter and Escape still pass so the user can leave the field or close
            // the screen; every other key, arrows and letters that would pick another item
            // included, is dropped.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && !isEnter(key) && key != Qt::Key_Escape;
        }
        default:
            return false;
        }
    }
};

void guardReadOnly(QWidget *w, bool readOnly)
{
    if (!w->property(kGuarded).toBool()) {
        w->installEventFilter(new ReadOnlyGuard(w));
        w->setProperty(kGuarded, true);
    }
    w->setProperty(kReadOnly, readOnly);
}

// Whether `w` is a field of the form in its own right: not a piece of a compound widget, not a
// widget of another window, not marked as showing no stored field.
bool isFormField(QWidget *w, QWidget *Form)
{
    if (w->isWindow())
        return false;
    // Walks from the widget up to the form. A kSemVinculo mark on any ancestor, a combo box, spin
    // box or item view above the widget itself, or a window boundary excludes it; the line edit
    // inside a QComboBox stops at the combo box. A kSemVinculo mark on the form itself excludes
    // every widget.
    for (QWidget *p = w; p && p != Form; p = p->parentWidget()) {
        if (p->property(kSemVinculo).toBool())
            return false;
        if (p != w && (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                       || qobject_cast<QAbstractItemView *>(p)))
            return false;
        if (p->isWindow())
            return false;
    }
    return !Form->property(kSemVinculo).toBool();
}

void setFormReadOnly(QWidget *Form, bool readOnly)
{
    if (!Form)
        return;
    const QList<QWidget *> widgets = Form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!isFormField(w, Form))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setReadOnly(readOnly);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            spin->setReadOnly(readOnly);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            guardReadOnly(combo, readOnly);
            if (combo->lineEdit())
                combo->lineEdit()->setReadOnly(readOnly);
        } else if (qobject_cast<QRadioButton *>(w)) {
            guardReadOnly(w, readOnly);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            if (readOnly) {
                // Triggers are saved only while the view is still editable, so making a form
                // read-only twice does not overwrite them with NoEditTriggers.
                if (isEditable(view))
                    view->setProperty(kEditTriggers, int(view->editTriggers()));
                view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            } else if (!isEditable(view)) {
                const QVariant saved = view->property(kEditTriggers);
                // A view that never had triggers saved, read-only from the start, gets double
                // click, edit key and any key.
                view->setEditTriggers(saved.isValid()
                                          ? QAbstractItemView::EditTriggers(saved.toInt())
                                          : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::AnyKeyPressed);
            }
        }
    }
}

// The characters an input mask shows by itself (separators), from its pattern.
QString maskLiterals(const QString &inputMask)
{
    // Characters with a meaning in an input mask; the rest of the pattern is literal, and the part
    // after ';' is dropped. "99/99/9999;_" gives "//". A backslash makes the next character
    // literal even when it is a mask character.
    static const QString kMeta = QStringLiteral("AaNnXx90DdHhBb#><!{}[]");
    const QString pattern = inputMask.section(QLatin1Char(';'), 0, 0);
    QString literals;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('\\') && i + 1 < pattern.size())
            literals += pattern[++i];
        else if (!kMeta.contains(pattern[i]))
            literals += pattern[i];
    }
    return literals;
}

} // namespace

QRect GetWindowsWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool EmulaEnter(QWidget *Form, int &Key) { return emulaEnter(Form, Key, false); }

bool EmulaEnterNormal(QWidget *Form, int &Key) { return emulaEnter(Form, Key, true); }

void InstalarEnterComoTab(QWidget *Form, bool normal)
{
    if (Form)
        new EnterComoTab(Form, normal);
}

void HabilitaReadOnly(QWidget *Form) { setFormReadOnly(Form, false); }

void DesabilitaReadOnly(QWidget *Form) { setFormReadOnly(Form, true); }

bool EhReadOnly(const QWidget *w)
{
    // Line edits, spin boxes and item views answer from their own state; combo boxes and radio
    // buttons from the guard's property; any other widget, or null, counts as editable.
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->isReadOnly();
    if (auto *view = qobject_cast<const QAbstractItemView *>(w))
        return !isEditable(view);
    return w && w->property(kReadOnly).toBool();
}

void limpeza(QWidget *Form)
{
    if (!Form)
        return;
    const QList<QLineEdit *> edits = Form->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        if (isFormField(edit, Form))
            edit->clear();
    }
}

void EnableAll(QWidget *Control, bool Habilita)
{
    Q_ASSERT_X(Control, "EnableAll", "Classe inválida para este método !!!");
    if (!Control) {
        qCritical("EnableAll: Classe inválida para este método !!!");
        return;
    }
    // Direct children only, recursing by hand, so the descent stops at child windows and at
    // compound widgets, whose insides follow their own enabled state.
    const QList<QWidget *> children = Control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        child->setEnabled(Habilita);
        // The inside of a compound widget follows the widget itself.
        if (!qobject_cast<QComboBox *>(child) && !qobject_cast<QAbstractSpinBox *>(child)
            && !qobject_cast<QAbstractItemView *>(child))
            EnableAll(child, Habilita);
    }
}

void EditSelectAll(QLineEdit *Edit)
{
    if (!Edit)
        return;
    QString text = AllTrim(Edit->text());
    // With a mask, every separator is removed from the trimmed text, so a date edit showing only
    // "/  /" comes out empty and gets its whole text selected; text with any typed character
    // leaves the cursor as it is.
    if (!Edit->inputMask().isEmpty()) {
        for (QChar c : maskLiterals(Edit->inputMask()))
            text.remove(c);
        text = AllTrim(text);
    }
    if (text.isEmpty())
        Edit->selectAll();
}

} // namespace zul
