// The delivery screen as a user works it: which buttons each tab offers, ticks kept in the order
// they were made, the case-sensitive search, and a send and a copy from the screen against the
// authority double with the run on its own thread, its messages in order, the rows moving tabs
// and the receipts built from the stored receipt files without copies left beside them.

#include "common/authorityfixture.h"
#include "shell/delivery/respostaentrega.h"
#include "shell/ui/painelentrega.h"
#include "shell/ui/resultadoprocessamento.h"
#include "shell/ui/sel_entrega.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;
using zultest::AuthorityFixture;
using Aba = EntregaLista::Aba;

namespace {

// A one-page receipt as the generation leaves it beside the file.
void gravarRecibo(const EntregaRow &row)
{
    // The path joins the files folder with the name NomeRecibo gives for the row's system and
    // file, which puts the receipt where the screen looks for that row's receipt. The painter is
    // declared after the writer, so it is destroyed first: painting ends before the writer is
    // destroyed and its page is written.
    QPdfWriter pdf(DirArquivos + NomeRecibo(row.Sistema, row.Arquivo));
    QPainter p(&pdf);
    p.drawText(QPointF(200, 200), QStringLiteral("Recibo de %1").arg(row.Arquivo));
}

// Holds one fixture and one screen. The screen is built only in abrir, so a test can queue rows
// and edit the database before the screen first reads them.
struct Tela {
    AuthorityFixture f;
    std::unique_ptr<TSel_Entrega> screen;
    // These collect what the screen would have opened in preview and result windows, so a test can
    // count and inspect the pages and rows without any window blocking.
    QList<QList<ProtocoloPagina>> previas;
    QList<EntregaRow> resultadosAbertos;

    void abrir()
    {
        // The screen gets the fixture's install database and scripted dialogs. Each question it
        // asks is answered from the script a test sets with f.dialogs.script, and f.shown()
        // records it.
        screen = std::make_unique<TSel_Entrega>(f.install.db(), f.dialogs, DirDados, DirArquivos);
        screen->setTimeout(5000);
        screen->mostrarProtocolos = [this](const QList<ProtocoloPagina> &p) { previas << p; };
        screen->mostrarResultado = [this](const EntregaRow &r) { resultadosAbertos << r; };
        screen->show();
    }
    // Looks a row up by file name in the tab's current row list. It returns -1 when no row has
    // that name.
    int linhaDe(Aba aba, const QString &arquivo) const
    {
        const auto &rows = screen->lista(aba)->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).Arquivo == arquivo)
                return i;
        return -1;
    }
    // Ticks by clicking the row's check box, as the user does.
    void marcar(Aba aba, const QString &arquivo)
    {
        screen->setAbaAtiva(aba);
        QTableView *grid = screen->grade(aba);
        const QModelIndex idx = screen->lista(aba)->index(linhaDe(aba, arquivo), 0);
        // Sets the check state through the grid's model on column 0. This is the same path a
        // check-box click takes, so the screen records it as a user's tick in its tick order.
        grid->model()->setData(idx, Qt::Checked, Qt::CheckStateRole);
    }
};

// Turns rows into their file names, so that row lists and tick orders can each be compared in a
// single QCOMPARE.
QStringList arquivos(const QList<EntregaRow> &rows)
{
    QStringList out;
    for (const EntregaRow &r : rows)
        out << r.Arquivo;
    return out;
}

} // namespace

class TstSelEntrega : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsFollowTheTab_data();
    void buttonsFollowTheTab();
    void ticksKeepTheirOrder();
    void searchIsCaseSensitivePrefix_data();
    void searchIsCaseSensitivePrefix();
    void sendFromTheScreen();
    void sendWithReceiptsLeavesNoCopies();
    void copyToAFolder();
    void resultDialogOnlyForRowsWithAResult();
};

void TstSelEntrega::buttonsFollowTheTab_data()
{
    // The Aba value as an int. The row names give 0 for pending, 1 for copied and 2 for sent.
    QTest::addColumn<int>("aba");
    // Retornar, Imprimir, Enviar, Copiar, Sair, Resultado
    QTest::addColumn<QList<bool>>("ligados");
    // Pending turns off only Imprimir and Resultado. Copied has all six buttons on. Sent turns off
    // Enviar and Copiar.
    QTest::newRow("pendentes") << 0 << QList<bool>{true, false, true, true, true, false};
    QTest::newRow("copiados") << 1 << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("enviados") << 2 << QList<bool>{true, true, false, false, true, true};
}

void TstSelEntrega::buttonsFollowTheTab()
{
    QFETCH(int, aba);
    QFETCH(QList<bool>, ligados);
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    t.abrir();
    // This is checked before the tab is switched, so it holds for every data row.
    QCOMPARE(t.screen->PageControl->currentIndex(), 0); // the pending tab comes first
    QCOMPARE(t.screen->PageControl->tabText(0), QStringLiteral("Pendentes de Entrega"));
    t.screen->setAbaAtiva(Aba(aba));
    const QList<QPushButton *> botoes = {t.screen->btRetornar, t.screen->btImprimir, t.screen->btEnviar,
                                         t.screen->btCopiar,   t.screen->btSair,     t.screen->btResultado};
    // The button's text is passed as the failure message, so a failure names the button whose
    // state differs.
    for (int i = 0; i < botoes.size(); ++i)
        QVERIFY2(botoes.at(i)->isEnabled() == ligados.at(i), qPrintable(botoes.at(i)->text()));
}

void TstSelEntrega::ticksKeepTheirOrder()
{
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    // Rows are queued in registration order, and the first compare shows the list keeps that
    // order. The tick order c, a, b checked later can therefore only come from the clicks.
    const QString a = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("1")).Arquivo;
    const QString b = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("282222222"), QStringLiteral("1")).Arquivo;
    const QString c = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("283333333"), QStringLiteral("1")).Arquivo;
    t.abrir();
    QCOMPARE(arquivos(t.screen->lista(Aba::Pendentes)->rows()), (QStringList{a, b, c}));
    t.marcar(Aba::Pendentes, c);
    t.marcar(Aba::Pendentes, a);
    t.marcar(Aba::Pendentes, b);
    QCOMPARE(arquivos(t.screen->lista(Aba::Pendentes)->marcadas()), (QStringList{c, a, b}));
    // Space on the current row unticks it, whatever the column.
    QTableView *grid = t.screen->grade(Aba::Pendentes);
    // Putting the current index on column 3 instead of the check column shows that Space acts on
    // the whole row.
    grid->setCurrentIndex(grid->model()->index(t.linhaDe(Aba::Pendentes, a), 3));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(arquivos(t.screen->lista(Aba::Pendentes)->marcadas()), (QStringList{c, b}));
    // Reading the lists again keeps the ticks of the rows still there, in their order.
    QVERIFY(t.screen->atualizarListas());
    // The lists are read again from the database, and ticks are matched back by row. So a,
    // unticked before, stays unticked, and c stays ahead of b.
    QCOMPARE(arquivos(t.screen->lista(Aba::Pendentes)->marcadas()), (QStringList{c, b}));
}

void TstSelEntrega::searchIsCaseSensitivePrefix_data()
{
    QTest::addColumn<bool>("porNome");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("linha"); // -1: the current row does not move
    // "2833" is a prefix only of 283333333, the third queued row, so the current row moves to
    // index 2. "29" matches no registration, so the row stays at 0, where it was put before
    // typing.
    QTest::newRow("registration prefix") << false << "2833" << 2;
    QTest::newRow("name in upper case") << true << "ARMAZEM" << 1;
    // The box keeps upper case, so a name kept in mixed case is not found by typing it.
    QTest::newRow("typed lower case is upper case") << true << "armazem" << 1;
    QTest::newRow("mixed-case name not found") << true << "Bazar" << -1;
    QTest::newRow("no such prefix") << false << "29" << -1;
}

void TstSelEntrega::searchIsCaseSensitivePrefix()
{
    QFETCH(bool, porNome);
    QFETCH(QString, digitado);
    QFETCH(int, linha);
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("1"));
    t.f.queue(QStringLiteral("ZIV"), QStringLiteral("282222222"), QStringLiteral("1"));
    t.f.queue(QStringLiteral("ZIV"), QStringLiteral("283333333"), QStringLiteral("1"));
    QSqlQuery q(t.f.install.db());
    // Gives the three queued rows distinct names, one of them in mixed case. The ELSE branch names
    // the third row.
    QVERIFY(q.exec(QStringLiteral("UPDATE Entrega SET Nome = CASE Inscricao WHEN '281111111' THEN 'Bazar Azul' "
                                  "WHEN '282222222' THEN 'ARMAZEM CENTRAL' ELSE 'ZELIA ME' END")));
    t.abrir();
    (porNome ? t.screen->rbNome : t.screen->rbInscricao)->click();
    QTableView *grid = t.screen->grade(Aba::Pendentes);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClicks(t.screen->edBusca, digitado);
    QCOMPARE(t.screen->edBusca->text(), digitado.toUpper());
    QCOMPARE(grid->currentIndex().row(), linha < 0 ? 0 : linha);
}

void TstSelEntrega::sendFromTheScreen()
{
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    // A fixed reception time from the double lets the test compare each sent row's Data_Entrega
    // exactly.
    t.f.dbl.setReceptionTime(QDateTime(QDate(2009, 3, 10), QTime(14, 30, 5)));
    const EntregaRow a = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("1"));
    const EntregaRow encerramento = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("282222222"), QStringLiteral("2"));
    const EntregaRow c = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("283333333"), QStringLiteral("4"));
    t.abrir();
    t.marcar(Aba::Pendentes, c.Arquivo);
    t.marcar(Aba::Pendentes, encerramento.Arquivo);
    t.marcar(Aba::Pendentes, a.Arquivo);
    // The single question the send asks is answered No, so no receipt pages reach
    // mostrarProtocolos, which the empty previas confirms at the end.
    t.f.dialogs.script({Dialogs::mrNo}); // no receipts
    t.screen->setAbaAtiva(Aba::Pendentes);
    // The real button click is used. The checks right after it pass only because the click returns
    // while the run is still going on its own thread.
    QTest::mouseClick(t.screen->btEnviar, Qt::LeftButton);
    // While the run goes, the panel is up and no second run can start.
    QVERIFY(t.screen->ocupado());
    QVERIFY(t.screen->painel() && t.screen->painel()->isModal());
    QVERIFY(!t.screen->btEnviar->isEnabled() && !t.screen->btCopiar->isEnabled() && !t.screen->btRetornar->isEnabled());
    // QTRY polls while processing events, which lets the run's results reach the screen. 20000 is
    // the most it waits.
    QTRY_VERIFY_WITH_TIMEOUT(!t.screen->ocupado(), 20000);

    // The files went out in tick order; the closing declaration was not sent.
    const auto requests = t.f.dbl.requests(QStringLiteral("entrega"));
    // Only two sends: c and then a, which is the tick order with the row queued with "2" left out
    // even though it was ticked second.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).fileName, c.Arquivo);
    QCOMPARE(requests.at(1).fileName, a.Arquivo);
    // The ids of the messages shown, in the order the screen showed them.
    QCOMPARE(t.f.shown(), (QList<int>{508, 511}));
    // The sent rows moved to the sent tab with the server's time and protocol; ticks are cleared.
    QCOMPARE(arquivos(t.screen->lista(Aba::Pendentes)->rows()), QStringList{encerramento.Arquivo});
    QVERIFY(t.screen->lista(Aba::Pendentes)->marcadas().isEmpty());
    const QList<EntregaRow> enviados = t.screen->lista(Aba::Enviados)->rows();
    QCOMPARE(enviados.size(), 2);
    for (const EntregaRow &r : enviados) {
        QCOMPARE(r.Data_Entrega, QDateTime(QDate(2009, 3, 10), QTime(14, 30, 5)));
        // Each sent row holds an eight-character protocol from the reply.
        QCOMPARE(r.Protocolo.size(), 8);
    }
    QVERIFY(t.previas.isEmpty());
}

void TstSelEntrega::sendWithReceiptsLeavesNoCopies()
{
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    const EntregaRow a = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("1"));
    // The receipt is written before the folder is listed. antes then holds the file and its
    // receipt, and any file the send adds shows up as a difference.
    gravarRecibo(a);
    const QStringList antes = QDir(DirArquivos).entryList(QDir::Files);
    t.abrir();
    t.marcar(Aba::Pendentes, a.Arquivo);
    // Yes asks for receipts. One page list then reaches mostrarProtocolos, with an extra message
    // (509) after the send's question.
    t.f.dialogs.script({Dialogs::mrYes});
    t.screen->enviarPelaInternet();
    QTRY_VERIFY_WITH_TIMEOUT(!t.screen->ocupado(), 20000);
    QCOMPARE(t.f.shown(), (QList<int>{508, 509}));
    QCOMPARE(t.previas.size(), 1);
    const ProtocoloPagina &p = t.previas.first().first();
    // The row as stored after the send. The page's protocol must match the one saved there.
    const EntregaRow enviado = *t.f.reread(a);
    QCOMPARE(p.modo, ModoProtocolo::Internet);
    QCOMPARE(p.dados.protocolo, enviado.Protocolo);
    QCOMPARE(p.titulo, QStringLiteral("Protocolo de Entrega da ZIV"));
    QVERIFY(!p.imagem.isNull());
    // Nothing was left beside the file and its receipt.
    QCOMPARE(QDir(DirArquivos).entryList(QDir::Files), antes);

    // The reprint from the sent tab gives the same receipt, from the stored reply.
    t.f.dialogs.clear();
    // A reprint needs the row ticked on the sent tab. Once the page is shown, the ticks on that
    // tab are cleared.
    t.marcar(Aba::Enviados, a.Arquivo);
    t.screen->imprimirProtocolo();
    // The dialogs were cleared, so only the reprint's message is counted. No send question
    // appears.
    QCOMPARE(t.f.shown(), QList<int>{509});
    QCOMPARE(t.previas.size(), 2);
    QCOMPARE(t.previas.last().first().dados.protocolo, enviado.Protocolo);
    QCOMPARE(t.previas.last().first().dados.recepcao, enviado.Data_Entrega);
    QVERIFY(t.screen->lista(Aba::Enviados)->marcadas().isEmpty());
    QCOMPARE(QDir(DirArquivos).entryList(QDir::Files), antes);
}

void TstSelEntrega::copyToAFolder()
{
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    const EntregaRow a = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("2"));
    QTemporaryDir destino;
    t.abrir();
    // Stands in for the folder choice. It writes the temporary folder and a no-floppy answer
    // through the pointers, then returns true as a confirmed choice would.
    t.screen->escolherDestino = [&destino](QString *pasta, bool *disquete) {
        *pasta = destino.path();
        *disquete = false;
        return true;
    };
    t.marcar(Aba::Pendentes, a.Arquivo);
    t.f.dialogs.script({Dialogs::mrNo});
    t.screen->copiarArquivo();
    QTRY_VERIFY_WITH_TIMEOUT(!t.screen->ocupado(), 20000);
    QVERIFY(QFileInfo::exists(destino.filePath(a.Arquivo)));
    QCOMPARE(arquivos(t.screen->lista(Aba::Copiados)->rows()), QStringList{a.Arquivo});
    // The copy reaches no server: the double saw no request on any channel.
    QCOMPARE(t.f.dbl.requestCount(), 0);
    // The copied tab shows the CRC as the protocol.
    t.screen->setAbaAtiva(Aba::Copiados);
    // Column 8 of the copied tab shows the row's CRC where the sent tab shows the protocol.
    QCOMPARE(t.screen->lista(Aba::Copiados)->index(0, 8).data().toString(), a.CRC);
}

void TstSelEntrega::resultDialogOnlyForRowsWithAResult()
{
    Tela t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error));
    const EntregaRow a = t.f.queue(QStringLiteral("ZIV"), QStringLiteral("281111111"), QStringLiteral("1"));
    t.abrir();
    t.marcar(Aba::Pendentes, a.Arquivo);
    t.f.dialogs.script({Dialogs::mrNo});
    t.screen->enviarPelaInternet();
    QTRY_VERIFY_WITH_TIMEOUT(!t.screen->ocupado(), 20000);
    QTableView *grid = t.screen->grade(Aba::Enviados);
    t.screen->setAbaAtiva(Aba::Enviados);
    // Emitting doubleClicked directly skips the mouse hit test. Column 2 is simply a cell of the
    // only row.
    emit grid->doubleClicked(grid->model()->index(0, 2));
    QVERIFY(t.resultadosAbertos.isEmpty()); // never asked yet

    t.marcar(Aba::Enviados, a.Arquivo);
    // Asks for the processing result of the ticked sent row. This takes exactly one "retorno"
    // request, and after it a double-click opens the stored result.
    t.screen->resultadoProcessamento();
    QTRY_VERIFY_WITH_TIMEOUT(!t.screen->ocupado(), 20000);
    QCOMPARE(t.f.dbl.requestCount(QStringLiteral("retorno")), 1);
    emit grid->doubleClicked(grid->model()->index(0, 2));
    QCOMPARE(t.resultadosAbertos.size(), 1);
    const EntregaRow r = t.resultadosAbertos.first();
    QCOMPARE(r.ResultadoTipo, QStringLiteral("Processado"));
    // The dialog is built straight from a row. Its view button shows for the "Processado" type and
    // is hidden for "Sem Processamento", and its memo holds the row's result text.
    TResultadoProcessamento dlg(r, t.f.dialogs);
    QVERIFY(!dlg.btVisualizar()->isHidden());
    QCOMPARE(dlg.memo()->toPlainText(), r.ResultadoProcessamento);
    EntregaRow sem = r;
    sem.ResultadoTipo = QStringLiteral("Sem Processamento");
    TResultadoProcessamento semRelatorio(sem, t.f.dialogs);
    QVERIFY(semRelatorio.btVisualizar()->isHidden());
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TstSelEntrega)
#include "tst_sel_entrega.moc"
