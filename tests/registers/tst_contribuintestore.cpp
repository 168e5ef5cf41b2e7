// Saving and deleting a taxpayer through the register: the taxpayer, its address holder's row
// and the status reset of its validated declarations are written together or not at all; a
// taxpayer still named by a declaration or an invoice cannot be deleted.

#include "common/registersfixture.h"
#include "registers/rules/contribuinteeditor.h"

#include <QtTest>

using namespace zul;

namespace {
// The taxpayer number behind every row and declaration in these tests. The setup SQL in
// deleteRefusedWhileReferenced_data repeats it as a literal, so a change here must be made there
// too.
const char *kProdutor = "285612344";
// The holder's CPF. The Endereco row written by a save is found again by it as End_CPF.
const char *kCPF = "52998224725";
// Taken from the fixture, so the saved address names a municipality the world already holds.
const int kMunicipio = zultest::RegistersWorld::kMunicipio;
} // namespace

// Each test gets a fresh RegistersWorld in init and drops it in cleanup, so no row, trigger or
// table made by one test or data row reaches the next.
class TstContribuinteStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::RegistersWorld> m_world;

    RuleContext ctx() { return m_world->context(); }
    // A QVERIFY2 inside a helper returns only from the helper. The test is marked failed, but the
    // calling test keeps running after a failed statement.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QVERIFY2(m_world->exec(sql, values), qPrintable(m_world->error()));
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return m_world->scalar(sql, values); }
    // Stores a 2024 declaration of kProdutor with first month '00', the given last month and the
    // given Ziv_Gerada status. statusOf finds it again by that last month alone, so a test must
    // use each month only once.
    void addDeclaration(const QString &month, const QString &status)
    {
        exec("INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada) "
             "VALUES (?, '2024', '00', ?, 1, ?)",
             {kProdutor, month, status});
    }
    QString statusOf(const QString &month)
    {
        return scalar("SELECT Ziv_Gerada FROM Ziv WHERE Contrib_InscEstad = ? AND Ziv_MesFRef = ?", {kProdutor, month})
            .toString();
    }

    // A complete taxpayer: the address fields (Con_Logradouro, Mun_Endereco) are what the save
    // writes to the holder's Endereco row under End_CPF, as the first test checks through
    // End_Logradouro and Mun_Codigo.
    static Row produtor()
    {
        Row r;
        r.insert("Con_Tipo", "IE");
        r.insert("Con_IECNPJCPF", kProdutor);
        r.insert("Con_Nome", "Produtor Rural");
        r.insert("Con_TipoCPFCNPJ", "CPF");
        r.insert("End_CPF", kCPF);
        r.insert("TipLog_Codigo", "RUA");
        r.insert("Con_Logradouro", "das Palmeiras");
        r.insert("Mun_Endereco", kMunicipio);
        r.insert("Con_UF", "QV");
        r.insert("Con_CEP", "79000500");
        r.insert("Con_DDDFone", "67");
        r.insert("Con_Fone", "33334444");
        return r;
    }

private slots:
    void init()
    {
        m_world = std::make_unique<zultest::RegistersWorld>();
        QVERIFY2(m_world->ok(), qPrintable(m_world->error()));
    }
    void cleanup() { m_world.reset(); }

    // Of three declarations with statuses N, G and ?, the save turns only the N one into ?, while
    // G and ? stay as they were.
    void saveWritesTaxpayerHolderAndStatusTogether()
    {
        addDeclaration("01", "N");
        addDeclaration("02", "G");
        addDeclaration("03", "?");
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = produtor();
        // post gives an empty result on success, so the negation expects no refusal.
        QVERIFY(!editor.post(row, std::nullopt));

        QCOMPARE(scalar("SELECT Con_Nome FROM Contribuinte WHERE Con_IECNPJCPF = ?", {kProdutor}).toString(),
                 QString("Produtor Rural"));
        QCOMPARE(scalar("SELECT End_Logradouro FROM Endereco WHERE End_CPF = ?", {kCPF}).toString(),
                 QString("das Palmeiras"));
        QCOMPARE(scalar("SELECT Mun_Codigo FROM Endereco WHERE End_CPF = ?", {kCPF}).toInt(), kMunicipio);
        QCOMPARE(statusOf("01"), QString("?"));
        QCOMPARE(statusOf("02"), QString("G"));
        QCOMPARE(statusOf("03"), QString("?"));

        // A change replaces the stored taxpayer and the holder's row, never adds a second one.
        row.insert("Con_Logradouro", "dos Ipês");
        // Passing the row as first stored, instead of std::nullopt, makes this post change the
        // taxpayer. The counts of one then show that neither Contribuinte nor Endereco gained a
        // row.
        QVERIFY(!editor.post(row, produtor()));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Endereco").toInt(), 1);
        QCOMPARE(scalar("SELECT End_Logradouro FROM Endereco WHERE End_CPF = ?", {kCPF}).toString(), QString("dos Ipês"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Contribuinte").toInt(), 1);
    }

    // The trigger aborts every update of Ziv, so the status reset fails after the taxpayer and
    // address writes were issued. Zero rows in both tables prove those writes were undone with it.
    void failedStatusResetWritesNothing()
    {
        addDeclaration("01", "N");
        // The declarations table refuses the status change: nothing of the save may stay.
        exec("CREATE TRIGGER recusa BEFORE UPDATE ON Ziv BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = produtor();
        const RuleResult r = editor.post(row, std::nullopt);
        QVERIFY(r);
        // The failure comes back as message 33, with the engine's own text ('recusado') in detail.
        QCOMPARE(r->message, 33);
        QVERIFY(r->detail.contains("recusado"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Contribuinte").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Endereco").toInt(), 0);
        QCOMPARE(statusOf("01"), QString("N"));
    }

    void uniqueIndexBacksTheDuplicateProbe()
    {
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = produtor();
        QVERIFY(!editor.post(row, std::nullopt));
        // The rules refuse a second one; when another program stores it between the probe and
        // the write, the write itself refuses it and keeps nothing of the save.
        Row again = produtor();
        again.insert("Con_Nome", "Outro");
        // The editor's probe already finds the stored number and refuses with message 22 before
        // any write.
        QCOMPARE(editor.post(again, std::nullopt)->message, 22);
        addDeclaration("01", "N");
        // Going to the store directly skips the editor's probe, so only the table itself can
        // refuse the duplicate. The declaration added just before shows that its status reset is
        // undone along with the refused write.
        ContribuinteStore store(m_world->db());
        ContribuinteStore::Save save;
        save.row = again;
        QVERIFY(!store.save(save));
        QVERIFY(!store.errorString().isEmpty());
        QCOMPARE(scalar("SELECT Con_Nome FROM Contribuinte").toString(), QString("Produtor Rural"));
        QCOMPARE(statusOf("01"), QString("N"));
    }

    void undeliveredFileIsPointedOut()
    {
        exec("INSERT INTO Entrega (Sistema, Versao, Arquivo, Chave, Inscricao) VALUES ('ZIV', '1', 'A.TXT', 'K', ?)",
             {kProdutor});
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = produtor();
        QVERIFY(!editor.post(row, std::nullopt));
        // A delivery row naming the taxpayer does not stop the save; it makes exactly one dialog,
        // number 1410, appear.
        QCOMPARE(m_world->dialogs.numbers(), QList<int>{1410});
    }

    // The setup statements run after the taxpayer is saved and before the delete. A message of 0
    // means the delete must go through.
    void deleteRefusedWhileReferenced_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("message");
        QTest::newRow("free") << QStringList() << 0;
        QTest::newRow("declaration")
            << QStringList{"INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo) "
                           "VALUES ('285612344', '2024', '00', '01', 1)"}
            << 52;
        QTest::newRow("invoice received")
            << QStringList{"CREATE TABLE nota (NF_Numero INTEGER, Con_Remetente TEXT, Con_Destinatario TEXT, "
                           "Con_tipo TEXT, NF_Digitou TEXT)",
                           "INSERT INTO nota VALUES (1, '11222333000181', '285612344', 'IE', 'D')"}
            << 52;
        QTest::newRow("producer record of a sibling module")
            << QStringList{"CREATE TABLE Duq (Con_Produtor TEXT)", "INSERT INTO Duq VALUES ('285612344')"} << 52;
        // A sibling table holding a different number does not block the delete; only a reference
        // to kProdutor does.
        QTest::newRow("sibling table without the number")
            << QStringList{"CREATE TABLE Nox12 (Con_IERevenda TEXT)", "INSERT INTO Nox12 VALUES ('281234566')"} << 0;
    }
    void deleteRefusedWhileReferenced()
    {
        QFETCH(QStringList, setup);
        QFETCH(int, message);
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = produtor();
        QVERIFY(!editor.post(row, std::nullopt));
        for (const QString &sql : setup)
            exec(sql);
        const RuleResult r = editor.remove(row);
        // An empty result means success and is mapped to 0, so it can be compared with the data
        // column.
        QCOMPARE(r ? r->message : 0, message);
        // The taxpayer stays exactly when the delete was refused.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Contribuinte").toInt(), message ? 1 : 0);
    }

    void newRecordAndListing()
    {
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        // A preset CadastroInsc seeds newRecord with that number, kind IE and CPF. After a
        // successful post the field is empty again.
        editor.CadastroInsc = kProdutor;
        const Row fresh = editor.newRecord();
        QCOMPARE(fresh.value("Con_IECNPJCPF").toString(), QString(kProdutor));
        QCOMPARE(fresh.value("Con_Tipo").toString(), QString("IE"));
        QCOMPARE(fresh.value("Con_TipoCPFCNPJ").toString(), QString("CPF"));
        Row row = produtor();
        QVERIFY(!editor.post(row, std::nullopt));
        QVERIFY(editor.CadastroInsc.isEmpty());
        QString error;
        // rows returns an empty optional on failure and fills error with the reason.
        const auto rows = editor.rows(&error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value("Con_IECNPJCPF").toString(), QString(kProdutor));
    }
};

QTEST_GUILESS_MAIN(TstContribuinteStore)
#include "tst_contribuintestore.moc"
