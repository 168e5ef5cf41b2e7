/*
 * Fills in the balance-sheet subtotals and totals before each save of the single asset row and the
 * single liability row. Each editor's beforePost writes the fields listed by its derivedFields
 * from sums of the typed fields. The asset editor first checks the balance date against today and
 * the reference year and may ask the user before summing.
 */
#include "declaration/rules/balancoeditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

BPAtivoEditor::BPAtivoEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_BP_Ativo"))
{
}

const QStringList &BPAtivoEditor::derivedFields()
{
    // Exactly the four fields beforePost writes; the list is built once and shared.
    static const QStringList fields = {QStringLiteral("Circulante"), QStringLiteral("RealizavelLongoPrazo"),
                                       QStringLiteral("Permanente"), QStringLiteral("TotalGeralAtivo")};
    return fields;
}

RuleResult BPAtivoEditor::beforePost(Row &row)
{
    const QString dataField = QStringLiteral("Data_Balanco");
    const QDate data = rowDate(row, dataField);
    // An unreadable or blank date refuses with 1111, a date after today with 572.
    if (!data.isValid())
        return Refusal::of(1111, dataField);
    if (data > today())
        return Refusal::of(572, dataField);
    // When the closing falls in the second half the balance must be of the reference year,
    // otherwise of the year before; a mismatch only asks question 649 or 650, and declining stops
    // the save.
    if (closingInSecondHalf()) {
        if (data.year() != anoRef())
            if (RuleResult r = ask(649, dataField))
                return r;
    } else if (data.year() != anoRef() - 1) {
        if (RuleResult r = ask(650, dataField))
            return r;
    }

    // Example: current items 100 and 50, long-term 20 and permanent 30 give Circulante 150,
    // RealizavelLongoPrazo 20, Permanente 30 and TotalGeralAtivo 200.
    const Cents circulante = rowSum(row, {"Disponibilidades_Circ", "ContasReceber_Circ", "EstoqueMercadoria_Circ",
                                         "OutrosEstoques_Circ", "OutrasContasAtivoCirc"});
    const Cents realizavel = rowSum(row, {"ContasReceber_LPrazo", "OutrasContasRealizavel"});
    const Cents permanente = rowSum(row, {"Investimentos", "ImobilizadoLiquido", "Diferido"});
    row.insert(QStringLiteral("Circulante"), circulante);
    row.insert(QStringLiteral("RealizavelLongoPrazo"), realizavel);
    row.insert(QStringLiteral("Permanente"), permanente);
    row.insert(QStringLiteral("TotalGeralAtivo"), circulante + realizavel + permanente);
    return std::nullopt;
}

BPPassivoEditor::BPPassivoEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_BP_Passivo"))
{
}

const QStringList &BPPassivoEditor::derivedFields()
{
    static const QStringList fields = {QStringLiteral("Circulante"), QStringLiteral("PatrimonioLiquido"),
                                       QStringLiteral("TotalGeralPassivo")};
    return fields;
}

RuleResult BPPassivoEditor::beforePost(Row &row)
{
    // The liability total also adds the long-term liabilities and deferred results, which have no
    // subtotal field of their own, to the current and equity subtotals.
    const Cents circulante = rowSum(row, {"Fornecedores", "EmprestFinanciamento", "OutrasContasAtivoCir"});
    const Cents patrimonio = rowSum(row, {"CapitalSocial", "OutrasContasPatrLiquido"});
    row.insert(QStringLiteral("Circulante"), circulante);
    row.insert(QStringLiteral("PatrimonioLiquido"), patrimonio);
    row.insert(QStringLiteral("TotalGeralPassivo"),
               circulante + rowSum(row, {"ExigivelLongoPrazo", "ResultadoExercFuturos"}) + patrimonio);
    return std::nullopt;
}

} // namespace zul
