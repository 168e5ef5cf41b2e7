/*
 * Shows the one row a section keeps per declaration as a form and runs its edit cycle. reload
 * reads the stored row into m_original and m_row and shows it in Browse. Incluir and Alterar fill
 * the widgets, then let the editor's fieldChanged rules decide which closed fields open. Leaving a
 * field reruns those rules and refills the widgets when values changed. Gravar posts the typed row
 * through the editor and reloads on success. m_filling stays raised while fill writes values, so
 * the widget signals those writes raise do not run the rules.
 */
#include "declaration/ui/sections/sectionformpage.h"

#include "declaration/rules/sectionhints.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "declaration/ui/sections/refusaldisplay.h"
#include "declaration/ui/sections/sectionbuttonsbar.h"
#include "declaration/ui/sections/fieldedit.h"
#include "runtime/dialogs.h"
#include "runtime/ui/screenutil.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zul {


SectionFormPage::SectionFormPage(ZivSection section, std::unique_ptr<SectionEditor> editor, EditVisit &visit,
                                 Dialogs &dialogs, const DeclarationKey &key, const QList<FormField> &fields,
                                 QWidget *parent)
    : SectionPage(parent)
    , m_section(section)
    , m_editor(std::move(editor))
    , m_visit(visit)
    , m_dialogs(dialogs)
    , m_key(key)
    , m_fields(fields)
{
    auto *layout = new QVBoxLayout(this);
    m_buttons = new SectionButtonsBar(this, this);
    layout->addWidget(m_buttons);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *grid = new QGridLayout(body);
    // Two columns of fields once the list is long, read down the first column then the second.
    const int perColumn = fields.size() > 12 ? int((fields.size() + 1) / 2) : int(fields.size());
    // Example: 13 fields give perColumn (13 + 1) / 2 = 7, so fields 0 to 6 fill the first column
    // and 7 to 12 the second. With 12 or fewer fields, perColumn equals the count and a single
    // column is used.
    for (int i = 0; i < fields.size(); ++i) {
        const FormField &f = fields.at(i);
        QWidget *w = nullptr;
        if (!f.choices.isEmpty()) {
            auto *combo = new QComboBox(body);
            // Item 0 is a blank choice with no data: typedRow stores a null value for it, and fill
            // falls back to it when nothing matches.
            combo->addItem(QString(), QVariant());
            for (const auto &[value, text] : f.choices)
                combo->addItem(text, value);
            // activated fires only on a user's choice, not on setCurrentIndex, so filling a combo
            // does not run the rules.
            connect(combo, &QComboBox::activated, this, [this, name = f.field] { fieldLeft(name); });
            w = combo;
        } else {
            auto *edit = new QLineEdit(body);
            prepareFieldEdit(edit, f.kind, f.maxLength, [this](const QString &text) { Q_EMIT hintChanged(text); });
            // editingFinished, on Enter or on losing the focus, is where the rules run and may
            // change other values.
            connect(edit, &QLineEdit::editingFinished, this, [this, name = f.field] { fieldLeft(name); });
            // Fields the rules open (a stock amount at zero opens its justification) open as the
            // value is typed, so Enter from the amount already lands in them.
            connect(edit, &QLineEdit::textEdited, this, [this, name = f.field] { openDependents(name); });
            w = edit;
        }
        w->setObjectName(f.field);
        // The filter publishes the field's hint when it gets the focus.
        w->installEventFilter(this);
        auto *label = new QLabel(f.label, body);
        label->setBuddy(w);
        // Example with perColumn 7: field 8 goes to grid row 1, label in column 2 and widget in
        // column 3.
        const int row = i % perColumn;
        const int col = (i / perColumn) * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(w, row, col + 1);
        m_widgets.insert(f.field, w);
        // Remembers whether any field starts closed, so openDependents can skip the rules on every
        // keystroke when none does.
        m_hasClosedFields = m_hasClosedFields || f.startsClosed;
    }
    // An empty stretching row under the last field keeps the fields packed at the top.
    grid->setRowStretch(perColumn, 1);
    grid->setColumnStretch(1, 1);
    // The second value column stretches only when a second column exists.
    if (perColumn < fields.size())
        grid->setColumnStretch(3, 1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    connect(m_buttons, &SectionButtonsBar::pressed, this, &SectionFormPage::onButton);
    InstalarEnterComoTab(this);
}

// disconnect(this) drops every connection from each field widget to this page, the lambdas
// included.
SectionFormPage::~SectionFormPage()
{
    // The fields outlive this object's members by a moment: a field losing the focus while the
    // page goes must not reach them.
    for (QWidget *w : std::as_const(m_widgets))
        w->disconnect(this);
}

std::optional<Row> SectionFormPage::stored(QString *error) const
{
    // Selects by table, declaration key and the table's section number, with no filter or order.
    // The first row found is the section's row. nullopt covers both "no row" and a failed query;
    // the two are told apart by error.
    const QList<Row> found = rows::select(m_visit.db(), m_editor->table(), m_key,
                                          ZivStore::sectionNumber(m_editor->table()), QString(), {}, QString(), error);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

void SectionFormPage::reload()
{
    QString error;
    const std::optional<Row> row = stored(&error);
    if (!error.isEmpty())
        m_dialogs.MsgErro(error);
    // A failed read still resets the page, to Browse with an empty row.
    m_original = row;
    m_row = row.value_or(Row());
    fill(m_row);
    setMode(SectionMode::Browse);
}

void SectionFormPage::fill(const Row &row)
{
    // Restored on every return. While raised, fieldLeft and openDependents ignore signals the
    // writes below provoke.
    QScopedValueRollback<bool> guard(m_filling, true);
    for (const FormField &f : m_fields) {
        QWidget *w = m_widgets.value(f.field);
        const QVariant v = row.value(f.field);
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            int at = 0;
            // A blank value, or one matching no item, leaves the blank item 0 selected. Matching
            // compares as strings, so a stored integer 1 selects an item whose data is "1".
            for (int i = 1; i < combo->count(); ++i)
                if (!rows::isBlank(v) && combo->itemData(i).toString() == v.toString())
                    at = i;
            combo->setCurrentIndex(at);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(SectionGridModel::displayText(f.kind, v, true));
        }
    }
}

Row SectionFormPage::typedRow() const
{
    // Starts from m_row so columns without a field, such as the keys, are kept; each field then
    // overwrites only its own column.
    Row row = m_row;
    for (const FormField &f : m_fields) {
        QWidget *w = m_widgets.value(f.field);
        if (auto *combo = qobject_cast<QComboBox *>(w))
            row.insert(f.field, combo->currentIndex() > 0 ? combo->currentData() : QVariant());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            row.insert(f.field, SectionGridModel::parse(f.kind, edit->text()));
    }
    return row;
}

void SectionFormPage::setMode(SectionMode mode)
{
    m_mode = mode;
    m_buttons->setMode(mode);
    // Browse closes every field. Other modes leave enabling to the caller: Incluir and Alterar
    // call openFields next.
    if (mode == SectionMode::Browse)
        for (QWidget *w : std::as_const(m_widgets))
            w->setEnabled(false);
    // Buttons added by addFieldButton follow the mode: usable only while inserting or editing.
    for (QPushButton *b : std::as_const(m_rowButtons))
        b->setEnabled(mode != SectionMode::Browse);
}

// Opens the fields for typing: those closed until the rules open them stay closed unless the
// rules open them for the row as it is (a stored zero stock amount keeps its justification open).
void SectionFormPage::openFields(const Row &row)
{
    // Every field's rules run on their own copy of the row, so values the rules would write never
    // reach the row. The union of their editable lists is what opens.
    QSet<QString> opened;
    for (const FormField &f : m_fields) {
        Row copy = row;
        const FieldChange change = m_editor->fieldChanged(copy, f.field);
        for (const QString &e : change.editable)
            opened.insert(e);
    }
    for (const FormField &f : m_fields)
        m_widgets.value(f.field)->setEnabled(!f.computed && (!f.startsClosed || opened.contains(f.field)));
    // The focus goes to the first enabled field in list order.
    for (const FormField &f : m_fields)
        if (QWidget *w = m_widgets.value(f.field); w->isEnabled()) {
            w->setFocus();
            break;
        }
}

void SectionFormPage::press(SectionButton which) { m_buttons->press(which); }

void SectionFormPage::onButton(SectionButton which)
{
    // The mode's table decides whether the button acts now; a press that does not fit the mode is
    // dropped before any notice.
    if (!sectionButtonActs(m_mode, which))
        return;
    // A section may have a catalogue notice for a button, shown before the button acts and
    // whatever follows.
    if (const int notice = sectionButtonNotice(m_section, which))
        m_dialogs.MsgInfoBD(notice);
    switch (which) {
    case SectionButton::Incluir: {
        // A non-empty RuleResult is a refusal, and nothing changes.
        if (RuleResult r = m_editor->beforeInsert()) {
            showRefusal(m_dialogs, *r);
            return;
        }
        // Forgetting the stored row makes save post with no original, as an insert.
        m_original.reset();
        m_row = m_editor->newRecord();
        fill(m_row);
        setMode(SectionMode::Insert);
        openFields(m_row);
        break;
    }
    case SectionButton::Alterar: {
        if (beforeEdit)
            if (RuleResult r = beforeEdit()) {
                showRefusal(m_dialogs, *r);
                return;
            }
        QString error;
        const std::optional<Row> row = stored(&error);
        // With no stored row there is nothing to edit: a read error is shown if there was one,
        // otherwise catalogue message 533. The mode stays as it was.
        if (!row) {
            if (!error.isEmpty())
                m_dialogs.MsgErro(error);
            else
                m_dialogs.MsgInfoBD(533);
            return;
        }
        m_original = row;
        m_row = *row;
        fill(m_row);
        setMode(SectionMode::Edit);
        openFields(m_row);
        break;
    }
    case SectionButton::Excluir: {
        // Removes the stored row. With none stored, a new blank record is passed to the rules
        // instead.
        if (RuleResult r = m_editor->remove(m_original.value_or(m_editor->newRecord()))) {
            showRefusal(m_dialogs, *r);
            return;
        }
        // Back to Browse showing what is stored now; rowsChanged lets listeners refresh.
        reload();
        Q_EMIT rowsChanged();
        break;
    }
    case SectionButton::Gravar:
        save();
        break;
    case SectionButton::Cancelar:
        reload();
        break;
    }
}

bool SectionFormPage::save()
{
    if (m_mode == SectionMode::Browse)
        return true;
    Row work = typedRow();
    // Edit hands the rules the row as loaded. Insert hands none, even when m_original holds a row.
    const std::optional<Row> original = m_mode == SectionMode::Edit ? m_original : std::nullopt;
    if (RuleResult r = m_editor->post(work, original)) {
        showRefusal(m_dialogs, *r);
        // Read from the widgets rather than kept from work, because post receives work by
        // reference.
        m_row = typedRow(); // what was typed stays on the screen
        // The refused field is enabled even if it was closed, then focused with its text selected.
        if (QWidget *w = m_widgets.value(r->field)) {
            w->setEnabled(true);
            w->setFocus();
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->selectAll();
        }
        return false;
    }
    reload();
    Q_EMIT rowsChanged();
    return true;
}

bool SectionFormPage::mayLeave()
{
    if (!isEditing())
        return true;
    const int answer = m_dialogs.MsgSimNaoCancela(
        QStringLiteral("Os dados em edição na aba \"%1\" ainda não foram gravados.\nGravar agora?\n\n"
                       "Sim: gravar   Não: descartar   Cancelar: continuar na aba")
            .arg(zivSectionCaption(m_section)));
    // Yes allows leaving only if the save succeeds. No discards through reload and allows leaving.
    // Cancel or any other answer keeps the user on the tab.
    if (answer == Dialogs::mrYes)
        return save();
    if (answer == Dialogs::mrNo) {
        reload();
        return true;
    }
    return false;
}

void SectionFormPage::fieldLeft(const QString &field)
{
    // Ignored while fill writes values and in Browse, when the fields are closed anyway.
    if (m_filling || m_mode == SectionMode::Browse)
        return;
    // m_row is brought up to the screen before the rules run, so they see every typed value, not
    // only the field just left.
    m_row = typedRow();
    const Row before = m_row;
    const FieldChange change = m_editor->fieldChanged(m_row, field);
    // The widgets are rewritten only when the rules changed a value, such as a total, so typing
    // elsewhere is not reformatted needlessly.
    if (m_row != before)
        fill(m_row);
    // readOnly is applied before editable, so a field named in both ends up enabled.
    for (const QString &f : change.readOnly)
        if (QWidget *w = m_widgets.value(f))
            w->setEnabled(false);
    for (const QString &f : change.editable)
        if (QWidget *w = m_widgets.value(f))
            w->setEnabled(true);
    showInformation(m_dialogs, change);
}

QPushButton *SectionFormPage::addFieldButton(const QString &field, const QString &text,
                                            const std::function<void()> &action)
{
    QWidget *w = m_widgets.value(field);
    if (!w)
        return nullptr;
    // The field must sit directly in a grid layout of its parent widget. Otherwise no button is
    // added and nullptr is returned.
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    const int at = grid ? grid->indexOf(w) : -1;
    if (at < 0)
        return nullptr;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    // The widget moves into a holder, with the button after it, and the holder takes the widget's
    // cell. The label's buddy still points at the widget.
    grid->removeWidget(w);
    auto *holder = new QWidget(w->parentWidget());
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(w, 1);
    auto *button = new QPushButton(text, holder);
    button->setAutoDefault(false);
    button->setDefault(false);
    // Enabled for the current mode now; setMode keeps it in step afterwards through m_rowButtons.
    button->setEnabled(m_mode != SectionMode::Browse);
    line->addWidget(button);
    grid->addWidget(holder, row, column);
    connect(button, &QPushButton::clicked, this, action);
    m_rowButtons << button;
    return button;
}

void SectionFormPage::postKeepingEdit(const std::function<RuleResult(Row &)> &prepare)
{
    if (m_mode == SectionMode::Browse)
        return;
    Row work = typedRow();
    if (prepare)
        if (RuleResult r = prepare(work)) {
            showRefusal(m_dialogs, *r);
            return;
        }
    QString error;
    // The original handed to post is what the store holds now, not m_original. A row not yet
    // stored is posted as an insert and a stored one as an edit, whatever the mode.
    const std::optional<Row> current = stored(&error);
    if (!error.isEmpty()) {
        m_dialogs.MsgErro(error);
        return;
    }
    if (RuleResult r = m_editor->post(work, current)) {
        showRefusal(m_dialogs, *r);
        return;
    }
    // The row as post left it becomes both the original and the shown row. The mode turns to Edit
    // even from Insert, while field enabling stays as it was.
    m_original = work;
    m_row = work;
    fill(work);
    setMode(SectionMode::Edit);
    Q_EMIT rowsChanged();
}

void SectionFormPage::openDependents(const QString &field)
{
    // Runs on every keystroke, so it is skipped unless some field starts closed.
    if (m_filling || m_mode == SectionMode::Browse || !m_hasClosedFields)
        return;
    // The rules run on a copy, so only enabling changes here. Values are not written back, and
    // nothing is closed.
    Row copy = typedRow();
    const FieldChange change = m_editor->fieldChanged(copy, field);
    for (const QString &f : change.editable)
        if (QWidget *w = m_widgets.value(f))
            w->setEnabled(true);
}

bool SectionFormPage::eventFilter(QObject *watched, QEvent *event)
{
    // Focus on a form field publishes its composed hint, or an empty text that clears the hint
    // when the section has no message for it.
    if (event->type() == QEvent::FocusIn) {
        const QString field = watched->objectName();
        for (const FormField &f : m_fields)
            if (f.field == field) {
                const int message = sectionHintMessage(m_section, field);
                Q_EMIT hintChanged(message ? composeHint(m_dialogs.catalogue(), message, f.label) : QString());
                break;
            }
    }
    // The event is always passed on, never consumed here.
    return SectionPage::eventFilter(watched, event);
}

} // namespace zul
