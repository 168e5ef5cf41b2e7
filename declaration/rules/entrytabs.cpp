/*
 * Turns a declaration's header and taxpayer rows into the section tabs the entry screen shows, and
 * gives the CFOP code range each grid accepts. EntryTabsInput::from copies the needed columns
 * once. statementsDue, balanceSheetApplies and compensates each read that input, and entryTabs
 * combines them and then puts the result back into the fixed screen order. cfopCodeRange depends
 * only on the reference year and the grid's kind.
 */
#include "declaration/rules/entrytabs.h"

#include "declaration/store/cfopsets.h"

#include <limits>

namespace zul {

namespace {

// Values are trimmed, so a padded "S " still compares equal to "S" in the checks below.
QString text(const Row &row, const char *field) { return row.value(QLatin1String(field)).toString().trimmed(); }
// Blank or non-numeric text gives 0 through QString::toInt, and 0 matches none of the regimes or
// periodicities tested here.
int number(const Row &row, const char *field) { return text(row, field).toInt(); }

// Reference years up to this one use the three-digit codes.
constexpr int kLastThreeDigitYear = 2002;

} // namespace

EntryTabsInput EntryTabsInput::from(const Row &header, const Row &taxpayer)
{
    EntryTabsInput in;
    in.regime = number(taxpayer, "Con_RegICMS");
    in.formaEntrega = number(taxpayer, "Con_FormaEntrega");
    in.tipo = number(header, "TipoZiv_Codigo");
    in.tipoZivSubstituta = number(header, "Ziv_TipoZivSubstituta");
    in.mesFRef = text(header, "Ziv_MesFRef");
    in.escritaFiscal = text(taxpayer, "Con_EscritaFiscal");
    in.ieCnpjCpf = text(taxpayer, "Con_IECNPJCPF");
    in.ieMatriz = text(taxpayer, "Con_IEMatriz");
    in.outraEmpresa = text(taxpayer, "Con_OutraEmpresa");
    in.inscOutra = text(taxpayer, "Con_InscOutra");
    return in;
}

bool statementsDue(const EntryTabsInput &in)
{
    // A yearly declaration always has statements. Otherwise the month is compared as text, so only
    // "06" counts and "6" does not.
    if (in.formaEntrega == 2)
        return true;
    return in.mesFRef == QLatin1String("06") || in.tipo == ZivEncerramento
        || (in.tipo == ZivRetificadora && in.tipoZivSubstituta == ZivEncerramento);
}

bool balanceSheetApplies(const EntryTabsInput &in)
{
    if (in.escritaFiscal == QLatin1String("S"))
        return true;
    return in.escritaFiscal == QLatin1String("D") && in.ieCnpjCpf == in.ieMatriz;
}

bool compensates(const EntryTabsInput &in)
{
    return in.outraEmpresa == QLatin1String("S") && in.ieCnpjCpf == in.inscOutra;
}

QList<ZivSection> entryTabs(const EntryTabsInput &in)
{
    // Regime 3 returns at once, in this order; none of the conditions below apply to it.
    if (in.regime == 3)
        return {ZivSection::NotaEntrada, ZivSection::NotaSaida};

    QList<ZivSection> shown = {ZivSection::EntradaCfop,   ZivSection::SaidaCfop,   ZivSection::ApuraIcms,
                               ZivSection::ApuraSubsTrib, ZivSection::DiferAliquota, ZivSection::GeraEmprego,
                               ZivSection::IcmsSubst};
    if (in.regime == 2)
        shown << ZivSection::ApuraSaldoEstimativa;
    // Example: regime 2, monthly, last month "06", books "N" gives the seven base tabs, the
    // estimate, stock and financial movement, plus compensation only when that check also passes.
    if (statementsDue(in)) {
        shown << ZivSection::Estoque;
        if (balanceSheetApplies(in))
            shown << ZivSection::BpAtivo << ZivSection::BpPassivo << ZivSection::ResultExercicio;
        else
            shown << ZivSection::MovFinanceira;
    }
    if (compensates(in))
        shown << ZivSection::ApuraIcmsCompens;

    // The order of the tabs on the screen, whatever the order the conditions added them in.
    QList<ZivSection> ordered;
    // Walking kZivSections rather than shown makes the result independent of the order in which
    // the conditions above appended.
    for (ZivSection s : kZivSections)
        if (shown.contains(s))
            ordered << s;
    return ordered;
}

CfopCodeRange cfopCodeRange(int year, CfopEditor::Kind kind)
{
    // 2002 still gives the three-digit ranges and 2003 the four-digit ones. A blank year (0) also
    // gives three-digit ranges. Three-digit entries have no lower bound, so code 0 passes for
    // them.
    const bool fourDigits = year > kLastThreeDigitYear;
    if (kind == CfopEditor::Kind::Entry)
        return fourDigits ? CfopCodeRange{999, 4000} : CfopCodeRange{std::numeric_limits<int>::min(), 400};
    return fourDigits ? CfopCodeRange{4000, 8000} : CfopCodeRange{400, 1000};
}

} // namespace zul
