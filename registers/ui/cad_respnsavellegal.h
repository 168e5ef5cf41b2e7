#pragma once
// TCad_RespnsavelLegal, the legal representatives of companies. In picker mode a key typed in the
// grid chooses the row and closes; a double click only shows its details.

#include "registers/ui/cadastrobase.h"

namespace zul {

class TCad_RespnsavelLegal : public TCadastroBase
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 15000;
    TCad_RespnsavelLegal(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent = nullptr);

protected:
    bool DBGridKeyPress(QKeyEvent *event) override;
};

} // namespace zul
