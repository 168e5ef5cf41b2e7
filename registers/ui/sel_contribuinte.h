#pragma once
// TSel_Contribuinte, "Seleção de Contribuintes": the taxpayer picker over the taxpayers a caller
// gives (all of them, or those of one kind), with a search as one types by registration or by
// name. The caller reads the chosen taxpayer from the record set after the picker closes, and
// CancelaProd tells whether the user chose.

#include "runtime/ui/uselecao.h"

class QToolButton;

namespace zul {

class Dialogs;
class PainelBusca;

class TSel_Contribuinte : public TFSelecao
{
    Q_OBJECT
public:
    TSel_Contribuinte(RecordSet *records, Dialogs &dialogs, QWidget *parent = nullptr);

    // True when the picker was closed with a choice (Enter, double click, "Retornar").
    bool CancelaProd = false;

    PainelBusca *busca() const { return m_busca; }
    QToolButton *btCancelar = nullptr;

public Q_SLOTS:
    void DBGridDblClick() override;
    void btSairClick() override;

protected:
    void DBGridKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dialogs &m_dialogs;
    PainelBusca *m_busca = nullptr;
};

} // namespace zul
