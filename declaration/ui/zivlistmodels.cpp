/*
 * Table models for the declaration list screen: one holds the taxpayer rows, the other the
 * declarations of one taxpayer, each a flat copy of a ZivStore query taken on reload. A reload
 * wraps the read in a model reset, so attached views drop their indexes and repaint from the new
 * list. Views look rows up with find and read whole rows with row(); only display text is served.
 */
#include "declaration/ui/zivlistmodels.h"

#include "runtime/masks.h"

namespace zul {

TaxpayerListModel::TaxpayerListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

bool TaxpayerListModel::reload(ZivStore &store, ZivStore::SearchMode mode, const QString &prefix, bool *filtered)
{
    beginResetModel();
    const auto rows = store.taxpayers(mode, prefix, filtered);
    // A failed read gives an empty optional, so value_or leaves zero rows and the views show
    // nothing instead of the previous list.
    m_rows = rows.value_or(QList<ZivStore::TaxpayerRow>());
    endResetModel();
    return rows.has_value();
}

int TaxpayerListModel::find(const QString &inscricao) const
{
    // A linear scan on the bare registration: the first match wins, and -1 means it is not listed.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).inscricao == inscricao)
            return i;
    return -1;
}

// A valid parent means a cell was asked for children, and a flat table has none.
int TaxpayerListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TaxpayerListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TaxpayerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const ZivStore::TaxpayerRow &r = m_rows.at(index.row());
    switch (index.column()) {
    // The registration is kept bare in the row and gets the mask only for display.
    case ColInscricao: return FormatarComMascara(r.inscricao, QString::fromLatin1(kMascaraIE));
    case ColNome: return r.nome;
    // When the store gave no description, the raw delivery value is shown as text instead.
    case ColFormaEntrega: return r.formaEntregaDescricao.isEmpty() ? r.formaEntrega.toString() : r.formaEntregaDescricao;
    default: return {};
    }
}

QVariant TaxpayerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColInscricao: return QStringLiteral("Inscrição");
    case ColNome: return QStringLiteral("Razão Social");
    case ColFormaEntrega: return QStringLiteral("Forma Entrega");
    default: return {};
    }
}

DeclarationListModel::DeclarationListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

bool DeclarationListModel::reload(ZivStore &store, const QString &inscricao)
{
    beginResetModel();
    const auto rows = store.declarations(inscricao);
    m_rows = rows.value_or(QList<ZivStore::DeclarationRow>());
    endResetModel();
    return rows.has_value();
}

// The list is emptied inside a reset, so views drop their current and selected indexes as well.
void DeclarationListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int DeclarationListModel::find(const DeclarationKey &key) const
{
    // Matches on the whole declaration key; -1 when that declaration is not listed.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).key == key)
            return i;
    return -1;
}

int DeclarationListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DeclarationListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant DeclarationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const ZivStore::DeclarationRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case ColAno: return r.key.ano;
    case ColMesI: return r.key.mesI;
    case ColMesF: return r.key.mesF;
    case ColTipo: return r.tipoDescricao;
    case ColTipoRetificadora: return r.tipoRetificadaDescricao;
    case ColStatus: return r.status();
    default: return {};
    }
}

QVariant DeclarationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColAno: return QStringLiteral("Ano");
    case ColMesI: return QStringLiteral("Mês I");
    case ColMesF: return QStringLiteral("Mês F");
    case ColTipo: return QStringLiteral("Tipo");
    case ColTipoRetificadora: return QStringLiteral("Tipo-Retificadora");
    case ColStatus: return QStringLiteral("Status");
    default: return {};
    }
}

} // namespace zul
