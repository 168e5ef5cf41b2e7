#pragma once
// TCad_Contabilista, "Cadastro de Contabilista": the accountants, with their address and their
// office. In picker mode a double click or any key typed in the grid chooses the row and closes.

#include "registers/ui/cadastrobase.h"

namespace zul {

class TCad_Contabilista : public TCadastroBase
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 12200;
    TCad_Contabilista(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent = nullptr);

public Q_SLOTS:
    void DBGridDblClick() override;

protected:
    bool DBGridKeyPress(QKeyEvent *event) override;
};

} // namespace zul
