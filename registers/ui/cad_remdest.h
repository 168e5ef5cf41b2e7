#pragma once
// TCad_RemDest, the senders and receivers of goods: rows of the taxpayers' table identified by a
// state registration, CNPJ, CPF or another registration, with a name and a municipality.

#include "registers/ui/cadastrobase.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;

namespace zul {

class RemDestEditor;

class TCad_RemDest : public TCadastroBase
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 12300;
    TCad_RemDest(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent = nullptr);

    // The number of the sender/receiver last saved; cleared on a new row and on cancel.
    QString CancelaContrib;
    RemDestEditor &editor() const;
    QLineEdit *numero() const { return m_numero; }
    QButtonGroup *tipo() const { return m_tipo; }

public Q_SLOTS:
    void btIncluirClick() override;
    void btAlterarClick() override;
    bool btGravarClick() override;
    void btCancelarClick() override;

private:
    void saiuDoNumero();

    QLineEdit *m_numero = nullptr;
    QButtonGroup *m_tipo = nullptr;
    QGroupBox *m_grupoTipo = nullptr;
};

} // namespace zul
