/*
 * Holds one register's rows, the current position and an edit buffer, moving between Inactive,
 * Browse and Edit/Insert. Rows come from the RecordEditor or, when read-only, a RowSource, both
 * through reload(), which also applies the filter. insert() and edit() fill the buffer, setValue()
 * changes it, and post() or cancel() return to Browse; post() and remove() read the rows again and
 * place the cursor. Signals tell views what changed.
 */
#include "runtime/recordset.h"

#include "runtime/recordeditor.h"

namespace zul {

RecordSet::RecordSet(RecordEditor *editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    // The program's "leave with pending edits?" question must see a record being typed.
    m_pending = std::make_unique<RegistroEdicao>([this] { return isEditing(); },
                                                 [this] { return !isEditing() || !post().has_value(); });
}

RecordSet::RecordSet(RowSource source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

RecordSet::~RecordSet() = default;

void RecordSet::setFilter(std::function<bool(const Row &)> accept) { m_filter = std::move(accept); }

bool RecordSet::reload(QString *error)
{
    // The editor is used when present, else the row source; a failed read returns before m_rows is
    // touched.
    std::optional<QList<Row>> read = m_editor ? m_editor->rows(error) : m_source(error);
    if (!read)
        return false;
    if (m_filter) {
        QList<Row> kept;
        for (const Row &row : std::as_const(*read))
            if (m_filter(row))
                kept << row;
        m_rows = kept;
    } else {
        m_rows = *read;
    }
    return true;
}

bool RecordSet::open()
{
    m_error.clear();
    m_buffer.clear();
    m_original.reset();
    // On a failed read the rows are emptied, so a stale list is never left showing as if open.
    if (!reload(&m_error)) {
        m_rows.clear();
        m_current = -1;
        setState(State::Inactive);
        emit rowsReset();
        emit scrolled();
        return false;
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit rowsReset();
    emit scrolled();
    return true;
}

void RecordSet::close()
{
    m_rows.clear();
    m_current = -1;
    m_buffer.clear();
    m_original.reset();
    setState(State::Inactive);
    emit rowsReset();
    emit scrolled();
}

Row RecordSet::current() const
{
    if (isEditing())
        return m_buffer;
    if (m_current >= 0 && m_current < recordCount())
        return m_rows.at(m_current);
    return {};
}

QVariant RecordSet::value(const QString &field) const { return current().value(field); }

FieldChange RecordSet::setValue(const QString &field, const QVariant &value)
{
    if (!isEditing() || !m_editor)
        return {};
    // The buffer before the change, so fields the register's reaction altered or removed can be
    // found by comparison.
    const Row before = m_buffer;
    m_buffer.insert(field, value);
    const FieldChange change = m_editor->fieldChanged(m_buffer, field);
    QStringList changed;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it)
        if (it.key() != field && before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!m_buffer.contains(it.key()))
            changed << it.key();
    if (!changed.isEmpty())
        emit valuesChanged(changed);
    return change;
}

bool RecordSet::insert()
{
    if (!m_editor || m_state != State::Browse)
        return false;
    m_buffer = m_editor->newRecord();
    m_original.reset();
    setState(State::Insert);
    emit scrolled();
    return true;
}

bool RecordSet::edit()
{
    if (!m_editor || m_state != State::Browse || m_current < 0)
        return false;
    m_buffer = m_rows.at(m_current);
    m_original = m_buffer;
    setState(State::Edit);
    emit scrolled();
    return true;
}

int RecordSet::indexOfKey(const Row &row) const
{
    if (!m_editor)
        return -1;
    const QStringList keys = m_editor->keyFields();
    for (int i = 0; i < m_rows.size(); ++i) {
        bool same = !keys.isEmpty();
        for (const QString &k : keys)
            if (m_rows.at(i).value(k).toString() != row.value(k).toString()) {
                same = false;
                break;
            }
        if (same)
            return i;
    }
    return -1;
}

RuleResult RecordSet::post()
{
    if (!isEditing())
        return std::nullopt;
    // The editor works on a copy, so on a refusal the buffer changes only through the explicit
    // copy-back below.
    Row row = m_buffer;
    RuleResult refused = m_editor->post(row, m_original);
    if (refused) {
        // The rules may have padded a number before refusing; the user sees what will be stored.
        m_buffer = row;
        return refused;
    }
    // The position before saving is the fallback when the stored record cannot be found again by
    // its key.
    const int before = m_current;
    m_buffer.clear();
    m_original.reset();
    QString error;
    const bool read = reload(&error);
    setState(State::Browse);
    emit rowsReset();
    int found = indexOfKey(row);
    // Editing row 7 of 8 when the filter no longer accepts the saved record: found is -1, 7 rows
    // remain, and the cursor goes to min(7, 6) = 6.
    if (found < 0)
        found = qMin(before, recordCount() - 1);
    // qMax(0, ...) covers before = -1, which happens when inserting into an empty register.
    m_current = m_rows.isEmpty() ? -1 : qMax(0, found);
    emit scrolled();
    if (!read) {
        // Stored, but the list could not be read again: say so instead of showing stale rows.
        Refusal r;
        r.text = QStringLiteral("O registro foi gravado, mas a lista não pôde ser lida novamente: %1").arg(error);
        r.shown = false;
        m_error = error;
        return r;
    }
    return std::nullopt;
}

void RecordSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_original.reset();
    setState(State::Browse);
    emit scrolled();
}

RuleResult RecordSet::remove()
{
    if (!m_editor || m_state != State::Browse || m_current < 0)
        return std::nullopt;
    const int at = m_current;
    RuleResult refused = m_editor->remove(m_rows.at(at));
    if (refused)
        return refused;
    QString error;
    // When the rows cannot be read again, the deleted row is dropped locally so the list still
    // shows the delete.
    if (!reload(&error)) {
        m_rows.removeAt(at);
        m_error = error;
    }
    // The row after the deleted one moves into its index; deleting the last of 5 (index 4) leaves
    // 4 rows with current 3.
    m_current = m_rows.isEmpty() ? -1 : qMin(at, recordCount() - 1);
    emit rowsReset();
    emit scrolled();
    return std::nullopt;
}

void RecordSet::setRecNo(int index)
{
    if (isEditing() || m_rows.isEmpty())
        return;
    // Out-of-range indexes are clamped, so prior() on the first row and next() on the last change
    // nothing and emit nothing.
    index = qBound(0, index, recordCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    emit scrolled();
}

void RecordSet::first() { setRecNo(0); }
void RecordSet::prior() { setRecNo(m_current - 1); }
void RecordSet::next() { setRecNo(m_current + 1); }
void RecordSet::last() { setRecNo(recordCount() - 1); }

bool RecordSet::locate(const std::function<bool(const Row &)> &match)
{
    if (isEditing())
        return false;
    for (int i = 0; i < m_rows.size(); ++i)
        if (match(m_rows.at(i))) {
            setRecNo(i);
            return true;
        }
    return false;
}

void RecordSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace zul
