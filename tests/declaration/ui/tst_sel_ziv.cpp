// The declaration print's selection screen: the caption, the search (filtering on what is typed,
// clearing itself when nothing matches) and " &ZIV ", which hands the composite report over.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/ui/sel_ziv.h"
#include "runtime/scripteddialogs.h"
#include "runtime/ui/screenrules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace zul;

class TestSelZiv : public QObject
{
    Q_OBJECT
private slots:
    void searchAndPrint()
    {
        zultest::TestInstall install;
        QVERIFY2(install.ok(), qPrintable(install.error()));
        const QSqlDatabase db = install.db();
        QVERIFY(zultest::insertTaxpayer(db, "283000001", "Bela Comércio", 1, 1));
        QVERIFY(zultest::insertTaxpayer(db, "283000002", "Alfa Micro", 1, 3));
        const DeclarationKey marco{"283000001", "2024", "00", "03", 1};
        const DeclarationKey micro{"283000002", "2024", "00", "06", 1};
        QVERIFY(zultest::insertHeader(db, marco));
        QVERIFY(zultest::insertHeader(db, micro));

        ScriptedDialogs dialogs;
        TSel_Ziv screen(db, dialogs);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Seleção  de ZIVs para impressão"));
        QCOMPARE(mnemonicConflicts(&screen), QStringList());
        QCOMPARE(screen.taxpayers()->rowCount(), 2);
        QCOMPARE(screen.nomeAtual()->text(), QStringLiteral("Bela Comércio"));
        QCOMPARE(screen.currentDeclaration(), marco);

        QList<QList<report::Report>> printed;
        screen.onPreview = [&](const QList<report::Report> &pages) { printed << pages; };
        screen.button(QStringLiteral(" &ZIV "))->click();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].size(), 6);
        QVERIFY(screen.button(QStringLiteral(" &ZIV "))->isEnabled());

        // By name, as typed: a quote is just a character; nothing matching keeps the full list.
        screen.searchEdit()->setText(QStringLiteral("Alfa"));
        screen.buscar();
        QCOMPARE(screen.taxpayers()->rowCount(), 1);
        QCOMPARE(screen.currentDeclaration(), micro);
        screen.button(QStringLiteral(" &ZIV "))->click();
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[1].size(), 2);
        screen.searchEdit()->setText(QStringLiteral("x' OR '1'='1"));
        screen.buscar();
        QCOMPARE(screen.taxpayers()->rowCount(), 2);
        QCOMPARE(screen.nomeAtual()->text(), QStringLiteral("Alfa Micro"));
        // By registration, typed with its mask.
        screen.porInscricao()->setChecked(true);
        screen.searchEdit()->setText(QStringLiteral("28.300.000-1"));
        screen.buscar();
        QCOMPARE(screen.taxpayers()->rowCount(), 1);
        QCOMPARE(screen.nomeAtual()->text(), QStringLiteral("Bela Comércio"));
        // The record buttons clear the filter when the box is blank.
        screen.searchEdit()->clear();
        screen.ultimo();
        QCOMPARE(screen.taxpayers()->rowCount(), 2);
        QCOMPARE(screen.nomeAtual()->text(), QStringLiteral("Alfa Micro"));
        screen.primeiro();
        QCOMPARE(screen.nomeAtual()->text(), QStringLiteral("Bela Comércio"));
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(TestSelZiv)
#include "tst_sel_ziv.moc"
