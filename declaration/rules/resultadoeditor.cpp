/*
 * Derives the income statement's result lines from the typed amounts each time its single row is
 * saved. The editor binds to the "Ziv_ResultExercicio" table and lists the six fields it computes.
 * beforePost overwrites those fields in the row before it is written, so any value typed into them
 * is replaced.
 */
#include "declaration/rules/resultadoeditor.h"

#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"

namespace zul {

ResultadoEditor::ResultadoEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_ResultExercicio"))
{
}

const QStringList &ResultadoEditor::derivedFields()
{
    static const QStringList fields = {QStringLiteral("ReceitaLiqVendaServ"), QStringLiteral("LucroBruto"),
                                       QStringLiteral("LucroPrejuizoOperacional"), QStringLiteral("ResultadoAntesIR"),
                                       QStringLiteral("ResultadoAposIR"), QStringLiteral("LucroPrejuizo")};
    return fields;
}

// Each line builds on the one before it. Take gross revenue 100000 cents, returns 10000, cost
// 40000 and expenses 20000: net revenue is 90000, gross profit is 50000 and the operating result
// is 30000.
RuleResult ResultadoEditor::beforePost(Row &row)
{
    auto v = [&row](const char *f) { return rows::cents(row.value(QLatin1String(f))); };
    const Cents receitaLiq = v("ReceitaBrutaVendaServ") - v("DevolucAbatimImposto");
    const Cents lucroBruto = receitaLiq - v("CustoMercadoriaVendida");
    const Cents operacional = lucroBruto - v("DespesasOperacionais");
    // The non-operating revenue and the monetary correction balance are added, and the
    // non-operating expense is subtracted. A negative balance therefore lowers the result.
    const Cents antesIR =
        operacional + v("ReceitaNaoOperacional") - v("DespesaNaoOperacional") + v("SaldoCorrecaoMonetaria");
    const Cents aposIR = antesIR - v("ProvisaoImpostoRenda");
    row.insert(QStringLiteral("ReceitaLiqVendaServ"), receitaLiq);
    row.insert(QStringLiteral("LucroBruto"), lucroBruto);
    row.insert(QStringLiteral("LucroPrejuizoOperacional"), operacional);
    row.insert(QStringLiteral("ResultadoAntesIR"), antesIR);
    row.insert(QStringLiteral("ResultadoAposIR"), aposIR);
    // The final result has no intermediate variable. It is the after-tax result less
    // participations and contributions, and the refusal path is never taken.
    row.insert(QStringLiteral("LucroPrejuizo"), aposIR - v("ParticipacaoContribuicao"));
    return std::nullopt;
}

} // namespace zul
