// The smaller registers' rules and saves, headless: accountants, legal representatives,
// municipalities (with their code numbering) and senders/receivers, each rule as a row of a table.

#include "common/registersfixture.h"
#include "registers/rules/contabilistaeditor.h"
#include "registers/rules/municipioeditor.h"
#include "registers/rules/remdesteditor.h"
#include "registers/rules/respempresaeditor.h"

#include <QtTest>

using namespace zul;

namespace {

// The base rows' CPF. The "accepted" rows show the rules take it as it is, and changing its last
// digit makes it fail.
const char *kCPF = "52998224725";
const char *kCRC = "QV123456O4";       // valid for a person (kind 1)
const char *kCRCEscritorio = "QV123456O1"; // valid for kind 2
// From the fixture: a postal code of 79100000 lies outside kMunicipio's range but inside
// kMunicipioUnico's, and the next new code follows kMunicipioUnico.
const int kMunicipio = zultest::RegistersWorld::kMunicipio;
const int kMunicipioUnico = zultest::RegistersWorld::kMunicipioUnico;

using zultest::Overrides;
using zultest::withValues;

// Passes every accountant rule unchanged; each data row overrides only the fields its rule
// concerns.
Row contabilista()
{
    return Row{{"Resp_CPF", kCPF},          {"Resp_CRC", kCRC},         {"Resp_Nome", "Contador Teste"},
               {"Resp_Email", "contador@escritorio.com"}, {"Mun_Endereco", kMunicipio}, {"Resp_CEP", "79000100"}};
}

Row representante() { return Row{{"ResEmp_CPF", kCPF}, {"ResEmp_Nome", "Sócia Gerente"}, {"ResEmp_Cargo", "Sócia"}}; }

// Uses a user code in the 999000s that is not yet taken, with a postal range whose ends are in
// order.
Row municipio()
{
    return Row{{"Mun_Codigo", 999500}, {"Mun_Descricao", "Nova Vila"}, {"Mun_UF", "QV"},
               {"Mun_CEPInicial", "79200000"}, {"Mun_CEPFinal", "79200999"}};
}

// A CNPJ sender/receiver in SP, an address that keeps the home-state checks from applying until a
// row overrides Con_UF.
Row remDest()
{
    return Row{{"Con_Tipo", "CNPJ"}, {"Con_IECNPJCPF", "11222333000181"}, {"Con_Nome", "Fornecedor"},
               {"Mun_Endereco", kMunicipio}, {"Con_UF", "SP"}};
}

} // namespace

// init and cleanup give every test function, and every data row, a freshly built world. Inserts,
// deletes and queued dialog answers therefore never carry over.
class TstRegisterRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::RegistersWorld> m_world;

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QVERIFY2(m_world->exec(sql, values), qPrintable(m_world->error()));
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return m_world->scalar(sql, values); }

    // Every rules table shares these five columns. row() takes its arguments in a different order
    // (message before answers) but writes them in this column order.
    void addColumns()
    {
        QTest::addColumn<Overrides>("overrides");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("shown"); // messages shown without refusing (warnings, questions)
    }
    // A message of 0 means the record must be accepted. The field is compared only when the check
    // returns a result.
    static void row(const char *name, Overrides o, int message, const char *field = "", QList<int> answers = {},
                    QList<int> shown = {})
    {
        QTest::newRow(name) << o << answers << message << QString(field) << shown;
    }

    // Runs the data row's case through `check` and compares message, field and shown dialogs.
    template <typename Check>
    void verify(const Row &base, Check check)
    {
        // Dialog answers are queued before the check, so each question the check asks consumes the
        // next answer. For "e-mail empty, kept", mrYes is queued, the check asks 622, takes Yes
        // and returns nothing, so message 0 and shown {622} both match.
        QFETCH(Overrides, overrides);
        QFETCH(QList<int>, answers);
        QFETCH(int, message);
        QFETCH(QString, field);
        QFETCH(QList<int>, shown);
        for (int a : answers)
            m_world->dialogs.enqueue(a);
        Row r = withValues(base, overrides);
        const RuleResult result = check(r);
        // An empty result counts as message 0, so an accepted row and a result carrying message 0
        // compare the same here.
        QCOMPARE(result ? result->message : 0, message);
        if (result)
            QCOMPARE(result->field, field);
        QCOMPARE(m_world->dialogs.numbers(), shown);
        // Any queued answer no question consumed fails the row, so every answer must be matched by
        // a question.
        QCOMPARE(m_world->dialogs.pendingAnswers(), 0);
    }

private slots:
    void init()
    {
        m_world = std::make_unique<zultest::RegistersWorld>();
        QVERIFY2(m_world->ok(), qPrintable(m_world->error()));
    }
    void cleanup() { m_world.reset(); }

    void contabilistaRules_data()
    {
        addColumns();
        row("accepted", {}, 0);
        row("CPF empty", {{"Resp_CPF", ""}}, 15, "Resp_CPF");
        row("CPF of zeros", {{"Resp_CPF", "00000000000"}}, 23, "Resp_CPF");
        row("CPF check digit", {{"Resp_CPF", "52998224726"}}, 23, "Resp_CPF");
        row("CPF of one character", {{"Resp_CPF", "5"}}, 23, "Resp_CPF");
        // The short CPF is padded with leading zeros before the digit check, and it still fails
        // with 23.
        row("CPF of three digits padded", {{"Resp_CPF", "360"}}, 23, "Resp_CPF");
        row("CRC empty", {{"Resp_CRC", ""}}, 24, "Resp_CRC");
        row("CRC length", {{"Resp_CRC", "QV123456O"}}, 25, "Resp_CRC");
        // A wrong CRC check digit shows message 26 but does not refuse the record.
        row("CRC check digit is only a warning", {{"Resp_CRC", "QV123456O5"}}, 0, "", {}, {26});
        row("name empty", {{"Resp_Nome", ""}}, 17, "Resp_Nome");
        row("name short", {{"Resp_Nome", "Ze"}}, 28, "Resp_Nome");
        row("street without type", {{"Resp_Logradouro", "Rua A"}}, 60, "TipLog_Codigo");
        row("type without street", {{"TipLog_Codigo", "RUA"}}, 61, "Resp_Logradouro");
        row("district without type", {{"Resp_Bairro", "Centro"}}, 63, "TipBai_Codigo");
        row("type without district", {{"TipBai_Codigo", "BAI"}}, 64, "Resp_Bairro");
        row("postal code without municipality", {{"Mun_Endereco", QVariant()}}, 65, "Mun_Endereco");
        row("postal code short", {{"Resp_CEP", "7900"}}, 68, "Resp_CEP");
        row("postal code outside its own municipality", {{"Resp_CEP", "79100000"}}, 69, "Resp_CEP");
        // The same postal code that fails above passes once the municipality is one whose range
        // contains it.
        row("postal code of its own municipality", {{"Mun_Endereco", kMunicipioUnico}, {"Resp_CEP", "79100000"}}, 0);
        row("phone missing", {{"Resp_DDDFone", "67"}}, 19, "Resp_Fone");
        row("area code missing", {{"Resp_Fone", "33334444"}}, 29, "Resp_DDDFone");
        row("area code short", {{"Resp_DDDFone", "6"}, {"Resp_Fone", "33334444"}}, 30, "Resp_DDDFone");
        row("phone short", {{"Resp_DDDFone", "67"}, {"Resp_Fone", "333"}}, 31, "Resp_Fone");
        row("fax missing", {{"Resp_DDDFAX", "67"}}, 19, "Resp_FAX");
        row("fax area code missing", {{"Resp_FAX", "33334444"}}, 29, "Resp_DDDFAX");
        row("e-mail invalid", {{"Resp_Email", "c@x"}}, 32, "Resp_Email");
        row("e-mail empty, kept", {{"Resp_Email", ""}}, 0, "", {Dialogs::mrYes}, {622});
        // When the empty e-mail question is answered No, it becomes the refusal itself, with the
        // question's number and the e-mail field.
        row("e-mail empty, refused", {{"Resp_Email", ""}}, 622, "Resp_Email", {Dialogs::mrNo}, {622});
        row("office CRC missing", {{"Resp_NomeEscritorio", "Escritório"}}, 609, "Resp_CRC_Empresa");
        row("office CRC length", {{"Resp_CRC_Empresa", "QV123"}}, 610, "Resp_CRC_Empresa");
        // An office CRC without a kind is refused for the missing kind before its check digit is
        // looked at.
        row("office kind missing before its check digit", {{"Resp_CRC_Empresa", "QV123456O9"}}, 608,
            "Resp_TipoCRCEmpresa");
        row("office kind 1 is no office kind", {{"Resp_CRC_Empresa", kCRCEscritorio}, {"Resp_TipoCRCEmpresa", 1}}, 608,
            "Resp_TipoCRCEmpresa");
        row("office check digit is only a warning",
            {{"Resp_CRC_Empresa", "QV123456O9"}, {"Resp_TipoCRCEmpresa", 2}, {"Resp_NomeEscritorio", "Escritório"}}, 0,
            "", {}, {611});
        row("office name missing", {{"Resp_CRC_Empresa", kCRCEscritorio}, {"Resp_TipoCRCEmpresa", 2}}, 607,
            "Resp_NomeEscritorio");
        row("office complete",
            {{"Resp_CRC_Empresa", kCRCEscritorio}, {"Resp_TipoCRCEmpresa", 2}, {"Resp_NomeEscritorio", "Escritório"}},
            0);
        // This row gets a result with message 0 but a field; contabilistaRules handles it
        // separately.
        row("untypable character", {{"Resp_Nome", "Contador ≠ Teste"}}, 0 /* literal text */, "Resp_Nome");
    }
    void contabilistaRules()
    {
        ContabilistaEditor editor(m_world->context());
        QFETCH(QString, field);
        // verify compares only numbers and fields, so this row also checks that the result's
        // literal text contains the character that was typed.
        if (QByteArray(QTest::currentDataTag()) == "untypable character") {
            Row r = withValues(contabilista(), {{"Resp_Nome", "Contador ≠ Teste"}});
            const RuleResult res = editor.check(r, true);
            QVERIFY(res && res->message == 0 && res->text.contains("≠"));
            QCOMPARE(res->field, field);
            return;
        }
        verify(contabilista(), [&](Row &r) { return editor.check(r, true); });
    }

    void contabilistaSaveAndDelete()
    {
        ContabilistaEditor editor(m_world->context());
        // A short CPF is saved padded to eleven digits and written back into r. The office kind
        // given without an office CRC is stored as null, and the accountant's own CRC kind is
        // stored as 1.
        Row r = withValues(contabilista(), {{"Resp_CPF", "12360"}, {"Resp_TipoCRCEmpresa", 4}});
        QVERIFY(!editor.post(r, std::nullopt));
        QCOMPARE(r.value("Resp_CPF").toString(), QString("00000012360"));
        QCOMPARE(scalar("SELECT Resp_TipoCRC FROM Responsavel WHERE Resp_CPF = '00000012360'").toInt(), 1);
        QVERIFY(scalar("SELECT Resp_TipoCRCEmpresa FROM Responsavel").isNull());
        // The same CPF typed short again is the same accountant.
        Row again = withValues(contabilista(), {{"Resp_CPF", "12360"}});
        // The short form is padded the same way before the duplicate check, so it finds the
        // accountant saved above.
        QCOMPARE(editor.post(again, std::nullopt)->message, 1342);

        // While a taxpayer names the accountant, removal is refused with 21; once the taxpayer is
        // gone, removal succeeds and the table is empty.
        exec("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Resp_CPF) VALUES ('281234566', 'Cliente', ?)",
             {"00000012360"});
        QCOMPARE(editor.remove(r)->message, 21);
        exec("DELETE FROM Contribuinte");
        QVERIFY(!editor.remove(r));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Responsavel").toInt(), 0);
    }

    void respEmpresaRules_data()
    {
        addColumns();
        row("accepted", {}, 0);
        row("CPF empty", {{"ResEmp_CPF", ""}}, 15, "ResEmp_CPF");
        row("CPF zeros", {{"ResEmp_CPF", "0"}}, 23, "ResEmp_CPF");
        row("CPF check digit", {{"ResEmp_CPF", "52998224726"}}, 23, "ResEmp_CPF");
        row("name empty", {{"ResEmp_Nome", ""}}, 27, "ResEmp_Nome");
        row("name short", {{"ResEmp_Nome", "Al"}}, 28, "ResEmp_Nome");
        // A position of only spaces counts as empty.
        row("position empty", {{"ResEmp_Cargo", " "}}, 606, "ResEmp_Cargo");
    }
    void respEmpresaRules()
    {
        RespEmpresaEditor editor(m_world->context());
        verify(representante(), [&](Row &r) { return editor.check(r, true); });
    }

    void respEmpresaSaveAndDelete()
    {
        RespEmpresaEditor editor(m_world->context());
        Row r = representante();
        // With no old row, post inserts, so a second insert of the same person is refused with 22.
        // Passing the old row makes post update in place.
        QVERIFY(!editor.post(r, std::nullopt));
        Row again = representante();
        QCOMPARE(editor.post(again, std::nullopt)->message, 22);
        r.insert("ResEmp_Cargo", "Diretora");
        QVERIFY(!editor.post(r, representante()));
        QCOMPARE(scalar("SELECT ResEmp_Cargo FROM RespEmpresa").toString(), QString("Diretora"));
        QVERIFY(!editor.remove(r));
        QCOMPARE(scalar("SELECT COUNT(*) FROM RespEmpresa").toInt(), 0);
    }

    void municipioRules_data()
    {
        addColumns();
        row("accepted", {}, 0);
        row("code taken", {{"Mun_Codigo", kMunicipio}}, 22, "Mun_Codigo");
        // Names must be unique within a state only; the next row shows the same name accepted in
        // SP.
        row("name taken in the state", {{"Mun_Descricao", "Vila Alta"}}, 22, "Mun_Descricao");
        row("same name in another state", {{"Mun_Descricao", "Vila Alta"}, {"Mun_UF", "SP"}}, 0);
        row("code empty", {{"Mun_Codigo", QVariant()}}, 76, "Mun_Codigo");
        row("name empty", {{"Mun_Descricao", ""}}, 77, "Mun_Descricao");
        row("state short", {{"Mun_UF", "Q"}}, 66, "Mun_UF");
        row("state unknown", {{"Mun_UF", "XX"}}, 83, "Mun_UF");
        row("range start empty", {{"Mun_CEPInicial", ""}}, 78, "Mun_CEPInicial");
        row("range end empty", {{"Mun_CEPFinal", ""}}, 80, "Mun_CEPFinal");
        row("range start short", {{"Mun_CEPInicial", "7920"}}, 79, "Mun_CEPInicial");
        row("range end short", {{"Mun_CEPFinal", "7920"}}, 81, "Mun_CEPFinal");
        row("range reversed", {{"Mun_CEPFinal", "79199999"}}, 82, "Mun_CEPFinal");
        // Abroad municipalities skip the postal range rules entirely, matching mostraFaixaCEP.
        row("abroad needs no range", {{"Mun_UF", "EX"}, {"Mun_CEPInicial", ""}, {"Mun_CEPFinal", ""}}, 0);
    }
    void municipioRules()
    {
        MunicipioEditor editor(m_world->context());
        verify(municipio(), [&](Row &r) { return editor.check(r, true); });
    }

    void municipioCodeNumbering()
    {
        MunicipioEditor editor(m_world->context());
        // Only delivered municipalities (and the fixture's user ones): the next code follows the
        // highest user code.
        QCOMPARE(editor.newRecord().value("Mun_Codigo").toInt(), kMunicipioUnico + 1);
        // With only delivered codes left, numbering starts at 999002. The same holds for an empty
        // table and after a delivered code such as 500010 is added.
        exec("DELETE FROM Municipio WHERE Mun_Codigo >= 999000");
        QCOMPARE(editor.newRecord().value("Mun_Codigo").toInt(), 999002);
        exec("DELETE FROM Municipio");
        QCOMPARE(editor.newRecord().value("Mun_Codigo").toInt(), 999002);
        exec("INSERT INTO Municipio (Mun_Codigo, Mun_Descricao, Mun_UF) VALUES (500010, 'Entregue', 'QV')");
        QCOMPARE(editor.newRecord().value("Mun_Codigo").toInt(), 999002);

        Row first = withValues(editor.newRecord(), {{"Mun_Descricao", "Primeira"}, {"Mun_UF", "QV"},
                                                    {"Mun_CEPInicial", "79300000"}, {"Mun_CEPFinal", "79300000"}});
        // Once 999002 is saved, the next new record follows it with 999003.
        QVERIFY(!editor.post(first, std::nullopt));
        QCOMPARE(editor.newRecord().value("Mun_Codigo").toInt(), 999003);
        // Built with true as its second argument, the editor's new records start in state QV.
        QCOMPARE(MunicipioEditor(m_world->context(), true).newRecord().value("Mun_UF").toString(), QString("QV"));
    }

    void municipioProtectionAndUse()
    {
        MunicipioEditor editor(m_world->context());
        exec("INSERT INTO Municipio (Mun_Codigo, Mun_Descricao, Mun_UF) VALUES (500010, 'Entregue', 'QV')");
        const Row delivered{{"Mun_Codigo", 500010}, {"Mun_Descricao", "Entregue"}, {"Mun_UF", "QV"}};
        // Code 500010 is below 999000, so it counts as delivered: it cannot be changed (87),
        // either through podeAlterar or through an update post, and it cannot be removed (88).
        QCOMPARE(MunicipioEditor::podeAlterar(delivered)->message, 87);
        Row changed = delivered;
        QCOMPARE(editor.post(changed, delivered)->message, 87);
        QCOMPARE(editor.remove(delivered)->message, 88);

        const Row user{{"Mun_Codigo", kMunicipio}};
        QVERIFY(!MunicipioEditor::podeAlterar(user));
        // A taxpayer naming the municipality as property or as address blocks removal with 84;
        // both columns are tried in turn.
        exec("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Mun_Propriedade) VALUES ('281234566', 'X', ?)",
             {kMunicipio});
        QCOMPARE(editor.remove(user)->message, 84);
        exec("UPDATE Contribuinte SET Mun_Propriedade = NULL, Mun_Endereco = ?", {kMunicipio});
        QCOMPARE(editor.remove(user)->message, 84);
        exec("DELETE FROM Contribuinte");
        QVERIFY(!editor.remove(user));
        QVERIFY(!MunicipioEditor::mostraFaixaCEP(Row{{"Mun_UF", "EX"}}));
        QVERIFY(MunicipioEditor::mostraFaixaCEP(Row{{"Mun_UF", "QV"}}));
    }

    void remDestRules_data()
    {
        addColumns();
        row("accepted", {}, 0);
        // These rows give no field, so verify expects any refusal here to report an empty field.
        row("kind empty", {{"Con_Tipo", ""}}, 497);
        // "12360" is padded to 00000012360 and collides with the taxpayer remDestRules inserts
        // first.
        row("number taken once padded", {{"Con_Tipo", "CPF"}, {"Con_IECNPJCPF", "12360"}}, 22);
        row("IE empty", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", ""}}, 34);
        row("CNPJ empty", {{"Con_IECNPJCPF", ""}}, 35);
        row("CPF empty", {{"Con_Tipo", "CPF"}, {"Con_IECNPJCPF", ""}}, 15);
        row("OI empty", {{"Con_Tipo", "OI"}, {"Con_IECNPJCPF", ""}}, 495);
        row("IE of another state", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "291234567"}, {"Con_UF", "QV"}}, 53);
        row("IE check digit", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "281234567"}, {"Con_UF", "QV"}}, 54);
        row("CNPJ of one character", {{"Con_IECNPJCPF", "1"}}, 55);
        row("CNPJ check digit", {{"Con_IECNPJCPF", "11222333000182"}}, 55);
        row("CPF of zeros", {{"Con_Tipo", "CPF"}, {"Con_IECNPJCPF", "00000000000"}}, 23);
        row("CPF of one character", {{"Con_Tipo", "CPF"}, {"Con_IECNPJCPF", "7"}}, 23);
        row("name empty", {{"Con_Nome", ""}}, 37);
        row("name short", {{"Con_Nome", "AB"}}, 56);
        row("municipality", {{"Mun_Endereco", ""}}, 133);
        // A valid IE number paired with the base row's SP address is refused with 1650.
        row("IE of another state's address", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "281234566"}}, 1650);
        row("OI in this state", {{"Con_Tipo", "OI"}, {"Con_IECNPJCPF", "X1"}, {"Con_UF", "QV"}}, 496);
    }
    void remDestRules()
    {
        // This is the row the "number taken once padded" case collides with.
        exec("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_Tipo) VALUES ('00000012360', 'Pessoa', 'CPF')");
        RemDestEditor editor(m_world->context());
        verify(remDest(), [&](Row &r) { return editor.check(r, true); });
    }

    void remDestScreenAndProducer()
    {
        // checkGravar is static and looks only at the kind and the number, returning 0 when it
        // returns no result.
        auto gravar = [](const char *tipo, const char *numero) {
            const RuleResult r = RemDestEditor::checkGravar(Row{{"Con_Tipo", tipo}, {"Con_IECNPJCPF", numero}});
            return r ? r->message : 0;
        };
        QCOMPARE(gravar("IE", ""), 1408);
        QCOMPARE(gravar("IE", "28123456"), 117);
        QCOMPARE(gravar("CNPJ", "191"), 118);
        QCOMPARE(gravar("CPF", "12360"), 119);
        QCOMPARE(gravar("CPF", kCPF), 0);

        RemDestEditor editor(m_world->context());
        // check takes the row by reference: for this home-state IE it fills in the property
        // municipality from the address municipality and sets the establishment state to QV.
        Row producer = withValues(remDest(), {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "285612344"}, {"Con_UF", "QV"}});
        QVERIFY(!editor.check(producer, true));
        QCOMPARE(producer.value("Mun_Propriedade").toInt(), kMunicipio);
        QCOMPARE(producer.value("Con_UFEstab").toString(), QString("QV"));
    }

    void remDestKindChangeReachesInvoicesInTheSameTransaction()
    {
        // The invoice table exists only in this test. Rows 1 and 2 name the number on the side the
        // other party typed and must follow the kind change; row 3 must stay as it is.
        exec("CREATE TABLE nota (NF_Numero INTEGER, Con_Remetente TEXT, Con_Destinatario TEXT, Con_tipo TEXT, "
             "NF_Digitou TEXT)");
        const QString n = "285612344";
        exec("INSERT INTO nota VALUES (1, ?, 'X', 'CNPJ', 'D')", {n});  // sent, typed by the receiver
        exec("INSERT INTO nota VALUES (2, 'X', ?, 'CNPJ', 'R')", {n});  // received, typed by the sender
        exec("INSERT INTO nota VALUES (3, ?, 'X', 'CNPJ', 'R')", {n});  // sent, typed by itself: untouched
        // Row 4's number is made of quotes and SQL text; it would match every row if the number
        // were pasted into the SQL instead of bound, so the row must stay unchanged.
        exec("INSERT INTO nota VALUES (4, ?, 'X', 'CNPJ', 'D')", {"' OR '1'='1"});
        RemDestEditor editor(m_world->context());
        const Row stored = withValues(remDest(), {{"Con_IECNPJCPF", n}, {"Con_Tipo", "OI"}});
        Row insert = stored;
        QVERIFY(!editor.post(insert, std::nullopt));

        // A failed write keeps the invoices as they were.
        exec("CREATE TRIGGER recusa BEFORE UPDATE ON Contribuinte BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        Row change = withValues(stored, {{"Con_Tipo", "IE"}, {"Con_UF", "QV"}});
        QCOMPARE(editor.post(change, stored)->message, 33);
        QCOMPARE(scalar("SELECT COUNT(*) FROM nota WHERE Con_tipo = 'IE'").toInt(), 0);

        exec("DROP TRIGGER recusa");
        // change is rebuilt from stored because the failed post took it by reference.
        change = withValues(stored, {{"Con_Tipo", "IE"}, {"Con_UF", "QV"}});
        QVERIFY(!editor.post(change, stored));
        // Only invoices 1 and 2 change. The ORDER BY in the subquery fixes the concatenated order
        // as "1,2".
        QCOMPARE(scalar("SELECT GROUP_CONCAT(NF_Numero) FROM (SELECT NF_Numero FROM nota WHERE Con_tipo = 'IE' "
                        "ORDER BY NF_Numero)")
                     .toString(),
                 QString("1,2"));
        QCOMPARE(scalar("SELECT Con_Tipo FROM Contribuinte WHERE Con_IECNPJCPF = ?", {n}).toString(), QString("IE"));

        // Still named by invoices: it cannot go.
        QCOMPARE(editor.remove(change)->message, 52);
    }
};

// The test object lives in this .cpp, so its moc output is included here, and the main runs
// without a GUI application.
QTEST_GUILESS_MAIN(TstRegisterRules)
#include "tst_registerrules.moc"
