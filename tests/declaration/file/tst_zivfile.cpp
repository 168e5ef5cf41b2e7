// The delivery file of a declaration, byte for byte: two small declarations built here by hand
// and their files written out independently below (every record a literal, Windows-1252,
// CR LF), the checksum of the header block held against the body, the order of the records by
// regime, periodicity and bookkeeping, and the refusals that keep a bad file from being written.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/file/zivfilewriter.h"
#include "declaration/file/zivlayout.h"
#include "declaration/store/zivstore.h"
#include "runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

// CRC-32 (the zlib polynomial), bit by bit, so the header's checksum is checked against a
// computation that shares nothing with the program's.
QString crc32Of(const QByteArray &bytes)
{
    // Reflected CRC-32: the register starts at all ones, each byte is XORed into its low byte, and
    // the result is inverted before printing.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // quint8 first, so bytes above 0x7F, such as the Windows-1252 accents in the names, enter
        // as 0x80 to 0xFF and not as sign-extended negative chars.
        crc ^= quint8(ch);
        // One shift per bit. 0u - (crc & 1u) is all ones when the bit shifted out is 1 and zero
        // otherwise, so the polynomial 0xEDB88320 is XORed in only then, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Eight uppercase hex digits, zero-padded on the left, so a CRC of 0x0012ABCD prints as
    // "0012ABCD". That is the width the checksum line holds before "ZUL211".
    return QStringLiteral("%1").arg(~crc, 8, 16, QLatin1Char('0')).toUpper();
}

using zultest::insertRow;

// Sets the column on every row of the table, because the statement has no WHERE. The tests call it
// where the install holds one row per table for the key. Table and column are double-quoted as SQL
// identifiers, and the value is bound. Only the result of exec is returned.
bool update(const QSqlDatabase &db, const QString &table, const QString &column, const QVariant &value)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?").arg(table, column));
    q.addBindValue(value);
    return q.exec();
}

// A null QVariant, which stores SQL NULL. recordOrder uses it for Ziv_TipoZivSubstituta when no
// type is replaced.
const QVariant null;

// Adds the five key columns of a declaration to a row's own values, replacing any the caller gave.
// A positive section is stored as Ziv_TipoNumero, while section 0 adds none, as for the main "Ziv"
// row.
QVariantMap keyed(const DeclarationKey &k, int section, QVariantMap values)
{
    values.insert(QStringLiteral("Contrib_InscEstad"), k.inscricao);
    values.insert(QStringLiteral("Ziv_AnoRef"), k.ano);
    values.insert(QStringLiteral("Ziv_MesIRef"), k.mesI);
    values.insert(QStringLiteral("Ziv_MesFRef"), k.mesF);
    values.insert(QStringLiteral("TipoZiv_Codigo"), k.tipo);
    // In this document's data the section equals the record type written at positions 19-20.
    // Section 15 rows give record "15", 13 gives "13", 5 gives "05" and 21 gives "21".
    if (section > 0)
        values.insert(QStringLiteral("Ziv_TipoNumero"), section);
    return values;
}

// Key A: months "00" to "06" of 2008. Its delivery file is expected as "G1234561.608" and its
// receipt as "P1234561.608".
const DeclarationKey kKeyA{QStringLiteral("281234567"), QStringLiteral("2008"), QStringLiteral("00"),
                           QStringLiteral("06"), ZivNormal};
// Key B runs from "01" to "12". Its expected name, "G9876541.C08", has "C" where key A's has "6".
const DeclarationKey kKeyB{QStringLiteral("289876543"), QStringLiteral("2008"), QStringLiteral("01"),
                           QStringLiteral("12"), ZivNormal};
// Appears in record 00 at positions 607-621 as "15012009 103005": day, month and year, a space,
// then hour, minute and second.
const QDateTime kGeneratedAt(QDate(2009, 1, 15), QTime(10, 30, 5));

// The rows the header line takes its descriptions from: municipalities 4205 and 4300, delivery
// forms 1 "Mensal" and 2 "Anual", and types 1 "Normal" and 2 "Encerramento". Key B's municipality,
// 7777, has no row, so header positions 61-100 stay blank.
bool seedReference(const QSqlDatabase &db)
{
    return insertRow(db, "Municipio", {{"Mun_Codigo", 4205}, {"Mun_Descricao", QString::fromUtf8("Florianópolis")}})
        && insertRow(db, "Municipio", {{"Mun_Codigo", 4300}, {"Mun_Descricao", "Outra Cidade"}})
        && insertRow(db, "FormaEntr", {{"FormaEntr_Codigo", 1}, {"FormaEntr_Descricao", "Mensal"}})
        && insertRow(db, "FormaEntr", {{"FormaEntr_Codigo", 2}, {"FormaEntr_Descricao", "Anual"}})
        && insertRow(db, "TipoZiv", {{"TipoZiv_Codigo", 1}, {"TipoZiv_Descricao", "Normal"}})
        && insertRow(db, "TipoZiv", {{"TipoZiv_Codigo", 2}, {"TipoZiv_Descricao", "Encerramento"}});
}

// A monthly declaration (June) of a taxpayer in the ordinary regime with full bookkeeping: every
// section the body can carry, plus an estimate, a financial movement and an invoice that this
// taxpayer's file must leave out.
bool insertDeclarationA(const QSqlDatabase &db)
{
    const DeclarationKey &k = kKeyA;
    // Accented literals go in as UTF-8, and the expected records show them as single Windows-1252
    // bytes.
    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Regime 1, delivery form 1 and bookkeeping "S", with Con_InscOutra and Con_IEMatriz both
    // equal to the taxpayer's own registration. These are the inputs recordOrder varies; with
    // them, June yields core, then 13, 05, 09, 10 and 11.
    bool ok = insertRow(db, "Contribuinte",
                     {{"Con_IECNPJCPF", "281234567"}, {"Con_Tipo", "IE"},
                      {"Con_Nome", u("Comércio de Tecidos Ação Ltda")}, {"Resp_CPF", "12345678909"},
                      {"Con_FormaEntrega", 1}, {"Con_RegICMS", 1}, {"TipLog_CodigoEstab", "RUA"},
                      {"Con_LogradouroEstab", "das Flores"}, {"Con_NumeroEstab", "123"},
                      {"Con_ComplementoEstab", "Sala 2"}, {"Tip_Bai_CodigoEstab", "BAI"}, {"Con_BairroEstab", "Centro"},
                      {"Mun_Propriedade", 4205}, {"Con_CEPEstab", "88000000"}, {"Con_DDDFone", "48"},
                      {"Con_Fone", "32221234"}, {"Con_EmailEstab", "loja@exemplo.com.br"}, {"Con_OutraEmpresa", "S"},
                      {"Con_InscOutra", "281234567"}, {"Con_EscritaFiscal", "S"}, {"Con_NIRE", "42200012345"},
                      {"Con_IEMatriz", "281234567"}, {"ResEmp_CPF", "98765432100"}});
    // The accountant the taxpayer names. Its fields fill header positions 231-375 and, in record
    // 00, 325-336 and 338-525. Its address fills 1157-1294.
    ok = ok
        && insertRow(db, "Responsavel",
                  {{"Resp_CPF", "12345678909"}, {"Resp_CRC", "QV012345"}, {"Resp_Nome", u("José da Silva")},
                   {"Resp_DDDFone", "48"}, {"Resp_Fone", "33334444"}, {"Resp_Email", "jose@contab.com.br"},
                   {"Resp_TipoCRC", 1}, {"Resp_CRC_Empresa", "QV000999"},
                   {"Resp_NomeEscritorio", u("Escritório Contábil Silva")}, {"TipLog_Codigo", "AV"},
                   {"Resp_Logradouro", "Brasil"}, {"Resp_Numero", "1000"}, {"TipBai_Codigo", "BAI"},
                   {"Resp_Bairro", "Estreito"}, {"Resp_CEP", "88070000"}, {"Mun_Endereco", 4205}, {"Resp_UF", "QV"}});
    // The legal representative's CPF names no row: its fields are blank.
    ok = ok
        && insertRow(db, "Ziv",
                  keyed(k, 0,
                        {{"Ziv_Gerada", "N"}, {"Ziv_E_QuantNF", 0}, {"Ziv_E_TotalNF", 0}, {"Ziv_S_QuantNF", 0},
                         {"Ziv_S_TotalNF", 0}, {"Ziv_E_ValorContabil", 1000000}, {"Ziv_E_BaseCalculo", 1000000},
                         {"Ziv_E_ValorImposto", 170000}, {"Ziv_S_ValorContabil", 2500050},
                         {"Ziv_S_BaseCalculo", 2500050}, {"Ziv_S_ValorImposto", 300006},
                         {"Ziv_TotDiferencial", 6000}, {"Ziv_TotSubstTrib", 0}, {"DAEQV", "12345678901234567890"}}));
    // One section-1 row. Only code, state, rate and three amounts vary. The other four amounts are
    // 0 and still print as fifteen "0" characters each.
    const auto cfop = [&](int code, const char *uf, int rate, qlonglong vc, qlonglong bc, qlonglong imp) {
        return insertRow(db, "Ziv_CFOP",
                      keyed(k, 1,
                            {{"Cfop_Codigo", code}, {"UF_Sigla", uf}, {"CargaTribLiquida", rate}, {"ValorContabil", vc},
                             {"BaseCalcIntegral", bc}, {"Imposto", imp}, {"IsentaNaoTributada", 0}, {"Outras", 0},
                             {"BaseCalcSubstTrib", 0}, {"ImpostoRetidoSubstTrib", 0}}));
    };
    // Inserted out of order: the file follows the table's index (code, state, rate).
    ok = ok && cfop(8000, "QV", 0, 12345, 0, 0) && cfop(5102, "SP", 1200, 2500050, 2500050, 300006)
        && cfop(1102, "QV", 1700, 1000000, 1000000, 170000);
    // SaldoCredorTransferir -123456 is written as "-00000000123456", with the sign in the first of
    // fifteen positions. Credit code 3 and deduction code 51 give the "02" lines "03..." and
    // "51...". The sections 4 and 3 rows feed header positions 826-855: 1000 + 5000 = 6000, and
    // 8500 + 250 = 8750.
    ok = ok
        && insertRow(db, "Ziv_ApuraICMS",
                  keyed(k, 2,
                        {{"SaidPrestDebImposto", 300006}, {"OutrosDeb", 0}, {"EstornoCredSaidBCeCP", 0},
                         {"EstornoCred", 0}, {"TotalDeb", 300006}, {"EntrAquisCredImposto", 170000},
                         {"SaldoCredorExAnterior", 5000}, {"OutrosCred", 1500}, {"EstornoDeb", 0},
                         {"TotalCred", 176500}, {"SaldoDevedor", 123506}, {"SaldoCredor", 0}, {"Deducoes", 1000},
                         {"ImpostoRecolher", 122506}, {"SaldoCredorTransportar", 0},
                         {"SaldoCredorTransferir", -123456}}))
        && insertRow(db, "Ziv_ApuraICMS_Cred", keyed(k, 2, {{"Credito_Codigo", 3}, {"Valor", 1500}}))
        && insertRow(db, "Ziv_ApuraICMS_Deb",
                  keyed(k, 2, {{"Debito_Codigo", 51}, {"Valor", 1000}, {"Num_Certificado", "CERT-0001"}}))
        && insertRow(db, "Ziv_ApuraSubsTrib",
                  keyed(k, 3,
                        {{"BaseCalcSubsTrib", 50000}, {"ICMSSubsTrib", 8500}, {"SaldoCredorAnterior", 0},
                         {"ImpostoRecolher", 8500}, {"SaldoCredorTransportar", 0}, {"Devolucoes", 0},
                         {"OutrosCred", 0}, {"BaseCalcSTTransp", 0}, {"ImpostoDevidoTransp", 250}}))
        && insertRow(db, "Ziv_DiferAliquota",
                  keyed(k, 4,
                        {{"AliquotaX", 1700}, {"AliquotaY", 1250}, {"BaseCalculoX", 20000}, {"BaseCalculoY", 30000},
                         {"ICMSApuradoX", 1000}, {"ICMSApuradoY", 5000}}))
        && insertRow(db, "Ziv_GeraEmprego",
                  keyed(k, 8, {{"Qtde_Funcionario", 12}, {"Desp_FolhaPagto", 4500000}, {"Encargos_Trabalhista", 1200000}}))
        && insertRow(db, "Ziv_ICMSSubst",
                  keyed(k, 15, {{"TipoMov_Codigo", "E"}, {"UF_Codigo", "SP"}, {"Petroleo", 100}, {"Energia", 0},
                                {"Outros", 2550}}))
        && insertRow(db, "Ziv_ApuraICMSCompens",
                  keyed(k, 13,
                        {{"Credito", 100}, {"SaldoCredorPeriodAnterior", 200}, {"SaldoCredorProprio", 300},
                         {"SaldoCredorRecebTransfere", 400}, {"Debito", 500}, {"ImpostoRecolherProprio", 600},
                         {"ImpostoRecolherRecebTrans", 700}, {"SaldoCredorTransportar", 800},
                         {"ImpostoRecolher", 900}}))
        && insertRow(db, "Ziv_ApuraSaldoEstimativa",
                  keyed(k, 14,
                        {{"EstimativaAnoRef", "2008"}, {"EstimativaMesInicio", "01"}, {"EstimativaMesFim", "06"},
                         {"SomaImpostoRecolher", 1}, {"SomaEstimativaLancada", 2}, {"SaldoEstimativaRecolher", 7777},
                         {"SaldoEstimativaTransp", 4}}))
        && insertRow(db, "Ziv_Estoque",
                  keyed(k, 5,
                        {{"Estoque_Inic_Trib", 100}, {"Estoque_Inic_Int", 200}, {"Estoque_Inic_Outras", 300},
                         {"Estoque_Inic_STrib", 400}, {"Estoque_Fim_Trib", 500}, {"Estoque_Fim_Int", 600},
                         {"Estoque_Fim_Outras", 700}, {"Estoque_Fim_STrib", 800},
                         {"Justif_Estoq_Inic_Trib", u("INVENTÁRIO")}, {"Desc_Justif_Inic_Trib", u("CONTAGEM FÍSICA")}}))
        && insertRow(db, "Ziv_BP_Ativo",
                  keyed(k, 9,
                        {{"Data_Balanco", "2008-06-30"}, {"Circulante", 500000}, {"Disponibilidades_Circ", 100000},
                         {"ContasReceber_Circ", 150000}, {"EstoqueMercadoria_Circ", 250000}, {"Permanente", -2500},
                         {"Diferido", -2500}, {"TotalGeralAtivo", 497500}}))
        && insertRow(db, "Ziv_BP_Passivo",
                  keyed(k, 10,
                        {{"Circulante", 197500}, {"Fornecedores", 197500}, {"PatrimonioLiquido", 300000},
                         {"CapitalSocial", 300000}, {"TotalGeralPassivo", 497500}}))
        && insertRow(db, "Ziv_ResultExercicio",
                  keyed(k, 11,
                        {{"ReceitaBrutaVendaServ", 2500050}, {"ReceitaLiqVendaServ", 2500050},
                         {"CustoMercadoriaVendida", 2501050}, {"LucroBruto", -1000},
                         {"LucroPrejuizoOperacional", -1000}, {"ResultadoAntesIR", -1000},
                         {"ResultadoAposIR", -1000}, {"LucroPrejuizo", -1000}}))
        && insertRow(db, "Ziv_MovFinanceira", keyed(k, 12, {{"ReceitasServico", 1}}))
        && insertRow(db, "Nfe", keyed(k, 21, {{"NFE_Numero", "1"}, {"NFE_Serie", "1"}, {"NFE_Sequencia", 1}}));
    // The chain of && stops at the first failed insert. Of these rows, the estimate (14), the
    // financial movement (12) and the invoice (21) give no record for this taxpayer. Even so, the
    // estimate's 7777 reaches header positions 856-870 and record 00 positions 1142-1156.
    return ok;
}

// A yearly declaration of a micro-enterprise: header line "3", invoices only. Its municipality
// code is in no row of "Municipio" and it names no accountant.
bool insertDeclarationB(const QSqlDatabase &db)
{
    const DeclarationKey &k = kKeyB;
    // Regime 3, yearly form 2 and bookkeeping "N". Only the second phone is set, so "999887766" is
    // left-aligned in its 11 positions. The CFOP row gets no record here. The invoice stores no
    // NFE_Data, and its expected record has "30121899" in positions 32-39.
    return insertRow(db, "Contribuinte",
                  {{"Con_IECNPJCPF", "289876543"}, {"Con_Tipo", "IE"}, {"Con_Nome", "Mercearia Pequena ME"},
                   {"Con_FormaEntrega", 2}, {"Con_RegICMS", 3}, {"Mun_Propriedade", 7777}, {"Con_DDD2", "48"},
                   {"Con_Fone2", "999887766"}, {"Con_OutraEmpresa", "N"}, {"Con_EscritaFiscal", "N"}})
        && insertRow(db, "Ziv",
                  keyed(k, 0,
                        {{"Ziv_Gerada", "N"}, {"Ziv_E_QuantNF", 1}, {"Ziv_E_TotalNF", 123456}, {"Ziv_S_QuantNF", 1},
                         {"Ziv_S_TotalNF", 99}}))
        && insertRow(db, "Ziv_CFOP", keyed(k, 1, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}, {"ValorContabil", 5}}))
        && insertRow(db, "Nfe",
                  keyed(k, 21,
                        {{"NFE_Numero", "00001234"}, {"NFE_Serie", "A1"}, {"UF_Codigo", "SP"},
                         {"NFE_InscEstRemetente", "111222333"}, {"NFE_CNPJ", "12345678000195"},
                         {"NFE_Total", 123456}, {"NFE_Sequencia", 1}}))
        && insertRow(db, "Nfs",
                  keyed(k, 22,
                        {{"NFS_Numero", "00000077"}, {"NFS_Serie", "U"}, {"NFS_Data", "2008-12-31"},
                         {"UF_Codigo", "QV"}, {"TipoPessoa_Codigo", "PF"}, {"NFS_CNPJ", "12345678909"},
                         {"NFS_Total", 99}}));
}

// Ends every line with CR LF, the last one included. This is the body the tests take the checksum
// over.
QByteArray crlf(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// The whole file around a body: the header block with the body's checksum and the version mark.
QByteArray wholeFile(const QByteArray &headerLine, const QByteArray &body)
{
    // Five CR LF lines come first: the opening tag, the checksum followed by the version mark, the
    // header line, an empty line and the closing tag. The body follows as it is. Only the body is
    // checksummed, and the checksum starts at byte 13, after the 11 bytes of "<CABECALHO>" and its
    // CR LF.
    return crlf({"<CABECALHO>", crc32Of(body).toLatin1() + "ZUL211", headerLine, "", "</CABECALHO>"}) + body;
}

} // namespace

class TestZivFile : public QObject
{
    Q_OBJECT

private:
    // A small valid declaration of the ordinary regime, for the refusals.
    static bool insertSmall(const QSqlDatabase &db, const DeclarationKey &k)
    {
        return insertRow(db, "Ziv", keyed(k, 0, {{"Ziv_Gerada", "N"}}))
            && insertRow(db, "Ziv_CFOP", keyed(k, 1, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}, {"ValorContabil", 100}}))
            && insertRow(db, "Ziv_GeraEmprego", keyed(k, 8, {{"Qtde_Funcionario", 3}}))
            && insertRow(db, "Ziv_DiferAliquota", keyed(k, 4, {{"AliquotaX", 1700}}))
            && insertRow(db, "Ziv_BP_Ativo", keyed(k, 9, {{"Data_Balanco", "2008-06-30"}, {"Circulante", -5}}));
    }
    static bool insertSmallTaxpayer(const QSqlDatabase &db, const QString &ie)
    {
        // Regime 1, delivery form 1, full bookkeeping and municipality 4205. It names no
        // accountant, other firm or head office.
        return insertRow(db, "Contribuinte",
                      {{"Con_IECNPJCPF", ie}, {"Con_Tipo", "IE"}, {"Con_Nome", "Loja"}, {"Con_FormaEntrega", 1},
                       {"Con_RegICMS", 1}, {"Con_EscritaFiscal", "S"}, {"Mun_Propriedade", 4205}});
    }
    static QStringList folderEntries()
    {
        // Lists the output folder, hidden entries included and "." and ".." left out, so a
        // leftover temporary file or directory shows in the comparisons.
        return QDir(DirArquivos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    // Every layout covers its positions from 1 to its length without a gap or an overlap.
    void layoutsAreContiguous()
    {
        // For each layout, next is where the following field must start. A later start is a gap,
        // an earlier one an overlap.
        for (const zivlayout::Layout &l : zivlayout::layouts()) {
            int next = 1;
            for (const zivlayout::Field &f : l.fields) {
                QVERIFY2(f.start == next, qPrintable(QStringLiteral("%1 %2 at %3, expected %4")
                                                          .arg(QLatin1String(l.type), QLatin1String(f.name))
                                                          .arg(f.start)
                                                          .arg(next)));
                // A date takes eight characters, as "30062008" does, and a date-time fifteen, as
                // "15012009 103005" does.
                if (f.kind == fixedwidth::Kind::Date)
                    QCOMPARE(f.width, 8);
                if (f.kind == fixedwidth::Kind::DateTime)
                    QCOMPARE(f.width, 15);
                // A literal field writes its own name, so its width is the name's length.
                if (f.kind == fixedwidth::Kind::Literal)
                    QCOMPARE(int(qstrlen(f.name)), f.width);
                // end() is the field's last position. For example, Con_Nome from 21 with width 50
                // ends at 70, and record 00 goes on at 71.
                next = f.end() + 1;
            }
            // After the last field, next is one past the length, so 1420 for record 00 leaves next
            // at 1421.
            QCOMPARE(next - 1, l.length);
        }
    }

    // The three kinds of record "02" are told apart by positions 21-22.
    void bodyLineKinds_data()
    {
        // typeAndCode fills positions 19-22: the record type, then two more characters. record is
        // the expected Record as an int, or -1 when no layout should match.
        QTest::addColumn<QByteArray>("typeAndCode");
        QTest::addColumn<int>("record");
        QTest::newRow("assessment") << QByteArray("0200") << int(zivlayout::Record::R02Apuracao);
        QTest::newRow("credit 01") << QByteArray("0201") << int(zivlayout::Record::R02Credito);
        QTest::newRow("credit 49") << QByteArray("0249") << int(zivlayout::Record::R02Credito);
        // Per these rows, "02" lines coded 01 to 49 are credits, 51 a deduction and 00 the
        // assessment, while 50 has no layout.
        QTest::newRow("code 50") << QByteArray("0250") << -1;
        QTest::newRow("deduction 51") << QByteArray("0251") << int(zivlayout::Record::R02Debito);
        QTest::newRow("stock") << QByteArray("0500") << int(zivlayout::Record::R05);
        QTest::newRow("invoice issued") << QByteArray("2200") << int(zivlayout::Record::R22);
        QTest::newRow("unknown type") << QByteArray("0700") << -1;
    }
    void bodyLineKinds()
    {
        QFETCH(QByteArray, typeAndCode);
        QFETCH(int, record);
        // The line is 25 characters: eighteen '1' for key positions 1-18, the four characters
        // under test, and "000".
        const zivlayout::Layout *l = zivlayout::layoutOfBodyLine(QByteArray(18, '1') + typeAndCode + "000");
        // A null layout maps to -1, so the rows expecting none compare equal.
        QCOMPARE(l ? int(l->record) : -1, record);
    }

    void versionMark_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mark");
        QTest::newRow("release") << "2.1.1.0" << "ZUL211";
        QTest::newRow("two-digit part") << "10.2.3.4" << "ZUL102";
        QTest::newRow("short") << "2.1" << "ZUL21";
    }
    void versionMark()
    {
        QFETCH(QString, version);
        QFETCH(QString, mark);
        QCOMPARE(ZivFileWriter::versionMark(version), mark);
    }

    void goldenOrdinaryRegime()
    {
        zultest::TestInstall install(false);
        QVERIFY2(install.ok(), qPrintable(install.error()));
        // The reference rows go in first, since the header line takes its descriptions from them.
        QVERIFY(seedReference(install.db()));
        QVERIFY(insertDeclarationA(install.db()));

        // header line 1 (885)
        const QByteArray kHeaderA =
            "1" // 1-1 linha
            "281234567" // 2-10 Contrib_InscEstad
            "Com" "\xE9" "rcio de Tecidos A" "\xE7" "\xE3" "o Ltda                     " // 11-60 Con_Nome
            "Florian" "\xF3" "polis                           " // 61-100 Mun_Descricao
            "32221234   " // 101-111 Con_Fone
            "           " // 112-122 Con_Fone2
            "loja@exemplo.com.br                               " // 123-172 Con_EmailEstab
            "00" // 173-174 Ziv_MesIRef
            "06" // 175-176 Ziv_MesFRef
            "2008" // 177-180 Ziv_AnoRef
            "Mensal              " // 181-200 FormaEntr_Descricao
            "Normal                        " // 201-230 TipoZiv_Descricao
            "12345678909" // 231-241 Resp_CPF
            "QV012345    " // 242-253 Resp_CRC
            "Jos" "\xE9" " da Silva                                     " // 254-303 Resp_Nome
            "33334444   " // 304-314 Resp_Fone
            "           " // 315-325 Resp_FAX
            "jose@contab.com.br                                " // 326-375 Resp_Email
            "000000001000000" // 376-390 Entrada.ValorContabil
            "000000001000000" // 391-405 Entrada.BaseCalcIntegral
            "000000000170000" // 406-420 Entrada.Imposto
            "000000000000000" // 421-435 Entrada.IsentaNaoTributada
            "000000000000000" // 436-450 Entrada.Outras
            "000000000000000" // 451-465 Entrada.BaseCalcSubstTrib
            "000000000000000" // 466-480 Entrada.ImpostoRetidoSubstTrib
            "000000002500050" // 481-495 Saida.ValorContabil
            "000000002500050" // 496-510 Saida.BaseCalcIntegral
            "000000000300006" // 511-525 Saida.Imposto
            "000000000000000" // 526-540 Saida.IsentaNaoTributada
            "000000000000000" // 541-555 Saida.Outras
            "000000000000000" // 556-570 Saida.BaseCalcSubstTrib
            "000000000000000" // 571-585 Saida.ImpostoRetidoSubstTrib
            "000000000300006" // 586-600 SaidPrestDebImposto
            "000000000000000" // 601-615 OutrosDeb
            "000000000000000" // 616-630 EstornoCredSaidBCeCP
            "000000000000000" // 631-645 EstornoCred
            "000000000300006" // 646-660 TotalDeb
            "000000000170000" // 661-675 EntrAquisCredImposto
            "000000000005000" // 676-690 SaldoCredorExAnterior
            "000000000001500" // 691-705 OutrosCred
            "000000000000000" // 706-720 EstornoDeb
            "000000000176500" // 721-735 TotalCred
            "000000000123506" // 736-750 SaldoDevedor
            "000000000000000" // 751-765 SaldoCredor
            "000000000001000" // 766-780 Deducoes
            "000000000122506" // 781-795 ImpostoRecolher
            "000000000000000" // 796-810 SaldoCredorTransportar
            "-00000000123456" // 811-825 SaldoCredorTransferir
            "000000000006000" // 826-840 ICMSApuradoX+Y
            "000000000008750" // 841-855 ImpostoRecolher+ImpostoDevidoTransp
            "000000000007777" // 856-870 SaldoEstimativaRecolher
            "000000000000900"; // 871-885 Compens.ImpostoRecolher

        // record 00 (1420)
        const QByteArray k00A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "00" // 19-20 tipo
            "Com" "\xE9" "rcio de Tecidos A" "\xE7" "\xE3" "o Ltda                     " // 21-70 Con_Nome
            "12345678909" // 71-81 Resp_CPF
            "1" // 82-82 Con_FormaEntrega
            "1" // 83-83 Con_RegICMS
            "RUA" // 84-86 TipLog_CodigoEstab
            "das Flores                                        " // 87-136 Con_LogradouroEstab
            "123   " // 137-142 Con_NumeroEstab
            "Sala 2                        " // 143-172 Con_ComplementoEstab
            "BAI" // 173-175 Tip_Bai_CodigoEstab
            "Centro                        " // 176-205 Con_BairroEstab
            "004205" // 206-211 Mun_Propriedade
            "88000000" // 212-219 Con_CEPEstab
            "     " // 220-224 Con_CxPostalEstab
            "48" // 225-226 Con_DDDFone
            "32221234   " // 227-237 Con_Fone
            "  " // 238-239 Con_DDDFax
            "           " // 240-250 Con_FAX
            "  " // 251-252 Con_DDD2
            "           " // 253-263 Con_Fone2
            "loja@exemplo.com.br                               " // 264-313 Con_EmailEstab
            "S" // 314-314 Con_OutraEmpresa
            "281234567" // 315-323 Con_InscOutra
            "S" // 324-324 Con_EscritaFiscal
            "QV012345    " // 325-336 Resp_CRC
            "1" // 337-337 constante
            "Jos" "\xE9" " da Silva                                     " // 338-387 Resp_Nome
            "48" // 388-389 Resp_DDDFone
            "33334444   " // 390-400 Resp_Fone
            "  " // 401-402 Resp_DDDFAX
            "           " // 403-413 Resp_FAX
            "jose@contab.com.br                                " // 414-463 Resp_Email
            "QV000999    " // 464-475 Resp_CRC_Empresa
            "Escrit" "\xF3" "rio Cont" "\xE1" "bil Silva                         " // 476-525 Resp_NomeEscritorio
            "1" // 526-526 Resp_TipoCRC
            "0" // 527-527 Ziv_TipoZivSubstituta
            "    " // 528-531 Ziv_AnoSubstituida
            "  " // 532-533 Ziv_MesISubstituida
            "  " // 534-535 Ziv_MesFSubstituida
            "0" // 536-536 Ziv_TipoZivSubstituida
            "0" // 537-537 Ziv_FormaEntrSubstituida
            "    " // 538-541 Ziv_AnoMudanca
            "  " // 542-543 Ziv_MesMudanca
            "0" // 544-544 Justif_Codigo
            "2.1.1.0             " // 545-564 versao
            "                  " // 565-582 End_CPF
            "42200012345    " // 583-597 Con_NIRE
            "281234567" // 598-606 Con_IEMatriz
            "15012009 103005" // 607-621 geracao
            "00000" // 622-626 Ziv_E_QuantNF
            "000000000000000" // 627-641 Ziv_E_TotalNF
            "00000" // 642-646 Ziv_S_QuantNF
            "000000000000000" // 647-661 Ziv_S_TotalNF
            "000000001000000" // 662-676 Ziv_E_ValorContabil
            "000000001000000" // 677-691 Ziv_E_BaseCalculo
            "000000000170000" // 692-706 Ziv_E_ValorImposto
            "000000000000000" // 707-721 Ziv_E_IsentasNT
            "000000000000000" // 722-736 Ziv_E_Outras
            "000000000000000" // 737-751 Ziv_E_BaseCalculoST
            "000000000000000" // 752-766 Ziv_E_ImpostST
            "000000002500050" // 767-781 Ziv_S_ValorContabil
            "000000002500050" // 782-796 Ziv_S_BaseCalculo
            "000000000300006" // 797-811 Ziv_S_ValorImposto
            "000000000000000" // 812-826 Ziv_S_IsentasNT
            "000000000000000" // 827-841 Ziv_S_Outras
            "000000000000000" // 842-856 Ziv_S_BaseCalculoST
            "000000000000000" // 857-871 Ziv_S_ImpostoST
            "000000000300006" // 872-886 SaidPrestDebImposto
            "000000000000000" // 887-901 OutrosDeb
            "000000000000000" // 902-916 EstornoCredSaidBCeCP
            "000000000000000" // 917-931 EstornoCred
            "000000000300006" // 932-946 TotalDeb
            "000000000170000" // 947-961 EntrAquisCredImposto
            "000000000005000" // 962-976 SaldoCredorExAnterior
            "000000000001500" // 977-991 OutrosCred
            "000000000000000" // 992-1006 EstornoDeb
            "000000000176500" // 1007-1021 TotalCred
            "000000000123506" // 1022-1036 SaldoDevedor
            "000000000000000" // 1037-1051 SaldoCredor
            "000000000001000" // 1052-1066 Deducoes
            "000000000122506" // 1067-1081 ImpostoRecolher
            "000000000000000" // 1082-1096 SaldoCredorTransportar
            "-00000000123456" // 1097-1111 SaldoCredorTransferir
            "000000000006000" // 1112-1126 Ziv_TotDiferencial
            "000000000000000" // 1127-1141 Ziv_TotSubstTrib
            "000000000007777" // 1142-1156 SaldoEstimativaRecolher
            "AV " // 1157-1159 TipLog_Codigo
            "Brasil                                            " // 1160-1209 Resp_Logradouro
            "1000  " // 1210-1215 Resp_Numero
            "                              " // 1216-1245 Resp_Complemento
            "BAI" // 1246-1248 TipBai_Codigo
            "Estreito                      " // 1249-1278 Resp_Bairro
            "004205" // 1279-1284 Mun_Endereco
            "QV" // 1285-1286 Resp_UF
            "88070000" // 1287-1294 Resp_CEP
            "           " // 1295-1305 ResEmp_CPF
            "                                                  " // 1306-1355 ResEmp_Nome
            "                              " // 1356-1385 ResEmp_Cargo
            "000000000000900" // 1386-1400 Compens.ImpostoRecolher
            "12345678901234567890"; // 1401-1420 DAEQV

        // record 01 CFOP 1102 (136)
        const QByteArray k01A1 =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "01" // 19-20 tipo
            "1102" // 21-24 Cfop_Codigo
            "01700" // 25-29 CargaTribLiquida
            "QV" // 30-31 UF_Sigla
            "000000001000000" // 32-46 ValorContabil
            "000000001000000" // 47-61 BaseCalcIntegral
            "000000000170000" // 62-76 Imposto
            "000000000000000" // 77-91 IsentaNaoTributada
            "000000000000000" // 92-106 Outras
            "000000000000000" // 107-121 BaseCalcSubstTrib
            "000000000000000"; // 122-136 ImpostoRetidoSubstTrib

        // record 01 CFOP 5102 (136)
        const QByteArray k01A2 =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "01" // 19-20 tipo
            "5102" // 21-24 Cfop_Codigo
            "01200" // 25-29 CargaTribLiquida
            "SP" // 30-31 UF_Sigla
            "000000002500050" // 32-46 ValorContabil
            "000000002500050" // 47-61 BaseCalcIntegral
            "000000000300006" // 62-76 Imposto
            "000000000000000" // 77-91 IsentaNaoTributada
            "000000000000000" // 92-106 Outras
            "000000000000000" // 107-121 BaseCalcSubstTrib
            "000000000000000"; // 122-136 ImpostoRetidoSubstTrib

        // record 01 CFOP 8000 (136)
        const QByteArray k01A3 =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "01" // 19-20 tipo
            "8000" // 21-24 Cfop_Codigo
            "00000" // 25-29 CargaTribLiquida
            "QV" // 30-31 UF_Sigla
            "000000000012345" // 32-46 ValorContabil
            "000000000000000" // 47-61 BaseCalcIntegral
            "000000000000000" // 62-76 Imposto
            "000000000000000" // 77-91 IsentaNaoTributada
            "000000000000000" // 92-106 Outras
            "000000000000000" // 107-121 BaseCalcSubstTrib
            "000000000000000"; // 122-136 ImpostoRetidoSubstTrib

        // record 02 assessment (260)
        const QByteArray k02A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "02" // 19-20 tipo
            "000000000300006" // 21-35 SaidPrestDebImposto
            "000000000000000" // 36-50 OutrosDeb
            "000000000000000" // 51-65 EstornoCredSaidBCeCP
            "000000000000000" // 66-80 EstornoCred
            "000000000300006" // 81-95 TotalDeb
            "000000000170000" // 96-110 EntrAquisCredImposto
            "000000000005000" // 111-125 SaldoCredorExAnterior
            "000000000001500" // 126-140 OutrosCred
            "000000000000000" // 141-155 EstornoDeb
            "000000000176500" // 156-170 TotalCred
            "000000000123506" // 171-185 SaldoDevedor
            "000000000000000" // 186-200 SaldoCredor
            "000000000001000" // 201-215 Deducoes
            "000000000122506" // 216-230 ImpostoRecolher
            "000000000000000" // 231-245 SaldoCredorTransportar
            "-00000000123456"; // 246-260 SaldoCredorTransferir

        // record 02 credit (37)
        const QByteArray k02CredA =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "02" // 19-20 tipo
            "03" // 21-22 Credito_Codigo
            "000000000001500"; // 23-37 Valor

        // record 02 deduction (77)
        const QByteArray k02DebA =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "02" // 19-20 tipo
            "51" // 21-22 Debito_Codigo
            "000000000001000" // 23-37 Valor
            "CERT-0001                               "; // 38-77 Num_Certificado

        // record 03 (155)
        const QByteArray k03A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "03" // 19-20 tipo
            "000000000050000" // 21-35 BaseCalcSubsTrib
            "000000000008500" // 36-50 ICMSSubsTrib
            "000000000000000" // 51-65 SaldoCredorAnterior
            "000000000000000" // 66-80 Devolucoes
            "000000000008500" // 81-95 ImpostoRecolher
            "000000000000000" // 96-110 SaldoCredorTransportar
            "000000000000000" // 111-125 OutrosCred
            "000000000000000" // 126-140 BaseCalcSTTransp
            "000000000000250"; // 141-155 ImpostoDevidoTransp

        // record 04 (90)
        const QByteArray k04A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "04" // 19-20 tipo
            "01700" // 21-25 AliquotaX
            "01250" // 26-30 AliquotaY
            "000000000020000" // 31-45 BaseCalculoX
            "000000000030000" // 46-60 BaseCalculoY
            "000000000001000" // 61-75 ICMSApuradoX
            "000000000005000"; // 76-90 ICMSApuradoY

        // record 08 (53)
        const QByteArray k08A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "08" // 19-20 tipo
            "0000012" // 21-27 Qtde_Funcionario
            "0000004500000" // 28-40 Desp_FolhaPagto
            "0000001200000"; // 41-53 Encargos_Trabalhista

        // record 15 (62)
        const QByteArray k15A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "15" // 19-20 tipo
            "E" // 21-21 TipoMov_Codigo
            "SP" // 22-23 UF_Codigo
            "0000000000100" // 24-36 Petroleo
            "0000000000000" // 37-49 Energia
            "0000000002550"; // 50-62 Outros

        // record 13 (155)
        const QByteArray k13A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "13" // 19-20 tipo
            "000000000000100" // 21-35 Credito
            "000000000000200" // 36-50 SaldoCredorPeriodAnterior
            "000000000000300" // 51-65 SaldoCredorProprio
            "000000000000400" // 66-80 SaldoCredorRecebTransfere
            "000000000000500" // 81-95 Debito
            "000000000000600" // 96-110 ImpostoRecolherProprio
            "000000000000700" // 111-125 ImpostoRecolherRecebTrans
            "000000000000800" // 126-140 SaldoCredorTransportar
            "000000000000900"; // 141-155 ImpostoRecolher

        // record 05 (604)
        const QByteArray k05A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "05" // 19-20 tipo
            "0000000000100" // 21-33 Estoque_Inic_Trib
            "0000000000200" // 34-46 Estoque_Inic_Int
            "0000000000300" // 47-59 Estoque_Inic_Outras
            "0000000000400" // 60-72 Estoque_Inic_STrib
            "0000000000500" // 73-85 Estoque_Fim_Trib
            "0000000000600" // 86-98 Estoque_Fim_Int
            "0000000000700" // 99-111 Estoque_Fim_Outras
            "0000000000800" // 112-124 Estoque_Fim_STrib
            "INVENT" "\xC1" "RIO                    " // 125-154 Justif_Estoq_Inic_Trib
            "                              " // 155-184 Justif_Estoq_Inic_Int
            "                              " // 185-214 Justif_Estoq_Inic_Outras
            "                              " // 215-244 Justif_Estoq_Inic_STrib
            "                              " // 245-274 Justif_Estoq_Fim_Trib
            "                              " // 275-304 Justif_Estoq_Fim_Int
            "                              " // 305-334 Justif_Estoq_Fim_Outras
            "                              " // 335-364 Justif_Estoq_Fim_STrib
            "CONTAGEM F" "\xCD" "SICA               " // 365-394 Desc_Justif_Inic_Trib
            "                              " // 395-424 Desc_Justif_Inic_Int
            "                              " // 425-454 Desc_Justif_Inic_Outras
            "                              " // 455-484 Desc_Justif_Inic_STrib
            "                              " // 485-514 Desc_Justif_Fim_Trib
            "                              " // 515-544 Desc_Justif_Fim_Int
            "                              " // 545-574 Desc_Justif_Fim_Outras
            "                              "; // 575-604 Desc_Justif_Fim_STrib

        // record 09 (238)
        const QByteArray k09A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "09" // 19-20 tipo
            "30062008" // 21-28 Data_Balanco
            "000000000500000" // 29-43 Circulante
            "000000000100000" // 44-58 Disponibilidades_Circ
            "000000000150000" // 59-73 ContasReceber_Circ
            "000000000250000" // 74-88 EstoqueMercadoria_Circ
            "000000000000000" // 89-103 OutrosEstoques_Circ
            "000000000000000" // 104-118 OutrasContasAtivoCirc
            "000000000000000" // 119-133 RealizavelLongoPrazo
            "000000000000000" // 134-148 ContasReceber_LPrazo
            "000000000000000" // 149-163 OutrasContasRealizavel
            "-00000000002500" // 164-178 Permanente
            "000000000000000" // 179-193 Investimentos
            "000000000000000" // 194-208 ImobilizadoLiquido
            "-00000000002500" // 209-223 Diferido
            "000000000497500"; // 224-238 TotalGeralAtivo

        // record 10 (170)
        const QByteArray k10A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "10" // 19-20 tipo
            "000000000197500" // 21-35 Circulante
            "000000000197500" // 36-50 Fornecedores
            "000000000000000" // 51-65 EmprestFinanciamento
            "000000000000000" // 66-80 OutrasContasAtivoCir
            "000000000000000" // 81-95 ExigivelLongoPrazo
            "000000000000000" // 96-110 ResultadoExercFuturos
            "000000000300000" // 111-125 PatrimonioLiquido
            "000000000300000" // 126-140 CapitalSocial
            "000000000000000" // 141-155 OutrasContasPatrLiquido
            "000000000497500"; // 156-170 TotalGeralPassivo

        // record 11 (245)
        const QByteArray k11A =
            "281234567" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "00" // 14-15 Ziv_MesIRef
            "06" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "11" // 19-20 tipo
            "000000002500050" // 21-35 ReceitaBrutaVendaServ
            "000000000000000" // 36-50 DevolucAbatimImposto
            "000000002500050" // 51-65 ReceitaLiqVendaServ
            "000000002501050" // 66-80 CustoMercadoriaVendida
            "-00000000001000" // 81-95 LucroBruto
            "000000000000000" // 96-110 DespesasOperacionais
            "-00000000001000" // 111-125 LucroPrejuizoOperacional
            "000000000000000" // 126-140 ReceitaNaoOperacional
            "000000000000000" // 141-155 DespesaNaoOperacional
            "000000000000000" // 156-170 SaldoCorrecaoMonetaria
            "-00000000001000" // 171-185 ResultadoAntesIR
            "000000000000000" // 186-200 ProvisaoImpostoRenda
            "-00000000001000" // 201-215 ResultadoAposIR
            "000000000000000" // 216-230 ParticipacaoContribuicao
            "-00000000001000"; // 231-245 LucroPrejuizo

        // The expected body order: 00, the CFOP lines in ascending code (1102, 5102, 8000, the
        // reverse of how they were inserted), the assessment with its credit and deduction, then
        // 03, 04, 08, 15, 13, 05, 09, 10 and 11. 15 comes before 13, and 05 after 13.
        const QList<QByteArray> records = {k00A, k01A1, k01A2, k01A3, k02A, k02CredA, k02DebA, k03A, k04A,
                                           k08A, k15A, k13A, k05A, k09A, k10A, k11A};
        ZivFileWriter writer(install.db());
        writer.setVersion(QStringLiteral("2.1.1.0"));
        ZivFile file;
        // write builds the file and saves it under DirArquivos. When it fails, errorString gives
        // the reason.
        QVERIFY2(writer.write(kKeyA, kGeneratedAt, DirArquivos, &file), qPrintable(writer.errorString()));
        // The delivery and receipt names differ only in their first letter.
        QCOMPARE(file.fileName, QStringLiteral("G1234561.608"));
        QCOMPARE(file.receiptName, QStringLiteral("P1234561.608"));
        QCOMPARE(file.records.size(), records.size());
        // Compared record by record first, so a mismatch points at the first differing record.
        for (qsizetype i = 0; i < records.size(); ++i)
            QCOMPARE(file.records[i], records[i]);

        // The checksum is taken over the body with its CR LF, the same bytes wholeFile appends
        // after the header block.
        const QByteArray body = crlf(records);
        QCOMPARE(file.checksum, crc32Of(body));
        QFile onDisk(DirArquivos + file.fileName);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), wholeFile(kHeaderA, body));
        QCOMPARE(file.path, DirArquivos + file.fileName);

        // What the ordinary receipt prints, and the regime that chooses it.
        QCOMPARE(file.regime, 1);
        // 6000 is the same sum as header positions 826-840. 8750 is the substitution row's
        // ImpostoRecolher 8500 plus ImpostoDevidoTransp 250.
        QCOMPARE(file.diferencialAliquota, Cents(6000));
        QCOMPARE(file.substituicaoTributaria, Cents(8750));
        // 7777 comes from the estimate row, even though no record 14 is written. 900 is the
        // compensation row's ImpostoRecolher.
        QCOMPARE(file.saldoEstimativaRecolher, Cents(7777));
        QCOMPARE(file.impostoRecolherCompensacao, Cents(900));
        // write leaves only the delivery file in the folder: no receipt and no temporary file.
        QCOMPARE(folderEntries(), QStringList{file.fileName});
    }

    void goldenMicroEnterprise()
    {
        zultest::TestInstall install(false);
        QVERIFY2(install.ok(), qPrintable(install.error()));
        QVERIFY(seedReference(install.db()));
        // Key B's rows: regime 3, a municipality with no reference row, and no accountant.
        QVERIFY(insertDeclarationB(install.db()));

        // header line 3 (415)
        const QByteArray kHeaderB =
            "3" // 1-1 linha
            "289876543" // 2-10 Contrib_InscEstad
            "Mercearia Pequena ME                              " // 11-60 Con_Nome
            "                                        " // 61-100 Mun_Descricao
            "           " // 101-111 Con_Fone
            "999887766  " // 112-122 Con_Fone2
            "                                                  " // 123-172 Con_EmailEstab
            "01" // 173-174 Ziv_MesIRef
            "12" // 175-176 Ziv_MesFRef
            "2008" // 177-180 Ziv_AnoRef
            "Anual               " // 181-200 FormaEntr_Descricao
            "Normal                        " // 201-230 TipoZiv_Descricao
            "           " // 231-241 Resp_CPF
            "            " // 242-253 Resp_CRC
            "                                                  " // 254-303 Resp_Nome
            "           " // 304-314 Resp_Fone
            "           " // 315-325 Resp_FAX
            "                                                  " // 326-375 Resp_Email
            "00001" // 376-380 Nfe.Quantidade
            "000000000123456" // 381-395 Nfe.Total
            "00001" // 396-400 Nfs.Quantidade
            "000000000000099"; // 401-415 Nfs.Total

        // record 00 (1420)
        const QByteArray k00B =
            "289876543" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "01" // 14-15 Ziv_MesIRef
            "12" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "00" // 19-20 tipo
            "Mercearia Pequena ME                              " // 21-70 Con_Nome
            "           " // 71-81 Resp_CPF
            "2" // 82-82 Con_FormaEntrega
            "3" // 83-83 Con_RegICMS
            "   " // 84-86 TipLog_CodigoEstab
            "                                                  " // 87-136 Con_LogradouroEstab
            "      " // 137-142 Con_NumeroEstab
            "                              " // 143-172 Con_ComplementoEstab
            "   " // 173-175 Tip_Bai_CodigoEstab
            "                              " // 176-205 Con_BairroEstab
            "007777" // 206-211 Mun_Propriedade
            "        " // 212-219 Con_CEPEstab
            "     " // 220-224 Con_CxPostalEstab
            "  " // 225-226 Con_DDDFone
            "           " // 227-237 Con_Fone
            "  " // 238-239 Con_DDDFax
            "           " // 240-250 Con_FAX
            "48" // 251-252 Con_DDD2
            "999887766  " // 253-263 Con_Fone2
            "                                                  " // 264-313 Con_EmailEstab
            "N" // 314-314 Con_OutraEmpresa
            "         " // 315-323 Con_InscOutra
            "N" // 324-324 Con_EscritaFiscal
            "            " // 325-336 Resp_CRC
            "1" // 337-337 constante
            "                                                  " // 338-387 Resp_Nome
            "  " // 388-389 Resp_DDDFone
            "           " // 390-400 Resp_Fone
            "  " // 401-402 Resp_DDDFAX
            "           " // 403-413 Resp_FAX
            "                                                  " // 414-463 Resp_Email
            "            " // 464-475 Resp_CRC_Empresa
            "                                                  " // 476-525 Resp_NomeEscritorio
            "0" // 526-526 Resp_TipoCRC
            "0" // 527-527 Ziv_TipoZivSubstituta
            "    " // 528-531 Ziv_AnoSubstituida
            "  " // 532-533 Ziv_MesISubstituida
            "  " // 534-535 Ziv_MesFSubstituida
            "0" // 536-536 Ziv_TipoZivSubstituida
            "0" // 537-537 Ziv_FormaEntrSubstituida
            "    " // 538-541 Ziv_AnoMudanca
            "  " // 542-543 Ziv_MesMudanca
            "0" // 544-544 Justif_Codigo
            "2.1.1.0             " // 545-564 versao
            "                  " // 565-582 End_CPF
            "               " // 583-597 Con_NIRE
            "         " // 598-606 Con_IEMatriz
            "15012009 103005" // 607-621 geracao
            "00001" // 622-626 Ziv_E_QuantNF
            "000000000123456" // 627-641 Ziv_E_TotalNF
            "00001" // 642-646 Ziv_S_QuantNF
            "000000000000099" // 647-661 Ziv_S_TotalNF
            "000000000000000" // 662-676 Ziv_E_ValorContabil
            "000000000000000" // 677-691 Ziv_E_BaseCalculo
            "000000000000000" // 692-706 Ziv_E_ValorImposto
            "000000000000000" // 707-721 Ziv_E_IsentasNT
            "000000000000000" // 722-736 Ziv_E_Outras
            "000000000000000" // 737-751 Ziv_E_BaseCalculoST
            "000000000000000" // 752-766 Ziv_E_ImpostST
            "000000000000000" // 767-781 Ziv_S_ValorContabil
            "000000000000000" // 782-796 Ziv_S_BaseCalculo
            "000000000000000" // 797-811 Ziv_S_ValorImposto
            "000000000000000" // 812-826 Ziv_S_IsentasNT
            "000000000000000" // 827-841 Ziv_S_Outras
            "000000000000000" // 842-856 Ziv_S_BaseCalculoST
            "000000000000000" // 857-871 Ziv_S_ImpostoST
            "000000000000000" // 872-886 SaidPrestDebImposto
            "000000000000000" // 887-901 OutrosDeb
            "000000000000000" // 902-916 EstornoCredSaidBCeCP
            "000000000000000" // 917-931 EstornoCred
            "000000000000000" // 932-946 TotalDeb
            "000000000000000" // 947-961 EntrAquisCredImposto
            "000000000000000" // 962-976 SaldoCredorExAnterior
            "000000000000000" // 977-991 OutrosCred
            "000000000000000" // 992-1006 EstornoDeb
            "000000000000000" // 1007-1021 TotalCred
            "000000000000000" // 1022-1036 SaldoDevedor
            "000000000000000" // 1037-1051 SaldoCredor
            "000000000000000" // 1052-1066 Deducoes
            "000000000000000" // 1067-1081 ImpostoRecolher
            "000000000000000" // 1082-1096 SaldoCredorTransportar
            "000000000000000" // 1097-1111 SaldoCredorTransferir
            "000000000000000" // 1112-1126 Ziv_TotDiferencial
            "000000000000000" // 1127-1141 Ziv_TotSubstTrib
            "000000000000000" // 1142-1156 SaldoEstimativaRecolher
            "   " // 1157-1159 TipLog_Codigo
            "                                                  " // 1160-1209 Resp_Logradouro
            "      " // 1210-1215 Resp_Numero
            "                              " // 1216-1245 Resp_Complemento
            "   " // 1246-1248 TipBai_Codigo
            "                              " // 1249-1278 Resp_Bairro
            "000000" // 1279-1284 Mun_Endereco
            "  " // 1285-1286 Resp_UF
            "        " // 1287-1294 Resp_CEP
            "           " // 1295-1305 ResEmp_CPF
            "                                                  " // 1306-1355 ResEmp_Nome
            "                              " // 1356-1385 ResEmp_Cargo
            "000000000000000" // 1386-1400 Compens.ImpostoRecolher
            "00000000000000000000"; // 1401-1420 DAEQV

        // record 21 (81)
        const QByteArray k21B =
            "289876543" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "01" // 14-15 Ziv_MesIRef
            "12" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "21" // 19-20 tipo
            "00001234" // 21-28 NFE_Numero
            "A1 " // 29-31 NFE_Serie
            "30121899" // 32-39 NFE_Data
            "SP" // 40-41 UF_Codigo
            "111222333" // 42-50 NFE_InscEstRemetente
            "12345678000195" // 51-64 NFE_CNPJ
            "0000000123456" // 65-77 NFE_Total
            "0001"; // 78-81 NFE_Sequencia

        // record 22 (79)
        const QByteArray k22B =
            "289876543" // 1-9 Contrib_InscEstad
            "2008" // 10-13 Ziv_AnoRef
            "01" // 14-15 Ziv_MesIRef
            "12" // 16-17 Ziv_MesFRef
            "1" // 18-18 TipoZiv_Codigo
            "22" // 19-20 tipo
            "00000077" // 21-28 NFS_Numero
            "U  " // 29-31 NFS_Serie
            "31122008" // 32-39 NFS_Data
            "QV" // 40-41 UF_Codigo
            "PF" // 42-43 TipoPessoa_Codigo
            "         " // 44-52 NFS_InscEstRemetente
            "12345678909   " // 53-66 NFS_CNPJ
            "0000000000099"; // 67-79 NFS_Total


        ZivFileWriter writer(install.db());
        writer.setVersion(QStringLiteral("2.1.1.0"));
        ZivFile file;
        QVERIFY2(writer.write(kKeyB, kGeneratedAt, DirArquivos, &file), qPrintable(writer.errorString()));
        // The final month 12 appears in the name as "C".
        QCOMPARE(file.fileName, QStringLiteral("G9876541.C08"));
        const QList<QByteArray> records = {k00B, k21B, k22B};
        // Only 00, 21 and 22. The stored CFOP row is left out for this regime.
        QCOMPARE(file.records, records);
        QFile onDisk(DirArquivos + file.fileName);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        const QByteArray content = onDisk.readAll();
        QCOMPARE(content, wholeFile(kHeaderB, crlf(records)));
        // The checksum sits at bytes 13 to 20, right after "<CABECALHO>" and its CR LF.
        QCOMPARE(content.mid(13, 8), crc32Of(crlf(records)).toLatin1());
        // Regime 3 goes with header line "3", which is 415 long and ends in invoice counts and
        // totals instead of the assessment sums of line "1".
        QCOMPARE(file.regime, 3);
    }

    // A taxpayer in the ordinary regime without an assessment row: zeros and the sign "0" where
    // the assessment would stand, and no assessment record.
    void noAssessmentRowWritesZeros()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "03", ZivNormal};
        QVERIFY(insertSmallTaxpayer(install.db(), k.inscricao));
        QVERIFY(insertRow(install.db(), "Ziv", keyed(k, 0, {{"Ziv_Gerada", "N"}})));
        ZivFileWriter writer(install.db());
        ZivFile file;
        // build takes no folder. The tests read what it assembled from file.records and
        // file.content.
        QVERIFY2(writer.build(k, kGeneratedAt, &file), qPrintable(writer.errorString()));
        // Only record 00, since the declaration has no section rows.
        QCOMPARE(file.records.size(), 1);
        // mid(871, 240) is record 00 positions 872-1111: sixteen 15-wide fields from
        // SaidPrestDebImposto to SaldoCredorTransferir. All 240 are "0", so even the sign position
        // of SaldoCredorTransferir holds "0".
        QCOMPARE(file.records[0].mid(871, 240), QByteArray(240, '0'));
        // Split on LF, index 0 is the opening tag, 1 the checksum line and 2 the header line, each
        // still ending in CR.
        const QByteArray header = file.content.split('\n').at(2);
        // Header line positions 586-825, the same sixteen assessment fields.
        QCOMPARE(header.mid(585, 240), QByteArray(240, '0'));
        // 885 characters plus the CR left by splitting on LF.
        QCOMPARE(header.size(), 885 + 1); // and its CR
    }

    // Which CFOP codes count as entries and exits in the header line's sums.
    void cfopSums_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("side");
        // Per these rows: up to 399 is an entry, 400 neither, and 401 to 999 an exit. 1000 to 3999
        // is an entry, 4000 neither, 4001 to 7999 an exit, and 8000 neither. Only these boundaries
        // are tested.
        QTest::newRow("399") << 399 << "E";
        QTest::newRow("400") << 400 << "-";
        QTest::newRow("401") << 401 << "S";
        QTest::newRow("999") << 999 << "S";
        QTest::newRow("1000") << 1000 << "E";
        QTest::newRow("3999") << 3999 << "E";
        QTest::newRow("4000") << 4000 << "-";
        QTest::newRow("4001") << 4001 << "S";
        QTest::newRow("7999") << 7999 << "S";
        QTest::newRow("8000") << 8000 << "-";
    }
    void cfopSums()
    {
        QFETCH(int, code);
        QFETCH(QString, side);
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "03", ZivNormal};
        QVERIFY(insertSmallTaxpayer(install.db(), k.inscricao));
        // A Ziv row with key columns only.
        QVERIFY(insertRow(install.db(), "Ziv", keyed(k, 0, {})));
        // One CFOP row of the code under test with ValorContabil 4321 and no state.
        QVERIFY(insertRow(install.db(), "Ziv_CFOP", keyed(k, 1, {{"Cfop_Codigo", code}, {"ValorContabil", 4321}})));
        ZivFile file;
        ZivFileWriter writer(install.db());
        QVERIFY2(writer.build(k, kGeneratedAt, &file), qPrintable(writer.errorString()));
        const QByteArray header = file.content.split('\n').at(2);
        const QByteArray amount("000000000004321"), zero(15, '0');
        // mid(375, 15) is header positions 376-390, Entrada.ValorContabil, and mid(480, 15) is
        // 481-495, Saida.ValorContabil. The amount lands in at most one of them, and in neither
        // for "-".
        QCOMPARE(header.mid(375, 15), side == "E" ? amount : zero);
        QCOMPARE(header.mid(480, 15), side == "S" ? amount : zero);
        // Record 01 is written whatever the side, with the code zero-padded to positions 21-24, so
        // 399 becomes "0399".
        QCOMPARE(file.records.at(1).mid(20, 4), QByteArray::number(code).rightJustified(4, '0'));
    }

    // The records of the body by regime, periodicity, bookkeeping, month and type.
    void recordOrder_data()
    {
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("matriz");     // Con_IEMatriz equals the registration
        QTest::addColumn<bool>("outra");      // other firm "S" with Con_InscOutra equal to the registration
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<int>("tipo");
        // The value stored in Ziv_TipoZivSubstituta, where 0 stands for NULL.
        QTest::addColumn<int>("substituta");
        // The section tables that get a row. Each row holds only the key plus what the loop below
        // adds.
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("expected");

        // Every non-invoice section table. Which of them appear in the body depends on the other
        // columns.
        const QStringList all = {"Ziv_CFOP", "Ziv_ApuraICMS", "Ziv_ApuraICMS_Cred", "Ziv_ApuraICMS_Deb",
                                 "Ziv_ApuraSubsTrib", "Ziv_DiferAliquota", "Ziv_Estoque", "Ziv_GeraEmprego",
                                 "Ziv_BP_Ativo", "Ziv_BP_Passivo", "Ziv_ResultExercicio", "Ziv_MovFinanceira",
                                 "Ziv_ApuraICMSCompens", "Ziv_ApuraSaldoEstimativa", "Ziv_ICMSSubst"};
        const QStringList invoices = {"Nfe", "Nfs"};
        // What regime 1 writes from these rows every time: 00, CFOP 01, the three "02" lines
        // (assessment, credit, deduction), 03, 04, 08 and 15.
        const QString core = "00 01 02 02 02 03 04 08 15";
        // Regime 3 writes 00 and nothing of the other sections, even though their rows exist.
        QTest::newRow("micro-enterprise without invoices")
            << 3 << 1 << "S" << true << true << "2008" << "06" << 1 << 0 << all << "00";
        QTest::newRow("micro-enterprise with invoices")
            << 3 << 1 << "S" << true << true << "2008" << "06" << 1 << 0 << all + invoices << "00 21 22";
        // Regime 0 writes like regime 3, but its header line is "1" (see the last check of
        // recordOrder).
        QTest::newRow("regime 0 writes invoices too")
            << 0 << 1 << "S" << true << true << "2008" << "06" << 1 << 0 << all + invoices << "00 21 22";
        // Monthly in March adds 13 when the other firm is this one, but no stock or statements.
        QTest::newRow("monthly, March") << 1 << 1 << "S" << true << true << "2008" << "03" << 1 << 0 << all + invoices
                                         << core + " 13";
        // With the other firm elsewhere, 13 is left out.
        QTest::newRow("other firm elsewhere") << 1 << 1 << "S" << true << false << "2008" << "03" << 1 << 0 << all
                                               << core;
        // Regime 2 adds 14 after 13. Without the estimate row, 14 is simply missing.
        QTest::newRow("estimate regime") << 2 << 1 << "S" << true << true << "2008" << "03" << 1 << 0 << all
                                          << core + " 13 14";
        QStringList noEstimate = all;
        noEstimate.removeAll("Ziv_ApuraSaldoEstimativa");
        QTest::newRow("estimate regime, no estimate row")
            << 2 << 1 << "S" << true << true << "2008" << "03" << 1 << 0 << noEstimate << core + " 13";
        // June adds 05. Full bookkeeping then gives the statements 09, 10 and 11, while 12 is not
        // written.
        QTest::newRow("June, full bookkeeping") << 1 << 1 << "S" << true << true << "2008" << "06" << 1 << 0 << all
                                                 << core + " 13 05 09 10 11";
        // Bookkeeping "D" with the head office being this registration acts like "S".
        QTest::newRow("June, branch of the head office") << 1 << 1 << "D" << true << true << "2008" << "06" << 1 << 0
                                                          << all << core + " 13 05 09 10 11";
        // "D" with the head office elsewhere acts like "N": 05 and then 12 instead of 09 to 11.
        QTest::newRow("June, branch elsewhere") << 1 << 1 << "D" << false << true << "2008" << "06" << 1 << 0 << all
                                                 << core + " 13 05 12";
        QTest::newRow("June, simple bookkeeping") << 1 << 1 << "N" << true << true << "2008" << "06" << 1 << 0
                                                   << all << core + " 13 05 12";
        // Only rows that exist become records: with just CFOP and Passivo, June writes 00, 01 and
        // 10.
        QTest::newRow("June, statements missing") << 1 << 1 << "S" << true << false << "2008" << "06" << 1 << 0
                                                   << QStringList{"Ziv_CFOP", "Ziv_BP_Passivo"} << "00 01 10";
        // Yearly in December: 05, 09, 10 and 11, with no 13 because the other firm is elsewhere.
        QTest::newRow("yearly, December") << 1 << 2 << "S" << true << false << "2008" << "12" << 1 << 0 << all
                                           << core + " 05 09 10 11";
        // Yearly, a February 2001 closing writes 05 once.
        QTest::newRow("yearly ignores the old February rule")
            << 1 << 2 << "N" << true << false << "2001" << "02" << 2 << 0 << all << core + " 05 12";
        // A monthly closing in February 2001 writes 05, then 12, then 05 again.
        QTest::newRow("closing in February 2001: stock twice")
            << 1 << 1 << "N" << true << false << "2001" << "02" << 2 << 0 << all << core + " 05 12 05";
        QTest::newRow("normal in February 2001: stock once")
            << 1 << 1 << "N" << true << false << "2001" << "02" << 1 << 0 << all << core + " 05";
        // The same closing in 2002 writes 05 only once.
        QTest::newRow("closing in February 2002") << 1 << 1 << "N" << true << false << "2002" << "02" << 2 << 0
                                                   << all << core + " 05 12";
        // Type 3 replacing type 2 writes the statements even in March. Replacing type 1, it writes
        // only core.
        QTest::newRow("retifying a closing") << 1 << 1 << "S" << true << false << "2008" << "03" << 3 << 2 << all
                                              << core + " 05 09 10 11";
        QTest::newRow("retifying a normal one") << 1 << 1 << "S" << true << false << "2008" << "03" << 3 << 1 << all
                                                 << core;
    }
    void recordOrder()
    {
        QFETCH(int, regime);
        QFETCH(int, forma);
        QFETCH(QString, escrita);
        QFETCH(bool, matriz);
        QFETCH(bool, outra);
        QFETCH(QString, ano);
        QFETCH(QString, mesF);
        QFETCH(int, tipo);
        QFETCH(int, substituta);
        QFETCH(QStringList, sections);
        QFETCH(QString, expected);

        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const QSqlDatabase db = install.db();
        // A yearly declaration starts at month "01", and a monthly one at "00", as keys A and B
        // do.
        const DeclarationKey k{"281111111", ano, forma == 2 ? "01" : "00", mesF, tipo};
        // matriz and outra choose between the taxpayer's own registration and another one.
        QVERIFY(insertRow(db, "Contribuinte",
                       {{"Con_IECNPJCPF", k.inscricao}, {"Con_Tipo", "IE"}, {"Con_FormaEntrega", forma},
                        {"Con_RegICMS", regime}, {"Con_EscritaFiscal", escrita},
                        {"Con_IEMatriz", matriz ? k.inscricao : QString("289999999")},
                        {"Con_OutraEmpresa", "S"}, {"Con_InscOutra", outra ? k.inscricao : QString("287777777")}}));
        QVERIFY(insertRow(db, "Ziv", keyed(k, 0, {{"Ziv_TipoZivSubstituta", substituta ? QVariant(substituta) : null}})));
        // Credit and deduction rows need a code and Nfe a sequence. The section number comes from
        // ZivStore::sectionNumber.
        for (const QString &table : sections) {
            QVariantMap extra;
            // Code 1 is in the credit range and 51 is the deduction, per bodyLineKinds.
            if (table == "Ziv_ApuraICMS_Cred")
                extra = {{"Credito_Codigo", 1}};
            if (table == "Ziv_ApuraICMS_Deb")
                extra = {{"Debito_Codigo", 51}};
            if (table == "Nfe")
                extra = {{"NFE_Sequencia", 1}};
            QVERIFY(insertRow(db, table, keyed(k, ZivStore::sectionNumber(table), extra)));
        }
        ZivFileWriter writer(db);
        ZivFile file;
        QVERIFY2(writer.build(k, kGeneratedAt, &file), qPrintable(writer.errorString()));
        QStringList types;
        // Positions 19-20 give each record's type.
        for (const QByteArray &r : file.records)
            types << QString::fromLatin1(r.mid(18, 2));
        QCOMPARE(types.join(' '), expected);
        // The header line starts with "3" only for regime 3, and with "1" for every other regime,
        // 0 included.
        QCOMPARE(file.content.split('\n').at(2).left(1), QByteArray(regime == 3 ? "3" : "1"));
    }

    // A value one character wider than its field would push the rest of the line out of place:
    // the file is refused, the message names the record and the field, and an older file of the
    // same name stays as it was.
    void tooWideIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("where");
        QTest::newRow("amount of 16 digits") << "Ziv_CFOP" << "ValorContabil" << QVariant(qlonglong(1000000000000000))
                                              << "Registro 01 [Cfop_Codigo 5102, UF_Sigla QV], linha 7 do arquivo, "
                                                 "campo ValorContabil (posições 32 a 46)";
        // Eight digits for positions 21-27, which hold seven.
        QTest::newRow("employees") << "Ziv_GeraEmprego" << "Qtde_Funcionario" << QVariant(12345678)
                                   << "Registro 08, linha 9 do arquivo, campo Qtde_Funcionario (posições 21 a 27)";
        // The sign plus 15 digits make 16 characters for 15.
        QTest::newRow("negative balance") << "Ziv_BP_Ativo" << "Circulante" << QVariant(qlonglong(-100000000000000))
                                          << "Registro 09, linha 10 do arquivo, campo Circulante (posições 29 a 43)";
        // Six digits for positions 21-25. 1700 fits as "01700".
        QTest::newRow("rate of 1000 %") << "Ziv_DiferAliquota" << "AliquotaX" << QVariant(100000)
                                        << "Registro 04, linha 8 do arquivo, campo AliquotaX (posições 21 a 25)";
        // Seven digits for positions 206-211, which hold six.
        QTest::newRow("municipality code") << "Contribuinte" << "Mun_Propriedade" << QVariant(1234567)
                                           << "Registro 00, linha 6 do arquivo, campo Mun_Propriedade (posições 206 a 211)";
        // 21 characters for positions 1401-1420.
        QTest::newRow("document number") << "Ziv" << "DAEQV" << QVariant("123456789012345678901")
                                         << "Registro 00, linha 6 do arquivo, campo DAEQV (posições 1401 a 1420)";
        // "SUM" is a marker that the test replaces with the header-line message.
        QTest::newRow("header sum") << "Ziv_CFOP" << "ValorContabil" << QVariant(qlonglong(999999999999999))
                                    << "SUM";
    }
    void tooWideIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, where);
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const QSqlDatabase db = install.db();
        const DeclarationKey k{"281111111", "2008", "00", "06", ZivNormal};
        QVERIFY(insertSmallTaxpayer(db, k.inscricao));
        QVERIFY(insertSmall(db, k));
        ZivFileWriter writer(db);
        ZivFile good;
        // A first good write leaves an older file for the refused write to keep intact.
        QVERIFY2(writer.write(k, kGeneratedAt, DirArquivos, &good), qPrintable(writer.errorString()));

        // Applies to every row of the table, and this install holds one.
        QVERIFY(update(db, table, column, value));
        if (where == "SUM") {
            // Each line fits its record; their sum does not fit the header line.
            QVERIFY(insertRow(db, "Ziv_CFOP", keyed(k, 1, {{"Cfop_Codigo", 5405}, {"UF_Sigla", "QV"},
                                                        {"ValorContabil", qlonglong(999999999999999)}})));
            where = "Linha de cabeçalho \"1\", linha 3 do arquivo, campo Saida.ValorContabil (posições 481 a 495)";
        }
        ZivFile file;
        // The second write must fail.
        QVERIFY(!writer.write(k, kGeneratedAt, DirArquivos, &file));
        QVERIFY2(writer.errorString().contains(where), qPrintable(writer.errorString()));
        // The message also names the file that was not replaced.
        QVERIFY2(writer.errorString().contains(good.fileName), qPrintable(writer.errorString()));
        QFile old(DirArquivos + good.fileName);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The older file is byte for byte what the good write produced.
        QCOMPARE(old.readAll(), good.content);
        // The refused write leaves no temporary file beside it.
        QCOMPARE(folderEntries(), QStringList{good.fileName});
    }

    // Values that cannot be written at all stop the file.
    void unwritableIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        // A document number with letters.
        QTest::newRow("document number with letters") << "Ziv" << "DAEQV" << QVariant("12A4") << "campo DAEQV";
        // 30 February is no date.
        QTest::newRow("impossible date") << "Ziv_BP_Ativo" << "Data_Balanco" << QVariant("2008-02-30")
                                         << "campo Data_Balanco";
        // A CR LF inside a name would split its record over two lines.
        QTest::newRow("line break in a name") << "Contribuinte" << "Con_Nome" << QVariant("Loja\r\nNova")
                                              << "campo Con_Nome";
        // 12.5 is not a whole number of the stored unit. The message names the CFOP and the
        // column.
        QTest::newRow("amount with a fraction of a cent") << "Ziv_CFOP" << "ValorContabil" << QVariant(12.5)
                                                          << "CFOP 5102, ValorContabil";
    }
    void unwritableIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "06", ZivNormal};
        QVERIFY(insertSmallTaxpayer(install.db(), k.inscricao));
        QVERIFY(insertSmall(install.db(), k));
        QVERIFY(update(install.db(), table, column, value));
        ZivFileWriter writer(install.db());
        ZivFile file;
        QVERIFY(!writer.write(k, kGeneratedAt, DirArquivos, &file));
        QVERIFY2(writer.errorString().contains(field), qPrintable(writer.errorString()));
        // Nothing was written before, and the refusal writes nothing either, so the folder stays
        // empty.
        QVERIFY(folderEntries().isEmpty());
    }

    // A document number is written digit for digit, however long.
    void documentNumberKeepsEveryDigit()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "03", ZivNormal};
        QVERIFY(insertSmallTaxpayer(install.db(), k.inscricao));
        QVERIFY(insertSmall(install.db(), k));
        // Twenty digits, exactly the width of positions 1401-1420.
        QVERIFY(update(install.db(), "Ziv", "DAEQV", "98765432109876543219"));
        ZivFileWriter writer(install.db());
        ZivFile file;
        QVERIFY(writer.build(k, kGeneratedAt, &file));
        // mid(1400) runs from position 1401 to the end of the 1420-long record.
        QCOMPARE(file.records[0].mid(1400), QByteArray("98765432109876543219"));
    }

    // The new file replaces the old one only when it was written whole: a rename that fails
    // leaves no temporary file behind.
    void failedReplaceLeavesNothingBehind()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "03", ZivNormal};
        QVERIFY(insertSmallTaxpayer(install.db(), k.inscricao));
        QVERIFY(insertSmall(install.db(), k));
        const QString name = deliveryFileName(k);
        // A directory holding "busy" has the delivery file's name, so the finished file cannot
        // replace it.
        QVERIFY(QDir(DirArquivos).mkpath(name + "/busy"));
        ZivFileWriter writer(install.db());
        ZivFile file;
        // The write fails, and the message names the file.
        QVERIFY(!writer.write(k, kGeneratedAt, DirArquivos, &file));
        QVERIFY2(writer.errorString().contains(name), qPrintable(writer.errorString()));
        // Only the directory is left: no temporary file beside it.
        QCOMPARE(folderEntries(), QStringList{name});
    }

    void missingDeclarationOrTaxpayer()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        const DeclarationKey k{"281111111", "2008", "00", "03", ZivNormal};
        ZivFileWriter writer(install.db());
        ZivFile file;
        // With no rows at all, build fails and gives some message.
        QVERIFY(!writer.build(k, kGeneratedAt, &file));
        QVERIFY(!writer.errorString().isEmpty());
        // The declaration rows now exist, but there is still no taxpayer row.
        QVERIFY(insertSmall(install.db(), k));
        QVERIFY(!writer.build(k, kGeneratedAt, &file));
        // The message names the registration that has no taxpayer.
        QVERIFY2(writer.errorString().contains(k.inscricao), qPrintable(writer.errorString()));
    }
};

// QTEST_GUILESS_MAIN is enough here, since nothing is painted.
QTEST_GUILESS_MAIN(TestZivFile)
#include "tst_zivfile.moc"
