/*
 * A modal picker with a read-only, single-row grid over a standard item model. setRows fills the
 * grid, and choose shows the window and blocks until take records the current row and accepts. A
 * double click, the "&Retornar" button and the grid's key filter all end in take. A window closed
 * any other way leaves the chosen row at -1. The caller sets the mode before choose, and choose
 * clears it afterwards.
 */
#include "declaration/ui/sections/sectionpicker.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zul {

SectionPicker::SectionPicker(const QString &title, const QStringList &headers, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_retornar = new QPushButton(QStringLiteral("&Retornar"), this);
    // Neither auto-default nor default, so Enter does not press the button; the grid's event
    // filter handles Enter instead.
    m_retornar->setAutoDefault(false);
    m_retornar->setDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(m_retornar);
    top->addStretch(1);
    layout->addLayout(top);

    m_model = new QStandardItemModel(0, int(headers.size()), this);
    m_model->setHorizontalHeaderLabels(headers);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The dialog filters the grid's key presses; see eventFilter.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);
    resize(480, 360);

    connect(m_retornar, &QPushButton::clicked, this, &SectionPicker::take);
    connect(m_grid, &QTableView::doubleClicked, this, &SectionPicker::take);
}

void SectionPicker::setRows(const QList<QStringList> &rows)
{
    // Clearing first makes each call replace the previous rows rather than add to them.
    m_model->setRowCount(0);
    for (const QStringList &texts : rows) {
        QList<QStandardItem *> items;
        for (const QString &t : texts)
            items << new QStandardItem(t);
        m_model->appendRow(items);
    }
    // The first row is made current so that Enter or a typed character has a row to take. With no
    // rows, take does nothing.
    if (!rows.isEmpty())
        setCurrentRow(0);
}

void SectionPicker::setCurrentRow(int row)
{
    // Out-of-range rows, -1 included, are ignored and the current row stays as it was.
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

int SectionPicker::rowCount() const { return m_model->rowCount(); }

int SectionPicker::choose()
{
    // Reset before each showing, so a window closed without a choice returns -1 rather than the
    // previous pick.
    m_chosen = -1;
    m_grid->setFocus();
    exec();
    // The mode is cleared whatever the outcome, so the next caller must set it again.
    m_mode.clear();
    return m_chosen;
}

void SectionPicker::take()
{
    const QModelIndex current = m_grid->currentIndex();
    // With no current row the window stays open instead of accepting with nothing chosen.
    if (current.isValid()) {
        m_chosen = current.row();
        accept();
    }
}

bool SectionPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            take();
            return true;
        }
        // A character takes the row; keys that move (arrows, pages, Home, End) and Escape do not.
        const QString text = key->text();
        // Printable text counts even with Shift, so capitals take the row too. Combinations with
        // Ctrl or Alt fall through, so mnemonics such as Alt+R still reach the dialog.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            take();
            return true;
        }
    }
    // Every other key, the arrows included, goes to the base class and on to the grid.
    return QDialog::eventFilter(watched, event);
}

} // namespace zul
