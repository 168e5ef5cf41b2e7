#pragma once
// The rows of a RecordSet as a read-only table for a register's grid: one column per entry the
// screen adds, each with its title and the text it shows for a row.

#include "runtime/rule.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

class QTableView;

namespace zul {

class RecordSet;

// A register's read-only grid: whole rows chosen one at a time, Tab leaving the grid, the last
// column filling the width.
void prepararGrade(QTableView *grid);

class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using CellText = std::function<QVariant(const Row &)>;

    explicit RecordTableModel(QObject *parent = nullptr);

    void setRecordSet(RecordSet *records);
    // A column showing `field` as it is stored.
    void addColumn(const QString &title, const QString &field);
    // A column showing what `text` makes of the row (a formatted number, a looked-up name).
    void addColumn(const QString &title, CellText text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Column {
        QString title;
        CellText text;
    };
    QPointer<RecordSet> m_records;
    QList<Column> m_columns;
};

} // namespace zul
