// Questions asked from a worker thread: shown by the window's thread, and never left waiting
// while that thread waits for the worker.

#include "runtime/ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace zul;

class TestQtDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workerQuestionWhileTheWindowWaitsGetsTheSafeAnswer()
    {
        QtDialogs dialogs;
        int yesNo = 0, okCancel = 0, ok = 0;
        QThread *worker = QThread::create([&] {
            yesNo = dialogs.MsgSimNao(QStringLiteral("Continuar?"));
            okCancel = dialogs.MsgOkCancela(QStringLiteral("Confirma?"));
            dialogs.MsgInfo(QStringLiteral("Aviso"));
            ok = Dialogs::mrOk;
        });
        {
            const QtDialogs::WaitingForWorker waiting;
            worker->start();
            QVERIFY(worker->wait(10000));
        }
        delete worker;
        QCOMPARE(yesNo, int(Dialogs::mrNo));
        QCOMPARE(okCancel, int(Dialogs::mrCancel));
        QCOMPARE(ok, int(Dialogs::mrOk));
        // The abandoned questions show nothing later.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void workerQuestionIsShownByTheWindowThread()
    {
        QtDialogs dialogs;
        int answer = 0;
        // Answer the box from the window's thread as soon as it is up.
        QTimer timer;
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
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
