/*
 * Presents a RecordSet's rows through columns that the screen adds, each turning a row into
 * display text; the model holds no row data of its own. setRecordSet, the record set's rowsReset
 * signal and each addColumn all trigger a full model reset, so views reload everything rather than
 * track single rows.
 */
#include "runtime/ui/recordtablemodel.h"

#include "runtime/recordset.h"

#include <QHeaderView>
#include <QTableView>

namespace zul {

void prepararGrade(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    // Rows are 20 pixels high and the row header is kept 12 pixels wide, a narrow indicator strip
    // whose header shows no numbers.
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setFixedWidth(12);
    grid->horizontalHeader()->setStretchLastSection(true);
}

RecordTableModel::RecordTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordTableModel::setRecordSet(RecordSet *records)
{
    beginResetModel();
    // Disconnecting the previous record set stops its resets from reaching this model after the
    // switch.
    if (m_records)
        disconnect(m_records, nullptr, this, nullptr);
    m_records = records;
    if (records)
        connect(records, &RecordSet::rowsReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
    endResetModel();
}

void RecordTableModel::addColumn(const QString &title, const QString &field)
{
    addColumn(title, [field](const Row &row) { return row.value(field); });
}

void RecordTableModel::addColumn(const QString &title, CellText text)
{
    beginResetModel();
    m_columns.append(Column{title, std::move(text)});
    endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_records ? 0 : m_records->recordCount();
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // Bounds are checked against the current record count, so an index from before a change the
    // view has not yet seen gives an empty cell.
    if (role != Qt::DisplayRole || !m_records || !index.isValid() || index.row() >= m_records->recordCount()
        || index.column() >= m_columns.size())
        return {};
    return m_columns.at(index.column()).text(m_records->rows().at(index.row()));
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns.at(section).title) : QVariant();
    return QVariant(); // the indicator column shows no numbers
}

} // namespace zul
