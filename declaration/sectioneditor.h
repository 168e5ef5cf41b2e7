#pragma once
// The record rules of a declaration, outside the widgets. A section editor holds the rules of
// one table: the defaults of a new row, the reaction to a changed field, the checks before a row
// is stored, and the work after it (recomputed totals). Rules read and write through the
// connection they are given (an edit visit's copy, or the data folder itself for imports and
// tests), ask questions through the injected Dialogs and read the date from the injected clock.

#include "declaration/declarationkey.h"
#include "runtime/dialogs.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace zul {

// Today's date, injectable for tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const { return QDate::currentDate(); }
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &when) : m_when(when) {}
    QDate today() const override { return m_when.date(); }
    QDateTime now() const override { return m_when; }

private:
    QDateTime m_when;
};

// A refused save: the catalogue message, its arguments, and the field to put the focus on.
// A refusal that was already shown (a question answered No) has shown=true.
struct Refusal {
    int message = 0;
    QVariantList args;
    QString field;
    bool shown = false; // true when a question was asked and answered No
    QString text;       // a literal text instead of a catalogue number (message 0)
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

// The rules of one table. Posting runs, in order: the before-post steps (checks, defaults,
// questions), the write, and the after-post work (recomputed totals), all inside one savepoint,
// so a refused or failed step leaves the stored rows exactly as they were and the caller keeps
// the row as the user typed it.
class SectionEditor
{
public:
    SectionEditor(const RuleContext &ctx, const DeclarationKey &key)
        : m_ctx(ctx)
        , m_key(key)
    {
    }
    virtual ~SectionEditor() = default;

    virtual QString table() const = 0;

    // A new row with the table's defaults and the declaration's key.
    virtual Row newRecord() { return keyRow(); }
    // Reacts to a changed field: may change other fields of `row` (defaults, zeroing).
    virtual FieldChange fieldChanged(Row &row, const QString &field)
    {
        Q_UNUSED(row);
        Q_UNUSED(field);
        return {};
    }
    // Checks and stores `row` (inserted when `original` is empty, else replacing `original`),
    // then does the after-post work. `row` may receive defaults the rules set.
    virtual RuleResult post(Row &row, const std::optional<Row> &original) = 0;
    // Checks and removes a stored row, then recomputes what depends on it.
    virtual RuleResult remove(const Row &row) = 0;

    const DeclarationKey &key() const { return m_key; }

protected:
    Row keyRow() const
    {
        return {{QStringLiteral("Contrib_InscEstad"), m_key.inscricao}, {QStringLiteral("Ziv_AnoRef"), m_key.ano},
                {QStringLiteral("Ziv_MesIRef"), m_key.mesI},           {QStringLiteral("Ziv_MesFRef"), m_key.mesF},
                {QStringLiteral("TipoZiv_Codigo"), m_key.tipo}};
    }

    RuleContext m_ctx;
    DeclarationKey m_key;
};

} // namespace zul
