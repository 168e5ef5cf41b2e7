// The listings as the menu shows them: message 85 for an empty register, the preview's export
// actions where the listing allows them, and the product selection screen's choices.

#include "common/registersfixture.h"
#include "registers/ui/emitirlistagem.h"
#include "registers/ui/sel_rel_produtos.h"
#include "runtime/ui/reportpreview.h"
#include "runtime/ui/screenrules.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

// Each test builds its own RegistersWorld, so rows inserted in one never reach another.
class TestListagemScreens : public QObject
{
    Q_OBJECT
private slots:
    void emptyRegisterShows85()
    {
        zultest::RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        int previews = 0;
        // The callback stands in for the preview and counts its calls; with no accountant stored
        // it is never called.
        emitirListagem(w.db(), Listagem::Contabilista, w.dialogs, nullptr, [&](const report::Report &) { ++previews; });
        QCOMPARE(previews, 0);
        QCOMPARE(w.dialogs.numbers(), QList<int>{85});
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_Nome) VALUES ('12345678901', 'Ana')")));
        w.dialogs.clear();
        report::Report shown;
        emitirListagem(w.db(), Listagem::Contabilista, w.dialogs, nullptr, [&](const report::Report &r) {
            ++previews;
            shown = r;
        });
        QCOMPARE(previews, 1);
        QVERIFY(w.dialogs.shown().isEmpty());
        // One stored accountant gives two table rows; the table holds one row more than the
        // records.
        QCOMPARE(shown.table.size(), 2);
    }

    void previewExportsWhereAllowed()
    {
        zultest::RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        // The name contains a semicolon, so the CSV export has to quote it, as checked below.
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_Nome) VALUES ('12345678901', 'Ana; Bia')")));
        report::Report contabilistas;
        QString error;
        // Builds the report without any preview; Pronto means it is ready to show.
        QCOMPARE(prepararListagem(w.db(), Listagem::Contabilista, QDateTime::currentDateTime(), &contabilistas, &error),
                 Preparo::Pronto);
        ReportPreview preview({contabilistas}, w.dialogs);
        QVERIFY(preview.exportPdfAction());
        QVERIFY(preview.exportCsvAction());
        QTemporaryDir dir;
        QVERIFY(preview.exportarCsv(dir.filePath(QStringLiteral("c.csv"))));
        QFile csv(dir.filePath(QStringLiteral("c.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().contains("\"Ana; Bia\""));
        QVERIFY(preview.exportarPdf(dir.filePath(QStringLiteral("c.pdf"))));
        // A file of more than 1000 bytes is taken as a PDF with content.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("c.pdf"))).size() > 1000);
        // Writing into a directory that does not exist returns false, and by now exactly one
        // dialog has been shown.
        QVERIFY(!preview.exportarPdf(dir.filePath(QStringLiteral("nao/existe/c.pdf"))));
        QCOMPARE(w.dialogs.shown().size(), 1);

        report::Report agenfas;
        QCOMPARE(prepararListagem(w.db(), Listagem::Agenfa, QDateTime::currentDateTime(), &agenfas, &error), Preparo::Pronto);
        ReportPreview noExport({agenfas}, w.dialogs);
        // The Agenfa listing offers neither export, so both actions are null.
        QVERIFY(!noExport.exportPdfAction());
        QVERIFY(!noExport.exportCsvAction());
    }

    void productSelection()
    {
        zultest::RegistersWorld w;
        QVERIFY2(w.ok(), qPrintable(w.error()));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Grupo VALUES (1, 'Grãos'), (2, 'Animais')")));
        QVERIFY(w.exec(QStringLiteral("INSERT INTO Produto (Pro_Codigo, Pro_Descricao, Pro_Unidade, Gru_Codigo, "
                                      "Pro_CodigoInteger, Inibir, Pro_Status) VALUES ('1', 'Soja', 'KG', 1, 1, 0, 0), "
                                      "('2', 'Boi', 'CB', 2, 2, 0, 0)")));
        TSel_Rel_Produtos screen(w.db(), w.dialogs);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Seleção para Emissão de Relatório de Produtos"));
        // No two controls of the screen share an Alt letter.
        QCOMPARE(mnemonicConflicts(&screen), QStringList());
        QVERIFY(screen.produtos()->isChecked());
        QVERIFY(screen.porDescricao()->isChecked());
        QTableWidget *grid = screen.grupos();
        QCOMPARE(grid->rowCount(), 2);
        // The grid lists both groups but starts disabled, because plain products is the checked
        // choice.
        QVERIFY(!grid->isEnabled());
        // "Selecionar Todos" does nothing while the grid is closed.
        screen.button(QStringLiteral("Selecionar &Todos"))->click();
        QVERIFY(screen.selecao().grupos.isEmpty());
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Unchecked);

        QList<report::Report> shown;
        // Each report goes to this callback instead of a preview window and is kept for the checks
        // below.
        screen.destino = [&](const report::Report &r) { shown << r; };
        screen.porGrupo()->setChecked(true);
        QVERIFY(grid->isEnabled());
        grid->item(0, 0)->setCheckState(Qt::Checked); // "Animais", the groups are by description
        screen.porCodigo()->setChecked(true);
        // Switching the order to by code keeps the tick, which belongs to group 2.
        QCOMPARE(screen.selecao().grupos, QList<int>{2});
        screen.button(QStringLiteral("&Visualizar Relatório"))->click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].table.size(), 2);
        // Only the product of the ticked group is listed; column 2 of its row holds the
        // description.
        QCOMPARE(shown[0].table[1].value(2), QStringLiteral("Boi"));
        // After the preview the ticks are cleared.
        QVERIFY(screen.selecao().grupos.isEmpty());

        screen.button(QStringLiteral("Selecionar &Todos"))->click();
        QCOMPARE(screen.selecao().grupos.size(), 2);
        // Back to plain products: the ticks go and the grid closes.
        screen.produtos()->setChecked(true);
        QVERIFY(!grid->isEnabled());
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(grid->item(1, 0)->checkState(), Qt::Unchecked);
        screen.button(QStringLiteral("&Visualizar Relatório"))->click();
        QCOMPARE(shown.size(), 2);
        // Without a group filter both products are listed, giving three rows.
        QCOMPARE(shown[1].table.size(), 3);

        // "Sair" asks 86; No stays.
        w.dialogs.script({Dialogs::mrNo});
        screen.button(QStringLiteral("&Sair"))->click();
        // No keeps the screen open, so its result stays 0.
        QCOMPARE(screen.result(), 0);
        QCOMPARE(w.dialogs.numbers().last(), 86);
    }
};

QTEST_MAIN(TestListagemScreens)
#include "tst_listagemscreens.moc"
