/*
 * Keeps the state of one validation run as it moves from one declaration to the next. setCurrent
 * clears the findings, totals and per-declaration data, then reads the header and taxpayer rows.
 * Statements are prepared once for each SQL text and kept for the whole run. run binds values and
 * executes them, and readRow and readAll turn the results into StoredRow values, with column names
 * cached per statement. add records each finding, updates the error flag and counted total, and
 * passes it to onFinding.
 */
#include "declaration/validation/validacao.h"

#include "declaration/store/zivstore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

ValidationContext::ValidationContext(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock &clock)
    : m_db(db)
    , m_catalogue(catalogue)
    , m_clock(clock)
{
}

void ValidationContext::setCurrent(const DeclarationKey &key)
{
    m_key = key;
    m_findings.clear();
    m_errorFlag = false;
    m_countedErrors = 0;
    m_error.clear();
    entryTotal = exitTotal = entryTaxTotal = exitTaxTotal = 0;
    // Must be cleared before reloadRows, which returns at once while the rows are marked current.
    m_rowsCurrent = false;
    m_perDeclaration.clear();
    reloadRows();
}

QSqlQuery &ValidationContext::prepared(const QString &sql) const
{
    // Keyed by the exact SQL text, so two spellings of one query get two statements. A statement
    // whose prepare failed is still kept, and its failure shows when run() executes it.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        it = m_prepared.insert(sql, q);
    }
    return it.value();
}

void ValidationContext::written(const QString &table, const QList<std::pair<QString, QVariant>> &fields)
{
    // Only the header and taxpayer rows are mirrored in memory; writes to any other table leave
    // nothing to update.
    StoredRow *row = table == QLatin1String("Ziv")            ? &m_header
                      : table == QLatin1String("Contribuinte") ? &m_taxpayer
                                                               : nullptr;
    if (!row)
        return;
    for (const auto &[name, value] : fields) {
        const int i = row->indexOf(name);
        if (i < 0) {
            m_rowsCurrent = false; // not a column read: read the rows again when asked
            continue;
        }
        row->setValue(i, value);
    }
}

void ValidationContext::reloadRows()
{
    if (m_rowsCurrent)
        return;
    // Set before reading, so a failed read leaves empty rows and m_error instead of being retried
    // on every call.
    m_rowsCurrent = true;
    m_header = readRow(QStringLiteral("SELECT * FROM Ziv WHERE ") + keyCondition(), m_key.values());
    m_taxpayer = readRow(QStringLiteral("SELECT * FROM Contribuinte WHERE Con_IECNPJCPF = ?"), {m_key.inscricao});
}

StoredRow ValidationContext::readRow(const QString &sql, const QVariantList &values) const
{
    bool ok = false;
    QSqlQuery &q = run(sql, values, &ok);
    StoredRow row;
    if (!ok) {
        m_error = q.lastError().text();
    } else if (q.next()) {
        // A reference into the cache, so the names read from the first row are stored once and
        // shared by every later row of this SQL.
        std::shared_ptr<const QStringList> &names = m_columns[sql];
        if (!names)
            names = StoredRow::columnNames(q);
        row = StoredRow::fromQuery(q, names);
    }
    // Releases the result so the same prepared statement can be bound and run again for the next
    // declaration.
    q.finish();
    return row;
}

QSqlQuery &ValidationContext::run(const QString &sql, const QVariantList &values, bool *ok) const
{
    QSqlQuery &q = prepared(sql);
    // Binding is positional: values must follow the placeholders in order, for example the new
    // value first and then the key values for an UPDATE.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    *ok = q.exec();
    return q;
}

QList<StoredRow> ValidationContext::readAll(const QString &sql, QSqlQuery &q) const
{
    QList<StoredRow> rows;
    std::shared_ptr<const QStringList> &names = m_columns[sql];
    while (q.next()) {
        if (!names)
            names = StoredRow::columnNames(q);
        rows.append(StoredRow::fromQuery(q, names));
    }
    q.finish();
    return rows;
}

QList<StoredRow> ValidationContext::sectionRows(const QString &table, const QString &orderBy) const
{
    // Each statement is prepared once per run and bound again for every declaration.
    const int section = ZivStore::sectionNumber(table);
    QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(table, keyCondition());
    // For example, section 3 adds " AND Ziv_TipoNumero = 3", so tables shared by several sections
    // return only this section's rows.
    if (section > 0)
        sql += QStringLiteral(" AND Ziv_TipoNumero = %1").arg(section);
    // Without an explicit order, rows come back in insertion order through rowid.
    sql += orderBy.isEmpty() ? QStringLiteral(" ORDER BY rowid") : QStringLiteral(" ORDER BY ") + orderBy;
    bool ok = false;
    QSqlQuery &q = run(sql, m_key.values(), &ok); // a statement that failed to prepare fails here
    if (!ok) {
        m_error = q.lastError().text();
        return {};
    }
    return readAll(sql, q);
}

StoredRow ValidationContext::sectionRow(const QString &table) const
{
    const QList<StoredRow> rows = sectionRows(table);
    return rows.isEmpty() ? StoredRow() : rows.first();
}

void ValidationContext::add(const Finding &f)
{
    m_findings.append(f);
    // Error and CountedWarning both flag and count. UnflaggedError only counts. Warning and
    // UncountedError do neither.
    if (f.flags())
        m_errorFlag = true;
    if (f.counted())
        ++m_countedErrors;
    if (onFinding)
        onFinding(f);
}

void ValidationContext::error(int message, const QVariantList &args) { add({Finding::Kind::Error, message, args}); }
void ValidationContext::warning(int message, const QVariantList &args) { add({Finding::Kind::Warning, message, args}); }
void ValidationContext::uncountedError(int message, const QVariantList &args)
{
    add({Finding::Kind::UncountedError, message, args});
}
void ValidationContext::countedWarning(int message, const QVariantList &args)
{
    add({Finding::Kind::CountedWarning, message, args});
}

void ValidationContext::unflaggedError(int message, const QVariantList &args)
{
    add({Finding::Kind::UnflaggedError, message, args});
}

// Whether a stored value lies outside [min, max]. A value too large for an integer column stays a
// floating value in SQLite (1E20, say); it and any non-number count as out of range, so such a
// field never reaches the fixed-width file.
static bool outOfRange(const QVariant &value, qint64 min, qint64 max)
{
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return false; // a blank field passes, like an empty one
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The negated test also treats NaN as out of range, because every comparison with NaN is
        // false.
        return !(d >= double(min) && d <= double(max));
    }
    bool ok = false;
    // Text that is not a whole number fails here: "12" gives 12, while "12a" or "1.5" is reported
    // as out of range.
    const qint64 v = value.toLongLong(&ok);
    return !ok || v < min || v > max;
}

void ValidationContext::TamanhoCampoFloat(const QVariant &value, const QString &label, Cents min, Cents max)
{
    // NULL passes before the bounds are looked at, so an unset field never gets 869.
    if (!value.isNull() && outOfRange(value, min, max))
        error(869, {label});
}

void ValidationContext::TamanhoCampoInteger(const QVariant &value, const QString &label, qint64 min, qint64 max)
{
    if (!value.isNull() && outOfRange(value, min, max))
        error(869, {label});
}

void ValidationContext::ValidaCampoFloat(const QVariant &value, const QString &label, Cents min, Cents max)
{
    if (!value.isNull() && outOfRange(value, min, max))
        countedWarning(1686, {label});
}

QString ValidationContext::line(const Finding &f) const
{
    // The prefix follows the kind, not the counting: CountedWarning is counted but still gets the
    // warning prefix.
    const bool errorPrefix = f.kind == Finding::Kind::Error || f.kind == Finding::Kind::UncountedError
                             || f.kind == Finding::Kind::UnflaggedError;
    return QString::fromUtf8(errorPrefix ? kErrorPrefix : kWarningPrefix) + m_catalogue.GetErrorMessage(f.message, f.args);
}

void ValidationContext::setSection(const QString &text)
{
    if (onSection)
        onSection(text);
}

int intOf(const QVariant &v, bool *ok)
{
    bool good = false;
    int n = 0;
    if (!v.isNull()) {
        // Surrounding blanks are trimmed, so " 7 " gives 7 with ok true. An empty or NULL value,
        // or "7.0", gives 0 with ok false.
        const QString t = v.toString().trimmed();
        n = t.toInt(&good);
    }
    if (ok)
        *ok = good;
    return good ? n : 0;
}

} // namespace zul
