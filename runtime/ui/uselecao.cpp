/*
 * A selection dialog listing a RecordSet in a table view through a RecordTableModel. The grid's
 * current row and the record set's recNo follow each other: moving in the grid sets recNo, and the
 * record set's scrolled and rowsReset signals bring the grid back through syncGrid. A double click
 * or a typed key accepts, Retornar closes as rejected, and an optional Cancelar button also writes
 * false into the caller's flag. The grid stays empty until setDataSet gives it a record set.
 */
#include "runtime/ui/uselecao.h"

#include "runtime/recordset.h"
#include "runtime/ui/recordtablemodel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

TFSelecao::TFSelecao(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Seleção "));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    resize(652, 492);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto *inner = new QVBoxLayout(ScrollBox1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    Panel2 = new QWidget(ScrollBox1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setMinimumHeight(26);
    auto *bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addStretch(1);
    btSair = new QToolButton(Panel2);
    btSair->setObjectName(QStringLiteral("btSair"));
    btSair->setText(QStringLiteral("&Retornar"));
    btSair->setToolTip(QStringLiteral("Retornar à tela anterior"));
    btSair->setAutoRaise(true);
    // The tool buttons take no focus, so keys keep reaching the grid and the dialog's filter on
    // it.
    btSair->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(btSair);

    pagina1 = new QFrame(ScrollBox1);
    pagina1->setObjectName(QStringLiteral("pagina1"));
    pagina1->setFrameShape(QFrame::Box);
    pagina1->setFrameShadow(QFrame::Sunken);
    auto *page = new QVBoxLayout(pagina1);
    page->setContentsMargins(2, 2, 2, 2);
    DBGrid = new QTableView(pagina1);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    prepararGrade(DBGrid);
    page->addWidget(DBGrid);
    m_model = new RecordTableModel(this);
    DBGrid->setModel(m_model);
    // The dialog filters the grid's key presses to turn a typed key into a choice.
    DBGrid->installEventFilter(this);

    inner->addWidget(Panel2);
    inner->addWidget(pagina1, 1);
    outer->addWidget(ScrollBox1, 1);
    msgStatus = new QStatusBar(this);
    msgStatus->setSizeGripEnabled(false);
    outer->addWidget(msgStatus);

    connect(btSair, &QToolButton::clicked, this, [this] { btSairClick(); });
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { DBGridDblClick(); });
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Model rows are taken as record numbers, one to one.
                if (m_records && current.isValid())
                    m_records->setRecNo(current.row());
            });
}

QToolButton *TFSelecao::criarBotaoCancelar(bool *escolheu)
{
    auto *bar = static_cast<QHBoxLayout *>(Panel2->layout());
    auto *b = new QToolButton(Panel2);
    b->setObjectName(QStringLiteral("btCancelar"));
    b->setText(QStringLiteral("&Cancelar"));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Placed just left of Retornar in the bar built by the constructor.
    bar->insertWidget(bar->indexOf(btSair), b);
    connect(b, &QToolButton::clicked, this, [this, escolheu] {
        *escolheu = false;
        reject();
    });
    return b;
}

void TFSelecao::setDataSet(RecordSet *records)
{
    // Drops every connection from the previous record set to this dialog before switching; a null
    // record set leaves the grid empty and unconnected.
    if (m_records)
        disconnect(m_records, nullptr, this, nullptr);
    m_records = records;
    m_model->setRecordSet(records);
    if (records) {
        connect(records, &RecordSet::scrolled, this, &TFSelecao::syncGrid);
        connect(records, &RecordSet::rowsReset, this, [this] {
            DBGrid->resizeColumnsToContents();
            syncGrid();
        });
    }
}

void TFSelecao::syncGrid()
{
    if (!m_records)
        return;
    const int row = m_records->recNo();
    // Only a valid row different from the current one is set, which ends the loop of
    // currentRowChanged setting recNo and scrolled calling back here.
    if (row >= 0 && row < m_model->rowCount() && DBGrid->currentIndex().row() != row)
        DBGrid->setCurrentIndex(m_model->index(row, 0));
}

void TFSelecao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // FormShow runs only when the program shows the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TFSelecao::FormShow()
{
    btSair->setEnabled(true);
    syncGrid();
    DBGrid->setFocus();
}

void TFSelecao::DBGridDblClick() { accept(); }

// close() on a shown QDialog ends it as rejected.
void TFSelecao::btSairClick() { close(); }

void TFSelecao::DBGridKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    accept();
}

bool TFSelecao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Moving through the rows is not a choice; a typed key is.
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
            return false;
        default:
            break;
        }
        // Alt combinations pass so the tool bar's Alt letters still work; every other key chooses
        // the current row.
        if (key->modifiers() & Qt::AltModifier)
            return false;
        DBGridKeyPress(key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zul
