#pragma once
// The record rules of a declaration, outside the widgets. A section editor holds the rules of
// one table: the defaults of a new row, the reaction to a changed field, the checks before a row
// is stored, and the work after it (recomputed totals). Rules read and write through the
// connection they are given (an edit visit's copy, or the data folder itself for imports and
// tests), ask questions through the injected Dialogs and read the date from the injected clock.

#include "declaration/store/declarationkey.h"
#include "runtime/rule.h"
#include "runtime/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace zul {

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
    // Whether a new row may be started at all (a single-row section that already has its row
    // refuses with 551). Called by the screen before newRecord(); post() checks it again.
    virtual RuleResult beforeInsert() { return std::nullopt; }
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

    // Saves the stored row of a single-row section again through post(), so its computed fields
    // follow what changed elsewhere; with `createIfMissing` a declaration without the row gets
    // newRecord() saved.
    RuleResult repostSingleRow(bool createIfMissing);

protected:
    Row keyRow() const
    {
        return {{QStringLiteral("Contrib_InscEstad"), m_key.inscricao}, {QStringLiteral("Ziv_AnoRef"), m_key.ano},
                {QStringLiteral("Ziv_MesIRef"), m_key.mesI},           {QStringLiteral("Ziv_MesFRef"), m_key.mesF},
                {QStringLiteral("TipoZiv_Codigo"), m_key.tipo}};
    }

    // A yes/no question of the catalogue: true only for Yes. Without dialogs nobody can agree,
    // so the answer is No.
    bool askYes(int message, const QVariantList &args = {}) const
    {
        return m_ctx.dialogs && m_ctx.dialogs->MsgSimNaoBD(message, args) == Dialogs::mrYes;
    }
    // The refusal of a question answered No (already shown, nothing more to show).
    static Refusal declined(int message, const QString &field)
    {
        Refusal r = Refusal::of(message, field);
        r.shown = true;
        return r;
    }
    void inform(int message, const QVariantList &args = {}) const
    {
        if (m_ctx.dialogs)
            m_ctx.dialogs->MsgInfoBD(message, args);
    }

    // Helpers for the section tables (sectioneditor.cpp).
    // The table's fixed section number (Ziv_TipoNumero).
    int section() const;
    // `row` with the declaration's key and the section number, whatever the caller put there.
    Row withKey(Row row) const;
    // The stored row of a single-row section; nullopt when there is none (*error on failure).
    std::optional<Row> storedSingleRow(QString *error = nullptr) const;
    // 551 when the single-row section already has its row.
    RuleResult singleRowProbe() const;
    // Inserts or replaces the single row of the section.
    RuleResult writeSingleRow(const Row &row, bool inserting) const;
    // Question 751 before a row is deleted: a refusal unless the answer is Yes.
    RuleResult confirmDelete() const;
    // Deletes the section rows matching `where` (key and section added). *changed rows deleted.
    RuleResult deleteRows(const Row &where, int *changed = nullptr) const;

    RuleContext m_ctx;
    DeclarationKey m_key;
};

} // namespace zul
