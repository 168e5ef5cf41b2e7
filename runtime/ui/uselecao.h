#pragma once
// TFSelecao, the picker every "choose a row" screen of the suite is built on: a read-only grid
// over the records the caller gives, closed as soon as a row is chosen. The caller reads the
// choice from the record set, which stays on the chosen row after the picker closes.

#include <QDialog>

class QFrame;
class QKeyEvent;
class QStatusBar;
class QTableView;
class QToolButton;

namespace zul {

class RecordSet;
class RecordTableModel;

class TFSelecao : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 100;

    explicit TFSelecao(QWidget *parent = nullptr);

    void setDataSet(RecordSet *records);
    RecordSet *dataSet() const { return m_records; }
    RecordTableModel *gridModel() const { return m_model; }

    QWidget *ScrollBox1 = nullptr;
    QFrame *pagina1 = nullptr;
    QWidget *Panel2 = nullptr;
    QTableView *DBGrid = nullptr;
    QToolButton *btSair = nullptr;
    QStatusBar *msgStatus = nullptr;
    bool fechar = false; // kept for derived pickers

public Q_SLOTS:
    virtual void FormShow();
    // A double click on the grid: the row is chosen.
    virtual void DBGridDblClick();
    virtual void btSairClick();

protected:
    // Adds "&Cancelar" before "&Retornar": it clears *escolheu and closes without a choice.
    QToolButton *criarBotaoCancelar(bool *escolheu);
    // A key pressed in the grid closes the picker on its row; derived pickers tell Enter from
    // other keys.
    virtual void DBGridKeyPress(QKeyEvent *event);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void syncGrid();

    RecordSet *m_records = nullptr;
    RecordTableModel *m_model = nullptr;
};

} // namespace zul
