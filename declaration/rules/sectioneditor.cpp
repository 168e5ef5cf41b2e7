/*
 * Implements the shared helpers that single-row sections build on. withKey stamps the declaration
 * key and section number onto any row. storedSingleRow, singleRowProbe, writeSingleRow and
 * deleteRows use it to find, count, write or delete the section's rows. repostSingleRow feeds the
 * stored row back through the subclass's post().
 */
#include "declaration/rules/sectioneditor.h"

#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"

namespace zul {

int SectionEditor::section() const { return ZivStore::sectionNumber(table()); }

// The key fields overwrite anything the caller set under the same names. The section number is
// added only when the table maps to a positive number.
Row SectionEditor::withKey(Row row) const
{
    const Row key = keyRow();
    for (auto it = key.begin(); it != key.end(); ++it)
        row.insert(it.key(), it.value());
    if (section() > 0)
        row.insert(QStringLiteral("Ziv_TipoNumero"), qint64(section()));
    return row;
}

std::optional<Row> SectionEditor::storedSingleRow(QString *error) const
{
    QString err;
    // Only key and section restrict the query. When several rows match, the first one returned is
    // used.
    const QList<Row> found = rows::select(m_ctx.db, table(), m_key, section(), QString(), {}, QString(), &err);
    if (error)
        *error = err;
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

RuleResult SectionEditor::singleRowProbe() const
{
    ZivStore store(m_ctx.db);
    const int n = store.sectionRowCount(m_key, table());
    if (n < 0)
        return rows::engineError(store.errorString());
    if (n >= 1)
        return Refusal::of(551);
    return std::nullopt;
}

RuleResult SectionEditor::writeSingleRow(const Row &row, bool inserting) const
{
    QString error;
    if (inserting) {
        // The count is checked again here, so a second row is refused with 551 even when the
        // screen never called beforeInsert.
        if (RuleResult r = singleRowProbe())
            return r;
        if (!rows::insert(m_ctx.db, table(), withKey(row), &error))
            return rows::engineError(error);
        return std::nullopt;
    }
    int changed = 0;
    // The condition is withKey of an empty row, which is key plus section only. Exactly one
    // changed row is expected; zero or several become an engine error.
    if (!rows::update(m_ctx.db, table(), withKey(row), withKey({}), &error, &changed))
        return rows::engineError(error);
    if (changed != 1)
        return rows::engineError(QStringLiteral("%1: a linha não está gravada.").arg(table()));
    return std::nullopt;
}

RuleResult SectionEditor::confirmDelete() const
{
    if (!askYes(751))
        return declined(751, QString());
    return std::nullopt;
}

RuleResult SectionEditor::repostSingleRow(bool createIfMissing)
{
    QString error;
    const std::optional<Row> current = storedSingleRow(&error);
    // A filled error means the read failed. An empty result without an error just means the row
    // does not exist yet.
    if (!error.isEmpty())
        return rows::engineError(error);
    if (current) {
        Row row = *current;
        // The stored row is passed as both the new row and the original, so post() treats the save
        // as a replacement.
        return post(row, current);
    }
    if (!createIfMissing)
        return std::nullopt;
    Row row = newRecord();
    return post(row, std::nullopt);
}

RuleResult SectionEditor::deleteRows(const Row &where, int *changed) const
{
    QString error;
    if (!rows::remove(m_ctx.db, table(), withKey(where), &error, changed))
        return rows::engineError(error);
    return std::nullopt;
}

} // namespace zul
