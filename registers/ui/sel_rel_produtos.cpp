/*
 * Builds the product report's selection dialog. On its left are "show" and "order" radio groups
 * and a checkable list of product groups read when the dialog is built; on its right is a column
 * of buttons. The group list is enabled only under "by group", and leaving that mode clears every
 * tick. `selecao` turns the screen into a SelecaoProdutos. `visualizar` prepares the report from
 * it under the wait cursor and sends it to `destino` or to the preview. It then clears the ticks
 * after a by-group report.
 */
#include "registers/ui/sel_rel_produtos.h"

#include "registers/listagemstore.h"
#include "runtime/dialogs.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/legendabotao.h"
#include "runtime/ui/reportpreview.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/windowgeometry.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zul {

TSel_Rel_Produtos::TSel_Rel_Produtos(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TSel_Rel_Produtos"));
    setWindowTitle(QStringLiteral("Seleção para Emissão de Relatório de Produtos"));

    auto *exibir = new QGroupBox(QStringLiteral("Exibir : "), this);
    m_produtos = new QRadioButton(QStringLiteral("Produtos"), exibir);
    m_porGrupo = new QRadioButton(QStringLiteral("Produtos por grupo"), exibir);
    // The dialog starts on plain products, ordered by description.
    m_produtos->setChecked(true);
    auto *exibirLayout = new QVBoxLayout(exibir);
    exibirLayout->addWidget(m_produtos);
    exibirLayout->addWidget(m_porGrupo);

    auto *ordenar = new QGroupBox(QStringLiteral("Ordenar por : "), this);
    m_porCodigo = new QRadioButton(QStringLiteral("Código do Produto"), ordenar);
    m_porDescricao = new QRadioButton(QStringLiteral("Descrição do Produto"), ordenar);
    m_porDescricao->setChecked(true);
    auto *ordenarLayout = new QVBoxLayout(ordenar);
    ordenarLayout->addWidget(m_porCodigo);
    ordenarLayout->addWidget(m_porDescricao);

    m_grupos = new QTableWidget(0, 1, this);
    m_grupos->setHorizontalHeaderLabels({QStringLiteral("Grupo")});
    m_grupos->horizontalHeader()->setStretchLastSection(true);
    m_grupos->verticalHeader()->hide();
    m_grupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grupos->setSelectionMode(QAbstractItemView::NoSelection);
    m_grupos->setTabKeyNavigation(false);
    {
        // The store exists only for this read. If the read fails, an error is shown and the dialog
        // still opens with an empty group list.
        ListagemStore store(db);
        const auto rows = store.grupos();
        if (!rows) {
            m_dialogs.MsgErro(QStringLiteral("Os grupos de produtos não puderam ser lidos: %1").arg(store.errorString()));
        } else {
            m_grupos->setRowCount(int(rows->size()));
            for (int r = 0; r < rows->size(); ++r) {
                auto *item = new QTableWidgetItem(rows->at(r).value(QStringLiteral("Gru_Descricao")).toString());
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
                m_grupos->setItem(r, 0, item);
                // `m_codigos` runs parallel to the grid, with index r holding row r's group code;
                // `selecao` relies on that.
                m_codigos << rows->at(r).value(QStringLiteral("Gru_Codigo")).toInt();
            }
        }
    }
    // A click anywhere on a row ticks or clears it.
    connect(m_grupos, &QTableWidget::cellClicked, this, [this](int row, int) {
        QTableWidgetItem *item = m_grupos->item(row, 0);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    // Each entry is a button's caption, its shortcut legend and its slot. A null slot means the
    // button accepts the dialog ("&Retornar"), and a null legend means the button gets no legend
    // ("&Sair").
    const struct {
        const char *text;
        const char *legend;
        void (TSel_Rel_Produtos::*slot)();
    } defs[] = {{"&Visualizar Relatório", "[ ALT + V ]", &TSel_Rel_Produtos::visualizar},
                {"Selecionar &Todos", "[ ALT + T ]", &TSel_Rel_Produtos::selecionarTodos},
                {"&Limpar Seleção", "[ ALT + L ]", &TSel_Rel_Produtos::limparSelecao},
                {"&Retornar", "[ ALT + R ]", nullptr},
                {"&Sair", nullptr, &TSel_Rel_Produtos::sair}};
    auto *buttons = new QGridLayout;
    int row = 0;
    for (const auto &d : defs) {
        auto *b = new QPushButton(QString::fromUtf8(d.text), this);
        // No button becomes the default, so Enter in the dialog does not press one.
        b->setAutoDefault(false);
        if (d.slot)
            connect(b, &QPushButton::clicked, this, d.slot);
        else
            connect(b, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(b, row, 0);
        if (d.legend)
            buttons->addWidget(LegendaDeBotao(QString::fromUtf8(d.legend), b, this), row, 1);
        m_buttons << b;
        ++row;
    }
    // A stretch row below the last button keeps the buttons packed at the top.
    buttons->setRowStretch(row, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(exibir);
    left->addWidget(ordenar);
    left->addWidget(new QLabel(QStringLiteral("Selecione abaixo os grupos desejados :"), this));
    left->addWidget(m_grupos, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Both radios share one exclusive box, so switching either way toggles `m_produtos`. The
    // direct call then sets the grid's first state, which is disabled.
    connect(m_produtos, &QRadioButton::toggled, this, &TSel_Rel_Produtos::exibirMudou);
    exibirMudou();
    // Tab order runs through the options, then the group list, then the buttons in table order.
    QList<QWidget *> order{m_produtos, m_porGrupo, m_porCodigo, m_porDescricao, m_grupos};
    for (QPushButton *b : std::as_const(m_buttons))
        order << b;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    AplicarRegrasDeTela(this);
    KeepGeometry(this, QStringLiteral("TSel_Rel_Produtos"), QSizeF(0.45, 0.6));
}

// The match is on the exact caption, including the "&": "&Sair", not "Sair".
QPushButton *TSel_Rel_Produtos::button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

void TSel_Rel_Produtos::exibirMudou()
{
    const bool porGrupo = m_porGrupo->isChecked();
    // Back to plain products: the ticks go and the grid is closed to them.
    if (!porGrupo) {
        // The loop relies on every row having an item, which the constructor guarantees for each
        // row it creates.
        for (int r = 0; r < m_grupos->rowCount(); ++r)
            m_grupos->item(r, 0)->setCheckState(Qt::Unchecked);
    }
    m_grupos->setEnabled(porGrupo);
}

SelecaoProdutos TSel_Rel_Produtos::selecao() const
{
    SelecaoProdutos s;
    s.porGrupo = m_porGrupo->isChecked();
    s.porCodigo = m_porCodigo->isChecked();
    // Groups are sent only in by-group mode; an empty list there means no group was ticked.
    if (s.porGrupo)
        for (int r = 0; r < m_grupos->rowCount(); ++r)
            if (m_grupos->item(r, 0)->checkState() == Qt::Checked)
                s.grupos << m_codigos.at(r);
    return s;
}

void TSel_Rel_Produtos::visualizar()
{
    // A call made while an earlier one has not yet returned does nothing.
    if (m_mostrando)
        return;
    m_mostrando = true;
    const SelecaoProdutos s = selecao();
    report::Report r;
    QString error;
    Preparo p;
    {
        WaitCursor wait;
        p = prepararProdutos(m_db, s, QDateTime::currentDateTime(), &r, &error);
    }
    // An empty result is not treated apart here: it goes to `destino` or to the preview like a
    // ready one.
    if (p == Preparo::Falha)
        m_dialogs.MsgErro(QStringLiteral("A listagem não pôde ser preparada: %1").arg(error));
    else if (destino)
        destino(r);
    else
        mostrarRelatorio({r}, m_dialogs, this);
    // After a by-group report the ticks are cleared, so the next report starts from no groups.
    if (s.porGrupo)
        limparSelecao();
    m_mostrando = false;
}

void TSel_Rel_Produtos::selecionarTodos()
{
    // Both bulk actions do nothing while the list is disabled, that is, outside by-group mode.
    if (!m_grupos->isEnabled())
        return;
    for (int r = 0; r < m_grupos->rowCount(); ++r)
        m_grupos->item(r, 0)->setCheckState(Qt::Checked);
}

void TSel_Rel_Produtos::limparSelecao()
{
    if (!m_grupos->isEnabled())
        return;
    for (int r = 0; r < m_grupos->rowCount(); ++r)
        m_grupos->item(r, 0)->setCheckState(Qt::Unchecked);
}

void TSel_Rel_Produtos::sair()
{
    // Closes with code 100 (`kSairDoSistema`) only when message 86 is answered yes; any other
    // answer leaves the dialog open.
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

} // namespace zul
