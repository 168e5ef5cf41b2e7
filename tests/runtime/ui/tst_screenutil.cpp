// Screen helpers: Enter as Tab, read-only forms, clearing, enabling, selecting an empty edit.

#include "runtime/ui/screenutil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace zul;

namespace {

// A register screen in miniature: two fields, a combo, a radio button, a grid, a search box.
struct Form {
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    QComboBox *editableCombo = new QComboBox(&window);
    QRadioButton *radio = new QRadioButton(QStringLiteral("Sim"), &window);
    QTableView *grid = new QTableView(&window);
    // The panel carries kSemVinculo; the tests below show that it and the search box inside it are
    // passed over by DesabilitaReadOnly and limpeza but not by EnableAll.
    QWidget *searchPanel = new QWidget(&window);
    QLineEdit *search = new QLineEdit(searchPanel);
    // Two rows by three columns; enterInGrid expects the count to grow to 3 only when Enter
    // appends a row.
    QStandardItemModel model{2, 3};

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(combo), static_cast<QWidget *>(editableCombo),
                           static_cast<QWidget *>(radio), static_cast<QWidget *>(grid), searchPanel})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        editableCombo->setEditable(true);
        grid->setModel(&model);
        // Editable on double click only; HabilitaReadOnly must give back exactly this trigger set.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        searchPanel->setProperty(kSemVinculo, true);
        // The preset texts let limpeza's test see which fields were cleared and which were kept.
        first->setText(QStringLiteral("1"));
        second->setText(QStringLiteral("2"));
        search->setText(QStringLiteral("busca"));
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TstScreenUtil : public QObject
{
    Q_OBJECT

private slots:
    void workArea();
    void enterMovesToNextField();
    void enterInGrid_data();
    void enterInGrid();
    void enterNormalLeavesGridItsTab();
    void installedFilter();
    void readOnly();
    void limpezaSparesUnboundFields();
    void enableAll();
    void editSelectAll_data();
    void editSelectAll();
};

// Checks only that a non-empty work-area rectangle is returned.
void TstScreenUtil::workArea() { QVERIFY(!GetWindowsWorkArea().isEmpty()); }

void TstScreenUtil::enterMovesToNextField()
{
    Form f;
    QVERIFY(f.show());
    f.first->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.first);
    // EmulaEnter takes the key by reference; for a key that is not Enter it returns false and
    // leaves the key unchanged.
    int key = Qt::Key_A;
    QVERIFY(!EmulaEnter(&f.window, key));
    QCOMPARE(key, int(Qt::Key_A));
    key = Qt::Key_Return;
    // For Return in a line edit it moves focus itself, returns true and sets the key to 0, so the
    // key press has nothing left to do.
    QVERIFY(EmulaEnter(&f.window, key));
    QCOMPARE(key, 0);
    QCOMPARE(QApplication::focusWidget(), f.second);
}

void TstScreenUtil::enterInGrid_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("hideLast");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<int>("newColumn");
    QTest::addColumn<int>("rows");
    // Each row gives a start cell, the cell expected after Enter and the row count afterwards.
    // From (0,1) Enter goes to (0,2); from the last column (0,2) it wraps to (1,0); from the last
    // cell (1,2) an editable grid appends a row and lands on (2,0), making 3 rows; a read-only
    // grid goes back to (1,0) without appending.
    QTest::newRow("next column") << 0 << 1 << true << false << 0 << 2 << 2;
    QTest::newRow("next row") << 0 << 2 << true << false << 1 << 0 << 2;
    QTest::newRow("appends at the end") << 1 << 2 << true << false << 2 << 0 << 3;
    QTest::newRow("read-only grid stays") << 1 << 2 << false << false << 1 << 0 << 2;
    QTest::newRow("hidden column skipped") << 0 << 1 << true << true << 1 << 0 << 2;
}

void TstScreenUtil::enterInGrid()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, editable);
    QFETCH(bool, hideLast);
    QFETCH(int, newRow);
    QFETCH(int, newColumn);
    QFETCH(int, rows);
    Form f;
    if (!editable)
        f.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setColumnHidden(2, false) changes nothing, so only the hideLast row hides the third column;
    // there, Enter from (0,1) skips it and goes to (1,0).
    f.grid->setColumnHidden(2, hideLast);
    QVERIFY(f.show());
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(row, column));
    QTRY_COMPARE(QApplication::focusWidget(), f.grid);
    // In a grid, EmulaEnter returns true and rewrites the key to Key_Tab; focus stays in the grid
    // while the current cell moves as the data row says.
    int key = Qt::Key_Enter;
    QVERIFY(EmulaEnter(&f.window, key));
    QCOMPARE(key, int(Qt::Key_Tab));
    QCOMPARE(f.grid->currentIndex().row(), newRow);
    QCOMPARE(f.grid->currentIndex().column(), newColumn);
    QCOMPARE(f.model.rowCount(), rows);
    QCOMPARE(QApplication::focusWidget(), f.grid);
}

void TstScreenUtil::enterNormalLeavesGridItsTab()
{
    Form f;
    QVERIFY(f.show());
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    QTRY_COMPARE(QApplication::focusWidget(), f.grid);
    int key = Qt::Key_Return;
    // EmulaEnterNormal in a grid returns false, rewrites the key to Key_Tab and leaves the current
    // cell where it was, leaving the Tab for the grid to handle.
    QVERIFY(!EmulaEnterNormal(&f.window, key));
    QCOMPARE(key, int(Qt::Key_Tab));
    QCOMPARE(f.grid->currentIndex(), f.model.index(0, 0));

    f.first->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.first);
    key = Qt::Key_Return;
    // Outside a grid it acts like EmulaEnter: focus moves on and the key is set to 0.
    QVERIFY(EmulaEnterNormal(&f.window, key));
    QCOMPARE(key, 0);
    QCOMPARE(QApplication::focusWidget(), f.second);
}

void TstScreenUtil::installedFilter()
{
    Form f;
    // Unlike the direct calls above, real key events are sent here, so the installed handling is
    // what turns Return into a move to the next field.
    InstalarEnterComoTab(&f.window, true);
    QVERIFY(f.show());
    f.first->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.first);
    QTest::keyClick(f.first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.second);
    // In the grid Enter becomes the grid's own Tab: the next cell.
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    QTRY_COMPARE(QApplication::focusWidget(), f.grid);
    QTest::keyClick(f.grid, Qt::Key_Return);
    // Return on cell (0,0) ends on (0,1), the grid's next cell.
    QCOMPARE(f.grid->currentIndex(), f.model.index(0, 1));
}

void TstScreenUtil::readOnly()
{
    Form f;
    QVERIFY(f.show());
    // After DesabilitaReadOnly, EhReadOnly must hold for a line edit, a plain combo, a radio
    // button and the grid, each named by class in a failure message.
    DesabilitaReadOnly(&f.window);
    for (QWidget *w : {static_cast<QWidget *>(f.first), static_cast<QWidget *>(f.combo),
                       static_cast<QWidget *>(f.radio), static_cast<QWidget *>(f.grid)})
        QVERIFY2(EhReadOnly(w), w->metaObject()->className());
    // An editable combo is covered through its inner line edit.
    QVERIFY(f.editableCombo->lineEdit()->isReadOnly());
    QVERIFY(!EhReadOnly(f.search));
    // Read-only is not done by disabling: the combo stays enabled yet ignores the key below.
    QVERIFY(f.combo->isEnabled());

    // Neither keys nor the mouse change a read-only combo or radio button.
    f.combo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.combo);
    QTest::keyClick(f.combo, Qt::Key_Down);
    QCOMPARE(f.combo->currentIndex(), 0);
    // Clicks at x 6, half the radio's height, inside the button; the radio must stay unchecked.
    QTest::mouseClick(f.radio, Qt::LeftButton, {}, QPoint(6, f.radio->height() / 2));
    QVERIFY(!f.radio->isChecked());

    HabilitaReadOnly(&f.window);
    for (QWidget *w : {static_cast<QWidget *>(f.first), static_cast<QWidget *>(f.combo),
                       static_cast<QWidget *>(f.radio), static_cast<QWidget *>(f.grid)})
        QVERIFY2(!EhReadOnly(w), w->metaObject()->className());
    // The grid gets back DoubleClicked, the trigger set the form was built with.
    QCOMPARE(f.grid->editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked));
    QTest::keyClick(f.combo, Qt::Key_Down);
    // Once writable, Down moves the combo from A (index 0) to B (index 1).
    QCOMPARE(f.combo->currentIndex(), 1);
    QTest::mouseClick(f.radio, Qt::LeftButton, {}, QPoint(6, f.radio->height() / 2));
    QVERIFY(f.radio->isChecked());
}

void TstScreenUtil::limpezaSparesUnboundFields()
{
    Form f;
    // Text typed into the editable combo, to show that limpeza keeps it.
    f.editableCombo->setEditText(QStringLiteral("texto"));
    // limpeza clears both line edits but keeps the search box under the kSemVinculo panel and the
    // editable combo's text.
    limpeza(&f.window);
    QCOMPARE(f.first->text(), QString());
    QCOMPARE(f.second->text(), QString());
    QCOMPARE(f.search->text(), QStringLiteral("busca"));
    QCOMPARE(f.editableCombo->currentText(), QStringLiteral("texto"));
}

void TstScreenUtil::enableAll()
{
    Form f;
    // EnableAll with false disables the children but not the window passed in; the search box
    // under the kSemVinculo panel is disabled as well.
    EnableAll(&f.window, false);
    QVERIFY(f.window.isEnabled());
    QVERIFY(!f.first->isEnabled());
    QVERIFY(!f.search->isEnabled());
    QVERIFY(!f.grid->isEnabled());
    EnableAll(&f.window, true);
    QVERIFY(f.first->isEnabled());
    QVERIFY(f.search->isEnabled());
    QVERIFY(f.grid->isEnabled());
}

void TstScreenUtil::editSelectAll_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    // With a mask, an empty date is selected whole, while one holding any digits, even two, is
    // not; without a mask, text made only of spaces is selected, but one other character prevents
    // it.
    QTest::newRow("empty date") << "99/99/9999;_" << "" << true;
    QTest::newRow("filled date") << "99/99/9999;_" << "29022004" << false;
    QTest::newRow("partly filled date") << "99/99/9999;_" << "29" << false;
    QTest::newRow("blank text") << "" << "   " << true;
    QTest::newRow("text") << "" << " x " << false;
}

void TstScreenUtil::editSelectAll()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QLineEdit edit;
    edit.setInputMask(mask);
    edit.setText(text);
    // deselect starts every row from no selection, so hasSelectedText below reflects only what
    // EditSelectAll did.
    edit.deselect();
    EditSelectAll(&edit);
    QCOMPARE(edit.hasSelectedText(), selected);
}

QTEST_MAIN(TstScreenUtil)
#include "tst_screenutil.moc"
