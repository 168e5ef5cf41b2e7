#pragma once
// One register's records as a screen browses and edits them: the rows in browse order, the
// current one, and a record buffer while a record is inserted or changed. It is the data layer of
// the record-editing template and of the pickers, and works without a window, so the template's
// behaviour can be driven and tested headless.
//
// Editing happens in the buffer only. post() hands the buffer to the register's RecordEditor,
// which runs the register's checks and writes in one transaction; a refusal leaves the record set
// in its editing state with the buffer as the user typed it. Nothing is written behind the
// user's back: there is no automatic submit on leaving a row.

#include "runtime/editingstate.h"
#include "runtime/rule.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zul {

class RecordEditor;

class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // Where a read-only record set takes its rows from (a picker's query).
    using RowSource = std::function<std::optional<QList<Row>>(QString *error)>;

    // Records of a register, edited through `editor` (not owned; it must outlive this object).
    explicit RecordSet(RecordEditor *editor, QObject *parent = nullptr);
    // Read-only records: insert() and edit() refuse.
    explicit RecordSet(RowSource source, QObject *parent = nullptr);
    ~RecordSet() override;

    RecordEditor *editor() const { return m_editor; }
    bool isReadOnly() const { return m_editor == nullptr; }

    // Keeps only the rows `accept` says yes to (the sender/receiver view of the taxpayers).
    void setFilter(std::function<bool(const Row &)> accept);

    // Reads the rows again and goes to the first one. False (errorString()) when they cannot be
    // read; the record set is then closed, never shown as an empty register.
    bool open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    QString errorString() const { return m_error; }

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The current row's position, -1 when there is none.
    int recNo() const { return m_current; }
    bool bof() const { return m_current <= 0; }
    bool eof() const { return m_current < 0 || m_current >= recordCount() - 1; }
    const QList<Row> &rows() const { return m_rows; }

    // The record the screen shows: the buffer while editing, otherwise the current row (empty
    // when there is none).
    Row current() const;
    QVariant value(const QString &field) const;
    // Changes a field of the buffer (only while editing) and lets the register react; the
    // fields the reaction changed are announced with valuesChanged().
    FieldChange setValue(const QString &field, const QVariant &value);

    // A new record with the register's defaults, in the buffer. False when read-only or already
    // editing.
    bool insert();
    // The current record into the buffer. False when there is none, read-only or editing.
    bool edit();
    // Checks and stores the buffer. On success the rows are read again and the stored record
    // becomes current; on a refusal nothing changes and the refusal is returned.
    RuleResult post();
    void cancel();
    // Checks and deletes the current record; on success the rows are read again and the record
    // after it (or the new last one) becomes current.
    RuleResult remove();

    void first();
    void prior();
    void next();
    void last();
    void setRecNo(int index);
    // Goes to the first row for which `match` says yes; false (and no move) when there is none.
    bool locate(const std::function<bool(const Row &)> &match);

Q_SIGNALS:
    void stateChanged(zul::RecordSet::State state);
    // The current record changed: a move, a new reading of the rows, insert, edit or cancel.
    void scrolled();
    // The rows were read again (the grid must be rebuilt).
    void rowsReset();
    // Fields of the buffer changed by the register's reaction to a change.
    void valuesChanged(const QStringList &fields);

private:
    bool reload(QString *error);
    void setState(State state);
    int indexOfKey(const Row &row) const;

    RecordEditor *m_editor = nullptr;
    RowSource m_source;
    std::function<bool(const Row &)> m_filter;
    QList<Row> m_rows;
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_buffer;
    std::optional<Row> m_original;
    QString m_error;
    std::unique_ptr<RegistroEdicao> m_pending;
};

} // namespace zul
