// The validation groups of the business picture of a declaration: stock (section 5), employment
// (8), balance sheet assets and liabilities (9, 10), income statement (11) and financial movement
// (12). Each reads its section straight from the store, so rows that came from an import are
// checked as strictly as typed ones, and adds the cross-checks no entry rule makes.
//
// Amounts are cents: every "is zero" and every comparison of a stored total with its parts is an
// exact comparison of integers, the same under every locale and at every half cent. An empty date
// is compared as day zero of the date system, so the checks after it still run. Nothing here can
// end the run: an unreadable section is reported with message 11 and its group ends.

#include "declaration/validation/validacao.h"
#include "declaration/validation/validacaovalores.h"

#include "runtime/rule.h"

namespace zul {

using namespace vvalues;

namespace {

// The bounds of the range checks, in cents, and the texts that name them.
constexpr Cents kMax11 = 9'999'999'999'999;    // 99.999.999.999,99
constexpr Cents kMax13 = 999'999'999'999'999;  // 9.999.999.999.999,99
constexpr Cents kMin12 = -99'999'999'999'999;  // -999.999.999.999,99
constexpr Cents kMin10 = -999'999'999'999;     // -9.999.999.999,99
constexpr const char *kBounds11 = "0 a 99.999.999.999,99";
constexpr const char *kBoundsBalance = "-999.999.999.999,99 a 9.999.999.999.999,99";
constexpr const char *kBoundsSigned11 = "-9.999.999.999,99 a 99.999.999.999,99";

// ---- stock ----

constexpr RangeField kStockRanges[] = {
    {"Estoque_Inic_Trib", "valor estoque inicial - tributadas"},
    {"Estoque_Inic_Int", "valor estoque inicial - isentas/não tributadas"},
    {"Estoque_Inic_Outras", "valor estoque inicial - outras"},
    {"Estoque_Inic_STrib", "valor estoque inicial - substituição tributária"},
    {"Estoque_Fim_Trib", "valor estoque final - tributadas"},
    {"Estoque_Fim_Int", "valor estoque final - Isentas/não tributadas"},
    {"Estoque_Fim_Outras", "valor estoque final - Outras"},
    {"Estoque_Fim_STrib", "valor estoque final - substituição tributária"},
};
constexpr RangeBlock kStockBlock{"Estoque", kBounds11, 0, kMax11, false, kStockRanges};

// Each amount with the message of its empty value, its justification and text, and the message
// of a zero amount justified "OUTRAS" without a text.
struct StockAmount {
    const char *amount;
    int empty;
    const char *justif;
    const char *text;
    int outrasWithoutText;
};

constexpr StockAmount kStockAmounts[] = {
    {"Estoque_Inic_Trib", 718, "Justif_Estoq_Inic_Trib", "Desc_Justif_Inic_Trib", 973},
    {"Estoque_Inic_Int", 719, "Justif_Estoq_Inic_Int", "Desc_Justif_Inic_Int", 975},
    {"Estoque_Inic_Outras", 971, "Justif_Estoq_Inic_Outras", "Desc_Justif_Inic_Outras", 977},
    {"Estoque_Inic_STrib", 721, "Justif_Estoq_Inic_STrib", "Desc_Justif_Inic_STrib", 979},
    {"Estoque_Fim_Trib", 722, "Justif_Estoq_Fim_Trib", "Desc_Justif_Fim_Trib", 981},
    {"Estoque_Fim_Int", 723, "Justif_Estoq_Fim_Int", "Desc_Justif_Fim_Int", 983},
    {"Estoque_Fim_Outras", 724, "Justif_Estoq_Fim_Outras", "Desc_Justif_Fim_Outras", 985},
    {"Estoque_Fim_STrib", 725, "Justif_Estoq_Fim_STrib", "Desc_Justif_Fim_STrib", 987},
};

// ---- employment ----

constexpr RangeField kEmploymentCount[] = {
    {"Qtde_Funcionario", "quantidade de funcionários"},
};
constexpr RangeField kEmploymentAmounts[] = {
    {"Desp_FolhaPagto", "valor da despesa bruta com folha de pagamento"},
    {"Encargos_Trabalhista", "valor dos encargos trabalhistas"},
};
constexpr RangeBlock kEmploymentBlocks[] = {
    {"Geração de Emprego", "0 a 9.999.999", 0, 9'999'999, true, kEmploymentCount},
    {"Geração de Emprego", kBounds11, 0, kMax11, false, kEmploymentAmounts},
};

struct RequiredField {
    const char *field;
    int message;
};
constexpr RequiredField kEmploymentRequired[] = {
    {"Qtde_Funcionario", 930},
    {"Desp_FolhaPagto", 931},
    {"Encargos_Trabalhista", 932},
};

// ---- balance sheet ----

constexpr RangeField kAssetRanges[] = {
    {"Circulante", "circulante"},
    {"Disponibilidades_Circ", "disponibilidades"},
    {"ContasReceber_Circ", "contas a receber"},
    {"EstoqueMercadoria_Circ", "estoque de mercadorias e matéria-prima"},
    {"OutrosEstoques_Circ", "outros estoques"},
    {"OutrasContasAtivoCirc", "outras contas do ativo circulante"},
    {"RealizavelLongoPrazo", "realizável a longo prazo"},
    {"ContasReceber_LPrazo", "contas a receber"},
    {"OutrasContasRealizavel", "outras contas do realizável"},
    {"Permanente", "permanente"},
    {"Investimentos", "investimentos"},
    {"ImobilizadoLiquido", "imobilizado"},
    {"Diferido", "diferido"},
    {"TotalGeralAtivo", "total geral do ativo"},
};
constexpr RangeBlock kAssetBlock{"Balanço Patrimonial - Ativo", kBoundsBalance, kMin12, kMax13, false, kAssetRanges};

constexpr SumCheck kAssetSums[] = {
    {"Circulante", 991,
     {"Disponibilidades_Circ", "ContasReceber_Circ", "EstoqueMercadoria_Circ", "OutrosEstoques_Circ",
      "OutrasContasAtivoCirc"}},
    {"RealizavelLongoPrazo", 992, {"ContasReceber_LPrazo", "OutrasContasRealizavel"}},
    {"Permanente", 993, {"Investimentos", "ImobilizadoLiquido", "Diferido"}},
    {"TotalGeralAtivo", 994, {"Circulante", "RealizavelLongoPrazo", "Permanente"}},
};

constexpr RangeField kLiabilityRanges[] = {
    {"Circulante", "circulante"},
    {"Fornecedores", "fornecedores"},
    {"EmprestFinanciamento", "empréstimos e financiamentos"},
    {"OutrasContasAtivoCir", "outras contas do passivo circulante"},
    {"ExigivelLongoPrazo", "exigível a longo prazo"},
    {"ResultadoExercFuturos", "resultado de exercícios futuros"},
    {"PatrimonioLiquido", "patrimônio líquido"},
    {"CapitalSocial", "capital social"},
    {"OutrasContasPatrLiquido", "outras contas do patrimônio líquido"},
    {"TotalGeralPassivo", "total geral do passivo"},
};
constexpr RangeBlock kLiabilityBlock{"Balanço Patrimonial - Passivo", kBoundsBalance, kMin12, kMax13, false,
                                     kLiabilityRanges};

constexpr SumCheck kLiabilitySums[] = {
    {"Circulante", 996, {"Fornecedores", "EmprestFinanciamento", "OutrasContasAtivoCir"}},
    {"PatrimonioLiquido", 997, {"CapitalSocial", "OutrasContasPatrLiquido"}},
    {"TotalGeralPassivo", 998, {"Circulante", "ExigivelLongoPrazo", "ResultadoExercFuturos", "PatrimonioLiquido"}},
};

// ---- income statement ----

constexpr RangeField kIncomeRanges[] = {
    {"ReceitaBrutaVendaServ", "receita bruta vendas/serviços"},
    {"DevolucAbatimImposto", "devoluções/abatimentos e impostos"},
    {"ReceitaLiqVendaServ", "receita líquida vendas/serviços"},
    {"CustoMercadoriaVendida", "custo das mercadorias vendidas ou custo dos produtos fabricados"},
    {"LucroBruto", "lucro bruto"},
    {"DespesasOperacionais", "despesas operacionais"},
    {"LucroPrejuizoOperacional", "lucro/prejuízo operacional"},
    {"ReceitaNaoOperacional", "receitas não operacionais"},
    {"DespesaNaoOperacional", "despesas não operacionais"},
    {"SaldoCorrecaoMonetaria", "saldo da conta correção monetária"},
    {"ResultadoAntesIR", "resultado antes do I.R. e C.S."},
    {"ProvisaoImpostoRenda", "provisão para o imposto de renda e contribuição social"},
    {"ResultadoAposIR", "resultado após o I.R. e C.S."},
    {"ParticipacaoContribuicao", "participações e contribuições"},
    {"LucroPrejuizo", "lucro ou prejuízo"},
};
constexpr RangeBlock kIncomeBlock{"Demonstração de Resultado do Exercício", kBoundsSigned11, kMin10, kMax11, false,
                                  kIncomeRanges};

// Each result against the stored line before it, so one wrong line reports only its own error.
constexpr SumCheck kIncomeSums[] = {
    {"ReceitaLiqVendaServ", 1001, {"ReceitaBrutaVendaServ", "-DevolucAbatimImposto"}},
    {"LucroBruto", 1002, {"ReceitaLiqVendaServ", "-CustoMercadoriaVendida"}},
    {"LucroPrejuizoOperacional", 1003, {"LucroBruto", "-DespesasOperacionais"}},
    {"ResultadoAntesIR", 1004,
     {"LucroPrejuizoOperacional", "ReceitaNaoOperacional", "-DespesaNaoOperacional", "SaldoCorrecaoMonetaria"}},
    {"ResultadoAposIR", 1005, {"ResultadoAntesIR", "-ProvisaoImpostoRenda"}},
    {"LucroPrejuizo", 1006, {"ResultadoAposIR", "-ParticipacaoContribuicao"}},
};

// ---- financial movement ----

constexpr RangeField kMovementRanges[] = {
    {"ReceitasServico", "receitas de seviços(exceto tributadas pelo ICMS)"},
    {"EmprestimoBancario", "empréstimos Bancários"},
    {"AumentoCapitalDinheiro", "aumento de capital em dinheiro"},
    {"ReceitasFinanceiras", "receitas financeiras"},
    {"OutrosIngressoRecurso", "outros ingressos de recursos"},
    {"TotalIngressoRecurso", "total de ingressos de recursos"},
    {"ProLabore", "pró-labore"},
    {"ComissaoSalarioOrdenado", "comissões, salários e ordenados"},
    {"EncargosSociais", "encargos sociais"},
    {"HonorariosContabeis", "honorários contábeis"},
    {"CombustivelLubrificante", "combustíveis e lubrificantes"},
    {"TributoFederal", "tributos federais"},
    {"TributoEstadual", "tributos estaduais"},
    {"TributoMunicipal", "tributos municipais"},
    {"AguaTelefone", "água e telefone"},
    {"Energia", "energia elétrica"},
    {"AluguelCondominio", "aluguel e condomínio"},
    {"ServicoProfissional", "serviços profissionais"},
    {"Seguro", "seguros"},
    {"PgtosEmprestimo", "pagamentos de empréstimos"},
    {"DespesasBancarias", "despesas bancárias"},
    {"OutrasDespesasPgtos", "outras despesas/pagamentos"},
    {"TotalSaidaRecurso", "saídas de recursos"},
    {"SaldoCaixaInicio", "saldo de caixa inicial"},
    {"SaldoCaixaFim", "saldo de caixa final"},
    {"SaldoBancoInicio", "saldo de banco inicial"},
    {"SaldoBancoFim", "saldo de banco final"},
    {"FornecedorPagarInicio", "fornecedores a pagar inicial"},
    {"FornecedorPagarFim", "fornecedores a pagar final"},
    {"DuplicataReceberInicio", "duplicatas a receber inicial"},
    {"DuplicataReceberFim", "duplicatas a receber final"},
};
constexpr RangeBlock kMovementBlock{"Movimentação Financeira", kBoundsSigned11, kMin10, kMax11, false,
                                    kMovementRanges};

constexpr SumCheck kMovementSums[] = {
    {"TotalIngressoRecurso", 1011,
     {"ReceitasServico", "EmprestimoBancario", "AumentoCapitalDinheiro", "ReceitasFinanceiras",
      "OutrosIngressoRecurso"}},
    {"TotalSaidaRecurso", 1012,
     {"ProLabore", "ComissaoSalarioOrdenado", "EncargosSociais", "HonorariosContabeis", "CombustivelLubrificante",
      "TributoFederal", "TributoEstadual", "TributoMunicipal", "AguaTelefone", "Energia", "AluguelCondominio",
      "ServicoProfissional", "Seguro", "PgtosEmprestimo", "DespesasBancarias", "OutrasDespesasPgtos"}},
};

// ---- shared steps ----

// The single row of a section: nullopt when the store cannot be read (message 11 made), an
// empty record when the declaration has no row.
std::optional<StoredRow> singleRow(ValidationContext &c, const char *table)
{
    const std::optional<QList<StoredRow>> rows = readSection(c, QLatin1String(table));
    if (!rows) {
        c.error(11);
        return std::nullopt;
    }
    return rows->isEmpty() ? StoredRow() : rows->first();
}

// Shows the group's caption and reads its row; nullopt, once the missing row is reported, when
// the group has nothing more to check.
std::optional<StoredRow> rowToCheck(ValidationContext &c, const char *caption, const char *table, int missing)
{
    c.setSection(QString::fromUtf8(caption));
    std::optional<StoredRow> row = singleRow(c, table);
    if (row && row->isEmpty()) {
        c.error(missing);
        return std::nullopt;
    }
    return row;
}

// A date the checks compare: an empty or unreadable one counts as day zero.
QDate comparedDate(const StoredRow &row, const char *field)
{
    const QDate d = dateOf(row.value(QLatin1String(field)));
    return d.isValid() ? d : dayZero();
}

int referenceYear(const ValidationContext &c) { return intOf(c.key().ano); }

// The assets' grand total, read for the liabilities' comparison (0 without an assets row);
// nullopt when the store cannot be read.
std::optional<Cents> assetsTotal(ValidationContext &c)
{
    const std::optional<QList<StoredRow>> rows = readSection(c, QStringLiteral("Ziv_BP_Ativo"));
    if (!rows)
        return std::nullopt;
    return rows->isEmpty() ? 0 : centsIn(rows->first(), "TotalGeralAtivo");
}

} // namespace

void CamposGeraEmprego(ValidationContext &c)
{
    const std::optional<StoredRow> row = rowToCheck(c, "Geração de Emprego ...", "Ziv_GeraEmprego", 928);
    if (!row)
        return;
    for (const RangeBlock &block : kEmploymentBlocks)
        checkRanges(c, *row, block);
    for (const RequiredField &r : kEmploymentRequired)
        if (isBlank(row->value(QLatin1String(r.field))))
            c.error(r.message);
}

void CamposEstoque(ValidationContext &c)
{
    const std::optional<StoredRow> row = rowToCheck(c, "Estoque...", "Ziv_Estoque", 970);
    if (!row)
        return;
    checkRanges(c, *row, kStockBlock);
    for (const StockAmount &a : kStockAmounts)
        if (isBlank(row->value(QLatin1String(a.amount))))
            c.error(a.empty);

    // A non-zero amount needs no justification: a leftover one is dropped from the stored row.
    // Only what is still there is written, so checking the declaration again writes nothing.
    QList<std::pair<QString, QVariant>> cleared;
    for (const StockAmount &a : kStockAmounts) {
        const QVariant justif = row->value(QLatin1String(a.justif));
        const QVariant text = row->value(QLatin1String(a.text));
        if (centsIn(*row, a.amount) != 0) {
            if (!justif.isNull())
                cleared.append({QLatin1String(a.justif), QVariant()});
            if (!text.isNull())
                cleared.append({QLatin1String(a.text), QVariant()});
        } else if (textOf(justif).trimmed().toUpper() == QLatin1String("OUTRAS") && isBlank(text)) {
            c.error(a.outrasWithoutText);
        }
    }
    if (!writeFields(c, QStringLiteral("Ziv_Estoque"), 5, cleared))
        c.error(33);
}

void CamposBP_Ativo(ValidationContext &c)
{
    const std::optional<StoredRow> row = rowToCheck(c, "Balanço Patrimonial Ativo...", "Ziv_BP_Ativo", 988);
    if (!row)
        return;
    checkRanges(c, *row, kAssetBlock);

    if (!dateOf(row->value(QStringLiteral("Data_Balanco"))).isValid())
        c.error(1111);
    const QDate balanco = comparedDate(*row, "Data_Balanco");
    const int ano = referenceYear(c);
    if (balanco > c.clock().today())
        c.error(572);
    if (balanco.year() < ano - 10)
        c.error(989);
    if (closingInSecondHalf(c.key())) {
        if (balanco.year() != ano)
            c.warning(989);
    } else if (ano != balanco.year() + 1) {
        c.warning(990);
    }
    checkSums(c, *row, kAssetSums);
}

void CamposBP_Passivo(ValidationContext &c)
{
    c.setSection(QStringLiteral("Balanço Patrimonial Passivo..."));
    const std::optional<StoredRow> row = singleRow(c, "Ziv_BP_Passivo");
    if (!row)
        return;
    if (row->isEmpty()) {
        c.error(995);
    } else {
        checkRanges(c, *row, kLiabilityBlock);
        checkSums(c, *row, kLiabilitySums);
    }
    // Assets against liabilities, a missing side counting as zero.
    const std::optional<Cents> ativo = assetsTotal(c);
    if (!ativo) {
        c.error(11);
        return;
    }
    const Cents passivo = row->isEmpty() ? 0 : centsIn(*row, "TotalGeralPassivo");
    if (*ativo != passivo)
        c.error(999);
}

void CamposDRE(ValidationContext &c)
{
    const std::optional<StoredRow> row =
        rowToCheck(c, "Demonstração do Resultado do Exercício...", "Ziv_ResultExercicio", 1000);
    if (!row)
        return;
    checkRanges(c, *row, kIncomeBlock);
    checkSums(c, *row, kIncomeSums);
}

void CamposMovFinanceira(ValidationContext &c)
{
    const std::optional<StoredRow> row = rowToCheck(c, "Movimentação Financeira...", "Ziv_MovFinanceira", 1007);
    if (!row)
        return;
    checkRanges(c, *row, kMovementBlock);

    const QDate storedInicio = dateOf(row->value(QStringLiteral("DataInicio")));
    const QDate storedFim = dateOf(row->value(QStringLiteral("DataFim")));
    if (!storedInicio.isValid() || !storedFim.isValid())
        c.error(1110);
    const QDate inicio = comparedDate(*row, "DataInicio");
    const QDate fim = comparedDate(*row, "DataFim");
    const int ano = referenceYear(c);
    if (fim < inicio)
        c.error(1008);
    if (inicio.year() < ano - 10)
        c.error(1009);
    if (fim.year() < ano - 10)
        c.error(1009);

    const QString monthYear = QStringLiteral("MM/yyyy");
    if (closingInSecondHalf(c.key())) {
        if (inicio.toString(monthYear) != QStringLiteral("01/") + c.key().ano
            || fim.toString(monthYear) != c.key().mesF + QLatin1Char('/') + c.key().ano)
            c.warning(1009);
    } else {
        const QString previous = QString::number(ano - 1);
        if (inicio.toString(monthYear) != QStringLiteral("01/") + previous
            || fim.toString(monthYear) != QStringLiteral("12/") + previous) {
            // The dates as their fields show them: an empty one shows nothing.
            const QString shown = QStringLiteral("dd/MM/yyyy");
            c.warning(1010, {QStringLiteral("Período informado: ") + storedInicio.toString(shown) + QStringLiteral(" - ")
                             + storedFim.toString(shown) + QLatin1Char('.')});
        }
    }
    checkSums(c, *row, kMovementSums);
}

} // namespace zul
