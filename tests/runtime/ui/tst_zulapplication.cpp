// Qt's own dialogs speak Portuguese in the suite's programs: the application loads Qt's
// Brazilian Portuguese translations.

#include "runtime/ui/zulapplication.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zul;

class TstZulApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardTextsArePortuguese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");
        // Each row gives a translation context, Qt's English source text and the Portuguese that
        // the installed translators must return for it.
        QTest::newRow("file dialog") << "QFileDialog" << "Look in:" << "Procurar em:";
        QTest::newRow("standard button") << "QPlatformTheme" << "Cancel" << "Cancelar";
        QTest::newRow("print dialog") << "QPrintDialog" << "Print" << "Imprimir";
        QTest::newRow("colour dialog") << "QColorDialog" << "&Red:" << "Ve&rmelho:";
    }

    void standardTextsArePortuguese()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        // translate returns the source text unchanged when no translator knows it, so a missing
        // translation shows up as the English text in the failure.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()),
                 portuguese);
    }

    void aFileDialogShowsPortuguese()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Salvar PDF"));
        // Without the native dialog the buttons are QPushButton children in Qt's widget tree,
        // which findChildren can reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            texts << b->text();
        // On failure the message lists every button text, joined with '|'.
        QVERIFY2(texts.contains(QStringLiteral("Cancelar")), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

int main(int argc, char *argv[])
{
    // Built before the test runs, so the translations it loads are in place for every slot; this
    // is why the file uses its own main instead of QTEST_MAIN.
    ZulApplication app(argc, argv);
    TstZulApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zulapplication.moc"
