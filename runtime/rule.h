#pragma once
// The vocabulary every record rule of the suite speaks, whatever table it guards: a row as a map
// of column values, the refusal a failed check returns (catalogue message, arguments, field to
// focus), and the context a rule runs in (the connection it reads and writes, the dialogs it asks
// through, the clock it reads). Screens only show what a rule returned and move the focus; the
// same rules serve imports, zulctl and tests.

#include "runtime/clock.h"
#include "runtime/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace zul {

// A refused save: the catalogue message, its arguments, and the field to put the focus on.
// A refusal that was already shown (a question answered No) has shown=true.
struct Refusal {
    int message = 0;
    QVariantList args;
    QString field;
    bool shown = false; // true when a question was asked and answered No
    QString text;       // a literal text instead of a catalogue number (message 0)
    QString detail;     // for the log: the engine's own text behind message 33

    static Refusal of(int message, const QString &field = QString(), const QVariantList &args = {})
    {
        Refusal r;
        r.message = message;
        r.field = field;
        r.args = args;
        return r;
    }
};

// The outcome of a rule step: empty optional = go on.
using RuleResult = std::optional<Refusal>;

// A row of a table: column name -> value. Amounts are qint64 cents, rates qint64 hundredths,
// dates QDate, missing/NULL values invalid QVariants.
using Row = QVariantMap;

// What a field change did besides changing values: the information text to show, and the
// fields the screen must make read-only or editable again.
struct FieldChange {
    QString information;
    int informationMessage = 0;
    QStringList readOnly;
    QStringList editable;
};

struct RuleContext {
    QSqlDatabase db;
    Dialogs *dialogs = nullptr;
    const Clock *clock = nullptr;
};

} // namespace zul
