// Showing forms: modal forms freed after use, modeless forms created once per variable, and the
// auto-destroyer that frees what a menu action created, newest first.

#include "runtime/ui/formshow.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using namespace zul;

namespace {

// g_destroyed holds the names of the objects in the order they went, and g_alive counts live
// instances. init resets both before each test function.
QStringList g_destroyed; // names, in the order the objects went
int g_alive = 0;

class DataModule : public QObject
{
public:
    // When fail is true the constructor throws before the counter is raised. An object whose
    // constructor threw is never destroyed, so it leaves no trace in g_alive or g_destroyed.
    explicit DataModule(const QString &name, bool fail = false)
    {
        setObjectName(name);
        if (fail)
            throw std::runtime_error("falha ao criar");
        ++g_alive;
    }
    ~DataModule() override
    {
        --g_alive;
        g_destroyed << objectName();
    }
};

class Screen : public QDialog
{
public:
    explicit Screen(QWidget *parent = nullptr)
        : QDialog(parent)
    {
        ++g_alive;
    }
    // This constructor delegates, so the counter is raised before the name is set.
    Screen(const QString &name, QWidget *parent)
        : Screen(parent)
    {
        setObjectName(name);
    }
    ~Screen() override
    {
        --g_alive;
        g_destroyed << objectName();
    }
};

// This constructor always throws, which lets the tests show that ZULFormShowModal leaves ref null
// and no cursor behind.
class FailingScreen : public QDialog
{
public:
    explicit FailingScreen(QWidget *parent = nullptr)
        : QDialog(parent)
    {
        throw std::runtime_error("falha ao criar");
    }
};

} // namespace

class TstFormShow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_destroyed.clear();
        g_alive = 0;
    }

    void autoDestroyerFreesNewestFirst()
    {
        DataModule *dm = nullptr;
        {
            // When this block ends, the destroyer frees everything createForm built here, newest
            // first.
            FormAutoDestroyer forms;
            dm = forms.createForm<DataModule>(QStringLiteral("dados"));
            forms.createForm<Screen>(QStringLiteral("tela"), nullptr);
            forms.createForm<DataModule>(QStringLiteral("relatorio"));
            QCOMPARE(dm->objectName(), QStringLiteral("dados"));
            QVERIFY(g_destroyed.isEmpty());
        }
        QCOMPARE(g_destroyed, (QStringList{"relatorio", "tela", "dados"}));
        QCOMPARE(g_alive, 0);
    }

    void autoDestroyerSkipsObjectsFreedEarlier()
    {
        {
            FormAutoDestroyer forms;
            forms.createForm<DataModule>(QStringLiteral("a"));
            // "b" is freed early and appears only once in the list. The destroyer therefore does
            // not free an object that is already gone.
            delete forms.createForm<DataModule>(QStringLiteral("b"));
        }
        QCOMPARE(g_destroyed, (QStringList{"b", "a"}));
    }

    void throwingConstructorListsNothing()
    {
        {
            FormAutoDestroyer forms;
            forms.createForm<DataModule>(QStringLiteral("primeiro"));
            // The failed creation adds nothing to the destroyer's list. Only "primeiro" and
            // "ultimo" are freed, in reverse order.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     forms.createForm<DataModule>(QStringLiteral("falho"), true));
            forms.createForm<DataModule>(QStringLiteral("ultimo"));
        }
        QCOMPARE(g_destroyed, (QStringList{"ultimo", "primeiro"}));
        QCOMPARE(g_alive, 0);
    }

    void showModalReturnsResultAndFrees()
    {
        Screen *ref = nullptr;
        bool waitCursorWhileShown = true;
        // A zero timer fires once ZULFormShowModal runs its modal loop, which lets this lambda
        // inspect and close the dialog.
        QTimer::singleShot(0, this, [&] {
            waitCursorWhileShown = QGuiApplication::overrideCursor() != nullptr;
            // Close whatever is shown, so a missing reference fails the test instead of hanging it.
            if (auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                shown->done(ref == shown ? 42 : 1);
        });
        QCOMPARE(ZULFormShowModal(ref, nullptr), 42);
        // A wait cursor is allowed only while the form is being built, not while it is shown or
        // after it closes.
        QVERIFY(!waitCursorWhileShown);
        // After the form is freed, ref is null again and no instance is alive.
        QVERIFY(!ref);
        QCOMPARE(g_alive, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void showModalConstructorThrows()
    {
        FailingScreen *ref = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZULFormShowModal(ref, nullptr));
        QVERIFY(!ref);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void showCreatesOnce()
    {
        Screen *ref = nullptr;
        Screen *first = ZULFormShow(ref);
        QVERIFY(first);
        // While ref is non-null, ZULFormShow returns the existing form instead of creating a
        // second one.
        QCOMPARE(ZULFormShow(ref), first);
        QCOMPARE(ref, first);
        QCOMPARE(g_alive, 1);
        QVERIFY(first->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());

        delete first;
        // Deleting the form clears ref, so the next call builds a new form.
        QVERIFY(!ref);
        Screen *second = ZULFormShow(ref);
        QVERIFY(second);
        QCOMPARE(ref, second);
        QCOMPARE(g_alive, 1);
        delete second;
    }

    void closedDeleteOnCloseFormIsRecreated()
    {
        Screen *ref = nullptr;
        // With WA_DeleteOnClose, close schedules a deferred delete. The QTRY below waits until
        // that delete has cleared ref.
        ZULFormShow(ref)->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(ref->close());
        QTRY_VERIFY(!ref); // the deferred delete runs on the event loop
        QVERIFY(ZULFormShow(ref));
        delete ref;
        QCOMPARE(g_alive, 0);
    }
};

QTEST_MAIN(TstFormShow)
#include "tst_formshow.moc"
