#pragma once
// One tab of the delivery screen: the rows of one view of the delivery queue, with a tick per
// row. Ticks are kept in the order the user made them, because the runs go through the files in
// that order, and they survive scrolling and sorting; reading the view again keeps the ticks of
// the rows still listed.

#include "queue/entregastore.h"

#include <QAbstractTableModel>
#include <QList>

namespace zul {

class EntregaLista : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Aba { Pendentes, Copiados, Enviados };

    explicit EntregaLista(Aba aba, QObject *parent = nullptr);

    Aba aba() const { return m_aba; }
    // The column captions of the tab.
    static QStringList colunas(Aba aba);

    void setRows(const QList<EntregaRow> &rows);
    const QList<EntregaRow> &rows() const { return m_rows; }
    const EntregaRow &row(int i) const { return m_rows.at(i); }

    // Ticks, in the order they were made.
    void alternar(int row);
    void setMarcada(int row, bool marcada);
    bool marcada(int row) const;
    void limparMarcas();
    QList<EntregaRow> marcadas() const;

    // The first row whose Inscricao (or Nome) begins with `texto`, comparing case-sensitively;
    // -1 when none does.
    int buscar(const QString &texto, bool porInscricao) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString texto(const EntregaRow &r, int column) const;

    Aba m_aba;
    QList<EntregaRow> m_rows;
    QList<qint64> m_marcas; // rowIds, in tick order
};

} // namespace zul
