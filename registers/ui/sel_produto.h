#pragma once
// TSel_Produto, "Seleção de Produtos": the product picker, with a search as one types by code or
// by description. CancelaProd tells whether the user chose.

#include "registers/commonstore.h"
#include "runtime/recordset.h"
#include "runtime/ui/uselecao.h"

class QToolButton;

namespace zul {

class PainelBusca;

class TSel_Produto : public TFSelecao
{
    Q_OBJECT
public:
    explicit TSel_Produto(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent = nullptr);

    bool CancelaProd = false;
    RecordSet &produtos() { return m_produtos; }
    PainelBusca *busca() const { return m_busca; }
    QToolButton *btCancelar = nullptr;
    // Reads the products; false (and the reason) when they cannot be read.
    bool abrir(QString *error);

public Q_SLOTS:
    void DBGridDblClick() override;
    void btSairClick() override;

protected:
    void DBGridKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM_Comuns m_comuns;
    RecordSet m_produtos;
    Dialogs &m_dialogs;
    PainelBusca *m_busca = nullptr;
};

} // namespace zul
