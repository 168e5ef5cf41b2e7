#pragma once
// TCad_Municipio, "Cadastro de Município": the municipalities, of which a user may add and
// change only the ones users added (codes from 999002 up). In picker mode a double click or Enter
// in the grid chooses the row and closes.

#include "registers/ui/cadastrobase.h"

class QLineEdit;

namespace zul {

class TCad_Municipio : public TCadastroBase
{
    Q_OBJECT
public:
    // `homeStateOnly`: only the municipalities of the home state (properties, establishments).
    TCad_Municipio(const RuleContext &ctx, Dialogs &dialogs, bool homeStateOnly = false, QWidget *parent = nullptr);

    QLineEdit *codigo() const { return m_codigo; }
    QLineEdit *descricao() const { return m_descricao; }
    QLineEdit *uf() const { return m_uf; }
    QLineEdit *cepInicial() const { return m_cepInicial; }
    QLineEdit *cepFinal() const { return m_cepFinal; }

public Q_SLOTS:
    void btAlterarClick() override;
    void btExcluirClick() override;
    void DBGridDblClick() override;

protected:
    void ajustarCampos() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_codigo = nullptr, *m_descricao = nullptr, *m_uf = nullptr, *m_cepInicial = nullptr,
              *m_cepFinal = nullptr;
};

} // namespace zul
