#pragma once
// The rows of a grid tab as the grid shows and takes them: one column per field, amounts and
// rates shown and typed with comma decimals and held as integer cents and hundredths, dates typed
// as dd/mm/aaaa. What a row may take and what happens when it is typed into is the tab's
// (SectionGridPage), through the hooks below.

#include "runtime/rule.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace zul {

struct GridColumn {
    enum class Kind { Text, Upper, Money, Rate, Integer, Date };
    QString field;
    QString title;
    Kind kind = Kind::Text;
    int maxLength = 0;
    // The text shown instead of the stored value (a code's description), when set.
    std::function<QString(const Row &)> display;
};

class SectionGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SectionGridModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    Row row(int r) const { return m_rows.value(r); }
    void replaceRow(int r, const Row &values);
    int appendRow(const Row &values);
    void dropRow(int r);

    // Called before a typed value goes into cell (r, c): false refuses it (another row is in edit).
    std::function<bool(int r, int c)> beforeTyping;
    // Whether a cell is closed to typing.
    std::function<bool(int r, int c)> locked;
    // Called after a typed value went into `field` of row `r`.
    std::function<void(int r, const QString &field)> typed;
    // Called when the grid asks for a new row at the end (Enter past the last row): true when
    // the tab appended one.
    std::function<bool()> appendAtEnd;

    // The value a text typed into a column of `kind` stands for; a text that is not a valid
    // amount, rate, number or date is kept as typed, so the save refuses it with its field.
    static QVariant parse(GridColumn::Kind kind, const QString &text);
    static QString displayText(GridColumn::Kind kind, const QVariant &value, bool editing);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    QList<GridColumn> m_columns;
    QList<Row> m_rows;
};

} // namespace zul
