/*
 * Describes the fixed-width layout of both header lines and every body record. Each Layout lists
 * Fields with a 1-based start, a width, an encoding kind and the source its value is read from,
 * and the layout's total length must equal the sum of its field widths. makeLayouts builds them
 * once into a static vector; layout() finds one by record, and layoutOfBodyLine finds one from a
 * line read back, by the type at positions 19-20 (and for "02" by the code at 21-22). decodeField
 * then decodes one field of that line, asking the schema whether the target column is text.
 */
#include "declaration/file/zivlayout.h"

#include "registers/schema.h"

#include <initializer_list>

namespace zul::zivlayout {

namespace {

using K = fixedwidth::Kind;

// One-letter aliases keep the field tables below readable as one row per field.
constexpr K X = K::Text;
constexpr K N = K::Number;
constexpr K V = K::Amount;
constexpr K S = K::Signed; // width n + 1
constexpr K P = K::Rate;   // percentages in hundredths, written as V(n)
constexpr K D = K::Date;
constexpr K T = K::DateTime;
constexpr K R = K::Raw;
constexpr K L = K::Literal;

// Short names for the sources a field's value is read from.
constexpr Source Lit = Source::Literal;
constexpr Source Key = Source::Key;
constexpr Source Row = Source::Row;
constexpr Source Hdr = Source::Header;
constexpr Source Con = Source::Taxpayer;
constexpr Source Res = Source::Accountant;
constexpr Source Emp = Source::Representative;
constexpr Source Apu = Source::Assessment;
constexpr Source Est = Source::Estimate;
constexpr Source Cmp = Source::Compensation;
constexpr Source Run = Source::Run;
constexpr Source Calc = Source::Computed;

using Fields = std::vector<Field>;

// Consecutive fields of one format ("15 × V(15)" from `start`).
void group(Fields &out, int start, int width, K kind, Source source, const std::vector<const char *> &names)
{
    // Each field starts where the previous one ends. Example: start 376, width 15 and seven names
    // cover positions 376 to 480, so the next group starts at 481.
    for (const char *n : names) {
        out.push_back({n, start, width, kind, source});
        start += width;
    }
}

// Fields are appended as given. Their positions are not checked here; the writer checks each
// field's width and the total length of the line.
void add(Fields &out, std::initializer_list<Field> fields) { out.insert(out.end(), fields.begin(), fields.end()); }

// Positions 1-20 of every body record: the five key fields as stored, then the record type.
void keyPrefix(Fields &out, Source source, const char *type)
{
    // The key fields are Raw and fill positions 1 to 18, and the literal type fills 19-20. Records
    // "00", "01" and the "02" assessment pass Key and read the declaration key; the others pass
    // Row and read the stored row's own key columns.
    add(out, {{"Contrib_InscEstad", 1, 9, R, source},
              {"Ziv_AnoRef", 10, 4, R, source},
              {"Ziv_MesIRef", 14, 2, R, source},
              {"Ziv_MesFRef", 16, 2, R, source},
              {"TipoZiv_Codigo", 18, 1, R, source},
              {type, 19, 2, L, Lit}});
}

// The 15 assessment amounts are used at three places: header line "1" from 586, record "00" from
// 872 and the "02" assessment from 21. At 15 positions each they take 225 positions, so
// SaldoCredorTransferir follows at 811, 1097 and 246.
const std::vector<const char *> kApuracao = {
    "SaidPrestDebImposto", "OutrosDeb",  "EstornoCredSaidBCeCP", "EstornoCred",  "TotalDeb",
    "EntrAquisCredImposto", "SaldoCredorExAnterior", "OutrosCred", "EstornoDeb", "TotalCred",
    "SaldoDevedor",        "SaldoCredor", "Deducoes",            "ImpostoRecolher", "SaldoCredorTransportar"};

// Header lines "1" and "3" share positions 1-375; line "3" reads the months and year from the
// header row instead of the key (the same values).
Fields headerLineStart(const char *kind, Source periodSource)
{
    // Resp_Email at 326 with width 50 ends the shared part at position 375, and both header lines
    // continue at 376.
    Fields f;
    add(f, {{kind, 1, 1, L, Lit},
            {"Contrib_InscEstad", 2, 9, R, Key},
            {"Con_Nome", 11, 50, X, Con},
            {"Mun_Descricao", 61, 40, X, Calc},
            {"Con_Fone", 101, 11, X, Con},
            {"Con_Fone2", 112, 11, X, Con},
            {"Con_EmailEstab", 123, 50, X, Con},
            {"Ziv_MesIRef", 173, 2, R, periodSource},
            {"Ziv_MesFRef", 175, 2, R, periodSource},
            {"Ziv_AnoRef", 177, 4, R, periodSource},
            {"FormaEntr_Descricao", 181, 20, X, Calc},
            {"TipoZiv_Descricao", 201, 30, X, Calc},
            {"Resp_CPF", 231, 11, X, Con},
            {"Resp_CRC", 242, 12, X, Res},
            {"Resp_Nome", 254, 50, X, Res},
            {"Resp_Fone", 304, 11, X, Res},
            {"Resp_FAX", 315, 11, X, Res},
            {"Resp_Email", 326, 50, X, Res}});
    return f;
}

Layout headerLine1()
{
    // Entry totals fill 376-480, exit totals 481-585 and the assessment 586-810. The five amounts
    // after them end at 885, which is the length given.
    Fields f = headerLineStart("1", Key);
    group(f, 376, 15, V, Calc,
          {"Entrada.ValorContabil", "Entrada.BaseCalcIntegral", "Entrada.Imposto", "Entrada.IsentaNaoTributada",
           "Entrada.Outras", "Entrada.BaseCalcSubstTrib", "Entrada.ImpostoRetidoSubstTrib"});
    group(f, 481, 15, V, Calc,
          {"Saida.ValorContabil", "Saida.BaseCalcIntegral", "Saida.Imposto", "Saida.IsentaNaoTributada",
           "Saida.Outras", "Saida.BaseCalcSubstTrib", "Saida.ImpostoRetidoSubstTrib"});
    group(f, 586, 15, V, Apu, kApuracao);
    add(f, {{"SaldoCredorTransferir", 811, 15, S, Apu},
            {"DiferencialAliquota", 826, 15, V, Calc},
            {"SubstituicaoTributaria", 841, 15, V, Calc},
            {"SaldoEstimativaRecolher", 856, 15, V, Est},
            {"ImpostoRecolher", 871, 15, V, Cmp}});
    // A header line has no Row fields, so its layout names no table.
    return {Record::HeaderLine1, "1", nullptr, 885, f};
}

Layout headerLine3()
{
    Fields f = headerLineStart("3", Hdr);
    // 5 + 15 + 5 + 15 positions from 376 end at 415.
    add(f, {{"Nfe.Quantidade", 376, 5, N, Calc},
            {"Nfe.Total", 381, 15, V, Calc},
            {"Nfs.Quantidade", 396, 5, N, Calc},
            {"Nfs.Total", 401, 15, V, Calc}});
    return {Record::HeaderLine3, "3", nullptr, 415, f};
}

Layout r00()
{
    Fields f;
    keyPrefix(f, Key, "00");
    // Ends with DAEQV at 1401, width 20, so the record has 1420 positions.
    add(f, {{"Con_Nome", 21, 50, X, Con},
            {"Resp_CPF", 71, 11, X, Con},
            {"Con_FormaEntrega", 82, 1, N, Con},
            {"Con_RegICMS", 83, 1, N, Con},
            {"TipLog_CodigoEstab", 84, 3, X, Con},
            {"Con_LogradouroEstab", 87, 50, X, Con},
            {"Con_NumeroEstab", 137, 6, X, Con},
            {"Con_ComplementoEstab", 143, 30, X, Con},
            {"Tip_Bai_CodigoEstab", 173, 3, X, Con},
            {"Con_BairroEstab", 176, 30, X, Con},
            {"Mun_Propriedade", 206, 6, N, Con},
            {"Con_CEPEstab", 212, 8, X, Con},
            {"Con_CxPostalEstab", 220, 5, X, Con},
            {"Con_DDDFone", 225, 2, X, Con},
            {"Con_Fone", 227, 11, X, Con},
            {"Con_DDDFax", 238, 2, X, Con},
            {"Con_FAX", 240, 11, X, Con},
            {"Con_DDD2", 251, 2, X, Con},
            {"Con_Fone2", 253, 11, X, Con},
            {"Con_EmailEstab", 264, 50, X, Con},
            {"Con_OutraEmpresa", 314, 1, X, Con},
            {"Con_InscOutra", 315, 9, X, Con},
            {"Con_EscritaFiscal", 324, 1, X, Con},
            {"Resp_CRC", 325, 12, X, Res},
            {"1", 337, 1, L, Lit},
            {"Resp_Nome", 338, 50, X, Res},
            {"Resp_DDDFone", 388, 2, X, Res},
            {"Resp_Fone", 390, 11, X, Res},
            {"Resp_DDDFAX", 401, 2, X, Res},
            {"Resp_FAX", 403, 11, X, Res},
            {"Resp_Email", 414, 50, X, Res},
            {"Resp_CRC_Empresa", 464, 12, X, Res},
            {"Resp_NomeEscritorio", 476, 50, X, Res},
            {"Resp_TipoCRC", 526, 1, N, Res},
            {"Ziv_TipoZivSubstituta", 527, 1, N, Hdr},
            {"Ziv_AnoSubstituida", 528, 4, X, Hdr},
            {"Ziv_MesISubstituida", 532, 2, X, Hdr},
            {"Ziv_MesFSubstituida", 534, 2, X, Hdr},
            {"Ziv_TipoZivSubstituida", 536, 1, N, Hdr},
            {"Ziv_FormaEntrSubstituida", 537, 1, N, Hdr},
            {"Ziv_AnoMudanca", 538, 4, X, Hdr},
            {"Ziv_MesMudanca", 542, 2, X, Hdr},
            {"Justif_Codigo", 544, 1, N, Hdr},
            {kVersao, 545, 20, X, Run},
            {"End_CPF", 565, 18, X, Con},
            {"Con_NIRE", 583, 15, X, Con},
            {"Con_IEMatriz", 598, 9, X, Con},
            {kDataGeracao, 607, 15, T, Run},
            {"Ziv_E_QuantNF", 622, 5, N, Hdr},
            {"Ziv_E_TotalNF", 627, 15, V, Hdr},
            {"Ziv_S_QuantNF", 642, 5, N, Hdr},
            {"Ziv_S_TotalNF", 647, 15, V, Hdr}});
    // Entry groups fill 662-766 and exit groups 767-871, and the assessment follows at 872.
    group(f, 662, 15, V, Hdr,
          {"Ziv_E_ValorContabil", "Ziv_E_BaseCalculo", "Ziv_E_ValorImposto", "Ziv_E_IsentasNT", "Ziv_E_Outras",
           "Ziv_E_BaseCalculoST", "Ziv_E_ImpostST"});
    group(f, 767, 15, V, Hdr,
          {"Ziv_S_ValorContabil", "Ziv_S_BaseCalculo", "Ziv_S_ValorImposto", "Ziv_S_IsentasNT", "Ziv_S_Outras",
           "Ziv_S_BaseCalculoST", "Ziv_S_ImpostoST"});
    group(f, 872, 15, V, Apu, kApuracao);
    add(f, {{"SaldoCredorTransferir", 1097, 15, S, Apu},
            {"Ziv_TotDiferencial", 1112, 15, V, Hdr},
            {"Ziv_TotSubstTrib", 1127, 15, V, Hdr},
            {"SaldoEstimativaRecolher", 1142, 15, V, Est},
            {"TipLog_Codigo", 1157, 3, X, Res},
            {"Resp_Logradouro", 1160, 50, X, Res},
            {"Resp_Numero", 1210, 6, X, Res},
            {"Resp_Complemento", 1216, 30, X, Res},
            {"TipBai_Codigo", 1246, 3, X, Res},
            {"Resp_Bairro", 1249, 30, X, Res},
            {"Mun_Endereco", 1279, 6, N, Res},
            {"Resp_UF", 1285, 2, X, Res},
            {"Resp_CEP", 1287, 8, X, Res},
            {"ResEmp_CPF", 1295, 11, X, Emp},
            {"ResEmp_Nome", 1306, 50, X, Emp},
            {"ResEmp_Cargo", 1356, 30, X, Emp},
            {"ImpostoRecolher", 1386, 15, V, Cmp},
            {"DAEQV", 1401, 20, N, Hdr}});
    return {Record::R00, "00", nullptr, 1420, f};
}

Layout r01()
{
    Fields f;
    keyPrefix(f, Key, "01");
    // Code 21-24, rate 25-29 and state 30-31 come first; the seven amounts then fill 32 to 136.
    add(f, {{"Cfop_Codigo", 21, 4, N, Row}, {"CargaTribLiquida", 25, 5, P, Row}, {"UF_Sigla", 30, 2, X, Row}});
    group(f, 32, 15, V, Row,
          {"ValorContabil", "BaseCalcIntegral", "Imposto", "IsentaNaoTributada", "Outras", "BaseCalcSubstTrib",
           "ImpostoRetidoSubstTrib"});
    return {Record::R01, "01", "Ziv_CFOP", 136, f};
}

Layout r02Apuracao()
{
    Fields f;
    keyPrefix(f, Key, "02");
    // 15 amounts fill 21-245, and the balance to transfer at 246 with width 15 ends the record at
    // 260.
    group(f, 21, 15, V, Row, kApuracao);
    add(f, {{"SaldoCredorTransferir", 246, 15, S, Row}});
    return {Record::R02Apuracao, "02", "Ziv_ApuraICMS", 260, f};
}

Layout r02Credito()
{
    Fields f;
    keyPrefix(f, Row, "02");
    // The code at 21-22 is what layoutOfBodyLine uses to tell this layout from the other two "02"
    // layouts when a line is read back.
    add(f, {{"Credito_Codigo", 21, 2, N, Row}, {"Valor", 23, 15, V, Row}});
    return {Record::R02Credito, "02", "Ziv_ApuraICMS_Cred", 37, f};
}

Layout r02Debito()
{
    Fields f;
    keyPrefix(f, Row, "02");
    add(f, {{"Debito_Codigo", 21, 2, N, Row}, {"Valor", 23, 15, V, Row}, {"Num_Certificado", 38, 40, X, Row}});
    return {Record::R02Debito, "02", "Ziv_ApuraICMS_Deb", 77, f};
}

Layout r03()
{
    Fields f;
    keyPrefix(f, Row, "03");
    // Nine amounts of 15 from 21 end at 155.
    group(f, 21, 15, V, Row,
          {"BaseCalcSubsTrib", "ICMSSubsTrib", "SaldoCredorAnterior", "Devolucoes", "ImpostoRecolher",
           "SaldoCredorTransportar", "OutrosCred", "BaseCalcSTTransp", "ImpostoDevidoTransp"});
    return {Record::R03, "03", "Ziv_ApuraSubsTrib", 155, f};
}

Layout r04()
{
    Fields f;
    keyPrefix(f, Row, "04");
    // Two rates fill 21-30 and four amounts of 15 fill 31-90.
    add(f, {{"AliquotaX", 21, 5, P, Row}, {"AliquotaY", 26, 5, P, Row}});
    group(f, 31, 15, V, Row, {"BaseCalculoX", "BaseCalculoY", "ICMSApuradoX", "ICMSApuradoY"});
    return {Record::R04, "04", "Ziv_DiferAliquota", 90, f};
}

Layout r08()
{
    Fields f;
    keyPrefix(f, Row, "08");
    // 7 + 13 + 13 positions from 21 end at 53.
    add(f, {{"Qtde_Funcionario", 21, 7, N, Row},
            {"Desp_FolhaPagto", 28, 13, V, Row},
            {"Encargos_Trabalhista", 41, 13, V, Row}});
    return {Record::R08, "08", "Ziv_GeraEmprego", 53, f};
}

Layout r15()
{
    Fields f;
    keyPrefix(f, Row, "15");
    // Movement type at 21 and state at 22-23; three amounts of 13 then fill 24 to 62.
    add(f, {{"TipoMov_Codigo", 21, 1, X, Row}, {"UF_Codigo", 22, 2, X, Row}});
    group(f, 24, 13, V, Row, {"Petroleo", "Energia", "Outros"});
    return {Record::R15, "15", "Ziv_ICMSSubst", 62, f};
}

Layout r13()
{
    Fields f;
    keyPrefix(f, Row, "13");
    group(f, 21, 15, V, Row,
          {"Credito", "SaldoCredorPeriodAnterior", "SaldoCredorProprio", "SaldoCredorRecebTransfere", "Debito",
           "ImpostoRecolherProprio", "ImpostoRecolherRecebTrans", "SaldoCredorTransportar", "ImpostoRecolher"});
    return {Record::R13, "13", "Ziv_ApuraICMSCompens", 155, f};
}

Layout r14()
{
    Fields f;
    keyPrefix(f, Row, "14");
    // Month, year and month fill 21-28, and four amounts of 15 then fill 29 to 88.
    add(f, {{"EstimativaMesInicio", 21, 2, X, Row},
            {"EstimativaAnoRef", 23, 4, X, Row},
            {"EstimativaMesFim", 27, 2, X, Row}});
    group(f, 29, 15, V, Row,
          {"SomaImpostoRecolher", "SomaEstimativaLancada", "SaldoEstimativaRecolher", "SaldoEstimativaTransp"});
    return {Record::R14, "14", "Ziv_ApuraSaldoEstimativa", 88, f};
}

Layout r05()
{
    Fields f;
    keyPrefix(f, Row, "05");
    // Eight amounts of 13 fill 21-124, then two blocks of eight 30-character texts fill 125-364
    // and 365-604.
    group(f, 21, 13, V, Row,
          {"Estoque_Inic_Trib", "Estoque_Inic_Int", "Estoque_Inic_Outras", "Estoque_Inic_STrib", "Estoque_Fim_Trib",
           "Estoque_Fim_Int", "Estoque_Fim_Outras", "Estoque_Fim_STrib"});
    group(f, 125, 30, X, Row,
          {"Justif_Estoq_Inic_Trib", "Justif_Estoq_Inic_Int", "Justif_Estoq_Inic_Outras", "Justif_Estoq_Inic_STrib",
           "Justif_Estoq_Fim_Trib", "Justif_Estoq_Fim_Int", "Justif_Estoq_Fim_Outras", "Justif_Estoq_Fim_STrib"});
    group(f, 365, 30, X, Row,
          {"Desc_Justif_Inic_Trib", "Desc_Justif_Inic_Int", "Desc_Justif_Inic_Outras", "Desc_Justif_Inic_STrib",
           "Desc_Justif_Fim_Trib", "Desc_Justif_Fim_Int", "Desc_Justif_Fim_Outras", "Desc_Justif_Fim_STrib"});
    return {Record::R05, "05", "Ziv_Estoque", 604, f};
}

Layout r09()
{
    Fields f;
    keyPrefix(f, Row, "09");
    // The date fills 21-28, and fourteen signed amounts of 15 then fill 29 to 238.
    add(f, {{"Data_Balanco", 21, 8, D, Row}});
    group(f, 29, 15, S, Row,
          {"Circulante", "Disponibilidades_Circ", "ContasReceber_Circ", "EstoqueMercadoria_Circ", "OutrosEstoques_Circ",
           "OutrasContasAtivoCirc", "RealizavelLongoPrazo", "ContasReceber_LPrazo", "OutrasContasRealizavel",
           "Permanente", "Investimentos", "ImobilizadoLiquido", "Diferido", "TotalGeralAtivo"});
    return {Record::R09, "09", "Ziv_BP_Ativo", 238, f};
}

Layout r10()
{
    Fields f;
    keyPrefix(f, Row, "10");
    // Ten signed amounts of 15 from 21 end at 170.
    group(f, 21, 15, S, Row,
          {"Circulante", "Fornecedores", "EmprestFinanciamento", "OutrasContasAtivoCir", "ExigivelLongoPrazo",
           "ResultadoExercFuturos", "PatrimonioLiquido", "CapitalSocial", "OutrasContasPatrLiquido",
           "TotalGeralPassivo"});
    return {Record::R10, "10", "Ziv_BP_Passivo", 170, f};
}

Layout r11()
{
    Fields f;
    keyPrefix(f, Row, "11");
    // Fifteen signed amounts of 15 from 21 end at 245.
    group(f, 21, 15, S, Row,
          {"ReceitaBrutaVendaServ", "DevolucAbatimImposto", "ReceitaLiqVendaServ", "CustoMercadoriaVendida",
           "LucroBruto", "DespesasOperacionais", "LucroPrejuizoOperacional", "ReceitaNaoOperacional",
           "DespesaNaoOperacional", "SaldoCorrecaoMonetaria", "ResultadoAntesIR", "ProvisaoImpostoRenda",
           "ResultadoAposIR", "ParticipacaoContribuicao", "LucroPrejuizo"});
    return {Record::R11, "11", "Ziv_ResultExercicio", 245, f};
}

Layout r12()
{
    Fields f;
    keyPrefix(f, Row, "12");
    // Thirty-one signed amounts of 13 fill 21-423, and the two dates after them end at 439.
    group(f, 21, 13, S, Row,
          {"ReceitasServico",     "EmprestimoBancario",     "AumentoCapitalDinheiro", "ReceitasFinanceiras",
           "OutrosIngressoRecurso", "TotalIngressoRecurso", "ProLabore",              "ComissaoSalarioOrdenado",
           "EncargosSociais",     "HonorariosContabeis",    "CombustivelLubrificante", "TributoFederal",
           "TributoEstadual",     "TributoMunicipal",       "AguaTelefone",           "Energia",
           "AluguelCondominio",   "ServicoProfissional",    "Seguro",                 "PgtosEmprestimo",
           "DespesasBancarias",   "OutrasDespesasPgtos",    "TotalSaidaRecurso",      "SaldoCaixaInicio",
           "SaldoCaixaFim",       "SaldoBancoInicio",       "SaldoBancoFim",          "FornecedorPagarInicio",
           "FornecedorPagarFim",  "DuplicataReceberInicio", "DuplicataReceberFim"});
    add(f, {{"DataInicio", 424, 8, D, Row}, {"DataFim", 432, 8, D, Row}});
    return {Record::R12, "12", "Ziv_MovFinanceira", 439, f};
}

Layout r21()
{
    Fields f;
    keyPrefix(f, Row, "21");
    // Positions run 21, 29, 32, 40, 42, 51, 65 and 78; the last field is 4 wide, so the record
    // ends at 81.
    add(f, {{"NFE_Numero", 21, 8, X, Row},
            {"NFE_Serie", 29, 3, X, Row},
            {"NFE_Data", 32, 8, D, Row},
            {"UF_Codigo", 40, 2, X, Row},
            {"NFE_InscEstRemetente", 42, 9, X, Row},
            {"NFE_CNPJ", 51, 14, X, Row},
            {"NFE_Total", 65, 13, V, Row},
            {"NFE_Sequencia", 78, 4, N, Row}});
    return {Record::R21, "21", "Nfe", 81, f};
}

Layout r22()
{
    Fields f;
    keyPrefix(f, Row, "22");
    // Positions run 21, 29, 32, 40, 42, 44, 53 and 67; the last field is 13 wide, so the record
    // ends at 79.
    add(f, {{"NFS_Numero", 21, 8, X, Row},
            {"NFS_Serie", 29, 3, X, Row},
            {"NFS_Data", 32, 8, D, Row},
            {"UF_Codigo", 40, 2, X, Row},
            {"TipoPessoa_Codigo", 42, 2, X, Row},
            {"NFS_InscEstRemetente", 44, 9, X, Row},
            {"NFS_CNPJ", 53, 14, X, Row},
            {"NFS_Total", 67, 13, V, Row}});
    return {Record::R22, "22", "Nfs", 79, f};
}

std::vector<Layout> makeLayouts()
{
    // This order is the search order of layout() and of layoutOfBodyLine. The three "02" layouts
    // never compete in that search, because "02" lines are handled apart.
    return {headerLine1(), headerLine3(), r00(), r01(), r02Apuracao(), r02Credito(), r02Debito(),
            r03(),         r04(),         r08(), r15(), r13(),         r14(),        r05(),
            r09(),         r10(),         r11(), r12(), r21(),         r22()};
}

} // namespace

const std::vector<Layout> &layouts()
{
    // Built on the first call and shared by every later call. C++ runs the initialisation of a
    // function-local static only once.
    static const std::vector<Layout> all = makeLayouts();
    return all;
}

const Layout &layout(Record record)
{
    // A linear search over the twenty layouts. A record that matches none reaches Q_UNREACHABLE.
    for (const Layout &l : layouts())
        if (l.record == record)
            return l;
    Q_UNREACHABLE();
}

const char *sourceTable(const Layout &l, const Field &f)
{
    // Gives the store table a field's column lives in. Key fields map to "Ziv" like header fields,
    // and Row fields use the layout's own table. Literal, Run and Computed fields have no table
    // and give null.
    switch (f.source) {
    case Source::Key:
    case Source::Header:
        return "Ziv";
    case Source::Row:
        return l.table;
    case Source::Taxpayer:
        return "Contribuinte";
    case Source::Accountant:
        return "Responsavel";
    case Source::Representative:
        return "RespEmpresa";
    case Source::Assessment:
        return "Ziv_ApuraICMS";
    case Source::Estimate:
        return "Ziv_ApuraSaldoEstimativa";
    case Source::Compensation:
        return "Ziv_ApuraICMSCompens";
    case Source::Literal:
    case Source::Run:
    case Source::Computed:
        break;
    }
    return nullptr;
}

const Layout *layoutOfBodyLine(const QByteArray &line)
{
    // A line shorter than 22 bytes has no room for the type and the "02" code.
    if (line.size() < 22)
        return nullptr;
    // Byte offset 18 holds 1-based positions 19-20.
    const QByteArray type = line.mid(18, 2);
    if (type == "02") {
        const QByteArray code = line.mid(20, 2);
        bool ok = false;
        const int n = code.toInt(&ok);
        // The explicit digit check rejects codes that toInt would still accept, such as " 5" or
        // "+5".
        if (!ok || code.size() != 2 || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9')
            return nullptr;
        // Code 00 is the assessment, 01-49 a credit and 51-99 a debit; 50 matches none and gives
        // null. Example: code "37" gives the credit layout.
        if (n == 0)
            return &layout(Record::R02Apuracao);
        if (n <= 49)
            return &layout(Record::R02Credito);
        if (n >= 51)
            return &layout(Record::R02Debito);
        return nullptr;
    }
    for (const Layout &l : layouts())
        if (l.record != Record::HeaderLine1 && l.record != Record::HeaderLine3 && type == l.type)
            return &l;
    return nullptr;
}

QVariant decodeField(const Layout &l, const Field &f, const QByteArray &line, bool *ok)
{
    // Stays false when the field has no table, when the schema does not know the table or column,
    // or when the column is neither Text nor Char.
    bool textTarget = false;
    if (const char *table = sourceTable(l, f)) {
        if (const schema::Table *t = schema::findTable(QLatin1String(table))) {
            if (const schema::Column *c = schema::findColumn(*t, QLatin1String(f.name)))
                textTarget = c->type == schema::ColType::Text || c->type == schema::ColType::Char;
        }
    }
    // Field starts are 1-based, so a field at 21 with width 2 is read from byte offsets 20 and 21.
    return fixedwidth::decode(f.kind, line.mid(f.start - 1, f.width), textTarget, ok);
}

} // namespace zul::zivlayout
