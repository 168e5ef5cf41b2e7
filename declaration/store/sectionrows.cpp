/*
 * Reads and writes declaration rows as maps of column name to value, using the schema's column
 * list to convert between screen values and the stored form. toStored and fromStored do the
 * conversion, run prepares and binds every statement, and whereClause turns a row into the
 * condition of an update or delete. insert, update, remove and store build on these, and the
 * readers (query, select, header, taxpayer) return converted rows. cents and integer read numbers
 * strictly and report failure through *ok.
 */
#include "declaration/store/sectionrows.h"

#include "declaration/store/zivstore.h"
#include "registers/schema.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zul::rows {

namespace {

// Stored dates are text, so these formats must match the ones fromStored parses.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// The stored form of a value: dates as ISO text, blank texts as NULL for non-text columns.
QVariant toStored(const schema::Column *col, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    // This is checked before the column type, so a date value is stored as text in any column; an
    // invalid date is stored as NULL.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QVariant(v.toDate().toString(kDateFormat)) : QVariant();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? QVariant(v.toDateTime().toString(kDateTimeFormat)) : QVariant();
    if (col) {
        switch (col->type) {
        case schema::ColType::Text:
        case schema::ColType::Char:
        case schema::ColType::Memo:
            // Text columns keep a blank string as it is, so "" and NULL stay distinct for them.
            return v.toString();
        case schema::ColType::Real:
            return v;
        case schema::ColType::Date:
        case schema::ColType::DateTime:
            // A blank date string becomes NULL; any other value is passed on unchanged.
            return v.toString().trimmed().isEmpty() ? QVariant() : v;
        default:
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                return QVariant();
            return v;
        }
    }
    return v;
}

QVariant fromStored(const schema::Column *col, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (!col)
        return v;
    switch (col->type) {
    case schema::ColType::Text:
    case schema::ColType::Char:
    case schema::ColType::Memo:
        return v.toString();
    case schema::ColType::Integer:
    case schema::ColType::Small:
    case schema::ColType::Money:
    case schema::ColType::Rate:
    case schema::ColType::Bool: {
        bool ok = false;
        // Integer-like columns come back as qint64 when the value converts; a value that does not
        // convert is returned as stored.
        const qint64 n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case schema::ColType::Real:
        return v.toDouble();
    case schema::ColType::Date: {
        // Only the first ten characters are read, so "2004-03-15T10:00:00" gives 15 March 2004; an
        // unreadable date becomes NULL.
        const QDate d = QDate::fromString(v.toString().left(10), kDateFormat);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case schema::ColType::DateTime: {
        QDateTime dt = QDateTime::fromString(v.toString().left(19), kDateTimeFormat);
        // The fixed form is tried on the first 19 characters, then full ISO with milliseconds; if
        // neither parses, the result is NULL.
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    return v;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    // On failure *error, if given, takes the engine text; values bind by position in list order.
    if (!q.prepare(sql)) {
        setError(error, q.lastError().text());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    return true;
}

// "col = ?" or "col IS NULL" for each column of `where` the table has.
QString whereClause(const schema::Table &t, const Row &where, QVariantList *values)
{
    QStringList parts;
    for (auto it = where.begin(); it != where.end(); ++it) {
        const schema::Column *col = schema::findColumn(t, it.key());
        if (!col)
            continue;
        const QVariant v = toStored(col, it.value());
        // A blank or null value is compared with IS NULL, since "= NULL" never matches in SQL.
        // Columns the table lacks are dropped without notice.
        if (!v.isValid()) {
            parts << QStringLiteral("\"%1\" IS NULL").arg(QLatin1String(col->name));
        } else {
            parts << QStringLiteral("\"%1\" = ?").arg(QLatin1String(col->name));
            values->append(v);
        }
    }
    // With no known column the condition matches nothing, so an update or delete with an empty or
    // unknown where touches no row.
    return parts.isEmpty() ? QStringLiteral("1 = 0") : parts.join(QStringLiteral(" AND "));
}

} // namespace

bool isBlank(const QVariant &v)
{
    // Invalid values, nulls and whitespace-only strings count as blank; every other value, zero
    // included, does not.
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

Cents cents(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    // Blank is zero and valid. Integer types pass through as cents. A string is parsed by
    // money::parseBR; if parsing fails, the result is 0 with *ok false.
    if (isBlank(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::QString: {
        bool good = false;
        const Cents c = money::parseBR(v.toString().trimmed(), &good);
        if (ok)
            *ok = good;
        return good ? c : 0;
    }
    default:
        break;
    }
    // A floating amount would have been rounded somewhere already: refuse it rather than guess.
    if (ok)
        *ok = false;
    return 0;
}

qint64 integer(const QVariant &v, bool *ok)
{
    bool good = false;
    qint64 n = 0;
    // Unlike cents, a blank value gives 0 with *ok false. Doubles are refused rather than
    // truncated, and strings are trimmed before parsing.
    if (!isBlank(v)) {
        if (v.typeId() == QMetaType::QString)
            n = v.toString().trimmed().toLongLong(&good);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            good = false;
        else
            n = v.toLongLong(&good);
    }
    if (ok)
        *ok = good;
    return good ? n : 0;
}

QString text(const QVariant &v) { return isBlank(v) ? QString() : v.toString().trimmed(); }

QList<Row> query(const QSqlDatabase &db, const QString &table, const QString &sql, const QVariantList &values,
                 QString *error)
{
    QList<Row> out;
    const schema::Table *t = schema::findTable(table);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q, sql, values, error))
        return out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row r;
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            // Without a schema table, names and values come back as the engine gives them. With
            // one, a known column's name is replaced by the schema's name and its value is
            // converted.
            const schema::Column *col = t ? schema::findColumn(*t, name) : nullptr;
            r.insert(col ? QString::fromLatin1(col->name) : name, fromStored(col, q.value(i)));
        }
        out.append(r);
    }
    return out;
}

QList<Row> select(const QSqlDatabase &db, const QString &table, const DeclarationKey &key, int section,
                  const QString &extraWhere, const QVariantList &extraValues, const QString &orderBy, QString *error)
{
    QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(table, keyCondition());
    // A section of 0 or less reads every section. The section number goes into the text, while key
    // and extra values are bound, key values first to match keyCondition's marks, which come
    // before extraWhere's.
    if (section > 0)
        sql += QStringLiteral(" AND Ziv_TipoNumero = %1").arg(section);
    if (!extraWhere.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(extraWhere);
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? QStringLiteral("rowid") : orderBy);
    QVariantList values = key.values();
    values += extraValues;
    return query(db, table, sql, values, error);
}

bool insert(const QSqlDatabase &db, const QString &table, const Row &row, QString *error)
{
    const schema::Table *t = schema::findTable(table);
    if (!t) {
        setError(error, QStringLiteral("Tabela desconhecida: %1").arg(table));
        return false;
    }
    QStringList cols, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const schema::Column *col = schema::findColumn(*t, it.key());
        if (!col)
            continue;
        cols << QStringLiteral("\"%1\"").arg(QLatin1String(col->name));
        marks << QStringLiteral("?");
        values << toStored(col, it.value());
    }
    QSqlQuery q(db);
    return run(q,
               QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                   .arg(QLatin1String(t->name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values, error);
}

bool update(const QSqlDatabase &db, const QString &table, const Row &row, const Row &where, QString *error,
            int *changed)
{
    const schema::Table *t = schema::findTable(table);
    if (!t) {
        setError(error, QStringLiteral("Tabela desconhecida: %1").arg(table));
        return false;
    }
    QStringList sets;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const schema::Column *col = schema::findColumn(*t, it.key());
        if (!col)
            continue;
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(col->name));
        values << toStored(col, it.value());
    }
    // A row with no known column is a successful no-op with zero changed rows, decided before
    // where is read.
    if (sets.isEmpty()) {
        if (changed)
            *changed = 0;
        return true;
    }
    // Where values are appended after the SET values, matching the order of the marks in the
    // statement.
    const QString cond = whereClause(*t, where, &values);
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(QLatin1String(t->name), sets.join(QLatin1Char(',')), cond),
             values, error))
        return false;
    if (changed)
        *changed = q.numRowsAffected();
    return true;
}

bool remove(const QSqlDatabase &db, const QString &table, const Row &where, QString *error, int *changed)
{
    const schema::Table *t = schema::findTable(table);
    if (!t) {
        setError(error, QStringLiteral("Tabela desconhecida: %1").arg(table));
        return false;
    }
    QVariantList values;
    const QString cond = whereClause(*t, where, &values);
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(QLatin1String(t->name), cond), values, error))
        return false;
    if (changed)
        *changed = q.numRowsAffected();
    return true;
}

RuleResult store(const QSqlDatabase &db, const QString &table, const Row &row, const std::optional<Row> &where)
{
    QString error;
    if (!where) {
        if (!insert(db, table, row, &error))
            return engineError(error);
        // With no where the row is inserted; nullopt reports success.
        return std::nullopt;
    }
    int changed = 0;
    if (!update(db, table, row, *where, &error, &changed))
        return engineError(error);
    // An update must hit exactly one row: zero means the row named by where is not stored, and
    // more than one means where was not unique. Both are refused with engine text.
    if (changed != 1)
        return engineError(QStringLiteral("%1: a linha alterada não está gravada.").arg(table));
    return std::nullopt;
}

RuleResult refuseNegatives(const Row &row, std::initializer_list<std::pair<const char *, int>> checks)
{
    // The first field with a negative amount is refused; a value that cannot be read as cents
    // counts as zero and passes.
    for (const auto &[field, message] : checks)
        if (cents(row.value(QLatin1String(field))) < 0)
            return Refusal::of(message, QLatin1String(field));
    return std::nullopt;
}

RuleResult requireHeader(const QSqlDatabase &db, const DeclarationKey &key, Row *out)
{
    QString error;
    const std::optional<Row> found = header(db, key, &error);
    // The engine error is checked before absence, so an unreadable header is not reported as a
    // missing declaration.
    if (!error.isEmpty())
        return engineError(error);
    if (!found)
        return engineError(QStringLiteral("A declaração %1 não está gravada.").arg(key.display()));
    *out = *found;
    return std::nullopt;
}

Row keyRow(const DeclarationKey &key)
{
    return {{QStringLiteral("Contrib_InscEstad"), key.inscricao},
            {QStringLiteral("Ziv_AnoRef"), key.ano},
            {QStringLiteral("Ziv_MesIRef"), key.mesI},
            {QStringLiteral("Ziv_MesFRef"), key.mesF},
            {QStringLiteral("TipoZiv_Codigo"), qint64(key.tipo)}};
}

DeclarationKey keyOf(const Row &row)
{
    // Blank parts become empty strings, and a type that is not an integer becomes 0.
    return {text(row.value(QStringLiteral("Contrib_InscEstad"))), text(row.value(QStringLiteral("Ziv_AnoRef"))),
            text(row.value(QStringLiteral("Ziv_MesIRef"))), text(row.value(QStringLiteral("Ziv_MesFRef"))),
            int(integer(row.value(QStringLiteral("TipoZiv_Codigo"))))};
}

std::optional<Row> taxpayer(const QSqlDatabase &db, const QString &inscricao, QString *error)
{
    const QList<Row> found = query(db, QStringLiteral("Contribuinte"),
                                   QStringLiteral("SELECT * FROM Contribuinte WHERE Con_IECNPJCPF = ?"), {inscricao},
                                   error);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<Row> header(const QSqlDatabase &db, const DeclarationKey &key, QString *error)
{
    // Section 0 reads the header without a section filter; only the first matching row is
    // returned.
    const QList<Row> found = select(db, QStringLiteral("Ziv"), key, 0, QString(), {}, QString(), error);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool hasBaseSchema(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Column 1 of database_list is the schema name. The result is true only when a database is
    // attached as "base", as an edit visit's connection has, and a failed query gives false.
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        return false;
    while (q.next())
        if (q.value(1).toString() == QLatin1String("base"))
            return true;
    return false;
}

Refusal engineError(const QString &detail)
{
    Refusal r;
    // Every engine failure uses message 33, with the engine text as its detail.
    r.message = 33;
    r.detail = detail;
    return r;
}

Refusal invalidValue(const QString &field)
{
    Refusal r;
    // A fixed text instead of a message number, tied to the offending field.
    r.text = QStringLiteral("Valor inválido!");
    r.field = field;
    return r;
}

} // namespace zul::rows
