// The delivery queue: queueing a generated file, queueing it again, the three states carried by
// the copy and delivery dates, the views, the updates of the delivery and results runs, and the
// lookups by Sistema/Versao/Chave(/Arquivo) and by Chave alone.

#include "common/testinstall.h"
#include "queue/entregastore.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

// kFirst is the clock's time when rows are queued. kLater is used both as a marking date and as
// the clock's time when a row is queued again.
const QDateTime kFirst(QDate(2009, 1, 15), QTime(10, 0, 0));
const QDateTime kLater(QDate(2009, 1, 20), QTime(16, 45, 30));

// The columns as stored, to see NULLs for what they are.
QVariantList storedDates(const QSqlDatabase &db, qint64 rowId)
{
    // The raw columns are read because the row type shows NULL and empty text the same way.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Data_Copia, Data_Entrega, Dados_Entrega, Protocolo FROM Entrega WHERE rowid = ?"));
    q.addBindValue(rowId);
    // On any failure the list is empty, which the caller's size check of 4 then catches.
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2), q.value(3)};
}

} // namespace

class TestEntregaStore : public QObject
{
    Q_OBJECT

private:
    // Members are initialised in the order they are declared. The installation and the clock must
    // therefore come before the store, which takes the database and the clock's address.
    struct Queue {
        zultest::TestInstall install{false};
        FixedClock clock{kFirst};
        // The store keeps the clock's address. Assigning a new FixedClock to q.clock afterwards
        // changes the time the store reads.
        TDMEntrega store{install.db(), &clock};
    };

    static EntregaRow row(const QString &sistema, const QString &versao, const QString &nome, const QString &motivo,
                          const QString &referencia, const QString &inscricao, const QString &crc,
                          const QString &chave, const QString &arquivo)
    {
        EntregaRow r;
        r.Sistema = sistema;
        r.Versao = versao;
        r.Nome = nome;
        r.Motivo = motivo;
        r.Referencia = referencia;
        r.Inscricao = inscricao;
        r.CRC = crc;
        r.Chave = chave;
        r.Arquivo = arquivo;
        return r;
    }

    static bool queue(TDMEntrega &s, const QString &versao, const QString &chave, const QString &arquivo,
                      const QString &crc, const QString &nome = QStringLiteral("Loja"))
    {
        // Every queued row has Sistema "ZIV", Motivo "1" and Referencia "2008 - 00/06". Inscricao
        // is the first nine characters of the Chave: "281234567200800061" gives "281234567".
        return s.IncluirEntrega(row("ZIV", versao, nome, "1", "2008 - 00/06", chave.left(9), crc, chave, arquivo));
    }

    static const QString chave;

private Q_SLOTS:
    void queueingANewRow()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY2(queue(q.store, "2.1.1.0", chave, "G1234561.608", "0A1B2C3D"), qPrintable(q.store.errorString()));
        // ultimaInclusao tells which case the last IncluirEntrega took: Inserida, Reiniciada or
        // JaEntregue.
        QCOMPARE(q.store.ultimaInclusao(), TDMEntrega::Inclusao::Inserida);
        const auto row = q.store.localizar("ZIV", "2.1.1.0", chave);
        QVERIFY(row);
        QCOMPARE(row->Arquivo, QStringLiteral("G1234561.608"));
        QCOMPARE(row->CRC, QStringLiteral("0A1B2C3D"));
        QCOMPARE(row->Inscricao, QStringLiteral("281234567"));
        QCOMPARE(row->Referencia, QStringLiteral("2008 - 00/06"));
        QCOMPARE(row->Motivo, QStringLiteral("1"));
        QCOMPARE(row->Nome, QStringLiteral("Loja"));
        // The generation date comes from the clock, not from the system time.
        QCOMPARE(row->Data_Geracao, kFirst);
        QCOMPARE(row->state(), EntregaRow::State::Pendente);
        // Empty dates and results are NULL, not empty texts.
        const QVariantList stored = storedDates(q.install.db(), row->rowId);
        QCOMPARE(stored.size(), 4);
        for (const QVariant &v : stored)
            QVERIFY(v.isNull());
    }

    // Generating again replaces the file: the row must describe the new one.
    void requeueingResetsAndTakesTheNewFile_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::newRow("pending") << false;
        QTest::newRow("copied") << true;
    }
    void requeueingResetsAndTakesTheNewFile()
    {
        QFETCH(bool, copied);
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "11111111"));
        if (copied)
            QVERIFY(q.store.MarcarCopia("ZIV", "2.1.1.0", chave, "G1234561.608", kFirst.addSecs(60)));
        // From here on, the store reads kLater as the current time.
        q.clock = FixedClock(kLater);
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "22222222", "Loja Nova"));
        QCOMPARE(q.store.ultimaInclusao(), TDMEntrega::Inclusao::Reiniciada);
        const auto all = q.store.todas();
        QVERIFY(all);
        // Queueing again updates the existing row in place and does not add a second one.
        QCOMPARE(all->size(), 1);
        const EntregaRow &row = all->first();
        QCOMPARE(row.CRC, QStringLiteral("22222222"));
        QCOMPARE(row.Data_Geracao, kLater);
        QCOMPARE(row.Nome, QStringLiteral("Loja Nova"));
        QCOMPARE(row.state(), EntregaRow::State::Pendente);
        QVERIFY(!row.Data_Copia.isValid());
    }

    void requeueingADeliveredRowChangesNothing()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "11111111"));
        QVERIFY(q.store.MarcarEntrega("ZIV", "2.1.1.0", chave, "G1234561.608", kLater, "<resposta/>", "PROT-1"));
        // A delivered row refuses the new file. IncluirEntrega returns false, ultimaInclusao gives
        // JaEntregue, and every stored value stays as it was.
        QVERIFY(!queue(q.store, "2.1.1.0", chave, "G1234561.608", "22222222"));
        QCOMPARE(q.store.ultimaInclusao(), TDMEntrega::Inclusao::JaEntregue);
        const auto row = q.store.localizar("ZIV", "2.1.1.0", chave);
        QVERIFY(row);
        QCOMPARE(row->CRC, QStringLiteral("11111111"));
        QCOMPARE(row->Protocolo, QStringLiteral("PROT-1"));
        QCOMPARE(row->Dados_Entrega, QStringLiteral("<resposta/>"));
        QCOMPARE(row->Data_Entrega, kLater);
    }

    void anotherVersionAddsARow()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "11111111"));
        // The same Chave with another Versao is a different key, so a new row is inserted.
        QVERIFY(queue(q.store, "2.1.2.0", chave, "G1234561.608", "33333333"));
        QCOMPARE(q.store.ultimaInclusao(), TDMEntrega::Inclusao::Inserida);
        const auto rows = q.store.porChave(chave);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        QCOMPARE(q.store.localizar("ZIV", "2.1.2.0", chave)->CRC, QStringLiteral("33333333"));
        // Versao and Chave match whole and exactly.
        QVERIFY(!q.store.localizar("ZIV", "2.1.1", chave));
        QVERIFY(!q.store.localizar("ziv", "2.1.1.0", chave));
        // A lookup that finds nothing leaves errorString empty, so a miss is not treated as an
        // error.
        QVERIFY(q.store.errorString().isEmpty());
    }

    // The state follows the two dates alone, and each row is in exactly one view.
    void threeStates_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("deliver");
        QTest::addColumn<int>("state");
        QTest::newRow("pending") << false << false << int(EntregaRow::State::Pendente);
        QTest::newRow("copied") << true << false << int(EntregaRow::State::Copiado);
        QTest::newRow("delivered") << false << true << int(EntregaRow::State::Entregue);
        // Delivery decides the state even when a copy date exists.
        QTest::newRow("copied, then delivered") << true << true << int(EntregaRow::State::Entregue);
    }
    void threeStates()
    {
        QFETCH(bool, copy);
        QFETCH(bool, deliver);
        QFETCH(int, state);
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "11111111"));
        // The count starts at -1, so an out-parameter that the call never wrote would fail the
        // comparison.
        int changed = -1;
        if (copy) {
            QVERIFY(q.store.MarcarCopia("ZIV", "2.1.1.0", chave, "G1234561.608", kLater, &changed));
            QCOMPARE(changed, 1);
        }
        if (deliver) {
            QVERIFY(q.store.MarcarEntrega("ZIV", "2.1.1.0", chave, "G1234561.608", kLater, "r", "p", &changed));
            QCOMPARE(changed, 1);
        }
        const auto pend = q.store.Q_Pendente(), disq = q.store.Q_Disquete(), entr = q.store.Q_Entregue();
        QVERIFY(pend && disq && entr);
        QCOMPARE(pend->size(), state == int(EntregaRow::State::Pendente) ? 1 : 0);
        QCOMPARE(disq->size(), state == int(EntregaRow::State::Copiado) ? 1 : 0);
        QCOMPARE(entr->size(), state == int(EntregaRow::State::Entregue) ? 1 : 0);
        QCOMPARE(int(q.store.localizar("ZIV", "2.1.1.0", chave)->state()), state);
        // Delivery does not clear the copy date. Only the state it produces changes.
        QCOMPARE(q.store.localizar("ZIV", "2.1.1.0", chave)->Data_Copia.isValid(), copy);
    }

    // Marking touches only the row of that exact file.
    void markingNeedsAllFourValues()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "11111111"));
        int changed = -1;
        // Both calls name a row that does not exist. They still return true and report 0 rows
        // changed.
        QVERIFY(q.store.MarcarCopia("ZIV", "2.1.1.0", chave, "G1234561.C08", kLater, &changed));
        QCOMPARE(changed, 0);
        QVERIFY(q.store.MarcarEntrega("ZIV", "2.1.2.0", chave, "G1234561.608", kLater, "r", "p", &changed));
        QCOMPARE(changed, 0);
        QCOMPARE(q.store.Q_Pendente()->size(), 1);
        QVERIFY(q.store.localizar("ZIV", "2.1.1.0", chave, "G1234561.608"));
        QVERIFY(!q.store.localizar("ZIV", "2.1.1.0", chave, "G1234561.C08"));
    }

    void viewOrder()
    {
        Queue q;
        QVERIFY(q.install.ok());
        // The first three rows get CRCs "1", "2" and "3". CRC "1" belongs to Inscricao 289999999,
        // and the other three rows belong to 281234567.
        QVERIFY(queue(q.store, "2.1.1.0", "289999999200800061", "G9999991.608", "1"));
        QVERIFY(queue(q.store, "2.1.1.0", "281234567200800121", "G1234561.C08", "2"));
        QVERIFY(queue(q.store, "2.1.1.0", "281234567200800061", "G1234561.608", "3"));
        // Written in full so its Referencia, "2007 - 00/12", can differ from the one queue()
        // always uses.
        QVERIFY(q.store.IncluirEntrega(
            row("ZIV", "2.1.1.0", "A", "1", "2007 - 00/12", "281234567", "4", "281234567200700121", "G1234561.C07")));
        QStringList order;
        const auto pending = q.store.Q_Pendente();
        QVERIFY(pending);
        for (const EntregaRow &r : *pending)
            order << r.CRC;
        // Inscricao, then Referencia ("2007 - 00/12" before "2008 - 00/06"); the three rows with
        // the same reference keep the order the database gives within it.
        QCOMPARE(order.first(), QStringLiteral("4"));
        QCOMPARE(order.last(), QStringLiteral("1"));

        // Copied rows: the latest copy first within a taxpayer.
        QVERIFY(q.store.MarcarCopia("ZIV", "2.1.1.0", "281234567200700121", "G1234561.C07", kFirst));
        QVERIFY(q.store.MarcarCopia("ZIV", "2.1.1.0", "281234567200800061", "G1234561.608", kLater));
        order.clear();
        const auto copied = q.store.Q_Disquete();
        QVERIFY(copied);
        for (const EntregaRow &r : *copied)
            order << r.CRC;
        QCOMPARE(order, (QStringList{"3", "4"}));
    }

    // A result belongs to the declaration: every row with its Chave takes it.
    void resultByChaveAlone()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "1"));
        QVERIFY(queue(q.store, "2.1.2.0", chave, "G1234561.608", "2"));
        QVERIFY(queue(q.store, "2.1.1.0", "289999999200800061", "G9999991.608", "3"));
        int changed = -1;
        QVERIFY(q.store.RegistrarProcessamento(chave, "Declaração processada", "Processado", &changed));
        QCOMPARE(changed, 2);
        const auto rows = q.store.porChave(chave);
        QVERIFY(rows);
        for (const EntregaRow &r : *rows) {
            QCOMPARE(r.ResultadoTipo, QStringLiteral("Processado"));
            QCOMPARE(r.ResultadoProcessamento, QStringLiteral("Declaração processada"));
        }
        QVERIFY(q.store.localizar("ZIV", "2.1.1.0", "289999999200800061")->ResultadoTipo.isEmpty());
        // Queueing again keeps the result (it is only ever set by the results query).
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "9"));
        QCOMPARE(q.store.localizar("ZIV", "2.1.1.0", chave)->ResultadoTipo, QStringLiteral("Processado"));
    }

    void otherLookups()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "1"));
        // The declaration list's lookup ignores case.
        const auto byDecl = q.store.localizarDeclaracao("281234567", "2008 - 00/06", "1");
        QVERIFY(byDecl);
        QCOMPARE(byDecl->Chave, chave);
        QVERIFY(q.store.primeiraDoContribuinte("281234567"));
        QVERIFY(!q.store.primeiraDoContribuinte("289999999"));
        QCOMPARE(q.store.porArquivo("G1234561.608")->Chave, chave);

        // Another declaration with the same file name is seen; the row's own declaration is not.
        QVERIFY(q.store.outrasDoArquivo("ZIV", "G1234561.608", chave)->isEmpty());
        // The file name is given in lower case and still matches. The differing Chave makes the
        // stored row count as another declaration.
        const auto others = q.store.outrasDoArquivo("ZIV", "g1234561.608", "281234567200801061");
        QVERIFY(others);
        QCOMPARE(others->size(), 1);
        // Another Sistema gives no match, even with the same file name.
        QVERIFY(q.store.outrasDoArquivo("PIW", "G1234561.608", "281234567200801061")->isEmpty());

        QVERIFY(q.store.excluir(*byDecl));
        QVERIFY(q.store.todas()->isEmpty());
    }

    // The export's own queue: a row written over the one with the same Arquivo.
    void writeByArquivo()
    {
        Queue q;
        QVERIFY(q.install.ok());
        QVERIFY(queue(q.store, "2.1.1.0", chave, "G1234561.608", "1"));
        // A copy of the stored row is edited, so only gravarPorArquivo can change what is stored.
        EntregaRow row = *q.store.porArquivo("G1234561.608");
        row.CRC = QStringLiteral("ABCDEF12");
        row.Data_Entrega = kLater;
        row.Protocolo = QStringLiteral("P-9");
        // The stored row with the same Arquivo is overwritten. Setting Data_Entrega is enough to
        // make its state Entregue.
        QVERIFY(q.store.gravarPorArquivo(row));
        const auto all = q.store.todas();
        QCOMPARE(all->size(), 1);
        QCOMPARE(all->first().CRC, QStringLiteral("ABCDEF12"));
        QCOMPARE(all->first().state(), EntregaRow::State::Entregue);
        row.Arquivo = QStringLiteral("G1234561.C08");
        // An Arquivo no row has yet adds a second row instead of overwriting.
        QVERIFY(q.store.gravarPorArquivo(row));
        QCOMPARE(q.store.todas()->size(), 2);
    }

    void resultIcons_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("icon");
        // The known result types map to the icon indexes 0, 1 and 2. Any other text, including an
        // empty one, gives -1.
        QTest::newRow("processed") << "Processado" << 0;
        QTest::newRow("refused") << "Recusado" << 1;
        QTest::newRow("not processed") << "Sem Processamento" << 2;
        QTest::newRow("other word") << "Pendente" << -1;
        QTest::newRow("never asked") << "" << -1;
    }
    void resultIcons()
    {
        QFETCH(QString, tipo);
        QFETCH(int, icon);
        QCOMPARE(TDMEntrega::iconeResultado(tipo), icon);
    }
};

// Its first nine characters, "281234567", are the Inscricao that queue() stores for it.
const QString TestEntregaStore::chave = QStringLiteral("281234567200800061");

QTEST_GUILESS_MAIN(TestEntregaStore)
#include "tst_entregastore.moc"
