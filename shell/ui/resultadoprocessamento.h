#pragma once
// TResultadoProcessamento, "Resultado do Processamento": the authority's result of one copied or
// sent file, with its report at hand ("&Visualizar Relatório", not offered while the file is
// still "Sem Processamento").

#include "queue/entregastore.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zul {

class Dialogs;

class TResultadoProcessamento : public QDialog
{
    Q_OBJECT
public:
    TResultadoProcessamento(const EntregaRow &row, Dialogs &dialogs, QWidget *parent = nullptr);

    // Whether the dialog is offered for a row at all: only once a result was recorded.
    static bool temResultado(const EntregaRow &row) { return !row.ResultadoTipo.isEmpty(); }

    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *btVisualizar() const { return m_visualizar; }
    QPushButton *btRetornar() const { return m_retornar; }
    // How the report is shown; the preview unless replaced.
    std::function<void(const EntregaRow &)> visualizar;

private:
    EntregaRow m_row;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_visualizar = nullptr;
    QPushButton *m_retornar = nullptr;
};

} // namespace zul
