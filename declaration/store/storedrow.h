#pragma once
// A row read from the data folder, for code that reads many rows and looks their columns up by
// name (the validation run). QSqlRecord builds a described field per column for every row and
// copies each field's name on every lookup; here the rows of one statement share one list of
// column names and hold only their values. Names are matched as SQLite does: exactly first,
// then ignoring case.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace zul {

class StoredRow
{
public:
    StoredRow() = default;

    // The current row of an executed query, positioned by next(). `names` may be shared with
    // the other rows read from the same query (see columnNames()).
    static StoredRow fromQuery(const QSqlQuery &q, const std::shared_ptr<const QStringList> &names);
    // The column names of an executed query.
    static std::shared_ptr<const QStringList> columnNames(const QSqlQuery &q);
    // Every remaining row of an executed query.
    static QList<StoredRow> readAll(QSqlQuery &q);

    bool isEmpty() const { return m_values.isEmpty(); }
    int count() const { return int(m_values.size()); }
    QString fieldName(int index) const;
    int indexOf(QStringView name) const;
    int indexOf(QLatin1String name) const;
    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    bool contains(QLatin1String name) const { return indexOf(name) >= 0; }

    // An invalid QVariant for a column the row does not have.
    QVariant value(int index) const { return index >= 0 && index < m_values.size() ? m_values.at(index) : QVariant(); }
    QVariant value(QStringView name) const { return value(indexOf(name)); }
    QVariant value(QLatin1String name) const { return value(indexOf(name)); }
    QVariant value(const QString &name) const { return value(indexOf(QStringView(name))); }
    QVariant value(const char *name) const { return value(indexOf(QLatin1String(name))); }

    // True for a NULL value and for a column the row does not have.
    bool isNull(int index) const { return value(index).isNull(); }
    bool isNull(QStringView name) const { return isNull(indexOf(name)); }
    bool isNull(QLatin1String name) const { return isNull(indexOf(name)); }
    bool isNull(const QString &name) const { return isNull(indexOf(QStringView(name))); }

    // Changes a column the row has; a column it does not have is ignored.
    void setValue(int index, const QVariant &value);
    void setValue(QStringView name, const QVariant &value) { setValue(indexOf(name), value); }
    void setValue(QLatin1String name, const QVariant &value) { setValue(indexOf(name), value); }
    void setValue(const QString &name, const QVariant &value) { setValue(indexOf(QStringView(name)), value); }

    // No columns at all.
    void clear();

private:
    template <typename Name>
    int find(Name name) const;

    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
};

} // namespace zul
