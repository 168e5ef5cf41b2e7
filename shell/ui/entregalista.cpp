/*
 * Table model for one tab of the delivery queue. colunas picks the captions for the Aba, and texto
 * maps a column to a field of the row. data serves that text, a check state in column 0, and,
 * outside Pendentes, a result icon and tooltip from ResultadoTipo. Ticks are stored as rowIds in
 * m_marcas, not as row positions, in the order they were made. setRows keeps only the ids still
 * present, and marcadas returns the ticked rows in that same order.
 */
#include "shell/ui/entregalista.h"

#include "runtime/masks.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace zul {

namespace {

// An invalid date gives an empty cell rather than a formatted blank.
QString dataHora(const QDateTime &dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(); }

// Codes 0, 1 and 2 from TDMEntrega::iconeResultado map to standard style icons; any other code
// shows no icon.
QIcon iconeDoResultado(int icone)
{
    QStyle *s = QApplication::style();
    switch (icone) {
    case 0: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case 1: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case 2: return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    default: return QIcon();
    }
}

} // namespace

EntregaLista::EntregaLista(Aba aba, QObject *parent)
    : QAbstractTableModel(parent)
    , m_aba(aba)
{
}

QStringList EntregaLista::colunas(Aba aba)
{
    // Pendentes has 8 columns. The other tabs have 12, and the caption of column 10 depends on
    // whether the tab is Copiados.
    if (aba == Aba::Pendentes)
        return {QStringLiteral("Sistema"), QStringLiteral("Versão"), QStringLiteral("Insc. Estadual"),
                QStringLiteral("Per. Referência"), QStringLiteral("Motivo"), QStringLiteral("Nome"),
                QStringLiteral("Nome Arquivo"), QStringLiteral("Data/Hora Geração")};
    return {QStringLiteral("Resul. Proc"), QStringLiteral("Sistema"), QStringLiteral("Versão"),
            QStringLiteral("Insc. Estadual"), QStringLiteral("Período Ref."), QStringLiteral("Motivo"),
            QStringLiteral("Nome/Razão Social do Contribuinte"), QStringLiteral("Nome Arquivo"),
            QStringLiteral("Protocolo"), QStringLiteral("Data/Hora Geração"),
            aba == Aba::Copiados ? QStringLiteral("Data/Hora Cópia") : QStringLiteral("Data/Hora Entrega"),
            QStringLiteral("ResultadoProcessamento")};
}

void EntregaLista::setRows(const QList<EntregaRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    QList<qint64> ficam;
    // Surviving ids keep their previous tick order; the nested loops cost ticks × rows.
    for (qint64 id : std::as_const(m_marcas))
        for (const EntregaRow &r : rows)
            if (r.rowId == id) {
                ficam << id;
                break;
            }
    m_marcas = ficam;
    endResetModel();
}

void EntregaLista::alternar(int row) { setMarcada(row, !marcada(row)); }

void EntregaLista::setMarcada(int row, bool on)
{
    // An out-of-range row, or a request that would not change the state, does nothing and emits
    // nothing.
    if (row < 0 || row >= m_rows.size() || marcada(row) == on)
        return;
    const qint64 id = m_rows.at(row).rowId;
    if (on)
        m_marcas << id;
    else
        m_marcas.removeAll(id);
    // The whole row, from column 0 to the last column, is reported as changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool EntregaLista::marcada(int row) const
{
    // Membership is by rowId, so two rows sharing a rowId would both show as ticked.
    return row >= 0 && row < m_rows.size() && m_marcas.contains(m_rows.at(row).rowId);
}

void EntregaLista::limparMarcas()
{
    if (m_marcas.isEmpty())
        return;
    m_marcas.clear();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

QList<EntregaRow> EntregaLista::marcadas() const
{
    QList<EntregaRow> out;
    // Order follows m_marcas: ticking row 5 and then row 2 returns row 5 first.
    for (qint64 id : m_marcas)
        for (const EntregaRow &r : m_rows)
            if (r.rowId == id) {
                out << r;
                break;
            }
    return out;
}

int EntregaLista::buscar(const QString &texto, bool porInscricao) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // Compares against the stored Inscricao, not the masked text shown in the grid.
        const QString &campo = porInscricao ? m_rows.at(i).Inscricao : m_rows.at(i).Nome;
        // An empty texto matches the first row, because every string starts with the empty string.
        if (campo.startsWith(texto, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

int EntregaLista::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int EntregaLista::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colunas(m_aba).size());
}

QString EntregaLista::texto(const EntregaRow &r, int c) const
{
    // The mask is applied on every call, even for columns that do not show the inscription.
    const QString inscricao = FormatarComMascara(r.Inscricao, QLatin1String(kMascaraIE));
    if (m_aba == Aba::Pendentes) {
        switch (c) {
        case 0: return r.Sistema;
        case 1: return r.Versao;
        case 2: return inscricao;
        case 3: return r.Referencia;
        case 4: return r.Motivo;
        case 5: return r.Nome;
        case 6: return r.Arquivo;
        case 7: return dataHora(r.Data_Geracao);
        }
        return QString();
    }
    switch (c) {
    case 0: return QString(); // CalcResultado: only its icon is drawn
    case 1: return r.Sistema;
    case 2: return r.Versao;
    case 3: return inscricao;
    case 4: return r.Referencia;
    case 5: return r.Motivo;
    case 6: return r.Nome;
    case 7: return r.Arquivo;
    // In Copiados this column shows the CRC under the caption "Protocolo".
    case 8: return m_aba == Aba::Copiados ? r.CRC : r.Protocolo;
    case 9: return dataHora(r.Data_Geracao);
    case 10: return dataHora(m_aba == Aba::Copiados ? r.Data_Copia : r.Data_Entrega);
    case 11: return r.ResultadoProcessamento;
    }
    return QString();
}

QVariant EntregaLista::data(const QModelIndex &index, int role) const
{
    // Indexes past the last row return an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const EntregaRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return texto(r, index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DecorationRole:
        // Pendentes has no result column, so it gets no icon and no tooltip.
        if (index.column() == 0 && m_aba != Aba::Pendentes)
            return iconeDoResultado(TDMEntrega::iconeResultado(r.ResultadoTipo));
        return QVariant();
    case Qt::ToolTipRole:
        if (index.column() == 0 && m_aba != Aba::Pendentes)
            return r.ResultadoTipo;
        return QVariant();
    }
    return QVariant();
}

QVariant EntregaLista::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return colunas(m_aba).value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EntregaLista::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only column 0 carries a checkbox, matching where data reports the check state.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool EntregaLista::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // Any value other than Checked unticks the row. The call returns true even when the row is out
    // of range and nothing changes.
    setMarcada(index.row(), value.toInt() == Qt::Checked);
    return true;
}

} // namespace zul
