/*
 * Implements the one-table register store on top of registerrows. The reads build SELECTs from the
 * table, key and browse column fixed at construction. Each insert, update or delete runs inside a
 * Savepoint that is released only after the statement succeeded. write and remove require exactly
 * one changed row, so a key that matched nothing becomes an error naming that key. Every method
 * clears m_error before it starts.
 */
#include "registers/registertable.h"

#include "registers/database.h"
#include "registers/registerrows.h"
#include "registers/schema.h"

namespace zul {

RegisterTable::RegisterTable(const QSqlDatabase &db, const QString &table, const QString &key, const QString &orderBy)
    : m_db(db)
    , m_table(table)
    , m_key(key)
    , m_orderBy(orderBy)
{
    // Names are spliced into statements, so they must be the schema's own, never input.
    const schema::Table *t = schema::findTable(table);
    Q_ASSERT(t && schema::findColumn(*t, key) && schema::findColumn(*t, orderBy));
}

std::optional<QList<Row>> RegisterTable::all()
{
    m_error.clear();
    // Sorting by the browse column and then by the key keeps the order stable when two rows share
    // a browse value.
    return registerrows::all(
        m_db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\", \"%3\"").arg(m_table, m_orderBy, m_key), {},
        &m_error);
}

std::optional<Row> RegisterTable::find(const QVariant &key)
{
    m_error.clear();
    // first() clears the error itself, so an absent key gives nullopt with an empty errorString(),
    // while a failure gives nullopt with text.
    return registerrows::first(m_db, QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(m_table, m_key),
                               {key}, &m_error);
}

std::optional<bool> RegisterTable::exists(const QVariant &key)
{
    m_error.clear();
    return registerrows::any(m_db, QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = ?").arg(m_table, m_key),
                             {key}, &m_error);
}

bool RegisterTable::write(const Row &row, const std::optional<QVariant> &original)
{
    m_error.clear();
    // The savepoint makes the write a single step, nested inside any transaction the caller
    // already has open.
    Savepoint step(m_db);
    if (!step.isActive()) {
        m_error = step.errorString();
        return false;
    }
    if (original) {
        int changed = 0;
        if (!registerrows::update(m_db, m_table, row, m_key, *original, &m_error, &changed))
            return false;
        // A count of 0 means the original key no longer matches a row, or that the row held no
        // column of the table.
        if (changed != 1) {
            m_error = QStringLiteral("O registro %1 não está mais cadastrado.").arg(original->toString());
            return false;
        }
    } else if (!registerrows::insert(m_db, m_table, row, &m_error)) {
        return false;
    }
    if (!step.release()) {
        m_error = step.errorString();
        return false;
    }
    return true;
}

bool RegisterTable::remove(const QVariant &key)
{
    m_error.clear();
    Savepoint step(m_db);
    if (!step.isActive()) {
        m_error = step.errorString();
        return false;
    }
    int changed = 0;
    if (!registerrows::remove(m_db, m_table, m_key, key, &m_error, &changed))
        return false;
    // A count of 0 means the key was already deleted, and the method returns before release().
    if (changed != 1) {
        m_error = QStringLiteral("O registro %1 não está mais cadastrado.").arg(key.toString());
        return false;
    }
    if (!step.release()) {
        m_error = step.errorString();
        return false;
    }
    return true;
}

} // namespace zul
