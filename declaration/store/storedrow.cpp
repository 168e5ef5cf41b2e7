/*
 * Reads the rows of one executed query into StoredRow values that share a single column-name list,
 * taken from the first row's record, so each further row costs only its values. Lookups make an
 * exact, case-sensitive pass over all names before a case-insensitive one, and each comparison is
 * skipped unless the lengths are equal.
 */
#include "declaration/store/storedrow.h"

#include <QSqlRecord>

namespace zul {

std::shared_ptr<const QStringList> StoredRow::columnNames(const QSqlQuery &q)
{
    const QSqlRecord described = q.record();
    auto names = std::make_shared<QStringList>();
    names->reserve(described.count());
    for (int i = 0; i < described.count(); ++i)
        names->append(described.fieldName(i));
    return names;
}

StoredRow StoredRow::fromQuery(const QSqlQuery &q, const std::shared_ptr<const QStringList> &names)
{
    StoredRow row;
    row.m_names = names;
    // A row built with null names gets no values, so count() is 0 and every lookup misses.
    const qsizetype n = names ? names->size() : 0;
    row.m_values.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        row.m_values.append(q.value(int(i)));
    return row;
}

QList<StoredRow> StoredRow::readAll(QSqlQuery &q)
{
    QList<StoredRow> rows;
    std::shared_ptr<const QStringList> names;
    while (q.next()) {
        // Names are read once, at the first row; a query with no rows never reads them and gives
        // an empty list.
        if (!names)
            names = columnNames(q);
        rows.append(fromQuery(q, names));
    }
    return rows;
}

QString StoredRow::fieldName(int index) const
{
    return m_names && index >= 0 && index < m_names->size() ? m_names->at(index) : QString();
}

template <typename Name>
int StoredRow::find(Name name) const
{
    if (!m_names)
        return -1;
    const QStringList &names = *m_names;
    // Exact spelling first: the length check turns most comparisons away at once.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).size() == name.size() && QStringView(names.at(i)).compare(name, Qt::CaseSensitive) == 0)
            return int(i);
    // This pass runs only when no name matched exactly, so with columns "Nome" and "nome" a lookup
    // of "nome" finds the second column.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).size() == name.size() && QStringView(names.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int StoredRow::indexOf(QStringView name) const { return find(name); }

int StoredRow::indexOf(QLatin1String name) const { return find(name); }

void StoredRow::setValue(int index, const QVariant &value)
{
    if (index >= 0 && index < m_values.size())
        m_values[index] = value;
}

void StoredRow::clear()
{
    m_names.reset();
    m_values.clear();
}

} // namespace zul
