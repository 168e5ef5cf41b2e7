#pragma once
// The tick-box list of declarations that the validation and generation selection screens share:
// a read-only grid (registration, year, first month, last month, name, type) with a tick per
// row, a search box in upper case that keeps the rows whose registration ("Por Inscrição", typed
// masked or bare) or
// name ("Por Razão Social") begins with the typed text, and the four buttons that move to the
// first, previous, next and last row.
//
// The rows come from a loader the screen gives (a query of the core); the panel never reads the
// database itself. Ticks belong to declarations, not to row positions: they survive a search
// that hides their rows, and a run takes every ticked declaration in list order.

#include "declaration/store/declarationkey.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace zul {

class Dialogs;

struct ZivTickRow {
    DeclarationKey key;
    QString nome;
    QString tipoDescricao;
};

class ZivTickModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColInscricao, ColAno, ColMesI, ColMesF, ColNome, ColTipo, ColumnCount };

    explicit ZivTickModel(QObject *parent = nullptr);

    // Replaces the rows; ticks of declarations no longer listed anywhere are kept only when
    // `keepTicks` (a search narrowing the list), otherwise every tick is dropped.
    void setRows(const QList<ZivTickRow> &rows, bool keepTicks);
    const ZivTickRow &row(int r) const { return m_rows.at(r); }
    int find(const DeclarationKey &key) const;

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void tickAll();
    void clearTicks();
    // Every ticked declaration, listed or hidden by a search, in key order.
    QList<DeclarationKey> tickedKeys() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void ticksChanged();

private:
    QList<ZivTickRow> m_rows;
    QList<DeclarationKey> m_ticked;
};

class ZivTickList : public QWidget
{
    Q_OBJECT
public:
    // Reads the rows: all of them with an empty prefix, else those whose registration
    // (byInscricao) or name begins with the prefix. False with *error when the read failed.
    using Loader = std::function<bool(const QString &prefix, bool byInscricao, QList<ZivTickRow> *rows, QString *error)>;

    ZivTickList(Loader loader, Dialogs &dialogs, QWidget *parent = nullptr);

    // Reads the whole list again, dropping the search and every tick (after a run the list
    // means something else), and stands on the first row.
    void reload();

    ZivTickModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QLineEdit *searchBox() const { return m_search; }
    QRadioButton *byInscricao() const { return m_byInscricao; }
    QRadioButton *byNome() const { return m_byNome; }
    // The count of ticked declarations, or that a search found nothing.
    QLabel *countLabel() const { return m_count; }
    // The row the grid stands on, -1 when the list is empty.
    int currentRow() const;
    DeclarationKey currentKey() const;
    QList<DeclarationKey> tickedKeys() const { return m_model->tickedKeys(); }

public Q_SLOTS:
    // Keeps the rows that begin with the search text (a registration masked or bare) and stands
    // on the first; when none does, the list is empty and says that nothing was found.
    void buscar();
    void primeiro();
    void anterior();
    void proximo();
    void ultimo();
    void selecionarTodas();
    void limparSelecao();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool load(const QString &prefix, bool byInscricao, QList<ZivTickRow> *rows);
    void goTo(int row);
    void updateCount();

    Loader m_loader;
    Dialogs &m_dialogs;
    ZivTickModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLineEdit *m_search = nullptr;
    QRadioButton *m_byInscricao = nullptr;
    QRadioButton *m_byNome = nullptr;
    QLabel *m_count = nullptr;
    QString m_appliedSearch; // the search the list shows, to skip a repeated one
    bool m_appliedByInscricao = false;
};

} // namespace zul
