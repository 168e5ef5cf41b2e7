// "Exportação de ZIV", offscreen: the list of taxpayers with declarations, the refusals in their
// order, and an export of two ticked taxpayers on the window's thread.

#include "common/declfixture.h"
#include "common/testinstall.h"

#include "declaration/ui/sel_backupziv.h"
#include "runtime/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zul;
using namespace zultest;

namespace {

// Every folder is appended straight to `root`, so `root` must end in a separator: "/tmp/x/" gives
// "/tmp/x/dados/".
DataSafetyFolders foldersOf(const QString &root)
{
    return {root, root + QStringLiteral("dados/"), root + QStringLiteral("arquivos/"), root + QStringLiteral("backup/"),
            root + QStringLiteral("temp/")};
}

// kA gets a full declaration and kB only a header, while the third taxpayer gets none, so exactly
// two rows should be listed.
const DeclarationKey kA{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), 1};
const DeclarationKey kB{QStringLiteral("281111111"), QStringLiteral("2005"), QStringLiteral("00"), QStringLiteral("01"), 1};

} // namespace

class TestSelBackupZiv : public QObject
{
    Q_OBJECT
private slots:
    void exportTwoTaxpayers();
};

void TestSelBackupZiv::exportTwoTaxpayers()
{
    TestInstall install;
    QVERIFY(install.ok());
    QVERIFY(insertTaxpayer(install.db(), kA.inscricao, QStringLiteral("PRIMEIRO")));
    QVERIFY(insertTaxpayer(install.db(), kB.inscricao, QStringLiteral("SEGUNDO")));
    QVERIFY(insertTaxpayer(install.db(), QStringLiteral("289999999"), QStringLiteral("SEM ZIV")));
    QVERIFY(insertFullDeclaration(install.db(), kA));
    QVERIFY(insertHeader(install.db(), kB));

    ScriptedDialogs dialogs;
    TSel_BackupZIV screen(install.db(), dialogs, foldersOf(install.root()));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Exportação de ZIV"));
    // The taxpayer without a declaration is left out. Row 1 is kA, shown with its number formatted
    // as 28.345.678-9.
    QCOMPARE(screen.lista()->model()->rowCount(), 2);
    QCOMPARE(screen.lista()->model()->index(1, 0).data().toString(), QStringLiteral("28.345.678-9"));
    QCOMPARE(screen.nomeArquivo()->text(), QStringLiteral("ZIV_Exportada"));

    // The refusals are checked in order. With nothing ticked, the export is refused with 1260
    // before the name is looked at.
    screen.exportar();
    QCOMPARE(dialogs.numbers(), QList<int>{1260});
    screen.marcar(kB.inscricao, true);
    screen.marcar(kA.inscricao, true);
    // The ticked list keeps the order of ticking, kB before kA, not the order of the rows.
    QCOMPARE(screen.marcados(), (QStringList{kB.inscricao, kA.inscricao}));
    dialogs.clear();
    // A name of blanks only is refused with 1261.
    screen.nomeArquivo()->setText(QStringLiteral("  "));
    screen.exportar();
    QCOMPARE(dialogs.numbers(), QList<int>{1261});
    dialogs.clear();
    // A name climbing out with ".." is refused with one message that quotes it.
    screen.nomeArquivo()->setText(QStringLiteral("../fora"));
    screen.exportar();
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("..")));

    dialogs.clear();
    const QString to = install.root() + QStringLiteral("destino");
    QVERIFY(QDir().mkpath(to));
    screen.setDestino(to);
    // The destination is awaited with QTRY_COMPARE, so the test does not rely on it taking effect
    // at once.
    QTRY_COMPARE(screen.destino(), to);
    screen.nomeArquivo()->setText(QStringLiteral("ZIV_Exportada"));
    screen.exportar();
    // The export is polled until it stops running and its one message, 9, is shown.
    QTRY_VERIFY(!screen.isRunning());
    QTRY_COMPARE(dialogs.numbers(), QList<int>{9});
    QVERIFY(QFile::exists(to + QStringLiteral("/ZIV_Exportada.zip")));
    // Both taxpayers' declarations are counted in the last export.
    QCOMPARE(screen.ultimaExportacao().declarations(), 2);
}

QTEST_MAIN(TestSelBackupZiv)
#include "tst_sel_backupziv.moc"
