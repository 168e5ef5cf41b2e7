/*
 * Three grid pages built on SectionGridPage, each with its own editor and columns: invoices
 * received, invoices issued, and ICMS substitution by operation. All three share pickState, so
 * leaving an empty UF cell opens the state picker and writes the chosen code into UF_Codigo. The
 * invoice pages take their landing and their lock on the registration and CNPJ columns from the
 * grid rules. Those rules are keyed on the state, plus the receiver's kind for issued invoices.
 * The issued page also shows the receiver's kind by its description and opens a kind picker for an
 * empty kind cell.
 */
#include "declaration/ui/sections/notagridpages.h"

#include "declaration/rules/gridnavigation.h"
#include "declaration/rules/notaseditor.h"
#include "declaration/rules/substituicaoeditor.h"
#include "declaration/store/sectionlists.h"
#include "declaration/store/sectionrows.h"
#include "declaration/ui/sections/sel_emissaopara.h"
#include "declaration/ui/sections/sel_uf.h"

namespace zul {

namespace {

using K = GridColumn::Kind;

QString ufOf(const Row &row) { return rows::text(row.value(QStringLiteral("UF_Codigo"))); }

// The state picker over an empty state column of the row in edit.
void pickState(QWidget *parent, const QSqlDatabase &db, const std::function<int(SectionPicker &)> &run,
               const std::function<void(const QString &)> &put)
{
    TSel_UF picker(lists::states(db), parent);
    // `run` wraps runPicker with the page's own mode name; a negative result leaves the row
    // unchanged.
    const int chosen = run(picker);
    if (chosen >= 0)
        put(picker.state(chosen));
}

} // namespace

// --- invoices received ---------------------------------------------------------------------------

NfeGridPage::NfeGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                         QWidget *parent)
    : SectionGridPage(ZivSection::NotaEntrada, std::make_unique<NfeEditor>(ctx, key), visit, dialogs, key,
                      {{QStringLiteral("NFE_Numero"), QStringLiteral("Número"), K::Upper, 8, {}},
                       {QStringLiteral("NFE_Serie"), QStringLiteral("Série"), K::Upper, 3, {}},
                       {QStringLiteral("NFE_Data"), QStringLiteral("Data"), K::Date, 10, {}},
                       {QStringLiteral("UF_Codigo"), QStringLiteral("UF"), K::Upper, 2, {}},
                       {QStringLiteral("NFE_InscEstRemetente"), QStringLiteral("Inscrição Estadual"), K::Upper, 9, {}},
                       {QStringLiteral("NFE_CNPJ"), QStringLiteral("CNPJ"), K::Upper, 14, {}},
                       {QStringLiteral("NFE_Total"), QStringLiteral("Total"), K::Money, 0, {}}},
                      parent)
{
    setObjectName(QStringLiteral("tsNFEntrada"));
    // Rows are loaded here rather than in the base constructor, so the override of loadRows is the
    // one called.
    reload();
}

QList<Row> NfeGridPage::loadRows(QString *error)
{
    // Invoices received are listed in the order of NFE_Sequencia.
    return rows::select(db(), QStringLiteral("Nfe"), key(), 21, QString(), {}, QStringLiteral("NFE_Sequencia"), error);
}

SectionGridPage::Landing NfeGridPage::landing(int row, int column) const
{
    // The next column depends on the line's state, and this page never asks to move to the next
    // line.
    return {grid::nfeLanding(column, ufOf(model()->row(row))), false};
}

bool NfeGridPage::cellLocked(int row, int column) const
{
    const grid::Identification id = grid::nfeIdentification(ufOf(model()->row(row)));
    // The registration and CNPJ cells are locked whenever the state's rule says that
    // identification does not apply.
    return (column == grid::NfeInsc && !id.inscricao) || (column == grid::NfeCNPJ && !id.cnpj);
}

void NfeGridPage::leftColumn(int row, int column)
{
    // Only an empty state cell opens a picker; every other column is left alone.
    if (column != grid::NfeUF || !ufOf(model()->row(row)).isEmpty())
        return;
    pickState(
        this, db(), [this](SectionPicker &p) { return runPicker(p, QStringLiteral("NFEntrada")); },
        [this, row](const QString &uf) { setFieldValue(row, QStringLiteral("UF_Codigo"), uf); });
}

// --- invoices issued -----------------------------------------------------------------------------

NfsGridPage::NfsGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                         QWidget *parent)
    : SectionGridPage(ZivSection::NotaSaida, std::make_unique<NfsEditor>(ctx, key), visit, dialogs, key,
                      {{QStringLiteral("NFS_Numero"), QStringLiteral("Número"), K::Upper, 8, {}},
                       {QStringLiteral("NFS_Serie"), QStringLiteral("Série"), K::Upper, 3, {}},
                       {QStringLiteral("NFS_Data"), QStringLiteral("Data"), K::Date, 10, {}},
                       {QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("Emissão Para"), K::Upper, 2, {}},
                       {QStringLiteral("UF_Codigo"), QStringLiteral("UF"), K::Upper, 2, {}},
                       {QStringLiteral("NFS_InscEstRemetente"), QStringLiteral("Inscrição Estadual"), K::Upper, 9, {}},
                       {QStringLiteral("NFS_CNPJ"), QStringLiteral("CNPJ"), K::Upper, 14, {}},
                       {QStringLiteral("NFS_Total"), QStringLiteral("Total"), K::Money, 0, {}}},
                      parent)
{
    setObjectName(QStringLiteral("tsNFSaida"));
    // The kind list is loaded before the column display is replaced and the rows are reloaded,
    // because kindDescription reads it.
    m_kinds = lists::receiverKinds(db());
    // The kind of receiver is shown by its description; the row keeps the code.
    QList<GridColumn> columns = model()->columns();
    // The grid shows the description, while the row keeps the code it was given.
    columns[grid::NfsTipoPessoa].display = [this](const Row &r) {
        return kindDescription(rows::text(r.value(QStringLiteral("TipoPessoa_Codigo"))));
    };
    // The columns are copied, changed and set back as a whole.
    model()->setColumns(columns);
    reload();
}

QString NfsGridPage::kindDescription(const QString &code) const
{
    // Codes are compared without regard to case, so "pf" matches a kind stored as "PF"; an unknown
    // code is shown as it is.
    for (const Row &k : m_kinds)
        if (rows::text(k.value(QStringLiteral("TipoPessoa_Codigo"))).compare(code, Qt::CaseInsensitive) == 0)
            return rows::text(k.value(QStringLiteral("TipoPessoa_Descricao")));
    return code;
}

QString NfsGridPage::rowKind(int row) const
{
    // The rules receive the kind's description, not its code.
    return kindDescription(rows::text(model()->row(row).value(QStringLiteral("TipoPessoa_Codigo"))));
}

QList<Row> NfsGridPage::loadRows(QString *error)
{
    // Issued invoices are ordered by number, then by series.
    return rows::select(db(), QStringLiteral("Nfs"), key(), 22, QString(), {}, QStringLiteral("NFS_Numero, NFS_Serie"),
                        error);
}

SectionGridPage::Landing NfsGridPage::landing(int row, int column) const
{
    return {grid::nfsLanding(column, rowKind(row), ufOf(model()->row(row))), false};
}

bool NfsGridPage::cellLocked(int row, int column) const
{
    const grid::Identification id = grid::nfsIdentification(rowKind(row), ufOf(model()->row(row)));
    return (column == grid::NfsInsc && !id.inscricao) || (column == grid::NfsCNPJ && !id.cnpj);
}

void NfsGridPage::leftColumn(int row, int column)
{
    const Row line = model()->row(row);
    // Each picker opens only when its own cell is blank: the receiver's kind first, then the
    // state.
    if (column == grid::NfsTipoPessoa && rows::isBlank(line.value(QStringLiteral("TipoPessoa_Codigo")))) {
        TSel_EmissaoPara picker(m_kinds, this);
        const int chosen = runPicker(picker, QStringLiteral("NFSaida"));
        if (chosen >= 0)
            setFieldValue(row, QStringLiteral("TipoPessoa_Codigo"), picker.code(chosen));
    } else if (column == grid::NfsUF && ufOf(line).isEmpty()) {
        pickState(
            this, db(), [this](SectionPicker &p) { return runPicker(p, QStringLiteral("NFSaida")); },
            [this, row](const QString &uf) { setFieldValue(row, QStringLiteral("UF_Codigo"), uf); });
    }
}

// --- substitution by operation -----------------------------------------------------------------

IcmsSubstGridPage::IcmsSubstGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs,
                                     const DeclarationKey &key, QWidget *parent)
    : SectionGridPage(ZivSection::IcmsSubst, std::make_unique<ICMSSubstEditor>(ctx, key), visit, dialogs, key,
                      {{QStringLiteral("TipoMov_Codigo"), QStringLiteral("Tipo de Movimento"), K::Upper, 1, {}},
                       {QStringLiteral("UF_Codigo"), QStringLiteral("UF"), K::Upper, 2, {}},
                       {QStringLiteral("Petroleo"), QStringLiteral("Petróleo"), K::Money, 0, {}},
                       {QStringLiteral("Energia"), QStringLiteral("Energia"), K::Money, 0, {}},
                       {QStringLiteral("Outros"), QStringLiteral("Outros"), K::Money, 0, {}}},
                      parent)
{
    setObjectName(QStringLiteral("tsICMSSubst"));
    reload();
}

void IcmsSubstGridPage::leftColumn(int row, int column)
{
    // This page keeps the base class's landing and locking and adds only the state picker.
    if (column != grid::SubstUF || !ufOf(model()->row(row)).isEmpty())
        return;
    pickState(
        this, db(), [this](SectionPicker &p) { return runPicker(p, QStringLiteral("ICMSSubst")); },
        [this, row](const QString &uf) { setFieldValue(row, QStringLiteral("UF_Codigo"), uf); });
}

} // namespace zul
