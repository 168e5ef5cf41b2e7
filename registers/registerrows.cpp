/*
 * Builds and runs the SQL that the register stores share. all, first and any run a caller's query
 * with bound values and map each record to a Row. insert, update and remove build their statements
 * from the schema's column list, so only schema names are spliced in and every value is bound.
 * toStored converts each value to the column's stored form before binding. tableExists asks the
 * driver for its table list. Failures return false or nullopt, with the reason in *error when it
 * is given.
 */
#include "registers/registerrows.h"

#include "registers/database.h"
#include "registers/schema.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zul::registerrows {

namespace {

// An invalid or null value becomes NULL, and text columns take the value as a string. A boolean
// column stores 1 or 0; text counts as true only for "1", "true" or "S" in any case, so "N" gives
// 0, and blank text gives NULL. Any other column turns blank text into NULL and passes everything
// else through unchanged. For example, " " for an integer column is stored as NULL, while "42"
// stays the text "42".
QVariant toStored(const schema::Column &col, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (col.type) {
    case schema::ColType::Text:
    case schema::ColType::Char:
    case schema::ColType::Memo:
        return v.toString();
    case schema::ColType::Bool:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            return (s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                    || s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
                       ? 1
                       : 0;
        }
        // Non-text values go through QVariant::toBool, so both the integer 2 and the bool true are
        // stored as 1.
        return v.toBool() ? 1 : 0;
    default:
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        return v;
    }
}

// A NULL field is kept as an empty QVariant under its field name, so it reads as null and as
// invalid.
Row toRow(const QSqlRecord &rec)
{
    Row r;
    for (int i = 0; i < rec.count(); ++i)
        r.insert(rec.fieldName(i), rec.isNull(i) ? QVariant() : rec.value(i));
    return r;
}

const schema::Table *tableOf(const QString &table, QString *error)
{
    const schema::Table *t = schema::findTable(table);
    if (!t && error)
        *error = QStringLiteral("Tabela desconhecida: %1").arg(table);
    return t;
}

const schema::Column *keyOf(const schema::Table &t, const QString &keyField, QString *error)
{
    const schema::Column *col = schema::findColumn(t, keyField);
    if (!col && error)
        *error = QStringLiteral("Campo desconhecido: %1").arg(keyField);
    return col;
}

} // namespace

// The error is collected locally and copied out only when a pointer is given, so callers may pass
// null.
std::optional<QList<Row>> all(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QString e;
    const auto records = selectBound(db, sql, values, &e);
    if (!records) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    QList<Row> out;
    out.reserve(records->size());
    for (const QSqlRecord &rec : *records)
        out.append(toRow(rec));
    return out;
}

std::optional<Row> first(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    // The error is cleared up front, so nullopt with an empty *error means there was no row rather
    // than a failure.
    if (error)
        error->clear();
    const auto rows = all(db, sql, values, error);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first();
}

std::optional<bool> any(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    const auto rows = all(db, sql, values, error);
    if (!rows)
        return std::nullopt;
    return !rows->isEmpty();
}

bool insert(const QSqlDatabase &db, const QString &table, const Row &row, QString *error)
{
    const schema::Table *t = tableOf(table, error);
    if (!t)
        return false;
    QStringList cols, marks;
    QVariantList values;
    // The loop walks the schema's columns, not the Row's keys, so unknown keys are dropped and the
    // column order follows the schema. A Row with one table column and one unknown key yields a
    // one-column INSERT.
    for (const schema::Column &col : t->columns) {
        const auto it = row.constFind(QLatin1String(col.name));
        if (it == row.constEnd())
            continue;
        cols << QStringLiteral("\"%1\"").arg(QLatin1String(col.name));
        marks << QStringLiteral("?");
        values << toStored(col, it.value());
    }
    if (cols.isEmpty()) {
        if (error)
            *error = QStringLiteral("Nenhum campo para gravar em %1").arg(table);
        return false;
    }
    return execBound(db,
                     QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(QLatin1String(t->name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values, error);
}

bool update(const QSqlDatabase &db, const QString &table, const Row &row, const QString &keyField,
            const QVariant &key, QString *error, int *changed)
{
    const schema::Table *t = tableOf(table, error);
    const schema::Column *keyCol = t ? keyOf(*t, keyField, error) : nullptr;
    if (!keyCol)
        return false;
    QStringList sets;
    QVariantList values;
    for (const schema::Column &col : t->columns) {
        const auto it = row.constFind(QLatin1String(col.name));
        if (it == row.constEnd())
            continue;
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(col.name));
        values << toStored(col, it.value());
    }
    // With nothing to set, no statement runs and *changed is 0. RegisterTable::write then reports
    // that the record is no longer registered.
    if (sets.isEmpty()) {
        if (changed)
            *changed = 0;
        return true;
    }
    // The key is converted by the key column's own type and bound last, matching the trailing
    // WHERE mark.
    values << toStored(*keyCol, key);
    return execBound(db,
                     QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = ?")
                         .arg(QLatin1String(t->name), sets.join(QLatin1Char(',')), QLatin1String(keyCol->name)),
                     values, error, changed);
}

bool remove(const QSqlDatabase &db, const QString &table, const QString &keyField, const QVariant &key,
            QString *error, int *changed)
{
    const schema::Table *t = tableOf(table, error);
    const schema::Column *keyCol = t ? keyOf(*t, keyField, error) : nullptr;
    if (!keyCol)
        return false;
    return execBound(db,
                     QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?")
                         .arg(QLatin1String(t->name), QLatin1String(keyCol->name)),
                     {toStored(*keyCol, key)}, error, changed);
}

std::optional<bool> tableExists(const QSqlDatabase &db, const QString &table, QString *error)
{
    // A closed database gives nullopt rather than false, so "cannot tell" stays distinct from
    // "absent".
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("O banco de dados não está aberto.");
        return std::nullopt;
    }
    // The driver's own list, so that no engine-specific catalogue query is needed.
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &name : tables)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace zul::registerrows
