/*
 * Builds the list of fields each form section shows, as column names paired with labels;
 * sectionFormFields picks the list by ZivSection and gives an empty one for any other section.
 * Most fields are money amounts made by amounts. A few sections add dates, rates, a count or short
 * uppercase text. The stock section also reads its justification choices from the database. Each
 * list's order is the order on the form, which SectionFormPage splits into two columns once it
 * passes twelve fields.
 */
#include "declaration/ui/sections/sectionforms.h"

#include "declaration/store/sectionlists.h"
#include "declaration/store/sectionrows.h"

#include <QSet>

namespace zul {

namespace {

using K = GridColumn::Kind;

// Each pair becomes a money field with no length limit and no choices. It starts open and is not
// computed, so totals built here are typed too.
QList<FormField> amounts(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QList<FormField> out;
    for (const auto &[field, label] : items)
        out << FormField{QString::fromLatin1(field), QString::fromUtf8(label), K::Money, 0, {}, false};
    return out;
}

// The justification list is read once and shared by the eight justification choice fields.
QList<FormField> stockFields(const QSqlDatabase &db)
{
    QList<QPair<QVariant, QString>> justifications;
    for (const Row &j : lists::stockJustifications(db)) {
        const QString text = rows::text(j.value(QStringLiteral("JustifEstoque_Descricao")));
        // The stored value and the text shown are the same description, so the description itself
        // is what gets saved.
        justifications << qMakePair(QVariant(text), text);
    }
    // The four classes of stock, each as a column-name part and its label.
    const std::pair<const char *, const char *> classes[] = {{"Trib", "Tributadas"},
                                                             {"Int", "Isentas ou Não Tributadas"},
                                                             {"Outras", "Outras"},
                                                             {"STrib", "Substituição Tributária"}};
    QList<FormField> out;
    // Two moments times four classes times three fields give 24 fields: first all initial stock,
    // then all final. SectionFormPage splits 24 into (24 + 1) / 2 = 12 per column, so initial
    // stock fills the first column and final stock the second.
    for (const auto &[when, whenLabel] : {std::pair{"Inic", "Inicial"}, std::pair{"Fim", "Final"}}) {
        for (const auto &[c, label] : classes) {
            const QString k = QLatin1String(c);
            const QString w = QLatin1String(when);
            // Example: Inic with Trib gives the title "Estoque Inicial - Tributadas" and the
            // columns Estoque_Inic_Trib, Justif_Estoq_Inic_Trib and Desc_Justif_Inic_Trib.
            const QString title = QStringLiteral("Estoque %1 - %2").arg(QLatin1String(whenLabel), QString::fromUtf8(label));
            // Only the amount is open on insert or edit.
            out << FormField{QStringLiteral("Estoque_%1_%2").arg(w, k), title, K::Money, 0, {}, false};
            // Both justification fields have startsClosed set, so they open only when the
            // section's rules list them as editable. This one is a choice list, so its length
            // limit goes unused; the next one is typed uppercase text of up to 30 characters.
            out << FormField{QStringLiteral("Justif_Estoq_%1_%2").arg(w, k), QStringLiteral("Justificativa"), K::Upper,
                             30, justifications, true};
            out << FormField{QStringLiteral("Desc_Justif_%1_%2").arg(w, k), QStringLiteral("Texto da Justificativa"),
                             K::Upper, 30, {}, true};
        }
    }
    return out;
}

} // namespace

// db is read only for Estoque; every other list is fixed.
QList<FormField> sectionFormFields(ZivSection section, const QSqlDatabase &db)
{
    switch (section) {
    // 16 amounts, split by the form into two columns of (16 + 1) / 2 = 8, so the second column
    // starts at EstornoDeb.
    case ZivSection::ApuraIcms: {
        QList<FormField> f = amounts({{"SaidPrestDebImposto", "Por saídas/prestações com débito do imposto"},
                                      {"OutrosDeb", "Outros débitos"},
                                      {"EstornoCredSaidBCeCP", "Estorno de créditos (saídas com BC reduzida)"},
                                      {"EstornoCred", "Estorno de créditos"},
                                      {"TotalDeb", "Total dos débitos"},
                                      {"EntrAquisCredImposto", "Por entradas/aquisições com crédito do imposto"},
                                      {"SaldoCredorExAnterior", "Saldo credor do período anterior"},
                                      {"OutrosCred", "Outros créditos"},
                                      {"EstornoDeb", "Estorno de débitos"},
                                      {"TotalCred", "Total dos créditos"},
                                      {"SaldoDevedor", "Saldo devedor"},
                                      {"SaldoCredor", "Saldo credor"},
                                      {"Deducoes", "Deduções"},
                                      {"ImpostoRecolher", "Imposto a recolher"},
                                      {"SaldoCredorTransportar", "Saldo credor a transportar"},
                                      {"SaldoCredorTransferir", "Saldo credor a transferir"}});
        // Only these are typed; the rest come from the CFOP lines, the items and the formulas.
        const QSet<QString> typed{QStringLiteral("OutrosDeb"), QStringLiteral("EstornoCredSaidBCeCP"),
                                  QStringLiteral("EstornoCred"), QStringLiteral("SaldoCredorExAnterior"),
                                  QStringLiteral("EstornoDeb")};
        // 11 of the 16 fields are marked computed: shown but never enabled for typing.
        for (FormField &field : f)
            field.computed = !typed.contains(field.field);
        return f;
    }
    // Nine amounts, all typed, in one column.
    case ZivSection::ApuraSubsTrib:
        return amounts({{"BaseCalcSubsTrib", "Base de cálculo da substituição tributária"},
                        {"ICMSSubsTrib", "ICMS retido por substituição tributária"},
                        {"SaldoCredorAnterior", "Saldo credor do período anterior"},
                        {"Devolucoes", "Devoluções de mercadorias"},
                        {"OutrosCred", "Outros créditos"},
                        {"ImpostoRecolher", "Imposto a recolher"},
                        {"SaldoCredorTransportar", "Saldo credor a transportar"},
                        {"BaseCalcSTTransp", "Base de cálculo ST - transportes"},
                        {"ImpostoDevidoTransp", "Imposto devido - transportes"}});
    // Two sets of base, rate and ICMS, told apart by the X and Y suffixes. The rates use the Rate
    // kind; six fields in one column.
    case ZivSection::DiferAliquota:
        return {FormField{QStringLiteral("BaseCalculoX"), QStringLiteral("Base de cálculo (1)"), K::Money, 0, {}, false},
                FormField{QStringLiteral("AliquotaX"), QStringLiteral("Alíquota (1)"), K::Rate, 0, {}, false},
                FormField{QStringLiteral("ICMSApuradoX"), QStringLiteral("ICMS apurado (1)"), K::Money, 0, {}, false},
                FormField{QStringLiteral("BaseCalculoY"), QStringLiteral("Base de cálculo (2)"), K::Money, 0, {}, false},
                FormField{QStringLiteral("AliquotaY"), QStringLiteral("Alíquota (2)"), K::Rate, 0, {}, false},
                FormField{QStringLiteral("ICMSApuradoY"), QStringLiteral("ICMS apurado (2)"), K::Money, 0, {}, false}};
    case ZivSection::Estoque:
        return stockFields(db);
    // A count of employees as an integer, then two amounts.
    case ZivSection::GeraEmprego:
        return {FormField{QStringLiteral("Qtde_Funcionario"), QStringLiteral("Quantidade de funcionários"), K::Integer,
                          0, {}, false},
                FormField{QStringLiteral("Desp_FolhaPagto"), QStringLiteral("Despesas com folha de pagamento"),
                          K::Money, 0, {}, false},
                FormField{QStringLiteral("Encargos_Trabalhista"), QStringLiteral("Encargos trabalhistas"), K::Money, 0,
                          {}, false}};
    // A date of up to 10 characters, then 14 amounts. That is 15 fields, so 8 per column: the date
    // and seven amounts, through RealizavelLongoPrazo, in the first column, and the second
    // starting at ContasReceber_LPrazo.
    case ZivSection::BpAtivo: {
        QList<FormField> f{FormField{QStringLiteral("Data_Balanco"), QStringLiteral("Data do balanço"), K::Date, 10,
                                     {}, false}};
        f << amounts({{"Circulante", "Circulante"},
                      {"Disponibilidades_Circ", "Disponibilidades"},
                      {"ContasReceber_Circ", "Contas a receber (circulante)"},
                      {"EstoqueMercadoria_Circ", "Estoque de mercadorias"},
                      {"OutrosEstoques_Circ", "Outros estoques"},
                      {"OutrasContasAtivoCirc", "Outras contas do ativo circulante"},
                      {"RealizavelLongoPrazo", "Realizável a longo prazo"},
                      {"ContasReceber_LPrazo", "Contas a receber (longo prazo)"},
                      {"OutrasContasRealizavel", "Outras contas do realizável"},
                      {"Permanente", "Permanente"},
                      {"Investimentos", "Investimentos"},
                      {"ImobilizadoLiquido", "Imobilizado líquido"},
                      {"Diferido", "Diferido"},
                      {"TotalGeralAtivo", "Total geral do ativo"}});
        return f;
    }
    // Ten amounts in one column, none computed.
    case ZivSection::BpPassivo:
        return amounts({{"Circulante", "Circulante"},
                        {"Fornecedores", "Fornecedores"},
                        {"EmprestFinanciamento", "Empréstimos e financiamentos"},
                        {"OutrasContasAtivoCir", "Outras contas do passivo circulante"},
                        {"ExigivelLongoPrazo", "Exigível a longo prazo"},
                        {"ResultadoExercFuturos", "Resultado de exercícios futuros"},
                        {"PatrimonioLiquido", "Patrimônio líquido"},
                        {"CapitalSocial", "Capital social"},
                        {"OutrasContasPatrLiquido", "Outras contas do patrimônio líquido"},
                        {"TotalGeralPassivo", "Total geral do passivo"}});
    // 15 amounts, 8 per column: the second column starts at DespesaNaoOperacional.
    case ZivSection::ResultExercicio:
        return amounts({{"ReceitaBrutaVendaServ", "Receita bruta de vendas e serviços"},
                        {"DevolucAbatimImposto", "Devoluções, abatimentos e impostos"},
                        {"ReceitaLiqVendaServ", "Receita líquida de vendas e serviços"},
                        {"CustoMercadoriaVendida", "Custo das mercadorias vendidas"},
                        {"LucroBruto", "Lucro bruto"},
                        {"DespesasOperacionais", "Despesas operacionais"},
                        {"LucroPrejuizoOperacional", "Lucro ou prejuízo operacional"},
                        {"ReceitaNaoOperacional", "Receitas não operacionais"},
                        {"DespesaNaoOperacional", "Despesas não operacionais"},
                        {"SaldoCorrecaoMonetaria", "Saldo da correção monetária"},
                        {"ResultadoAntesIR", "Resultado antes do imposto de renda"},
                        {"ProvisaoImpostoRenda", "Provisão para o imposto de renda"},
                        {"ResultadoAposIR", "Resultado após o imposto de renda"},
                        {"ParticipacaoContribuicao", "Participações e contribuições"},
                        {"LucroPrejuizo", "Lucro ou prejuízo do exercício"}});
    // Two dates, then 31 amounts: 33 fields, so (33 + 1) / 2 = 17 per column. The dates and the
    // first 15 amounts, through CombustivelLubrificante, fill the first column; TributoFederal
    // starts the second.
    case ZivSection::MovFinanceira: {
        QList<FormField> f{
            FormField{QStringLiteral("DataInicio"), QStringLiteral("Data de início"), K::Date, 10, {}, false},
            FormField{QStringLiteral("DataFim"), QStringLiteral("Data de fim"), K::Date, 10, {}, false}};
        // The two totals here are ordinary typed amounts, since amounts marks none computed.
        f << amounts({{"SaldoCaixaInicio", "Saldo de caixa no início"},
                      {"SaldoBancoInicio", "Saldo em bancos no início"},
                      {"FornecedorPagarInicio", "Fornecedores a pagar no início"},
                      {"DuplicataReceberInicio", "Duplicatas a receber no início"},
                      {"ReceitasServico", "Receitas de vendas e serviços"},
                      {"EmprestimoBancario", "Empréstimos bancários"},
                      {"AumentoCapitalDinheiro", "Aumento de capital em dinheiro"},
                      {"ReceitasFinanceiras", "Receitas financeiras"},
                      {"OutrosIngressoRecurso", "Outros ingressos de recursos"},
                      {"TotalIngressoRecurso", "Total dos ingressos de recursos"},
                      {"ProLabore", "Pró-labore"},
                      {"ComissaoSalarioOrdenado", "Comissões, salários e ordenados"},
                      {"EncargosSociais", "Encargos sociais"},
                      {"HonorariosContabeis", "Honorários contábeis"},
                      {"CombustivelLubrificante", "Combustíveis e lubrificantes"},
                      {"TributoFederal", "Tributos federais"},
                      {"TributoEstadual", "Tributos estaduais"},
                      {"TributoMunicipal", "Tributos municipais"},
                      {"AguaTelefone", "Água e telefone"},
                      {"Energia", "Energia elétrica"},
                      {"AluguelCondominio", "Aluguel e condomínio"},
                      {"ServicoProfissional", "Serviços profissionais"},
                      {"Seguro", "Seguros"},
                      {"PgtosEmprestimo", "Pagamentos de empréstimos"},
                      {"DespesasBancarias", "Despesas bancárias"},
                      {"OutrasDespesasPgtos", "Outras despesas e pagamentos"},
                      {"TotalSaidaRecurso", "Total das saídas de recursos"},
                      {"SaldoCaixaFim", "Saldo de caixa no fim"},
                      {"SaldoBancoFim", "Saldo em bancos no fim"},
                      {"FornecedorPagarFim", "Fornecedores a pagar no fim"},
                      {"DuplicataReceberFim", "Duplicatas a receber no fim"}});
        return f;
    }
    // Nine amounts in one column.
    case ZivSection::ApuraIcmsCompens:
        return amounts({{"Credito", "Créditos"},
                        {"SaldoCredorPeriodAnterior", "Saldo credor do período anterior"},
                        {"SaldoCredorProprio", "Saldo credor próprio"},
                        {"SaldoCredorRecebTransfere", "Saldo credor recebido em transferência"},
                        {"Debito", "Débitos"},
                        {"ImpostoRecolherProprio", "Imposto a recolher próprio"},
                        {"ImpostoRecolherRecebTrans", "Imposto a recolher recebido em transferência"},
                        {"SaldoCredorTransportar", "Saldo credor a transportar"},
                        {"ImpostoRecolher", "Imposto a recolher"}});
    // The year and months are uppercase text of 4 and 2 characters, not integers, followed by four
    // amounts; seven fields in one column.
    case ZivSection::ApuraSaldoEstimativa: {
        QList<FormField> f{
            FormField{QStringLiteral("EstimativaAnoRef"), QStringLiteral("Ano de referência"), K::Upper, 4, {}, false},
            FormField{QStringLiteral("EstimativaMesInicio"), QStringLiteral("Mês inicial"), K::Upper, 2, {}, false},
            FormField{QStringLiteral("EstimativaMesFim"), QStringLiteral("Mês final"), K::Upper, 2, {}, false}};
        f << amounts({{"SomaImpostoRecolher", "Soma do imposto a recolher"},
                      {"SomaEstimativaLancada", "Soma da estimativa lançada"},
                      {"SaldoEstimativaRecolher", "Saldo da estimativa a recolher"},
                      {"SaldoEstimativaTransp", "Saldo da estimativa a transportar"}});
        return f;
    }
    // Any other section gets no fields, and its form shows only the button bar.
    default:
        return {};
    }
}

} // namespace zul
