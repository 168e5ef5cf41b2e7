/*
 * A grid page for the CFOP lines of one kind, entry or exit, editing through a CfopEditor. It
 * loads the Ziv_CFOP lines that match the kind's condition, ordered by code. It leaves the choice
 * of the next cell to grid::cfopLanding and locks the identity columns of stored lines. When the
 * user leaves an empty code, state or rate cell that no rule or lock protects, it opens the
 * matching picker. The picker's result is written into the row through setFieldValue.
 */
#include "declaration/ui/sections/cfopgridpage.h"

#include "declaration/rules/entrytabs.h"
#include "declaration/rules/gridnavigation.h"
#include "declaration/store/cfopsets.h"
#include "declaration/store/sectionlists.h"
#include "declaration/store/sectionrows.h"
#include "declaration/ui/sections/sel_aliquota.h"
#include "declaration/ui/sections/sel_cfop.h"
#include "declaration/ui/sections/sel_uf.h"
#include "runtime/dialogs.h"

namespace zul {

namespace {

QList<GridColumn> cfopColumns()
{
    using K = GridColumn::Kind;
    // The position of each column here is the index that grid::cfopField, cfopLanding and
    // cfopLockedColumns receive, and that grid::CfopCodigo, CfopUF and CfopAliquota are compared
    // with.
    return {
        {QStringLiteral("Cfop_Codigo"), QStringLiteral("CFOP"), K::Integer, 4, {}},
        {QStringLiteral("UF_Sigla"), QStringLiteral("UF"), K::Upper, 2, {}},
        {QStringLiteral("ValorContabil"), QStringLiteral("Valor Contábil"), K::Money, 0, {}},
        {QStringLiteral("BaseCalcIntegral"), QStringLiteral("Base de Cálculo"), K::Money, 0, {}},
        {QStringLiteral("CargaTribLiquida"), QStringLiteral("Alíquota"), K::Rate, 0, {}},
        {QStringLiteral("Imposto"), QStringLiteral("Imposto"), K::Money, 0, {}},
        {QStringLiteral("IsentaNaoTributada"), QStringLiteral("Isentas/Não Tributadas"), K::Money, 0, {}},
        {QStringLiteral("Outras"), QStringLiteral("Outras"), K::Money, 0, {}},
        {QStringLiteral("BaseCalcSubstTrib"), QStringLiteral("Base de Cálculo ST"), K::Money, 0, {}},
        {QStringLiteral("ImpostoRetidoSubstTrib"), QStringLiteral("Imposto Retido ST"), K::Money, 0, {}},
    };
}

} // namespace

CfopGridPage::CfopGridPage(CfopEditor::Kind kind, const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs,
                           const DeclarationKey &key, QWidget *parent)
    : SectionGridPage(kind == CfopEditor::Kind::Entry ? ZivSection::EntradaCfop : ZivSection::SaidaCfop,
                      std::make_unique<CfopEditor>(ctx, key, kind), visit, dialogs, key, cfopColumns(), parent)
    , m_kind(kind)
    , m_cfop(static_cast<CfopEditor *>(&editor()))
{
    setObjectName(kind == CfopEditor::Kind::Entry ? QStringLiteral("tsEntrada") : QStringLiteral("tsSaida"));
    // reload is called here rather than in the base constructor, so the virtual loadRows override
    // below is the one that runs.
    reload();
}

QList<Row> CfopGridPage::loadRows(QString *error)
{
    const QString condition = m_kind == CfopEditor::Kind::Entry ? entryLineCondition() : exitLineCondition();
    // The kind's line condition keeps entry and exit lines apart within the same table.
    return rows::select(db(), QStringLiteral("Ziv_CFOP"), key(), 1, condition, {}, QStringLiteral("Cfop_Codigo"),
                        error);
}

SectionGridPage::Landing CfopGridPage::landing(int row, int column) const
{
    const Row line = model()->row(row);
    const int code = int(rows::integer(line.value(QStringLiteral("Cfop_Codigo"))));
    const QString uf = rows::text(line.value(QStringLiteral("UF_Sigla")));
    // The save marker is passed only while the editor reports one; otherwise an empty string goes
    // in.
    const grid::Landing at = grid::cfopLanding(m_kind, column, code, uf,
                                               m_cfop->saveMarker() ? QString::fromLatin1(grid::kSalvar) : QString());
    // The rule's answer is reduced to the next column and whether to move on to the next line.
    return {at.column, at.nextLine};
}

bool CfopGridPage::cellLocked(int row, int column) const
{
    // A stored line keeps its code, state and rate; a line being inserted takes them all.
    if (!isStoredRow(row))
        return false;
    // Stored lines always use the Edit mode's locked set.
    return grid::cfopLockedColumns(SectionMode::Edit).contains(column);
}

void CfopGridPage::leftColumn(int row, int column)
{
    const Row line = model()->row(row);
    const QString field = grid::cfopField(column);
    // A picker opens only for an empty cell that is neither locked by a rule nor by cellLocked, so
    // a stored line's code, state or rate never reopens a picker.
    if (!rows::isBlank(line.value(field)) || ruleLockedFields().contains(field) || cellLocked(row, column))
        return;
    const QString mode = m_kind == CfopEditor::Kind::Entry ? QStringLiteral("Entrada") : QStringLiteral("Saida");
    QString error;
    if (column == grid::CfopCodigo) {
        // The allowed code range depends on the declaration's year; a year that does not parse as
        // a number gives 0.
        const CfopCodeRange range = cfopCodeRange(key().ano.trimmed().toInt(), m_kind);
        const QList<Row> catalogue = lists::cfopCatalogue(db(), range.above, range.below, &error);
        // When the catalogue cannot be read, the error is shown and no picker opens.
        if (!error.isEmpty()) {
            dialogs().MsgErro(error);
            return;
        }
        TSel_CFOP picker(catalogue, this);
        // A negative result means nothing was chosen, and the cell stays blank.
        const int chosen = runPicker(picker, mode);
        if (chosen >= 0)
            setFieldValue(row, field, qint64(picker.code(chosen)));
    } else if (column == grid::CfopUF) {
        TSel_UF picker(lists::states(db(), &error), this);
        const int chosen = runPicker(picker, mode);
        if (chosen >= 0)
            setFieldValue(row, field, picker.state(chosen));
    } else if (column == grid::CfopAliquota) {
        const QString uf = rows::text(line.value(QStringLiteral("UF_Sigla")));
        // The rate choices depend on the state already on the line, and the operation and place
        // come from the kind and that state.
        TSel_Aliquota picker(m_cfop->rateChoices(uf, &error), grid::rateOperation(m_kind), grid::ratePlace(uf), this);
        const int chosen = runPicker(picker, mode);
        if (chosen >= 0)
            setFieldValue(row, field, qint64(picker.rate(chosen)));
    }
}

} // namespace zul
