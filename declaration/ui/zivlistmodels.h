#pragma once
// The two lists of the declaration list screen: the taxpayers of the state and the declarations
// of the selected taxpayer. Both are read through ZivStore; the views only show them.

#include "declaration/store/zivstore.h"

#include <QAbstractTableModel>

namespace zul {

class TaxpayerListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColInscricao, ColNome, ColFormaEntrega, ColumnCount };

    explicit TaxpayerListModel(QObject *parent = nullptr);

    // Rereads the list, filtered on a prefix of the registration (masked or bare) or the name;
    // a prefix that matches nothing gives an empty list (*filtered tells whether a filter was
    // applied).
    // False, with the list emptied, when it cannot be read (store.errorString()).
    bool reload(ZivStore &store, ZivStore::SearchMode mode, const QString &prefix, bool *filtered);

    const ZivStore::TaxpayerRow &row(int r) const { return m_rows.at(r); }
    int find(const QString &inscricao) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ZivStore::TaxpayerRow> m_rows;
};

class DeclarationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColAno, ColMesI, ColMesF, ColTipo, ColTipoRetificadora, ColStatus, ColumnCount };

    explicit DeclarationListModel(QObject *parent = nullptr);

    // False, with the list emptied, when it cannot be read (store.errorString()).
    bool reload(ZivStore &store, const QString &inscricao);
    void clear();

    const ZivStore::DeclarationRow &row(int r) const { return m_rows.at(r); }
    int find(const DeclarationKey &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ZivStore::DeclarationRow> m_rows;
};

} // namespace zul
