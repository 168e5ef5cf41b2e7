// Windows stay below the launcher's bar and inside the work area, and a named window comes back
// with the size and place its user left it at, from a file of the user's own.

#include "runtime/ui/windowgeometry.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

class TstWindowGeometry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("ZUL_SETTINGS", m_dir.filePath(QStringLiteral("ZUL.ini")).toLocal8Bit());
        setLauncherBarHeight(40);
        InstallWindowPlacement();
    }

    void fitInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        // The area: 1366x768 less a 40-pixel bar at the top and a 40-pixel panel at the bottom.
        QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        QTest::newRow("over the bar moves down") << QRect(100, 0, 400, 300) << QRect(100, 40, 400, 300);
        QTest::newRow("receipt preview taller than the area") << QRect(233, 4, 900, 760) << QRect(233, 40, 900, 688);
        QTest::newRow("off the right edge") << QRect(1200, 100, 400, 300) << QRect(966, 100, 400, 300);
        QTest::newRow("below the bottom") << QRect(10, 600, 400, 300) << QRect(10, 428, 400, 300);
    }

    void fitInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(zul::fitInside(frame, QRect(0, 40, 1366, 688)), fitted);
    }

    void usableAreaLeavesTheBarOut()
    {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(usableArea(), work.adjusted(0, 40, 0, 0));
    }

    void anyShownWindowStaysBelowTheBar()
    {
        QDialog dialog;
        dialog.setGeometry(usableArea().left() + 10, usableArea().top() - 30, 300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.frameGeometry().top() >= usableArea().top());
    }

    void aNamedWindowComesBackAsItWasLeft()
    {
        const QRect area = usableArea();
        const QRect left(area.left() + 20, area.top() + 30, area.width() / 2, area.height() / 2);
        {
            QDialog list;
            KeepGeometry(&list, QStringLiteral("Lista"));
            // The first time: most of the area, not a fixed small size.
            QVERIFY(list.width() >= area.width() * 3 / 4);
            QVERIFY(list.height() >= area.height() * 3 / 4);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            list.setGeometry(left);
            list.hide();
        }
        QVERIFY(QFile::exists(geometryFile()));
        QCOMPARE(QFileInfo(geometryFile()).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
        QDialog again;
        KeepGeometry(&again, QStringLiteral("Lista"));
        QCOMPARE(again.geometry(), left);
        QVERIFY(again.isSizeGripEnabled());
        // Another window keeps its own.
        QDialog other;
        other.resize(200, 100);
        KeepGeometry(&other, QStringLiteral("Outra"), QSizeF());
        QCOMPARE(other.size(), QSize(200, 100));
    }
};

QTEST_MAIN(TstWindowGeometry)
#include "tst_windowgeometry.moc"
