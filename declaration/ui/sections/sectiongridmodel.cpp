/*
 * Shows a list of column descriptions and a list of rows, each row read and written by field name,
 * as a flat Qt table. Typed text becomes a stored value through parse and is shown back through
 * displayText, which gives the cell editor a different money format from the one shown in the
 * cell. Every decision about a cell is left to the four hooks: flags asks locked, setData asks
 * beforeTyping before writing and calls typed after, and insertRows hands off to appendAtEnd.
 * setColumns and setRows reset the whole model, while replaceRow, appendRow and dropRow report
 * only the row they touch, so the view keeps its current cell.
 */
#include "declaration/ui/sections/sectiongridmodel.h"

#include "declaration/store/sectionrows.h"
#include "runtime/money.h"

#include <QDate>

namespace zul {

SectionGridModel::SectionGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SectionGridModel::setColumns(const QList<GridColumn> &columns)
{
    // A reset is needed because the column count can change; views drop all their indexes.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int SectionGridModel::columnOf(const QString &field) const
{
    // The match ignores case, and the first matching column wins; -1 when no column holds the
    // field.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void SectionGridModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SectionGridModel::replaceRow(int r, const Row &values)
{
    // An out-of-range row is ignored without any signal.
    if (r < 0 || r >= m_rows.size())
        return;
    m_rows[r] = values;
    // Only this row's cells are reported as changed, so the current index and selection survive,
    // unlike with setRows.
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

int SectionGridModel::appendRow(const Row &values)
{
    // The new row's index is the old size; it is returned so the caller can make it the pending
    // row.
    const int r = int(m_rows.size());
    beginInsertRows(QModelIndex(), r, r);
    m_rows.append(values);
    endInsertRows();
    return r;
}

void SectionGridModel::dropRow(int r)
{
    if (r < 0 || r >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), r, r);
    m_rows.removeAt(r);
    endRemoveRows();
}

QVariant SectionGridModel::parse(GridColumn::Kind kind, const QString &text)
{
    // Whitespace-only input counts as empty and becomes a null QVariant, which clears the field.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    switch (kind) {
    case GridColumn::Kind::Text:
        // Text keeps the input untrimmed; every other kind works on the trimmed text.
        return text;
    case GridColumn::Kind::Upper:
        return t.toUpper();
    case GridColumn::Kind::Money: {
        const Cents c = money::parseBR(t, &ok);
        return ok ? QVariant(qint64(c)) : QVariant(t);
    }
    case GridColumn::Kind::Rate: {
        const RateHundredths r = money::parseRate(t, &ok);
        return ok ? QVariant(qint64(r)) : QVariant(t);
    }
    case GridColumn::Kind::Integer: {
        const qint64 n = t.toLongLong(&ok);
        // For example "12" is stored as qint64 12, while "12a" stays the string "12a".
        return ok ? QVariant(n) : QVariant(t);
    }
    case GridColumn::Kind::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        // A day and month that do not form a real date fail isValid and are kept as the typed
        // string.
        return d.isValid() ? QVariant(d) : QVariant(t);
    }
    }
    // Reached only for a kind value outside the enum.
    return text;
}

QString SectionGridModel::displayText(GridColumn::Kind kind, const QVariant &value, bool editing)
{
    if (rows::isBlank(value))
        return QString();
    // Only integer-typed values get money or rate formatting; a string kept by parse falls through
    // to toString, so a refused entry shows exactly as it was typed.
    const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    switch (kind) {
    case GridColumn::Kind::Money:
        if (number)
            return editing ? money::formatEdit(value.toLongLong()) : money::formatBR(value.toLongLong());
        break;
    case GridColumn::Kind::Rate:
        if (number)
            return money::formatRate(value.toLongLong());
        break;
    case GridColumn::Kind::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    default:
        break;
    }
    return value.toString();
}

int SectionGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SectionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SectionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &col = m_columns.at(index.column());
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A display function replaces only the DisplayRole text; EditRole below still gives the
        // stored value, so the editor opens on the code and not on its description.
        if (col.display)
            return col.display(r);
        return displayText(col.kind, r.value(col.field), false);
    case Qt::EditRole:
        return displayText(col.kind, r.value(col.field), true);
    case Qt::TextAlignmentRole:
        // Numeric kinds are right-aligned; Date and text columns use the view's default.
        if (col.kind == GridColumn::Kind::Money || col.kind == GridColumn::Kind::Rate
            || col.kind == GridColumn::Kind::Integer)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool SectionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const int r = index.row();
    const GridColumn &col = m_columns.at(index.column());
    const QVariant parsed = parse(col.kind, value.toString());
    const QVariant before = m_rows.at(r).value(col.field);
    // Leaving a cell unchanged, or clearing one that is already blank, returns true without
    // calling beforeTyping, so just opening an editor never starts an edit.
    if (parsed == before || (rows::isBlank(parsed) && rows::isBlank(before)))
        return true; // nothing typed: the row is not put in edit for it
    // The hook may start the row's edit itself; a false result leaves the row untouched and the
    // editor's text is lost.
    if (beforeTyping && !beforeTyping(r, index.column()))
        return false;
    m_rows[r].insert(col.field, parsed);
    Q_EMIT dataChanged(index, index);
    // typed runs after the value is stored and reported, so the hook reads the new value and may
    // replace the whole row.
    if (typed)
        typed(r, col.field);
    return true;
}

Qt::ItemFlags SectionGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // With no locked hook, every valid cell is editable.
    if (!locked || !locked(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).title) : QVariant();
    // Rows get no header text, unlike the numbers QAbstractTableModel would give.
    return QVariant();
}

bool SectionGridModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Rows are only ever added at the end, one at a time, by the tab itself.
    if (parent.isValid() || count != 1 || row != m_rows.size() || !appendAtEnd)
        return false;
    // The hook's result tells the view whether a row was actually added.
    return appendAtEnd();
}

} // namespace zul
