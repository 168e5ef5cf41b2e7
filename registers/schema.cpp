/*
 * Describes each table of the database as Column and Index lists and turns one Table into its
 * CREATE statements. Builder functions assemble four groups: common registers, declaration
 * reference tables, the declaration sections with their header "Ziv", and the delivery queue
 * "Entrega". Each group is held in a function-local static, built on first use and kept for the
 * program's life. allTables lists pointers into those statics in that order, and findTable
 * searches them by name; createStatements and columnList only read the definitions.
 */
#include "registers/schema.h"

namespace zul::schema {

namespace {

using T = ColType;

// Each helper fills a Column as name, type and, for the text kinds, a width. The width is not
// written into the CREATE statement, which uses only the name, the SQL type and the required flag.
Column txt(const char *n, int size) { return {n, T::Text, size}; }
Column chr(const char *n, int size) { return {n, T::Char, size}; }
Column integer(const char *n) { return {n, T::Integer}; }
Column small(const char *n) { return {n, T::Small}; }
Column money(const char *n) { return {n, T::Money}; }
Column rate(const char *n) { return {n, T::Rate}; }
Column real(const char *n) { return {n, T::Real}; }
Column boolean(const char *n) { return {n, T::Bool}; }
Column date(const char *n) { return {n, T::Date}; }
Column datetime(const char *n) { return {n, T::DateTime}; }
Column memo(const char *n) { return {n, T::Memo}; }

// The five key fields of a declaration, first in every declaration table.
std::vector<Column> declarationKey()
{
    // The order matters: the section builders and the header both start from this list, and kKey5
    // names the same five columns, in the same order, for their indexes.
    return {txt("Contrib_InscEstad", 9), txt("Ziv_AnoRef", 4), txt("Ziv_MesIRef", 2), txt("Ziv_MesFRef", 2),
            small("TipoZiv_Codigo")};
}

// The bare names for index definitions, which take plain names where tables take typed Columns.
const std::vector<const char *> kKey5 = {"Contrib_InscEstad", "Ziv_AnoRef", "Ziv_MesIRef", "Ziv_MesFRef", "TipoZiv_Codigo"};

// Gives the five key fields, then the section row's type number, then any extra columns. For
// example, key6({"Credito_Codigo"}) gives seven names ending in "Ziv_TipoNumero",
// "Credito_Codigo".
std::vector<const char *> key6(std::vector<const char *> extra = {})
{
    std::vector<const char *> cols = kKey5;
    cols.push_back("Ziv_TipoNumero");
    cols.insert(cols.end(), extra.begin(), extra.end());
    return cols;
}

// A section table: the key, the section number, then its own columns. Single-row sections
// get a unique index on the six key fields as a backstop to the store's probe.
Table section(const char *name, int number, std::vector<Column> own, std::vector<const char *> uniqueExtra,
              bool singleRow)
{
    std::vector<Column> cols = declarationKey();
    cols.push_back(small("Ziv_TipoNumero"));
    cols.insert(cols.end(), own.begin(), own.end());
    // The fourth member carries the section number, which tables may share: the three ICMS
    // apportionment tables all use 2.
    Table t{name, cols, {}, number};
    // The index has no name, so createStatements names it "ix_<table>_<n>". A section has only
    // this one unnamed index, so it becomes, for example, "ix_Ziv_CFOP_1". A single-row section
    // ignores uniqueExtra.
    if (singleRow)
        t.indexes.push_back({nullptr, key6(), true});
    else
        t.indexes.push_back({nullptr, key6(uniqueExtra), true});
    return t;
}

std::vector<Column> moneyColumns(std::initializer_list<const char *> names)
{
    // Each name becomes a Money column, in the order given.
    std::vector<Column> out;
    for (const char *n : names)
        out.push_back(money(n));
    return out;
}

std::vector<Table> makeCommon()
{
    std::vector<Table> t;
    // Con_IECNPJCPF carries the table's only unique index, and the name index "id_Nome" is listed
    // without the unique flag.
    t.push_back({"Contribuinte",
                 {txt("Con_IECNPJCPF", 18), txt("Con_Nome", 40), txt("Con_NomePropr", 40), txt("TipLog_Codigo", 3),
                  txt("Con_Logradouro", 40), txt("Con_Numero", 5), txt("Con_Complemento", 30),
                  txt("TipBai_Codigo", 3), txt("Con_Bairro", 30), integer("Mun_Endereco"), txt("Con_UF", 2),
                  txt("Con_CEP", 8), txt("Con_DDDFone", 2), txt("Con_Fone", 11), txt("Con_DDDFax", 2),
                  txt("Con_FAX", 11), txt("Con_Email", 50), integer("Mun_Propriedade"), txt("Age_Codigo", 8),
                  txt("Resp_CPF", 11), txt("End_CPF", 14), txt("Con_Tipo", 4), integer("Con_FormaEntrega"),
                  integer("Con_RegICMS"), txt("Con_CxPostal", 5), txt("Con_DDD2", 2), txt("Con_Fone2", 11),
                  txt("Con_OutraEmpresa", 1), txt("Con_InscOutra", 9), txt("Con_EscritaFiscal", 1),
                  txt("TipLog_CodigoEstab", 3), txt("Con_LogradouroEstab", 40), txt("Con_NumeroEstab", 5),
                  txt("Con_ComplementoEstab", 50), txt("Tip_Bai_CodigoEstab", 3), txt("Con_BairroEstab", 30),
                  txt("Con_UFEstab", 2), txt("ResEmp_CPF", 11), txt("Con_CEPEstab", 8), boolean("Con_Incentivo"),
                  txt("Con_NIRE", 15), txt("Con_EmailEstab", 50), txt("Con_CxPostalEstab", 5),
                  txt("Con_IEMatriz", 9), chr("Con_NumeroCPR", 5), txt("Con_TipoCPFCNPJ", 4),
                  boolean("Nox_RevendaEmissora"), txt("Con_Incentivo_Fiscal", 1), txt("Con_TACDI", 1),
                  txt("Con_Lei_Decreto", 1), txt("Con_Op_Industriais", 1), txt("Con_Op_Ind_SDev", 1),
                  txt("Con_Op_Ind_STrib", 1), txt("Con_Op_Ind_ImpDest", 1), txt("Con_Op_Comerciais", 1),
                  txt("Con_Op_Com_SDev", 1), txt("Con_Op_Com_STrib", 1), txt("Con_Op_Com_ImpDest", 1),
                  txt("Con_Op_Mercadorias", 1), txt("Con_Op_Merc_SDev", 1), txt("Con_Op_Merc_STrib", 1),
                  txt("Con_Op_Merc_ImpDest", 1), txt("Con_Op_PrestacOutras", 1), txt("Con_Op_Prest_SDev", 1),
                  txt("Con_Op_Prest_STrib", 1), txt("Con_Op_Prest_ImpDest", 1), txt("Con_Op_Especiais", 1),
                  txt("Con_Op_Esp_Investimento", 1), txt("Con_Op_Esp_Diferimento", 1),
                  txt("Con_Op_Esp_Outros", 1)},
                 {{"id_Ordenacao", {"Con_IECNPJCPF"}, true}, {"id_Nome", {"Con_Nome"}}}});
    // Keyed uniquely by Resp_CPF. Like Contribuinte, it stores Mun_Endereco as an integer column
    // beside text address fields.
    t.push_back({"Responsavel",
                 {txt("Resp_CPF", 11), txt("Resp_CRC", 10), txt("Resp_Nome", 40), txt("Resp_DDDFone", 2),
                  txt("Resp_Fone", 11), txt("Resp_Email", 50), integer("Resp_TipoCRC"), txt("Resp_DDDFAX", 2),
                  txt("Resp_FAX", 11), txt("Resp_CRC_Empresa", 12), txt("Resp_NomeEscritorio", 50),
                  integer("Resp_TipoCRCEmpresa"), txt("TipLog_Codigo", 3), txt("Resp_Logradouro", 50),
                  txt("Resp_Numero", 5), txt("Resp_Complemento", 30), txt("TipBai_Codigo", 3),
                  txt("Resp_Bairro", 30), txt("Resp_CEP", 8), integer("Mun_Endereco"), txt("Resp_UF", 2)},
                 {{"ix_Responsavel", {"Resp_CPF"}, true}}});
    // The three columns RespEmpresaEditor reads; the 11-wide CPF column has a unique index.
    t.push_back({"RespEmpresa",
                 {txt("ResEmp_CPF", 11), txt("ResEmp_Nome", 50), txt("ResEmp_Cargo", 30)},
                 {{"ix_RespEmpresa", {"ResEmp_CPF"}, true}}});
    t.push_back({"Endereco",
                 {txt("End_CPF", 14), txt("TipLog_Codigo", 3), txt("End_Logradouro", 40), txt("End_Numero", 5),
                  txt("End_Complemento", 30), txt("TipBai_Codigo", 3), txt("End_Bairro", 30), txt("End_CEP", 8),
                  txt("End_UF", 2), txt("End_DDDFone", 2), txt("End_Fone", 11), txt("End_DDDFax", 2),
                  txt("End_Fax", 11), txt("End_Email", 50), integer("Mun_Codigo")},
                 {{"ix_Endereco", {"End_CPF"}, true}}});
    // Mun_Codigo is an integer column while the postal bounds are 8-character text; the
    // municipality editor compares the bounds as text and parses the code. The name index is
    // listed without the unique flag, so the editor's own probe is what checks a name within its
    // state.
    t.push_back({"Municipio",
                 {integer("Mun_Codigo"), txt("Mun_Descricao", 40), txt("Mun_CEPInicial", 8), txt("Mun_CEPFinal", 8),
                  txt("Mun_UF", 2), txt("Age_Codigo", 8)},
                 {{"Tb_MunicipioIndex1", {"Mun_Codigo"}, true}, {"ix_Municipio_Nome", {"Mun_Descricao"}}}});
    t.push_back({"Agenfa",
                 {txt("Age_Codigo", 8), txt("Age_Nome", 40), txt("Age_DDD", 2), txt("Age_Fone", 10)},
                 {{"ix_Agenfa", {"Age_Codigo"}, true}, {"ix_Agenfa_Nome", {"Age_Nome"}}}});
    t.push_back({"Logradouro", {txt("TipLog_Codigo", 3), txt("TipLog_Descricao", 15)},
                 {{"ix_Logradouro", {"TipLog_Codigo"}, true}}});
    t.push_back({"Bairro", {txt("TipBai_Codigo", 3), txt("TipBai_Descricao", 15)},
                 {{"ix_Bairro", {"TipBai_Codigo"}, true}}});
    t.push_back({"Produto",
                 {txt("Pro_Codigo", 5), txt("Pro_Descricao", 80), txt("Pro_Unidade", 3), integer("Pro_Linha"),
                  integer("Gru_Codigo"), txt("Pro_DUQCod", 5), real("Pro_Regra"), txt("Pro_DUQ", 5),
                  integer("Pro_CodigoInteger"), boolean("Pro_EntMaturacao"), boolean("Pro_SaiMaturacao"),
                  boolean("Pro_Nascimento"), boolean("Inibir"), boolean("Pro_Status")},
                 {{"Id_Produto", {"Pro_Codigo"}, true}, {"ix_Produto_Nome", {"Pro_Descricao"}},
                  {"Id_Codigo", {"Pro_CodigoInteger"}}}});
    t.push_back({"Grupo", {integer("Gru_Codigo"), txt("Gru_Descricao", 40)}, {{"ix_Grupo", {"Gru_Codigo"}, true}}});
    t.push_back({"NaturezaOperacao",
                 {integer("NatOpe_Codigo"), txt("NatOpe_Descricao", 40), txt("NatOpe_Status", 1)},
                 {{"ix_NaturezaOperacao", {"NatOpe_Codigo"}, true}}});
    t.push_back({"CFOP",
                 {integer("Cfop_Codigo"), txt("Cfop_Descricao", 250), txt("Cfop_Tipo", 1), txt("Cfop_Local", 2),
                  txt("Cfop_Ordem", 1)},
                 {{"ix_CFOP", {"Cfop_Codigo"}, true}}});
    t.push_back({"TipoResp", {small("TipoResp_Codigo"), txt("TipoResp_Descricao", 40)},
                 {{"ix_TipoResp", {"TipoResp_Codigo"}, true}}});
    t.push_back({"RegICMS", {small("RegICMS_Codigo"), txt("RegICMS_Descricao", 40)},
                 {{"ix_RegICMS", {"RegICMS_Codigo"}, true}}});
    t.push_back({"FormaEntr", {small("FormaEntr_Codigo"), txt("FormaEntr_Descricao", 40)},
                 {{"ix_FormaEntr", {"FormaEntr_Codigo"}, true}}});
    // Unique on the pair (Campo, Tabelas), so one field name may appear once per table list.
    t.push_back({"Parametros",
                 {txt("Campo", 40), txt("Tabelas", 30), boolean("DUQ"), boolean("SEB"), boolean("ZIV"),
                  boolean("HUR"), boolean("DISTRIBUIDORA"), boolean("TRR"), boolean("POSTO"), boolean("Fornecedor"),
                  boolean("DestRem"), boolean("ZUL_MOD"), boolean("IE_Menor500"), boolean("IE_Maior500"),
                  boolean("CPF"), boolean("CNPJ"), boolean("OutrasInscricoes"), boolean("Nox")},
                 {{"ix_Parametros", {"Campo", "Tabelas"}, true}}});
    // The only table with an empty index list, so createStatements gives it a CREATE TABLE alone.
    t.push_back({"Proxy",
                 {txt("Servidor", 100), integer("Porta"), txt("Usuario", 50), txt("Senha", 50),
                  txt("Autenticacao", 20)},
                 {}});
    t.push_back({"mensagem", {integer("Men_Codigo"), memo("Men_Descricao")},
                 {{"ix_mensagem", {"Men_Codigo"}, true}}});
    return t;
}

std::vector<Table> makeDeclaration()
{
    std::vector<Table> t;
    // Detail tables in the order the cascade deletes them; the header comes last.
    t.push_back(section("Ziv_CFOP", 1,
                        {small("Cfop_Codigo"), txt("UF_Sigla", 2), rate("CargaTribLiquida"), money("ValorContabil"),
                         money("BaseCalcIntegral"), money("Imposto"), money("IsentaNaoTributada"), money("Outras"),
                         money("BaseCalcSubstTrib"), money("ImpostoRetidoSubstTrib")},
                        {"Cfop_Codigo", "UF_Sigla", "CargaTribLiquida"}, false));
    // A single-row section: its money columns add nothing to the key, and its unique index covers
    // the six key fields alone.
    t.push_back(section("Ziv_ApuraICMS", 2,
                        moneyColumns({"SaidPrestDebImposto", "OutrosDeb", "EstornoCredSaidBCeCP", "EstornoCred",
                                      "TotalDeb", "EntrAquisCredImposto", "SaldoCredorExAnterior", "OutrosCred",
                                      "EstornoDeb", "TotalCred", "SaldoDevedor", "SaldoCredor", "Deducoes",
                                      "ImpostoRecolher", "SaldoCredorTransportar", "SaldoCredorTransferir"}),
                        {}, true));
    // Shares section number 2 with the table above but holds one row per credit code, kept unique
    // by Credito_Codigo.
    t.push_back(section("Ziv_ApuraICMS_Cred", 2, {small("Credito_Codigo"), money("Valor")}, {"Credito_Codigo"}, false));
    // Also one row per debit code; Num_Certificado is a text column outside the index.
    t.push_back(section("Ziv_ApuraICMS_Deb", 2, {small("Debito_Codigo"), money("Valor"), txt("Num_Certificado", 40)},
                        {"Debito_Codigo"}, false));
    t.push_back(section("Ziv_ApuraSubsTrib", 3,
                        moneyColumns({"BaseCalcSubsTrib", "ICMSSubsTrib", "SaldoCredorAnterior", "ImpostoRecolher",
                                      "SaldoCredorTransportar", "Devolucoes", "OutrosCred", "BaseCalcSTTransp",
                                      "ImpostoDevidoTransp"}),
                        {}, true));
    t.push_back(section("Ziv_DiferAliquota", 4,
                        {rate("AliquotaX"), rate("AliquotaY"), money("BaseCalculoX"), money("BaseCalculoY"),
                         money("ICMSApuradoX"), money("ICMSApuradoY")},
                        {}, true));
    {
        // The stock section is built in two passes: eight money columns for opening and closing
        // stock, then sixteen 30-character text columns.
        std::vector<Column> est = moneyColumns({"Estoque_Inic_Trib", "Estoque_Inic_Int", "Estoque_Inic_Outras",
                                                "Estoque_Inic_STrib", "Estoque_Fim_Trib", "Estoque_Fim_Int",
                                                "Estoque_Fim_Outras", "Estoque_Fim_STrib"});
        for (const char *n : {"Justif_Estoq_Inic_Trib", "Justif_Estoq_Inic_Int", "Justif_Estoq_Inic_Outras",
                              "Justif_Estoq_Inic_STrib", "Justif_Estoq_Fim_Trib", "Justif_Estoq_Fim_Int",
                              "Justif_Estoq_Fim_Outras", "Justif_Estoq_Fim_STrib", "Desc_Justif_Inic_Trib",
                              "Desc_Justif_Inic_Int", "Desc_Justif_Inic_Outras", "Desc_Justif_Inic_STrib",
                              "Desc_Justif_Fim_Trib", "Desc_Justif_Fim_Int", "Desc_Justif_Fim_Outras",
                              "Desc_Justif_Fim_STrib"})
            est.push_back(txt(n, 30));
        // Single-row, so all twenty-four columns sit in one row per declaration key.
        t.push_back(section("Ziv_Estoque", 5, est, {}, true));
    }
    t.push_back(section("Ziv_GeraEmprego", 8,
                        {integer("Qtde_Funcionario"), money("Desp_FolhaPagto"), money("Encargos_Trabalhista")}, {},
                        true));
    {
        // Data_Balanco comes first, then the asset amounts; moneyColumns returns a vector, so its
        // elements are appended one by one.
        std::vector<Column> a = {date("Data_Balanco")};
        for (const Column &c : moneyColumns({"Circulante", "Disponibilidades_Circ", "ContasReceber_Circ",
                                             "EstoqueMercadoria_Circ", "OutrosEstoques_Circ", "OutrasContasAtivoCirc",
                                             "RealizavelLongoPrazo", "ContasReceber_LPrazo", "OutrasContasRealizavel",
                                             "Permanente", "Investimentos", "ImobilizadoLiquido", "Diferido",
                                             "TotalGeralAtivo"}))
            a.push_back(c);
        t.push_back(section("Ziv_BP_Ativo", 9, a, {}, true));
    }
    t.push_back(section("Ziv_BP_Passivo", 10,
                        moneyColumns({"Circulante", "Fornecedores", "EmprestFinanciamento", "OutrasContasAtivoCir",
                                      "ExigivelLongoPrazo", "ResultadoExercFuturos", "PatrimonioLiquido",
                                      "CapitalSocial", "OutrasContasPatrLiquido", "TotalGeralPassivo"}),
                        {}, true));
    t.push_back(section("Ziv_ResultExercicio", 11,
                        moneyColumns({"ReceitaBrutaVendaServ", "DevolucAbatimImposto", "ReceitaLiqVendaServ",
                                      "CustoMercadoriaVendida", "LucroBruto", "DespesasOperacionais",
                                      "LucroPrejuizoOperacional", "ReceitaNaoOperacional", "DespesaNaoOperacional",
                                      "SaldoCorrecaoMonetaria", "ResultadoAntesIR", "ProvisaoImpostoRenda",
                                      "ResultadoAposIR", "ParticipacaoContribuicao", "LucroPrejuizo"}),
                        {}, true));
    {
        std::vector<Column> m = moneyColumns(
            {"ReceitasServico", "EmprestimoBancario", "AumentoCapitalDinheiro", "ReceitasFinanceiras",
             "OutrosIngressoRecurso", "TotalIngressoRecurso", "ProLabore", "ComissaoSalarioOrdenado",
             "EncargosSociais", "HonorariosContabeis", "CombustivelLubrificante", "TributoFederal",
             "TributoEstadual", "TributoMunicipal", "AguaTelefone", "Energia", "AluguelCondominio",
             "ServicoProfissional", "Seguro", "PgtosEmprestimo", "DespesasBancarias", "OutrasDespesasPgtos",
             "TotalSaidaRecurso", "SaldoCaixaInicio", "SaldoCaixaFim", "SaldoBancoInicio", "SaldoBancoFim",
             "FornecedorPagarInicio", "FornecedorPagarFim", "DuplicataReceberInicio", "DuplicataReceberFim"});
        // The two dates go after all the money columns, at the end of the row.
        m.push_back(date("DataInicio"));
        m.push_back(date("DataFim"));
        t.push_back(section("Ziv_MovFinanceira", 12, m, {}, true));
    }
    t.push_back(section("Ziv_ApuraICMSCompens", 13,
                        moneyColumns({"Credito", "SaldoCredorPeriodAnterior", "SaldoCredorProprio",
                                      "SaldoCredorRecebTransfere", "Debito", "ImpostoRecolherProprio",
                                      "ImpostoRecolherRecebTrans", "SaldoCredorTransportar", "ImpostoRecolher"}),
                        {}, true));
    // Its year and month columns are 4- and 2-character text, like the key's own period fields.
    t.push_back(section("Ziv_ApuraSaldoEstimativa", 14,
                        {txt("EstimativaAnoRef", 4), txt("EstimativaMesInicio", 2), txt("EstimativaMesFim", 2),
                         money("SomaImpostoRecolher"), money("SomaEstimativaLancada"),
                         money("SaldoEstimativaRecolher"), money("SaldoEstimativaTransp")},
                        {}, true));
    // One row per movement type and state, kept unique by TipoMov_Codigo and UF_Codigo.
    t.push_back(section("Ziv_ICMSSubst", 15,
                        {txt("TipoMov_Codigo", 1), txt("UF_Codigo", 2), money("Petroleo"), money("Energia"),
                         money("Outros")},
                        {"TipoMov_Codigo", "UF_Codigo"}, false));
    // Rows are unique on number, series and NFE_Sequencia, so the same number and series may
    // repeat with different sequences.
    t.push_back(section("Nfe", 21,
                        {txt("NFE_Numero", 8), txt("NFE_Serie", 3), date("NFE_Data"), txt("UF_Codigo", 2),
                         txt("NFE_InscEstRemetente", 9), txt("NFE_CNPJ", 14), money("NFE_Total"),
                         small("NFE_Sequencia")},
                        {"NFE_Numero", "NFE_Serie", "NFE_Sequencia"}, false));
    // This table has no sequence column, so number and series alone are unique within a
    // declaration key.
    t.push_back(section("Nfs", 22,
                        {txt("NFS_Numero", 8), txt("NFS_Serie", 3), date("NFS_Data"), txt("UF_Codigo", 2),
                         txt("TipoPessoa_Codigo", 2), txt("NFS_InscEstRemetente", 9), txt("NFS_CNPJ", 14),
                         money("NFS_Total")},
                        {"NFS_Numero", "NFS_Serie"}, false));

    // The header "Ziv" is built without section(): it has the five key fields without
    // Ziv_TipoNumero, followed by its own totals and flags.
    std::vector<Column> head = declarationKey();
    const std::vector<Column> rest = {
        small("Ziv_TipoZivSubstituta"), txt("Ziv_AnoSubstituida", 4), txt("Ziv_MesISubstituida", 2),
        txt("Ziv_MesFSubstituida", 2), small("Ziv_TipoZivSubstituida"), small("Ziv_FormaEntrSubstituida"),
        txt("Ziv_AnoMudanca", 4), txt("Ziv_MesMudanca", 2), small("Justif_Codigo"), money("Ziv_TotalImposto"),
        money("Ziv_TotalImpostoEntr"), money("Ziv_TotalImpostoSaid"), txt("Ziv_EntregaAnt", 1),
        txt("Ziv_Beneficiario", 1), txt("Ziv_Transmitida", 1), money("Ziv_TotalBaseCalcST"),
        money("Ziv_TotalImpostoST"), money("Ziv_TotalDevolucaoST"), money("Ziv_TotalBaseCalcSTTransp"),
        money("Ziv_TotalImpostoSTTransp"), txt("Ziv_Gerada", 2), money("Ziv_E_ValorContabil"),
        money("Ziv_E_BaseCalculo"), money("Ziv_E_ValorImposto"), money("Ziv_E_IsentasNT"), money("Ziv_E_Outras"),
        money("Ziv_E_BaseCalculoST"), money("Ziv_E_ImpostST"), money("Ziv_S_ValorContabil"),
        money("Ziv_S_BaseCalculo"), money("Ziv_S_ValorImposto"), money("Ziv_S_IsentasNT"), money("Ziv_S_Outras"),
        money("Ziv_S_BaseCalculoST"), money("Ziv_S_ImpostoST"), integer("Ziv_E_QuantNF"), money("Ziv_E_TotalNF"),
        integer("Ziv_S_QuantNF"), money("Ziv_S_TotalNF"), money("Ziv_TotSubstTrib"), money("Ziv_TotDiferencial"),
        datetime("Ziv_DataGeracao"), txt("Ziv_VersaoGeracao", 10), txt("DAEQV", 20)};
    head.insert(head.end(), rest.begin(), rest.end());
    // Its named unique index covers the five key fields only, so there is one header per
    // declaration key. The Table is built without the section-number member that section() sets.
    t.push_back({"Ziv", head, {{"ix_Ziv_key", kKey5, true}}});
    return t;
}

std::vector<Table> makeDeclarationReference()
{
    // Reference tables are built directly, without section(). "Aliquota" and "Aliquota_CFOP" have
    // indexes listed without the unique flag.
    return {
        {"TipoZiv", {small("TipoZiv_Codigo"), txt("TipoZiv_Descricao", 30)}, {{"ix_TipoZiv", {"TipoZiv_Codigo"}, true}}},
        {"Justif", {small("Justif_Codigo"), txt("Justif_Descricao", 45)}, {{"ix_Justif", {"Justif_Codigo"}, true}}},
        {"Just_Estoque", {small("JustifEstoque_Codigo"), txt("JustifEstoque_Descricao", 30)},
         {{"ix_Just_Estoque", {"JustifEstoque_Codigo"}, true}}},
        {"Credito", {small("Credito_Codigo"), txt("Credito_Descricao", 60)}, {{"ix_Credito", {"Credito_Codigo"}, true}}},
        {"Debito", {small("Debito_Codigo"), txt("Debito_Descricao", 65)},
         {{"ix_Debito", {"Debito_Codigo"}, true}, {"Ind_Descricao", {"Debito_Descricao"}}}},
        {"Aliquota",
         {small("Aliquota_Codigo"), rate("Aliquota_Percentual"), txt("Aliquota_Local", 2), txt("Aliquota_Operacao", 1)},
         {{"ix_Aliquota", {"Aliquota_Operacao", "Aliquota_Local"}}}},
        {"Aliquota_CFOP", {integer("CFOP_Codigo"), rate("Aliquota_Percentual")}, {{"ix_Aliquota_CFOP", {"CFOP_Codigo"}}}},
        {"Uf", {txt("UF_Codigo", 2), txt("UF_Descricao", 25)}, {{"ix_Uf", {"UF_Codigo"}, true}}},
        {"TipoPessoa", {txt("TipoPessoa_Codigo", 2), txt("TipoPessoa_Descricao", 25)},
         {{"ix_TipoPessoa", {"TipoPessoa_Codigo"}, true}}},
        {"TipoMov", {txt("TipoMov_Codigo", 1), txt("TipoMov_Descricao", 10)}, {{"ix_TipoMov", {"TipoMov_Codigo"}, true}}},
    };
}

Table makeEntrega()
{
    // Chave is the only column in the schema built with the required flag, so it becomes NOT NULL.
    // Its own index is listed without the unique flag.
    return {"Entrega",
            {txt("Sistema", 10), txt("Versao", 20), txt("Arquivo", 50), txt("CRC", 30), datetime("Data_Geracao"),
             datetime("Data_Copia"), datetime("Data_Entrega"), memo("Dados_Entrega"), {"Chave", T::Text, 250, true},
             txt("Protocolo", 250), txt("Inscricao", 12), txt("Referencia", 20), txt("Motivo", 20), txt("Nome", 40),
             txt("ResultadoProcessamento", 250), txt("ResultadoTipo", 20)},
            {{"ix_Entrega_Chave", {"Chave"}},
             {"ix_Entrega_Sistema", {"Sistema", "Versao", "Chave"}},
             // The file-name clash check of every generated declaration looks up by name, without
             // regard to case; without this index it reads the whole queue each time.
             {"ix_Entrega_Arquivo", {"Sistema", "Arquivo COLLATE NOCASE"}}}};
}

} // namespace

// Only the SQL type is derived: the text-like kinds become TEXT, Real becomes REAL, and the rest
// (Integer, Small, Money, Rate and Bool) fall to INTEGER.
QString sqlType(ColType t)
{
    switch (t) {
    case T::Text:
    case T::Char:
    case T::Date:
    case T::DateTime:
    case T::Memo:
        return QStringLiteral("TEXT");
    case T::Real:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Each name is wrapped in double quotes and joined in declared order. RespEmpresa, for example,
// gives "ResEmp_CPF", "ResEmp_Nome", "ResEmp_Cargo".
QString columnList(const Table &table)
{
    QStringList names;
    for (const Column &c : table.columns)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c.name));
    return names.join(QStringLiteral(", "));
}

// Built on the first call and kept for the program's life, so the references and pointers handed
// out stay valid.
const std::vector<Table> &commonTables()
{
    static const std::vector<Table> t = makeCommon();
    return t;
}

const std::vector<Table> &declarationTables()
{
    static const std::vector<Table> t = makeDeclaration();
    return t;
}

const std::vector<Table> &declarationReferenceTables()
{
    static const std::vector<Table> t = makeDeclarationReference();
    return t;
}

const Table &entregaTable()
{
    static const Table t = makeEntrega();
    return t;
}

// Builds a new vector on each call, in the order common, declaration reference, declaration,
// delivery queue; the pointers refer to the static tables.
std::vector<const Table *> allTables()
{
    std::vector<const Table *> out;
    for (const Table &t : commonTables())
        out.push_back(&t);
    for (const Table &t : declarationReferenceTables())
        out.push_back(&t);
    for (const Table &t : declarationTables())
        out.push_back(&t);
    out.push_back(&entregaTable());
    return out;
}

// Walks allTables linearly and compares without regard to case, so "municipio" finds "Municipio";
// an unknown name gives nullptr.
const Table *findTable(const QString &name)
{
    for (const Table *t : allTables())
        if (name.compare(QLatin1String(t->name), Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// The same case-insensitive linear search over the table's columns; nullptr when none matches.
const Column *findColumn(const Table &table, const QString &column)
{
    for (const Column &c : table.columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList createStatements(const Table &table)
{
    QStringList cols;
    for (const Column &c : table.columns) {
        // The width plays no part here: txt("Con_Nome", 40) becomes "Con_Nome" TEXT.
        QString def = QStringLiteral("\"%1\" %2").arg(QLatin1String(c.name), sqlType(c.type));
        if (c.required)
            def += QStringLiteral(" NOT NULL");
        cols << def;
    }
    QStringList out;
    // IF NOT EXISTS lets the statements run on an existing database without error; a table that
    // already exists keeps its columns as they are.
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(QLatin1String(table.name), cols.join(QStringLiteral(", ")));
    // Counts only unnamed indexes and starts at 1 on each call, so generated names stay the same
    // for a given table definition.
    int n = 0;
    for (const Index &ix : table.indexes) {
        QStringList ic;
        for (const char *c : ix.columns) {
            // A column with a collation ("Arquivo COLLATE NOCASE") is written as given.
            const QString column = QLatin1String(c);
            // Plain names are double-quoted; an entry with a space is passed through as it is, so
            // its COLLATE clause stays SQL instead of becoming part of a quoted name.
            ic << (column.contains(QLatin1Char(' ')) ? column : QStringLiteral("\"%1\"").arg(column));
        }
        // The single unnamed index of "Nfe", for example, becomes "ix_Nfe_1".
        const QString name = ix.name ? QString::fromLatin1(ix.name)
                                     : QStringLiteral("ix_%1_%2").arg(QLatin1String(table.name)).arg(++n);
        // The UNIQUE keyword is added only for indexes flagged unique.
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS \"%2\" ON \"%3\" (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), name, QLatin1String(table.name),
                        ic.join(QStringLiteral(", ")));
    }
    // The CREATE TABLE comes first, then the indexes in declared order, so callers can run the
    // list front to back.
    return out;
}

} // namespace zul::schema
