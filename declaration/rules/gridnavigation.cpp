/*
 * Maps grid columns to stored field names and decides where the cursor lands in each grid. For
 * CFOP lines, cfopStep gives one skip from a column, using the code's CFOP sets, the state and the
 * save marker. cfopLanding chains these steps until none applies or the cursor leaves the line.
 * The invoice grids make a single move, based on which identification column nfeIdentification or
 * nfsIdentification leaves writable. The field tables are indexed by the column enums, so each
 * must list its fields in enum order.
 */
#include "declaration/rules/gridnavigation.h"

#include "declaration/store/cfopsets.h"

namespace zul::grid {

namespace {

const char *const kCfopFields[CfopColumnCount] = {
    "Cfop_Codigo",        "UF_Sigla", "ValorContabil", "BaseCalcIntegral",  "CargaTribLiquida",
    "Imposto", "IsentaNaoTributada", "Outras",        "BaseCalcSubstTrib", "ImpostoRetidoSubstTrib"};

const char *const kNfeFields[NfeColumnCount] = {"NFE_Numero", "NFE_Serie", "NFE_Data", "UF_Codigo",
                                                "NFE_InscEstRemetente", "NFE_CNPJ", "NFE_Total"};

const char *const kNfsFields[NfsColumnCount] = {"NFS_Numero",          "NFS_Serie", "NFS_Data", "TipoPessoa_Codigo",
                                                "UF_Codigo", "NFS_InscEstRemetente", "NFS_CNPJ", "NFS_Total"};

const char *const kSubstFields[SubstColumnCount] = {"TipoMov_Codigo", "UF_Codigo", "Petroleo", "Energia", "Outros"};

template <int N>
QString fieldOf(const char *const (&fields)[N], int column)
{
    // An out-of-range column, including -1, gives an empty string instead of reading outside the
    // table.
    return column >= 0 && column < N ? QString::fromUtf8(fields[column]) : QString();
}

bool isLocalOrAbroad(const QString &uf) { return uf == QLatin1String("QV") || uf == QLatin1String("EX"); }

// One step of the CFOP skips: the column the cursor moves to from `column`, or nullopt to stay.
std::optional<Landing> cfopStep(CfopEditor::Kind kind, int column, int code, const QString &uf,
                                const QString &saveMarker)
{
    const bool entry = kind == CfopEditor::Kind::Entry;
    switch (column) {
    // While the marker reads "Salvar" the cursor stays on the state. Otherwise a line of this
    // state or abroad ("QV" or "EX") moves on to the value column.
    case CfopUF:
        if (saveMarker != QLatin1String(kSalvar) && isLocalOrAbroad(uf.trimmed().toUpper()))
            return Landing{CfopValorContabil, false};
        return std::nullopt;
    case CfopValorContabil:
    case CfopIsenta:
    case CfopOutras:
        // Only entry lines skip from these columns; exit lines never do.
        if (entry && inSet(CfopSet::EntryWithoutValues, code))
            return Landing{CfopBaseST, false};
        return std::nullopt;
    case CfopBase:
        // A code in the fixed-asset credit set keeps its base even when its code would otherwise
        // skip it.
        if (entry && inSet(CfopSet::EntryWithoutBaseRateTax, code) && !inSet(CfopSet::FixedAssetCredit, code))
            return Landing{CfopIsenta, false};
        return std::nullopt;
    case CfopAliquota:
    case CfopImposto:
        if (entry && inSet(CfopSet::EntryWithoutBaseRateTax, code))
            return Landing{CfopIsenta, false};
        return std::nullopt;
    case CfopBaseST:
    case CfopImpostoST:
        // A code outside its grid's substitution set leaves the line for the next line's code
        // column.
        if (!inSet(entry ? CfopSet::EntryWithSubstitution : CfopSet::ExitWithSubstitution, code))
            return Landing{CfopCodigo, true};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

QString cfopField(int column) { return fieldOf(kCfopFields, column); }

int cfopColumnOf(const QString &field)
{
    // Matching is exact and case-sensitive.
    for (int c = 0; c < CfopColumnCount; ++c)
        if (field == QLatin1String(kCfopFields[c]))
            return c;
    return -1;
}

Landing cfopLanding(CfopEditor::Kind kind, int column, int code, const QString &uf, const QString &saveMarker)
{
    // Example: an entry code in EntryWithoutValues entering the value column steps to CfopBaseST.
    // If that code is not in EntryWithSubstitution, the next step gives the next line's code
    // column with nextLine set.
    Landing at{column, false};
    // Each step moves strictly forward within the line or leaves it, so this ends.
    for (int guard = 0; guard < CfopColumnCount; ++guard) {
        const std::optional<Landing> next = cfopStep(kind, at.column, code, uf, saveMarker);
        if (!next)
            break;
        at.column = next->column;
        if (next->nextLine) {
            at.nextLine = true;
            break; // the next line's code column: nothing of this line applies there
        }
    }
    return at;
}

QSet<int> cfopLockedColumns(SectionMode mode)
{
    // Only Edit mode locks columns; inserting and browsing get an empty set.
    if (mode == SectionMode::Edit)
        return {CfopCodigo, CfopUF, CfopAliquota};
    return {};
}

QString rateOperation(CfopEditor::Kind kind)
{
    return kind == CfopEditor::Kind::Entry ? QStringLiteral("E") : QStringLiteral("S");
}

QString ratePlace(const QString &uf)
{
    const QString u = uf.trimmed().toUpper();
    // Example: " qv" gives "QV", and "SP" gives "OU".
    return isLocalOrAbroad(u) ? u : QStringLiteral("OU");
}

QString nfeField(int column) { return fieldOf(kNfeFields, column); }

Identification nfeIdentification(const QString &uf)
{
    const bool local = uf.trimmed().toUpper() == QLatin1String("QV");
    return {local, !local};
}

int nfeLanding(int column, const QString &uf)
{
    const bool local = uf.trimmed().toUpper() == QLatin1String("QV");
    if (column == NfeCNPJ && local)
        return NfeTotal;
    if (column == NfeInsc && !local)
        return NfeCNPJ;
    return column;
}

QString nfsField(int column) { return fieldOf(kNfsFields, column); }

Identification nfsIdentification(const QString &kindDescription, const QString &uf)
{
    const QString kind = kindDescription.trimmed();
    // The kind is only trimmed before matching, so its case and accents must equal the shown text.
    // Any other text, including a blank one, leaves both columns writable.
    if (kind == QString::fromUtf8(kPessoaFisica))
        return {false, false};
    if (kind == QString::fromUtf8(kPrestacaoServicos))
        return {false, true};
    if (kind == QString::fromUtf8(kComercioIndustria)) {
        const bool local = uf.trimmed().toUpper() == QLatin1String("QV");
        return {local, !local};
    }
    return {true, true};
}

int nfsLanding(int column, const QString &kindDescription, const QString &uf)
{
    const Identification id = nfsIdentification(kindDescription, uf);
    // A natural person has neither column, so its registration and CNPJ both lead to the total. A
    // service provider's registration leads to its CNPJ.
    if (column == NfsInsc && !id.inscricao)
        return id.cnpj ? NfsCNPJ : NfsTotal;
    if (column == NfsCNPJ && !id.cnpj)
        return NfsTotal;
    return column;
}

QString icmsSubstField(int column) { return fieldOf(kSubstFields, column); }

} // namespace zul::grid
