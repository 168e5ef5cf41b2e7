// Questions asked from a worker thread: shown by the window's thread, and never left waiting
// while that thread waits for the worker. Enter gives a question's default answer: Yes for a
// plain question, No for one that deletes, overwrites or discards.

#include "runtime/ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace zul;

class TestQtDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs three questions on a worker thread while the main thread holds a WaitingForWorker guard
    // and blocks in wait(), so no event loop is running on the window's thread; each question must
    // still return, with No for the yes/no question and Cancel for the ok/cancel one.
    void workerQuestionWhileTheWindowWaitsGetsTheSafeAnswer()
    {
        QtDialogs dialogs;
        int yesNo = 0, okCancel = 0, ok = 0;
        QThread *worker = QThread::create([&] {
            yesNo = dialogs.MsgSimNao(QStringLiteral("Continuar?"));
            okCancel = dialogs.MsgOkCancela(QStringLiteral("Confirma?"));
            dialogs.MsgInfo(QStringLiteral("Aviso"));
            // MsgInfo's return value is not used: ok is set by hand once the call returns, so this
            // check only proves the worker got past the information box.
            ok = Dialogs::mrOk;
        });
        {
            // The guard's scope covers both the start and the wait, and it is destroyed before the
            // answers are compared.
            const QtDialogs::WaitingForWorker waiting;
            worker->start();
            // The 10-second cap makes a question that never returns fail the test instead of
            // hanging the run.
            QVERIFY(worker->wait(10000));
        }
        delete worker;
        QCOMPARE(yesNo, int(Dialogs::mrNo));
        QCOMPARE(okCancel, int(Dialogs::mrCancel));
        QCOMPARE(ok, int(Dialogs::mrOk));
        // The abandoned questions show nothing later.
        QCoreApplication::processEvents();
        // processEvents delivers anything the worker left queued for the window thread; a question
        // still pending would appear here as the active modal widget.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Unlike the test above, the main thread keeps its event loop running inside
    // QTRY_VERIFY_WITH_TIMEOUT, so the worker's question can be shown on the window thread and
    // answered there.
    void workerQuestionIsShownByTheWindowThread()
    {
        QtDialogs dialogs;
        int answer = 0;
        // Answer the box from the window's thread as soon as it is up.
        QTimer timer;
        // Every 20 ms, on the main thread, looks for an open message box and clicks its "&Sim"
        // button; the answer is expected to come back as mrYes.
        connect(&timer, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("&Sim"))
                        b->click();
            }
        });
        timer.start(20);
        QThread *worker = QThread::create([&] { answer = dialogs.MsgSimNao(QStringLiteral("Continuar?")); });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        delete worker;
        QCOMPARE(answer, int(Dialogs::mrYes));
    }

    void enterGivesTheSafeAnswerToDestructiveQuestions_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<int>("enterAnswer");
        QTest::newRow("plain question") << false << "&Sim" << int(Dialogs::mrYes);
        QTest::newRow("delete, overwrite, discard") << true << "&Não" << int(Dialogs::mrNo);
    }

    void enterGivesTheSafeAnswerToDestructiveQuestions()
    {
        QFETCH(bool, destructive);
        QFETCH(QString, defaultText);
        QFETCH(int, enterAnswer);
        QtDialogs dialogs;
        QString shownDefault, shownText;
        QTimer timer;
        // Records the text and the default button of the first box seen, then presses Return; the
        // shownText check makes later timer ticks return early, so Return is sent only once.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !shownText.isEmpty())
                return;
            shownText = box->text();
            shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start(20);
        // The question is asked on the main thread, so the call blocks inside the box's own event
        // loop, where the timer fires and answers it.
        const int answer = destructive
            ? dialogs.MsgSimNaoDestrutiva(QStringLiteral("Confirma a exclusão desta ZIV?"),
                                          QStringLiteral("ZIV de 28.100.002-0, ano 2004, meses 01 a 12, Normal"))
            : dialogs.MsgSimNao(QStringLiteral("Deseja realmente sair do sistema?"));
        QCOMPARE(shownDefault, defaultText);
        QCOMPARE(answer, enterAnswer);
        // The question names what it acts on.
        if (destructive)
            QVERIFY(shownText.contains(QStringLiteral("28.100.002-0")));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
