#pragma once
// The store of a register kept in one table under a one-column key ("Responsavel" by
// `Resp_CPF`, "RespEmpresa" by `ResEmp_CPF`, "Municipio" by `Mun_Codigo`): the rows in browse
// order, one row by key, and the writes, each in a transaction of its own (nested in the caller's
// when one is open). Only the table's own columns are written, with bound values; the table's
// unique index on the key refuses a duplicate that a probe missed. Failures return false /
// nullopt with the engine's text in errorString().

#include "runtime/rule.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

class RegisterTable
{
public:
    // `table` and `key` must be a table and column of the data folder's schema; `orderBy` is the
    // column the register browses by.
    RegisterTable(const QSqlDatabase &db, const QString &table, const QString &key, const QString &orderBy);
    virtual ~RegisterTable() = default;

    QString table() const { return m_table; }
    QString key() const { return m_key; }

    std::optional<QList<Row>> all();
    // The row with this key; nullopt with errorString() empty when absent.
    std::optional<Row> find(const QVariant &key);
    std::optional<bool> exists(const QVariant &key);

    // Inserts `row`, or (with `original`) replaces the stored row whose key is `original`.
    bool write(const Row &row, const std::optional<QVariant> &original);
    bool remove(const QVariant &key);

    QSqlDatabase db() const { return m_db; }
    QString errorString() const { return m_error; }

protected:
    QSqlDatabase m_db;
    QString m_error;

private:
    QString m_table;
    QString m_key;
    QString m_orderBy;
};

} // namespace zul
