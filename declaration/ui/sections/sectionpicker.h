#pragma once
// The pickers of the section tabs: a small window with a read-only grid and "&Retornar". A double
// click, a character typed in the grid, Enter or "&Retornar" take the current row and close the
// window; the arrow and page keys move in the grid; closing the window any other way (Escape,
// the title bar) takes nothing and the field keeps what it had.

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zul {

class SectionPicker : public QDialog
{
    Q_OBJECT
public:
    SectionPicker(const QString &title, const QStringList &headers, QWidget *parent = nullptr);

    // The rows the grid lists, each as its column texts.
    void setRows(const QList<QStringList> &rows);
    void setCurrentRow(int row);
    int rowCount() const;

    // The field the picker fills ("Entrada", "Saida", "NFEntrada", "NFSaida", "ICMSSubst"): set
    // by the tab just before the window is shown, emptied when it closes.
    QString mode() const { return m_mode; }
    void setMode(const QString &mode) { m_mode = mode; }

    // Shows the window and waits: the row taken, or -1 when it was closed without a choice.
    int choose();
    int chosenRow() const { return m_chosen; }

    QTableView *grid() const { return m_grid; }
    QPushButton *retornar() const { return m_retornar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take();

    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_retornar = nullptr;
    QString m_mode;
    int m_chosen = -1;
};

} // namespace zul
