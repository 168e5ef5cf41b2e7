/*
 * Holds the helpers a save runs around a row. runInStep wraps the caller's work in a savepoint and
 * releases it only when the work returns no refusal. normaliseValues looks up each field's column
 * type in the schema and rewrites the value in place, using rowDate for date columns. rowSum adds
 * named amounts in cents.
 */
#include "declaration/rules/rowwriter.h"

#include "declaration/store/sectionrows.h"
#include "registers/database.h"
#include "registers/schema.h"

#include <QDateTime>

namespace zul {

using schema::ColType;

RuleResult runInStep(const QSqlDatabase &db, const std::function<RuleResult()> &work)
{
    Savepoint sp(db);
    if (!sp.isActive())
        return rows::engineError(sp.errorString());
    // A refusal rolls back everything the work wrote since the savepoint opened. The refusal is
    // then returned unchanged, not turned into an engine error.
    if (RuleResult r = work()) {
        sp.rollback();
        return r;
    }
    if (!sp.release())
        return rows::engineError(sp.errorString());
    return std::nullopt;
}

QDate rowDate(const Row &row, const QString &field)
{
    const QVariant v = row.value(field);
    if (rows::isBlank(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString:
        // Only the first ten characters are parsed. An ISO text with a time part, such as
        // "2024-03-31T10:00", keeps just its date, while text in any other layout gives an invalid
        // date.
        return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    default:
        return {};
    }
}

Cents rowSum(const Row &row, std::initializer_list<const char *> fields)
{
    Cents total = 0;
    for (const char *f : fields)
        total += rows::cents(row.value(QLatin1String(f)));
    return total;
}

RuleResult normaliseValues(const QString &table, Row &row)
{
    const schema::Table *t = schema::findTable(table);
    if (!t)
        return rows::engineError(QStringLiteral("Tabela desconhecida: %1").arg(table));
    for (auto it = row.begin(); it != row.end(); ++it) {
        const schema::Column *col = schema::findColumn(*t, it.key());
        // Fields the schema does not know and blank values pass through untouched.
        if (!col || rows::isBlank(it.value()))
            continue;
        bool ok = true;
        switch (col->type) {
        case ColType::Money:
        case ColType::Rate:
            it.value() = rows::cents(it.value(), &ok);
            break;
        case ColType::Integer:
        case ColType::Small:
        case ColType::Bool: {
            const qint64 n = rows::integer(it.value(), &ok);
            // Small columns also refuse values outside the signed 16-bit range, so 40000 fails.
            // Bool columns share the plain integer conversion with no range check.
            ok = ok && (col->type != ColType::Small || (n >= -32768 && n <= 32767));
            it.value() = n;
            break;
        }
        case ColType::Date: {
            // An empty date edit hands over a null date: that is a blank field, not a bad one.
            const QVariant &v = it.value();
            if ((v.typeId() == QMetaType::QDate && v.toDate().isNull())
                || (v.typeId() == QMetaType::QDateTime && v.toDateTime().isNull())) {
                it.value() = QVariant();
                break;
            }
            // rowDate reads the field from row again by key. At this point that is still the
            // unconverted value the iterator points at.
            const QDate d = rowDate(row, it.key());
            ok = d.isValid();
            it.value() = d;
            break;
        }
        default:
            break;
        }
        // The first value that fails stops the loop. Fields already converted before it stay
        // converted in row.
        if (!ok)
            return rows::invalidValue(QLatin1String(col->name));
    }
    return std::nullopt;
}

} // namespace zul
