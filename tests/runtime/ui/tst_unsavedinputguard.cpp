// Closing a screen with unsaved input asks first, whichever way it is closed; the question
// defaults to staying; what the program itself fills in is not input.

#include "runtime/scripteddialogs.h"
#include "runtime/ui/unsavedinputguard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace zul;

namespace {

struct Screen {
    // Declared before the dialog on purpose: members are destroyed in reverse order, so the dialog
    // and its child guard, which was given a reference to these dialogs, are gone before the
    // dialogs are.
    ScriptedDialogs dialogs;
    QDialog dialog;
    QLineEdit *ano = new QLineEdit(&dialog);
    QComboBox *tipo = new QComboBox(&dialog);
    QWidget *searchPanel = new QWidget(&dialog);
    // A child of the marked panel, not of the dialog: nothingTypedClosesWithoutAsking shows that
    // typing here leaves the guard clean.
    QLineEdit *search = new QLineEdit(searchPanel);
    // Created in the constructor once the widgets exist; the dialog is its parent, so the dialog
    // deletes it.
    UnsavedInputGuard *guard = nullptr;

    Screen()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(ano);
        layout->addWidget(tipo);
        layout->addWidget(searchPanel);
        tipo->addItems({QStringLiteral("Normal"), QStringLiteral("Retificadora")});
        // Text typed anywhere under this panel does not count as input, as
        // nothingTypedClosesWithoutAsking checks.
        searchPanel->setProperty("zulSemVinculo", true);
        // The lambda gives the name of what is being edited; closingWithTypedInputAsks checks that
        // the question's text contains "28.100.002-0".
        guard = new UnsavedInputGuard(&dialog, dialogs, [] { return QStringLiteral("ZIV de 28.100.002-0"); });
        // With No as the answer to any unscripted question, a question the test did not expect
        // keeps the screen open instead of closing it.
        dialogs.setDefaultAnswer(Dialogs::mrNo);
    }

    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        // Key clicks reach the focused widget only once the window is active; this returns false
        // on timeout, and every test wraps it in QVERIFY.
        return QTest::qWaitForWindowActive(&dialog);
    }
};

} // namespace

class TstUnsavedInputGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three ways of closing crossed with two answers gives six rows; for example "escape, stay"
    // answers mrNo and expects the dialog still visible.
    void closingWithTypedInputAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const char *how : {"escape", "close button", "retornar"}) {
            QTest::addRow("%s, stay", how) << QString::fromLatin1(how) << int(Dialogs::mrNo) << false;
            QTest::addRow("%s, discard", how) << QString::fromLatin1(how) << int(Dialogs::mrYes) << true;
        }
    }

    void closingWithTypedInputAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        Screen s;
        QVERIFY(s.show());
        s.ano->setFocus();
        QTest::keyClicks(s.ano, QStringLiteral("2004"));
        QVERIFY(s.guard->isDirty());
        // Queues exactly one answer for the one question each way of closing should raise.
        s.dialogs.script({answer});
        if (how == QLatin1String("escape"))
            QTest::keyClick(s.ano, Qt::Key_Escape);
        else if (how == QLatin1String("close button"))
            s.dialog.close();
        else if (s.guard->confirmDiscard())
            s.dialog.accept();
        // Exactly one question for every way of closing: asking twice, say once for the key and
        // again for the close event, fails here.
        QCOMPARE(s.dialogs.shown().size(), 1);
        const ScriptedDialogs::Shown &q = s.dialogs.shown().first();
        QCOMPARE(q.kind, Dialogs::Kind::Destructive);
        QVERIFY(q.text.contains(QStringLiteral("28.100.002-0")));
        // Discarding (mrYes) must close the dialog; staying (mrNo) must leave it shown.
        QCOMPARE(!s.dialog.isVisible(), closed);
        // Neither answer touches the field: the typed text is still there after staying and after
        // discarding.
        QCOMPARE(s.ano->text(), QStringLiteral("2004"));
    }

    void nothingTypedClosesWithoutAsking()
    {
        Screen s;
        QVERIFY(s.show());
        // Filled by the program, and typed in the search box: neither is input.
        s.ano->setText(QStringLiteral("2003"));
        // Changing the index from code is not input; choosingInAComboIsInput shows the same change
        // made with a key is.
        s.tipo->setCurrentIndex(1);
        s.search->setFocus();
        QTest::keyClicks(s.search, QStringLiteral("ABC"));
        QVERIFY(!s.guard->isDirty());
        // The guard is clean, so Escape closes the dialog and no question is recorded.
        QTest::keyClick(s.search, Qt::Key_Escape);
        QVERIFY(!s.dialog.isVisible());
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void savedInputClosesWithoutAsking()
    {
        Screen s;
        QVERIFY(s.show());
        QTest::keyClicks(s.ano, QStringLiteral("2004"));
        s.guard->setClean(); // what "Gravar" does after the rules accepted the row
        s.dialog.close();
        QVERIFY(!s.dialog.isVisible());
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void choosingInAComboIsInput()
    {
        Screen s;
        QVERIFY(s.show());
        s.tipo->setFocus();
        // Key_Down moves the focused combo from "Normal" to "Retificadora": a user's choice, so
        // the guard turns dirty.
        QTest::keyClick(s.tipo, Qt::Key_Down);
        QVERIFY(s.guard->isDirty());
    }
};

QTEST_MAIN(TstUnsavedInputGuard)
#include "tst_unsavedinputguard.moc"
