/*
 * Validates and completes the single estimate-balance row before it is saved, returning at the
 * first refusal. The checks run in order: the year, the first and last months, the derived
 * balance, and finally negatives. Months are padded to two digits and written back into the row
 * before they are parsed. The balance fields are computed from the two sums, so the stored row
 * holds normalised text and consistent balances.
 */
#include "declaration/rules/estimativaeditor.h"

#include "declaration/store/sectionrows.h"

namespace zul {

namespace {

const QString kAno = QStringLiteral("EstimativaAnoRef");
const QString kMesI = QStringLiteral("EstimativaMesInicio");
const QString kMesF = QStringLiteral("EstimativaMesFim");

// "1" to "9" become "01" to "09"; anything else stays as typed.
QString padded(const QString &month)
{
    // Example: "7" becomes "07". "0", "07" and "13" pass unchanged, and "0" is refused later by
    // the month range.
    if (month.size() == 1 && month.at(0) >= QLatin1Char('1') && month.at(0) <= QLatin1Char('9'))
        return QLatin1Char('0') + month;
    return month;
}

} // namespace

EstimativaEditor::EstimativaEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SingleRowEditor(ctx, key, QStringLiteral("Ziv_ApuraSaldoEstimativa"))
{
}

RuleResult EstimativaEditor::beforePost(Row &row)
{
    // 1. Year.
    if (rows::isBlank(row.value(kAno)))
        return Refusal::of(956, kAno);
    bool ok = false;
    const qint64 ano = rows::integer(row.value(kAno), &ok);
    if (!ok)
        return rows::invalidValue(kAno);
    if (ano < 1990 || ano > today().year())
        return Refusal::of(754, kAno);
    // Once it has passed, the year is stored as text, whatever type it was typed as.
    row.insert(kAno, rows::text(row.value(kAno)));

    // 2.-3. Months.
    if (rows::isBlank(row.value(kMesI)))
        return Refusal::of(755, kMesI);
    const QString mesI = padded(rows::text(row.value(kMesI)));
    row.insert(kMesI, mesI);
    if (rows::isBlank(row.value(kMesF)))
        return Refusal::of(756, kMesF);
    const QString mesF = padded(rows::text(row.value(kMesF)));
    row.insert(kMesF, mesF);
    const qint64 first = rows::integer(mesI, &ok);
    if (!ok)
        return rows::invalidValue(kMesI);
    const qint64 last = rows::integer(mesF, &ok);
    if (!ok)
        return rows::invalidValue(kMesF);
    if (first < 1 || first > 12)
        return Refusal::of(757, kMesI);
    if (last < 1 || last > 12)
        return Refusal::of(758, kMesF);
    // Example: "03" to "01" is refused on the last month; equal months pass.
    if (last < first)
        return Refusal::of(759, kMesF);

    // 4. Balance to pay or to carry.
    const Cents impostos = rows::cents(row.value(QStringLiteral("SomaImpostoRecolher")));
    const Cents lancada = rows::cents(row.value(QStringLiteral("SomaEstimativaLancada")));
    // Example: 1500 to pay against 1000 already paid leaves 500 to pay and 0 to carry. When the
    // two are equal, the else branch sets both to 0.
    if (impostos - lancada > 0) {
        row.insert(QStringLiteral("SaldoEstimativaRecolher"), impostos - lancada);
        row.insert(QStringLiteral("SaldoEstimativaTransp"), Cents(0));
    } else {
        row.insert(QStringLiteral("SaldoEstimativaTransp"), lancada - impostos);
        row.insert(QStringLiteral("SaldoEstimativaRecolher"), Cents(0));
    }

    // 5. Negative values.
    return rows::refuseNegatives(row, {{"SomaImpostoRecolher", 760},
                                       {"SomaEstimativaLancada", 761},
                                       {"SaldoEstimativaRecolher", 762},
                                       {"SaldoEstimativaTransp", 763}});
}

} // namespace zul
