// The keyboard rules of every screen: Enter moves to the next field and never closes a dialog or
// presses a button the focus is not on; Tab leaves a grid that only shows rows; Alt letters are
// told apart.

#include "runtime/ui/screenrules.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace zul;

namespace {

// An entry dialog as Qt builds it by default: "Retornar" would be its default button.
struct EntryDialog {
    QDialog dialog;
    QPushButton *gravar = new QPushButton(QStringLiteral("&Gravar"), &dialog);
    QPushButton *retornar = new QPushButton(QStringLiteral("&Retornar"), &dialog);
    QLineEdit *ano = new QLineEdit(&dialog);
    QLineEdit *mes = new QLineEdit(&dialog);
    // The grid is read-only (NoEditTriggers is set in the constructor); the Tab and Enter test
    // depends on that.
    QTableView *grid = new QTableView(&dialog);
    // Next in tab order after the grid; the grid test expects focus to land here.
    QLineEdit *after = new QLineEdit(&dialog);
    QStandardItemModel model{3, 3};
    // Counts clicks on gravar, so a test can tell whether Enter pressed it.
    int saved = 0;

    EntryDialog()
    {
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(gravar), static_cast<QWidget *>(retornar),
                           static_cast<QWidget *>(ano), static_cast<QWidget *>(mes), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(after)})
            layout->addWidget(w);
        grid->setModel(&model);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // retornar accepts the dialog, so the dialog becoming hidden shows that Enter reached it.
        QObject::connect(retornar, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(gravar, &QPushButton::clicked, &dialog, [this] { ++saved; });
        // Making retornar the default button sets up the case that AplicarRegrasDeTela has to
        // undo.
        retornar->setDefault(true);
    }

    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        // Returns false if the window never becomes active; the keyboard and focus checks need an
        // active window.
        return QTest::qWaitForWindowActive(&dialog);
    }
};

} // namespace

class TstScreenRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterInAFieldMovesOnAndNeverCloses()
    {
        EntryDialog f;
        // The rules are applied before the dialog is shown; the next two checks show that they
        // clear both the default and the autoDefault flag on retornar.
        AplicarRegrasDeTela(&f.dialog);
        QVERIFY(!f.retornar->isDefault());
        QVERIFY(!f.retornar->autoDefault());
        QVERIFY(f.show());
        f.ano->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.ano);
        QTest::keyClicks(f.ano, QStringLiteral("2004"));
        // Return in the year field must move focus to mes rather than trigger any button.
        QTest::keyClick(f.ano, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.mes);
        // Keypad Enter arrives as Key_Enter with KeypadModifier, a different key from Return, so
        // it is checked on its own.
        QTest::keyClick(f.mes, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(f.dialog.isVisible());
        // result() stays Rejected because accept() was never called; the kept text and the save
        // count of 0 show that no button fired.
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.ano->text(), QStringLiteral("2004"));
        QCOMPARE(f.saved, 0);
    }

    void withoutTheRulesEnterWouldCloseTheDialog()
    {
        // The fault the rules mend, shown on the same dialog: Qt's default button takes Enter.
        EntryDialog f;
        QVERIFY(f.show());
        f.ano->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.ano);
        QTest::keyClick(f.ano, Qt::Key_Return);
        // Without AplicarRegrasDeTela, Return in a line edit goes to the default button retornar,
        // which accepts the dialog and hides it.
        QVERIFY(!f.dialog.isVisible());
    }

    void enterOnAFocusedButtonPressesIt()
    {
        EntryDialog f;
        AplicarRegrasDeTela(&f.dialog);
        QVERIFY(f.show());
        f.gravar->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.gravar);
        // Return on the focused gravar clicks it exactly once; the dialog stays open because
        // gravar is not connected to accept.
        QTest::keyClick(f.gravar, Qt::Key_Return);
        QCOMPARE(f.saved, 1);
        QVERIFY(f.dialog.isVisible());
    }

    void tabAndEnterLeaveAReadOnlyGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void tabAndEnterLeaveAReadOnlyGrid()
    {
        QFETCH(int, key);
        EntryDialog f;
        AplicarRegrasDeTela(&f.dialog);
        QVERIFY(f.show());
        f.grid->setFocus();
        // Row 1 is made current so the check at the end can show that the key did not move the
        // selection inside the grid.
        f.grid->setCurrentIndex(f.model.index(1, 0));
        QTRY_COMPARE(QApplication::focusWidget(), f.grid);
        // Both Tab and Return move focus out of the read-only grid to after instead of moving
        // between cells.
        QTest::keyClick(f.grid, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), f.after);
        // The selected row did not move.
        QCOMPARE(f.grid->currentIndex(), f.model.index(1, 0));
    }

    void mnemonicOfReadsTheAltLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letter");
        // The expected letter follows a single '&' and is lower-case in every row; "&&" is a
        // literal ampersand and is skipped, so "P&&D" has no letter and "P&&D &Fim" gives f.
        QTest::newRow("first") << "&Rotina" << "r";
        QTest::newRow("inside") << "Sai&r" << "r";
        QTest::newRow("none") << "Gravar" << "";
        QTest::newRow("literal ampersand") << "P&&D" << "";
        QTest::newRow("after a literal") << "P&&D &Fim" << "f";
        QTest::newRow("accented") << "&Ótimo" << "ó";
    }

    void mnemonicOfReadsTheAltLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, letter);
        const QChar c = mnemonicOf(text);
        // A null QChar means there is no mnemonic; it becomes an empty string so it can be
        // compared with the data column.
        QCOMPARE(c.isNull() ? QString() : QString(c), letter);
    }

    // In this window only r is used twice (&Rotina and Sai&r); c, z, v, g, s and n each appear
    // once across the menus, their actions and the button.
    void sharedAltLettersAreFound()
    {
        QWidget window;
        auto *bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("&Cadastro"))->addAction(QStringLiteral("&ZIV"));
        QMenu *rotina = bar->addMenu(QStringLiteral("&Rotina"));
        rotina->addAction(QStringLiteral("&Validar ZIVs"));
        rotina->addAction(QStringLiteral("&Gerar ZIVs"));
        bar->addMenu(QStringLiteral("Sai&r"))->addAction(QStringLiteral("&Sair do Sistema"));
        new QPushButton(QStringLiteral("&Nova"), &window);
        // Each conflict is one string: the letter, a colon, then the texts that share it.
        QCOMPARE(mnemonicConflicts(&window), QStringList{QStringLiteral("r: &Rotina, Sai&r")});
        // A second v inside the Rotina menu, next to "&Validar ZIVs", adds a second conflict, so
        // actions within one menu are compared as well.
        rotina->addAction(QStringLiteral("&Validar de novo"));
        QCOMPARE(mnemonicConflicts(&window).size(), 2);
    }
};

QTEST_MAIN(TstScreenRules)
#include "tst_screenrules.moc"
