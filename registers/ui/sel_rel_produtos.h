#pragma once
// The product listing's selection screen TSel_Rel_Produtos: plain or by group, by code or by
// description, and the groups to list (every group when none is ticked).

#include "registers/listagens.h"
#include "registers/ui/emitirlistagem.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zul {

class Dialogs;

class TSel_Rel_Produtos : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;
    static constexpr int kHelpContext = 13000;

    TSel_Rel_Produtos(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent = nullptr);

    QRadioButton *produtos() const { return m_produtos; }
    QRadioButton *porGrupo() const { return m_porGrupo; }
    QRadioButton *porCodigo() const { return m_porCodigo; }
    QRadioButton *porDescricao() const { return m_porDescricao; }
    QTableWidget *grupos() const { return m_grupos; }
    QPushButton *button(const QString &text) const;

    // The choice as the screen stands.
    SelecaoProdutos selecao() const;

    // Where the report goes; the preview unless a test puts something else here.
    DestinoRelatorio destino;

public Q_SLOTS:
    void visualizar();
    void selecionarTodos();
    void limparSelecao();
    void sair();

private:
    void exibirMudou();

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QList<int> m_codigos; // the group code of each grid row
    bool m_mostrando = false;

    QRadioButton *m_produtos = nullptr;
    QRadioButton *m_porGrupo = nullptr;
    QRadioButton *m_porCodigo = nullptr;
    QRadioButton *m_porDescricao = nullptr;
    QTableWidget *m_grupos = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace zul
