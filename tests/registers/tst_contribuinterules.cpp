// The taxpayer register's rules and save, headless: each rule as a row of a table (the row typed,
// the program running, the message and the field focused), then the save's single transaction.

#include "common/registersfixture.h"
#include "registers/rules/contribuinteeditor.h"

#include <QtTest>

using namespace zul;

namespace {

// Numbers with valid check digits.
const char *kProdutor = "285612344";   // state registration of a rural producer
// IE number whose kind tipoDe classifies as EmpresaIE, while kProdutor classifies as Produtor.
const char *kEmpresa = "281234566";    // state registration of a company
const char *kCNPJ = "11222333000181";
// Padded to 14 digits this equals the CNPJ seeded in initTestCase, which drives the "duplicate
// once padded" row.
const char *kCNPJCurto = "191";        // 00000000000191 once padded
const char *kCPF = "52998224725";
// The editor stores it padded to 11 digits, as valuesTheRulesSetReachTheRow checks.
const char *kCPFCurto = "12360";       // 00000012360 once padded
const int kMunicipio = zultest::RegistersWorld::kMunicipio;
// No postal code range; the postal-code check refuses with 1407 and names this municipality twice.
const int kMunicipioSemFaixa = zultest::RegistersWorld::kMunicipioSemFaixa;
// Has a single postal code (79100000), which fieldChanged fills in and locks.
const int kMunicipioUnico = zultest::RegistersWorld::kMunicipioUnico;

using zultest::Overrides;
using zultest::withValues;

// A taxpayer of each kind that every program accepts as it is.
Row baseRow(const QString &kind)
{
    // Fields shared by all kinds come first and each branch overrides or adds to them. Any kind
    // not named below, including "empresa", takes the last branch.
    Row r;
    r.insert("Con_Nome", "Contribuinte de Teste");
    r.insert("Con_UF", "QV");
    r.insert("Mun_Endereco", kMunicipio);
    if (kind == "cnpj") {
        r.insert("Con_Tipo", "CNPJ");
        r.insert("Con_IECNPJCPF", kCNPJ);
    } else if (kind == "cpf") {
        r.insert("Con_Tipo", "CPF");
        r.insert("Con_IECNPJCPF", kCPF);
    } else if (kind == "oi") {
        r.insert("Con_Tipo", "OI");
        r.insert("Con_IECNPJCPF", "AB-1234");
        // An OI taxpayer has a state other than QV; the "OI in this state" row sets QV and is
        // refused with 496.
        r.insert("Con_UF", "SP");
    } else if (kind == "produtor") {
        r.insert("Con_Tipo", "IE");
        r.insert("Con_IECNPJCPF", kProdutor);
        // The producer's holder is a CPF; rows that change Con_TipoCPFCNPJ to CNPJ skip the holder
        // check.
        r.insert("Con_TipoCPFCNPJ", "CPF");
        r.insert("End_CPF", kCPF);
    } else { // "empresa": a company with state registration, complete for ZIV too
        r.insert("Con_Tipo", "IE");
        r.insert("Con_IECNPJCPF", kEmpresa);
        r.insert("End_CPF", kCNPJ);
        // The company has no mailing municipality and is still accepted. Only adding a postal code
        // ("postal code without municipality") makes ZUL_Mod ask for it (65).
        r.insert("Mun_Endereco", QVariant());
        r.insert("Con_DDDFone", "67");
        r.insert("Con_Fone", "33334444");
        r.insert("TipLog_CodigoEstab", "RUA");
        r.insert("Con_LogradouroEstab", "das Flores");
        r.insert("Con_NumeroEstab", "10");
        r.insert("Tip_Bai_CodigoEstab", "BAI");
        r.insert("Con_BairroEstab", "Centro");
        r.insert("Mun_Propriedade", kMunicipio);
        r.insert("Con_UFEstab", "QV");
        r.insert("Con_CEPEstab", "79000100");
        r.insert("Con_FormaEntrega", 1);
        r.insert("Con_RegICMS", 1);
        r.insert("Con_EscritaFiscal", "N");
        r.insert("Con_OutraEmpresa", "N");
        r.insert("Resp_CPF", kCPF);
    }
    return r;
}

} // namespace

class TstContribuinteRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::RegistersWorld> m_world;

    // Each editor gets a fresh context from the shared world, which carries the scripted dialogs.
    RuleContext ctx() { return m_world->context(); }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<zultest::RegistersWorld>();
        QVERIFY2(m_world->ok(), qPrintable(m_world->error()));
        // The already-registered CNPJ that the duplicate rows collide with, stored fully padded.
        QVERIFY2(m_world->exec("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_Tipo) VALUES (?, ?, ?)",
                               {"00000000000191", "Já cadastrado", "CNPJ"}),
                 qPrintable(m_world->error()));
    }

    // Clears queued answers and asked questions before every row, so a row that leaves answers
    // unused cannot feed the next one.
    void init() { m_world->dialogs.clear(); }

    void rules_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Overrides>("overrides");
        QTest::addColumn<QList<int>>("answers"); // to questions, in order
        // A positive value is the expected message number. -1 expects message 0 with a literal
        // text, checked for the arrow character.
        QTest::addColumn<int>("message");        // 0: accepted; -1: a literal text
        QTest::addColumn<QString>("field");

        // Helper that adds one data row. The field defaults to empty, for rows that are accepted
        // or whose refusal focuses no field, and answers default to none.
        auto row = [](const char *name, const char *program, const char *kind, Overrides o, int message,
                      const char *field = "", QList<int> answers = {}) {
            QTest::newRow(name) << QString(program) << QString(kind) << o << answers << message << QString(field);
        };
        // Every base row passes in both programs where it is meant to.
        for (const char *k : {"cnpj", "cpf", "oi", "produtor", "empresa"})
            row(qPrintable(QStringLiteral("ZUL_Mod accepts %1").arg(k)), "ZUL_Mod", k, {}, 0);
        row("ZIV accepts a complete company", "ZIV", "empresa", {}, 0);
        // A lone one-digit area code, which ZUL_Mod refuses, passes when the program is neither
        // ZUL_Mod nor ZIV.
        row("another program runs only the shared rules", "DUQ", "cnpj", {{"Con_DDDFone", "6"}}, 0);

        // Kind and number.
        row("kind empty", "ZUL_Mod", "cnpj", {{"Con_Tipo", ""}}, 497, "Con_Tipo");
        row("kind unknown", "ZUL_Mod", "cnpj", {{"Con_Tipo", "XX"}}, 497, "Con_Tipo");
        row("duplicate", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "00000000000191"}}, 22, "Con_IECNPJCPF");
        // "191" is padded to 14 digits before the lookup, so it matches the seeded
        // "00000000000191".
        row("duplicate once padded", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", kCNPJCurto}}, 22, "Con_IECNPJCPF");
        row("IE empty", "ZUL_Mod", "produtor", {{"Con_IECNPJCPF", ""}}, 34, "Con_IECNPJCPF");
        // A number of only spaces counts as empty.
        row("CNPJ empty", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", " "}}, 35, "Con_IECNPJCPF");
        row("CPF empty", "ZUL_Mod", "cpf", {{"Con_IECNPJCPF", ""}}, 15, "Con_IECNPJCPF");
        row("OI empty", "ZUL_Mod", "oi", {{"Con_IECNPJCPF", ""}}, 495, "Con_IECNPJCPF");
        // An IE outside this state's numbering is refused with 53, unlike an 8-digit IE, which
        // passes untested.
        row("IE of another state", "ZUL_Mod", "cnpj", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "291234567"}}, 53,
            "Con_IECNPJCPF");
        row("IE check digit", "ZUL_Mod", "produtor", {{"Con_IECNPJCPF", "285612345"}}, 54, "Con_IECNPJCPF");
        row("IE of 8 digits is not digit-tested", "ZUL_Mod", "cnpj", {{"Con_Tipo", "IE"}, {"Con_IECNPJCPF", "28561234"}}, 0);
        row("CNPJ check digit", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "11222333000182"}}, 55, "Con_IECNPJCPF");
        // Thirteen digits are padded to "01222333000181", whose check digits no longer hold, so
        // 55. Too short, too long or with letters also end in 55.
        row("CNPJ of 13 digits padded and tested", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "1222333000181"}}, 55,
            "Con_IECNPJCPF");
        row("CNPJ of one character", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "1"}}, 55, "Con_IECNPJCPF");
        row("CNPJ longer than 14", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "112223330001810"}}, 55, "Con_IECNPJCPF");
        row("CNPJ with letters", "ZUL_Mod", "cnpj", {{"Con_IECNPJCPF", "1122233300018X"}}, 55, "Con_IECNPJCPF");
        row("CPF of one character", "ZUL_Mod", "cpf", {{"Con_IECNPJCPF", "5"}}, 23, "Con_IECNPJCPF");
        row("CPF check digit", "ZUL_Mod", "cpf", {{"Con_IECNPJCPF", "52998224726"}}, 23, "Con_IECNPJCPF");
        // "12360" is padded to "00000012360", whose check digits hold, so it is accepted.
        row("short CPF padded", "ZUL_Mod", "cpf", {{"Con_IECNPJCPF", kCPFCurto}}, 0);
        // Spaces only give 37, while two real characters give 56.
        row("name empty", "ZUL_Mod", "cnpj", {{"Con_Nome", "  "}}, 37, "Con_Nome");
        row("name short", "ZUL_Mod", "cnpj", {{"Con_Nome", "AB"}}, 56, "Con_Nome");
        // The arrow has no Windows-1252 byte, so the refusal is a literal text (message 0). The
        // euro sign does have one, so the next row passes.
        row("name Windows-1252 cannot carry", "ZUL_Mod", "cnpj", {{"Con_Nome", "Café → Bar"}}, -1, "Con_Nome");
        row("name with the euro sign", "ZUL_Mod", "cnpj", {{"Con_Nome", "Café € Bar"}}, 0);

        // ZUL_Mod: the address holder of a producer.
        row("producer holder check digit", "ZUL_Mod", "produtor", {{"End_CPF", "52998224726"}}, 59, "End_CPF");
        row("producer holder of one character", "ZUL_Mod", "produtor", {{"End_CPF", "5"}}, 23, "End_CPF");
        row("producer holder short", "ZUL_Mod", "produtor", {{"End_CPF", "123"}}, 23, "End_CPF");
        row("producer holder longer than a CPF", "ZUL_Mod", "produtor", {{"End_CPF", "529982247250"}}, 59, "End_CPF");
        row("producer with a CNPJ holder is not tested", "ZUL_Mod", "produtor",
            {{"Con_TipoCPFCNPJ", "CNPJ"}, {"End_CPF", "123"}}, 0);
        // A company's holder is tested as a CNPJ, padded when short, and may be empty in ZUL_Mod.
        // ZIV requires it (35).
        row("company holder is a CNPJ", "ZUL_Mod", "empresa", {{"End_CPF", "11222333000182"}}, 55, "End_CPF");
        row("company holder padded", "ZUL_Mod", "empresa", {{"End_CPF", kCNPJCurto}}, 0);
        row("company without holder", "ZUL_Mod", "empresa", {{"End_CPF", ""}}, 0);
        row("ZIV: company without holder", "ZIV", "empresa", {{"End_CPF", ""}}, 35, "End_CPF");
        row("ZIV: holder of one character", "ZIV", "empresa", {{"End_CPF", "1"}}, 55, "End_CPF");

        // NIRE.
        row("NIRE of another registry", "ZUL_Mod", "empresa", {{"Con_NIRE", "12345678901"}}, 633, "Con_NIRE");
        row("NIRE 54 check digit", "ZUL_Mod", "empresa", {{"Con_NIRE", "54000000000"}}, 633, "Con_NIRE");
        row("NIRE 00 of another number", "ZUL_Mod", "empresa", {{"Con_NIRE", "00281234560"}}, 633, "Con_NIRE");
        // "00" followed by the taxpayer's own IE (kEmpresa) is accepted; the same prefix with
        // another number gives 633.
        row("NIRE 00 of this number", "ZUL_Mod", "empresa", {{"Con_NIRE", "00281234566"}}, 0);

        // Telephones: only filled fields are measured.
        row("phone missing", "ZUL_Mod", "cnpj", {{"Con_DDDFone", "67"}}, 19, "Con_Fone");
        row("area code missing", "ZUL_Mod", "cnpj", {{"Con_Fone", "33334444"}}, 70, "");
        row("area code short", "ZUL_Mod", "cnpj", {{"Con_DDDFone", "6"}, {"Con_Fone", "33334444"}}, 30, "Con_DDDFone");
        row("phone short", "ZUL_Mod", "cnpj", {{"Con_DDDFone", "67"}, {"Con_Fone", "3333"}}, 31, "Con_Fone");
        row("second phone missing", "ZUL_Mod", "cnpj", {{"Con_DDD2", "67"}}, 581, "Con_Fone2");
        row("second area code missing", "ZUL_Mod", "cnpj", {{"Con_Fone2", "33334444"}}, 582, "Con_DDD2");
        row("second area code short", "ZUL_Mod", "cnpj", {{"Con_DDD2", "6"}, {"Con_Fone2", "33334444"}}, 625, "Con_DDD2");
        row("second phone short", "ZUL_Mod", "cnpj", {{"Con_DDD2", "67"}, {"Con_Fone2", "333"}}, 626, "Con_Fone2");
        row("fax area code short", "ZUL_Mod", "cnpj", {{"Con_DDDFax", "6"}}, 72, "Con_DDDFax");
        row("fax missing", "ZUL_Mod", "cnpj", {{"Con_DDDFax", "67"}}, 71, "Con_FAX");
        row("fax area code missing", "ZUL_Mod", "cnpj", {{"Con_FAX", "33334444"}}, 71, "Con_DDDFax");
        row("fax short", "ZUL_Mod", "cnpj", {{"Con_DDDFax", "67"}, {"Con_FAX", "333"}}, 73, "Con_FAX");
        row("ZIV: area code required", "ZIV", "empresa", {{"Con_DDDFone", ""}}, 70, "Con_DDDFone");
        row("ZIV: phone required", "ZIV", "empresa", {{"Con_Fone", ""}}, 19, "Con_Fone");

        // Mailing address.
        row("street without type", "ZUL_Mod", "cnpj", {{"Con_Logradouro", "Rua A"}}, 60, "TipLog_Codigo");
        row("type without street", "ZUL_Mod", "cnpj", {{"TipLog_Codigo", "RUA"}}, 61, "Con_Logradouro");
        row("district without type", "ZUL_Mod", "cnpj", {{"Con_Bairro", "Centro"}}, 63, "TipBai_Codigo");
        row("type without district", "ZUL_Mod", "cnpj", {{"TipBai_Codigo", "BAI"}}, 64, "Con_Bairro");
        // Street type CTO needs no district name; fieldChanged also clears and locks Con_Bairro
        // for it.
        row("CTO needs no district", "ZUL_Mod", "cnpj", {{"TipBai_Codigo", "CTO"}}, 0);
        row("municipality required for a CNPJ", "ZUL_Mod", "cnpj", {{"Mun_Endereco", QVariant()}}, 65, "Mun_Endereco");
        row("municipality required for a producer", "ZUL_Mod", "produtor", {{"Mun_Endereco", ""}}, 65, "Mun_Endereco");
        // kMunicipio's range includes 79000100 and 79000999 but not 79001000. Seven digits fail on
        // length (68) before any range test.
        row("postal code short", "ZUL_Mod", "cnpj", {{"Con_CEP", "7900010"}}, 68, "Con_CEP");
        row("postal code out of range", "ZUL_Mod", "cnpj", {{"Con_CEP", "79001000"}}, 69, "Con_CEP");
        row("postal code in range", "ZUL_Mod", "cnpj", {{"Con_CEP", "79000999"}}, 0);
        row("postal code of a municipality without range", "ZUL_Mod", "cnpj",
            {{"Mun_Endereco", kMunicipioSemFaixa}, {"Con_CEP", "79000100"}}, 1407, "Con_CEP");
        row("postal code without municipality", "ZUL_Mod", "empresa", {{"Con_CEP", "79000100"}}, 65, "Mun_Endereco");
        row("e-mail invalid", "ZUL_Mod", "cnpj", {{"Con_Email", "a@b"}}, 32, "Con_Email");

        // Establishment.
        row("establishment municipality required for a company", "ZUL_Mod", "empresa", {{"Mun_Propriedade", ""}}, 615,
            "Mun_Propriedade");
        row("establishment street without type", "ZUL_Mod", "cnpj", {{"Con_LogradouroEstab", "Rua B"}}, 612,
            "TipLog_CodigoEstab");
        row("establishment district without type", "ZUL_Mod", "cnpj", {{"Con_BairroEstab", "Centro"}}, 623,
            "Tip_Bai_CodigoEstab");
        row("establishment postal code out of range", "ZUL_Mod", "empresa", {{"Con_CEPEstab", "79100000"}}, 620,
            "Con_CEPEstab");
        // A short establishment postal code gives 619, one outside the range gives 620.
        row("establishment postal code short", "ZUL_Mod", "empresa", {{"Con_CEPEstab", "791"}}, 619, "Con_CEPEstab");
        row("establishment e-mail invalid", "ZUL_Mod", "empresa", {{"Con_EmailEstab", "x"}}, 621, "Con_EmailEstab");
        row("ZIV: establishment street type", "ZIV", "empresa", {{"TipLog_CodigoEstab", ""}}, 612, "TipLog_CodigoEstab");
        row("ZIV: establishment street", "ZIV", "empresa", {{"Con_LogradouroEstab", ""}}, 613, "Con_LogradouroEstab");
        row("ZIV: number or complement", "ZIV", "empresa", {{"Con_NumeroEstab", ""}}, 614, "Con_NumeroEstab");
        // A complement stands in for the establishment number.
        row("ZIV: complement instead of number", "ZIV", "empresa",
            {{"Con_NumeroEstab", ""}, {"Con_ComplementoEstab", "Km 3"}}, 0);
        row("ZIV: district type", "ZIV", "empresa", {{"Tip_Bai_CodigoEstab", ""}}, 623, "Tip_Bai_CodigoEstab");
        row("ZIV: district", "ZIV", "empresa", {{"Con_BairroEstab", ""}}, 624, "Con_BairroEstab");
        row("ZIV: municipality", "ZIV", "empresa", {{"Mun_Propriedade", ""}}, 615, "Mun_Propriedade");
        // A one-character state gives 616 and an unknown two-letter code gives 83.
        row("ZIV: state", "ZIV", "empresa", {{"Con_UFEstab", "Q"}}, 616, "Con_UFEstab");
        row("ZIV: state code", "ZIV", "empresa", {{"Con_UFEstab", "XX"}}, 83, "Con_UFEstab");
        row("ZIV: postal code", "ZIV", "empresa", {{"Con_CEPEstab", ""}}, 618, "Con_CEPEstab");

        // Specifications.
        row("annual periodicity confirmed", "ZUL_Mod", "cnpj", {{"Con_FormaEntrega", 2}}, 0, "", {Dialogs::mrYes});
        row("annual periodicity refused", "ZUL_Mod", "cnpj", {{"Con_FormaEntrega", 2}}, 1103, "Con_FormaEntrega",
            {Dialogs::mrNo});
        // With Con_OutraEmpresa "S" an IE is required in Con_InscOutra and tested like the main
        // number: missing 630, 8 digits 54, other state 53.
        row("centralising establishment missing", "ZUL_Mod", "empresa", {{"Con_OutraEmpresa", "S"}}, 630, "Con_InscOutra");
        row("centralising establishment short", "ZUL_Mod", "empresa",
            {{"Con_OutraEmpresa", "S"}, {"Con_InscOutra", "28123456"}}, 54, "Con_InscOutra");
        row("centralising establishment of another state", "ZUL_Mod", "empresa",
            {{"Con_OutraEmpresa", "S"}, {"Con_InscOutra", "291234567"}}, 53, "Con_InscOutra");
        row("centralising establishment valid", "ZUL_Mod", "empresa",
            {{"Con_OutraEmpresa", "S"}, {"Con_InscOutra", kProdutor}}, 0);
        row("ZIV: periodicity", "ZIV", "empresa", {{"Con_FormaEntrega", ""}}, 627, "Con_FormaEntrega");
        row("ZIV: regime", "ZIV", "empresa", {{"Con_RegICMS", ""}}, 593, "Con_RegICMS");
        // ZIV asks the delivery question twice, so two answers are queued, and it still refuses
        // regime 2 with form 2 (628).
        row("ZIV: estimate regime by period", "ZIV", "empresa", {{"Con_FormaEntrega", 2}, {"Con_RegICMS", 2}}, 628,
            "Con_RegICMS", {Dialogs::mrYes, Dialogs::mrYes});
        row("ZIV: bookkeeping", "ZIV", "empresa", {{"Con_EscritaFiscal", ""}}, 635, "Con_EscritaFiscal");
        // Bookkeeping "D" requires a head-office IE (1105).
        row("ZIV: head office missing", "ZIV", "empresa", {{"Con_EscritaFiscal", "D"}}, 1105, "Con_IEMatriz");
        row("ZIV: centralising establishment", "ZIV", "empresa", {{"Con_OutraEmpresa", ""}}, 629, "Con_OutraEmpresa");
        row("ZIV: accountant", "ZIV", "empresa", {{"Resp_CPF", ""}}, 634, "Resp_CPF");
        row("ZIV: NIRE", "ZIV", "empresa", {{"Con_NIRE", "99"}}, 633, "Con_NIRE");
        // Neither an accountant nor a regime is required by ZUL_Mod, unlike ZIV.
        row("ZUL_Mod asks for no accountant", "ZUL_Mod", "empresa", {{"Resp_CPF", ""}, {"Con_RegICMS", ""}}, 0);

        // Other registrations belong outside this state.
        row("OI in this state", "ZUL_Mod", "oi", {{"Con_UF", "QV"}}, 496, "");
    }

    void rules()
    {
        QFETCH(QString, program);
        QFETCH(QString, kind);
        QFETCH(Overrides, overrides);
        QFETCH(QList<int>, answers);
        QFETCH(int, message);
        QFETCH(QString, field);

        // Answers are queued before the editor runs, in the order the questions come.
        for (int a : answers)
            m_world->dialogs.enqueue(a);
        ContribuinteEditor editor(ctx(), program);
        // The overrides are applied to a copy of the base row. check gets this row by reference
        // and may write values into it.
        Row row = withValues(baseRow(kind), overrides);
        const RuleResult r = editor.check(row, true, nullptr);
        if (message == 0) {
            // On an unexpected refusal the message number, field and text are printed.
            QVERIFY2(!r, r ? qPrintable(QStringLiteral("refused with %1 on %2 %3").arg(r->message).arg(r->field, r->text))
                           : "");
        } else {
            QVERIFY(r);
            QCOMPARE(r->message, message == -1 ? 0 : message);
            QCOMPARE(r->field, field);
            if (message == -1)
                QVERIFY(r->text.contains(QStringLiteral("→")));
        }
        // Every queued answer must have been consumed, so a row can neither supply too many
        // answers nor get through without asking.
        QCOMPARE(m_world->dialogs.pendingAnswers(), 0);
    }

    void postalCodeRangeNamesTheMunicipalityTwice()
    {
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row row = withValues(baseRow("cnpj"), {{"Mun_Endereco", kMunicipioSemFaixa}, {"Con_CEP", "79000100"}});
        const RuleResult r = editor.check(row, true, nullptr);
        QVERIFY(r);
        // The municipality name fills both arguments of the 1407 message.
        QCOMPARE(r->args, (QVariantList{"Sem Faixa", "Sem Faixa"}));
    }

    void zivAsksTheAnnualQuestionTwice()
    {
        // dialogs.numbers() records each question asked, so two 1103 entries show the same
        // question asked twice.
        m_world->dialogs.script({Dialogs::mrYes, Dialogs::mrYes});
        ContribuinteEditor editor(ctx(), "ZIV");
        Row row = withValues(baseRow("empresa"), {{"Con_FormaEntrega", 2}});
        QVERIFY(!editor.check(row, true, nullptr));
        QCOMPARE(m_world->dialogs.numbers(), (QList<int>{1103, 1103}));
    }

    void valuesTheRulesSetReachTheRow()
    {
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        // A missing kind copies the mailing address into the establishment before refusing.
        Row noKind = withValues(baseRow("cnpj"), {{"Con_Tipo", ""},
                                             {"TipLog_Codigo", "RUA"},
                                             {"Con_Logradouro", "Rua A"},
                                             {"Con_CEP", "79000100"},
                                             {"Con_CxPostal", "123"}});
        // The row is refused for its empty kind, yet the establishment fields are already copied
        // from the mailing ones.
        QVERIFY(editor.check(noKind, true, nullptr));
        QCOMPARE(noKind.value("TipLog_CodigoEstab").toString(), QString("RUA"));
        QCOMPARE(noKind.value("Con_LogradouroEstab").toString(), QString("Rua A"));
        QCOMPARE(noKind.value("Con_CEPEstab").toString(), QString("79000100"));
        // The establishment municipality and state come from Mun_Endereco and Con_UF.
        QCOMPARE(noKind.value("Mun_Propriedade").toInt(), kMunicipio);
        QCOMPARE(noKind.value("Con_UFEstab").toString(), QString("QV"));
        QCOMPARE(noKind.value("Con_CxPostalEstab").toString(), QString("123"));

        // Short numbers are stored padded; a company's holder becomes a CNPJ; "N" clears the
        // centralising establishment.
        Row cpf = withValues(baseRow("cpf"), {{"Con_IECNPJCPF", kCPFCurto}});
        QVERIFY(!editor.check(cpf, true, nullptr));
        QCOMPARE(cpf.value("Con_IECNPJCPF").toString(), QString("00000012360"));
        Row empresa = withValues(baseRow("empresa"), {{"End_CPF", kCNPJCurto}, {"Con_InscOutra", "281234566"}});
        QVERIFY(!editor.check(empresa, true, nullptr));
        // The 3-digit holder is padded to 14 digits and its type is set to CNPJ. Con_InscOutra is
        // cleared because the base company has Con_OutraEmpresa "N".
        QCOMPARE(empresa.value("End_CPF").toString(), QString("00000000000191"));
        QCOMPARE(empresa.value("Con_TipoCPFCNPJ").toString(), QString("CNPJ"));
        QCOMPARE(empresa.value("Con_InscOutra").toString(), QString());
    }

    void kindsAndScreenChecks_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("kind");
        // tipoDe is static and reads only Con_Tipo and the number. "285000000" and "280000000" sit
        // at bounds that classify as OutraIE rather than as producer or company.
        QTest::newRow("producer") << "IE" << "285612344" << int(ContribuinteEditor::Tipo::Produtor);
        QTest::newRow("producer bound excluded") << "IE" << "285000000" << int(ContribuinteEditor::Tipo::OutraIE);
        QTest::newRow("company") << "IE" << "281234566" << int(ContribuinteEditor::Tipo::EmpresaIE);
        QTest::newRow("company bound excluded") << "IE" << "280000000" << int(ContribuinteEditor::Tipo::OutraIE);
        QTest::newRow("other IE") << "IE" << "291234567" << int(ContribuinteEditor::Tipo::OutraIE);
        QTest::newRow("CNPJ") << "CNPJ" << kCNPJ << int(ContribuinteEditor::Tipo::CNPJ);
        // An empty Con_Tipo gives Nenhum even for a valid CNPJ.
        QTest::newRow("none") << "" << kCNPJ << int(ContribuinteEditor::Tipo::Nenhum);
    }
    void kindsAndScreenChecks()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(int, kind);
        Row r;
        r.insert("Con_Tipo", tipo);
        r.insert("Con_IECNPJCPF", numero);
        QCOMPARE(int(ContribuinteEditor::tipoDe(r)), kind);
    }

    void screenSaveCheck()
    {
        using M = ContribuinteEditor::Modo;
        // Runs the static save check for one number in one mode and returns 0 when nothing is
        // refused.
        auto msg = [](const char *n, M m) {
            Row r;
            r.insert("Con_IECNPJCPF", n);
            const RuleResult res = ContribuinteEditor::checkGravar(r, m);
            return res ? res->message : 0;
        };
        // An empty number is refused in Geral mode (1408). Producer mode refuses a company IE
        // (476), Empresa mode refuses a producer IE (579), and Revenda accepts a company IE.
        QCOMPARE(msg("", M::Geral), 1408);
        QCOMPARE(msg(kCNPJ, M::Geral), 0);
        QCOMPARE(msg(kEmpresa, M::Produtor), 476);
        QCOMPARE(msg(kProdutor, M::Produtor), 0);
        QCOMPARE(msg(kProdutor, M::Empresa), 579);
        QCOMPARE(msg(kEmpresa, M::Revenda), 0);
    }

    void municipalityChoiceFillsStateAndPostalCode()
    {
        ContribuinteEditor editor(ctx(), "ZUL_Mod");
        Row r;
        r.insert("Mun_Endereco", kMunicipioUnico);
        // A municipality with a single postal code fills Con_UF and Con_CEP and marks Con_CEP
        // read-only.
        FieldChange c = editor.fieldChanged(r, "Mun_Endereco");
        QCOMPARE(r.value("Con_UF").toString(), QString("QV"));
        QCOMPARE(r.value("Con_CEP").toString(), QString("79100000"));
        QCOMPARE(c.readOnly, QStringList{"Con_CEP"});
        r.insert("Mun_Endereco", kMunicipio);
        // A municipality with a range clears the postal code and makes it editable again.
        c = editor.fieldChanged(r, "Mun_Endereco");
        QCOMPARE(r.value("Con_CEP").toString(), QString());
        QCOMPARE(c.editable, QStringList{"Con_CEP"});
        r.insert("Mun_Endereco", QVariant());
        // Clearing the municipality also clears the state.
        editor.fieldChanged(r, "Mun_Endereco");
        QCOMPARE(r.value("Con_UF").toString(), QString());
        r.insert("TipBai_Codigo", "CTO");
        r.insert("Con_Bairro", "Centro");
        // Choosing CTO empties the district name and locks it, in line with the rule that CTO
        // needs no district.
        c = editor.fieldChanged(r, "TipBai_Codigo");
        QCOMPARE(r.value("Con_Bairro").toString(), QString());
        QCOMPARE(c.readOnly, QStringList{"Con_Bairro"});
    }
};

QTEST_GUILESS_MAIN(TstContribuinteRules)
#include "tst_contribuinterules.moc"
