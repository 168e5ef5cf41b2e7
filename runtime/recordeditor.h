#pragma once
// One register's rules and store as the record-editing template sees them: the rows to browse,
// a new record with its defaults, the reaction to a changed field, and saving or deleting one
// record with the register's checks. The template (a screen) and zulctl drive the same object,
// so every check runs without a window as well.
//
// post() and remove() run the register's checks in their order and then write, all inside one
// transaction: a refusal or a failed write leaves the stored rows exactly as they were, and the
// caller keeps the record as the user typed it.

#include "runtime/rule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zul {

class RecordEditor
{
public:
    virtual ~RecordEditor() = default;

    // The table the register keeps ("Contribuinte", "Municipio", ...).
    virtual QString table() const = 0;
    // The columns that identify a record (its primary key).
    virtual QStringList keyFields() const = 0;

    // The records in browse order; nullopt (and *error) when they cannot be read, so a failed
    // read is never shown as an empty register.
    virtual std::optional<QList<Row>> rows(QString *error) = 0;
    // A new record with the register's defaults.
    virtual Row newRecord() { return {}; }
    // Reacts to a changed field: may change other fields of `row`.
    virtual FieldChange fieldChanged(Row &row, const QString &field)
    {
        Q_UNUSED(row);
        Q_UNUSED(field);
        return {};
    }
    // Checks and stores `row`: inserted when `original` is empty, else replacing the stored
    // record `original` identifies. `row` may receive values the rules set (padding, codes).
    virtual RuleResult post(Row &row, const std::optional<Row> &original) = 0;
    // Checks and deletes the stored record.
    virtual RuleResult remove(const Row &row) = 0;
};

} // namespace zul
