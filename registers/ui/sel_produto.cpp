/*
 * Sets up the generic picker over its own product record set. The record set's loader reads the
 * products and adds each product's group name. `abrir` must run before the rows appear. A search
 * panel by code or description moves the set to the first match as one types. Any choice sets
 * CancelaProd to true and accepts: a double click, "Retornar", Enter on the grid, or Enter in the
 * search box. Down in the box moves focus to the grid.
 */
#include "registers/ui/sel_produto.h"

#include "registers/ui/painelbusca.h"
#include "runtime/dialogs.h"
#include "runtime/ui/recordtablemodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlField>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

// `m_comuns` is declared before `m_produtos`, so it is built first and the loader can use it.
TSel_Produto::TSel_Produto(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent)
    : TFSelecao(parent)
    , m_comuns(db)
    , m_produtos([this](QString *error) -> std::optional<QList<Row>> {
        // If the product read fails, the error goes out through `error` and the load fails. A
        // failed group read is tolerated, and the group names are simply left empty.
        const auto records = m_comuns.produtos();
        if (!records) {
            *error = m_comuns.errorString();
            return std::nullopt;
        }
        // Each product with its group's name beside the group's code.
        QHash<QString, QString> grupos;
        if (const auto g = m_comuns.grupos())
            for (const QSqlRecord &r : *g)
                grupos.insert(r.value(QStringLiteral("Gru_Codigo")).toString(),
                              r.value(QStringLiteral("Gru_Descricao")).toString());
        QList<Row> out;
        for (const QSqlRecord &r : *records) {
            Row row;
            // Every field of the product row is copied under its own name, so the grid columns and
            // the search find them by field name.
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i), r.value(i));
            // An unknown or missing group code gives an empty name through QHash's default value.
            row.insert(QStringLiteral("Gru_Descricao"), grupos.value(r.value(QStringLiteral("Gru_Codigo")).toString()));
            out << row;
        }
        return out;
    })
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSel_Produto"));
    setWindowTitle(QStringLiteral("Seleção de Produtos"));
    gridModel()->addColumn(QStringLiteral("Código"), QStringLiteral("Pro_Codigo"));
    gridModel()->addColumn(QStringLiteral("Descrição"), QStringLiteral("Pro_Descricao"));
    gridModel()->addColumn(QStringLiteral("Unidade"), QStringLiteral("Pro_Unidade"));
    gridModel()->addColumn(QStringLiteral("Cód. Grupo"), QStringLiteral("Gru_Codigo"));
    gridModel()->addColumn(QStringLiteral("Grupo"), QStringLiteral("Gru_Descricao"));
    gridModel()->addColumn(QStringLiteral("Linha"), QStringLiteral("Pro_Linha"));
    // The picker shows the member record set, which lives as long as the dialog.
    setDataSet(&m_produtos);

    m_busca = new PainelBusca(QStringLiteral(" Busca de Produto "),
                              QStringLiteral("Digite aqui para buscar o produto automaticamente"),
                              {QStringLiteral("Por código"), QStringLiteral("Por descrição")},
                              {QStringLiteral("Pro_Codigo"), QStringLiteral("Pro_Descricao")}, 1, this);
    static_cast<QVBoxLayout *>(ScrollBox1->layout())->insertWidget(0, m_busca);
    // Each keystroke or choice change searches `m_produtos` from the current text.
    connect(m_busca, &PainelBusca::buscaAlterada, this, [this] { m_busca->localizar(&m_produtos); });
    m_busca->edit()->installEventFilter(this);

    btCancelar = criarBotaoCancelar(&CancelaProd);
}

bool TSel_Produto::abrir(QString *error)
{
    // Opening the record set runs the loader above; on failure its error text is handed back.
    if (m_produtos.open())
        return true;
    *error = m_produtos.errorString();
    return false;
}

void TSel_Produto::DBGridDblClick()
{
    CancelaProd = true;
    accept();
}

void TSel_Produto::btSairClick()
{
    CancelaProd = true;
    accept();
}

void TSel_Produto::DBGridKeyPress(QKeyEvent *event)
{
    // Enter marks the choice, and the base picker then handles the key as it does for any other.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        CancelaProd = true;
    TFSelecao::DBGridKeyPress(event);
}

bool TSel_Produto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::FocusIn && m_dialogs.catalogue())
        msgStatus->showMessage(m_dialogs.catalogue()->text(173));
    if (watched == m_busca->edit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Here Enter in the search box chooses the row the search reached, without passing through
        // the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CancelaProd = true;
            accept();
            return true;
        }
        if (key == Qt::Key_Down) {
            DBGrid->setFocus();
            return true;
        }
    }
    return TFSelecao::eventFilter(watched, event);
}

} // namespace zul
