/*
 * Validates and completes the single financial-movement row of a declaration before it is posted.
 * Both dates must be valid and in order, and the period is compared with the reference year
 * through a question the user may decline. The two totals are then rewritten from their component
 * fields; derivedFields names those two totals.
 */
#include "declaration/rules/movfinanceiraeditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

MovFinanceiraEditor::MovFinanceiraEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_MovFinanceira"))
{
}

const QStringList &MovFinanceiraEditor::derivedFields()
{
    static const QStringList fields = {QStringLiteral("TotalIngressoRecurso"), QStringLiteral("TotalSaidaRecurso")};
    return fields;
}

// The first failed check is returned: 1110 for a missing or invalid date, then 575 when the end
// comes before the start. The totals are written only after every check has passed.
RuleResult MovFinanceiraEditor::beforePost(Row &row)
{
    const QString inicioField = QStringLiteral("DataInicio");
    const QString fimField = QStringLiteral("DataFim");
    const QDate inicio = rowDate(row, inicioField);
    const QDate fim = rowDate(row, fimField);
    if (!inicio.isValid())
        return Refusal::of(1110, inicioField);
    if (!fim.isValid())
        return Refusal::of(1110, fimField);
    if (fim < inicio)
        return Refusal::of(575, fimField);

    // The period is compared by month and year only; the question is asked once, for the first
    // date that does not fit.
    bool ok = false;
    // Example: closing in the second half with mesF "06" expects January to June of anoRef;
    // otherwise the period is January to December of anoRef - 1. A mesF that is not a number makes
    // lastMonth 0, which no date matches, so the question is then asked.
    const int mesF = m_key.mesF.trimmed().toInt(&ok);
    const bool closing = closingInSecondHalf();
    const int ano = closing ? anoRef() : anoRef() - 1;
    const int lastMonth = closing ? (ok ? mesF : 0) : 12;
    const bool startFits = inicio.month() == 1 && inicio.year() == ano;
    const bool endFits = fim.month() == lastMonth && fim.year() == ano;
    // Message 651 is used when closing in the second half and 652 otherwise. It points at the end
    // field when only the end does not fit, and at the start field otherwise. Any result from ask
    // ends the post.
    if (!startFits || !endFits)
        if (RuleResult r = ask(closing ? 651 : 652, startFits ? fimField : inicioField))
            return r;

    // Both totals are recomputed on every post, so values typed into them are replaced.
    row.insert(QStringLiteral("TotalIngressoRecurso"),
               rowSum(row, {"ReceitasServico", "EmprestimoBancario", "AumentoCapitalDinheiro", "ReceitasFinanceiras",
                            "OutrosIngressoRecurso"}));
    row.insert(QStringLiteral("TotalSaidaRecurso"),
               rowSum(row, {"ProLabore", "ComissaoSalarioOrdenado", "EncargosSociais", "HonorariosContabeis",
                            "CombustivelLubrificante", "TributoFederal", "TributoEstadual", "TributoMunicipal",
                            "AguaTelefone", "Energia", "AluguelCondominio", "ServicoProfissional", "Seguro",
                            "PgtosEmprestimo", "DespesasBancarias", "OutrasDespesasPgtos"}));
    return std::nullopt;
}

} // namespace zul
