/*
 * Lays out one row's masked registration, system, reference period and reason above a read-only
 * text of its processing result, with a report button and a return button. The row is copied into
 * m_row, so the report button still has it after the caller's row is gone. The report opens
 * through the replaceable visualizar callback, which by default hands the row to
 * visualizarResultadoProc.
 */
#include "shell/ui/resultadoprocessamento.h"

#include "runtime/masks.h"
#include "shell/ui/visualizacao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zul {

TResultadoProcessamento::TResultadoProcessamento(const EntregaRow &row, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_row(row)
{
    setWindowTitle(QStringLiteral("Resultado do Processamento"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Inscrição :"), new QLabel(FormatarComMascara(row.Inscricao, QLatin1String(kMascaraIE)), this));
    form->addRow(QStringLiteral("Sistema :"), new QLabel(row.Sistema, this));
    form->addRow(QStringLiteral("Período Ref. :"), new QLabel(row.Referencia, this));
    form->addRow(QStringLiteral("Motivo :"), new QLabel(row.Motivo, this));
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Resultado do Processamento :"), this));
    m_memo = new QPlainTextEdit(row.ResultadoProcessamento, this);
    // The result text can be selected and copied, but not edited.
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_visualizar = new QPushButton(QStringLiteral("&Visualizar Relatório"), this);
    m_retornar = new QPushButton(QStringLiteral("&Retornar"), this);
    for (QPushButton *b : {m_visualizar, m_retornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    // Only the exact text "Sem Processamento" hides the button; any other recorded type keeps it.
    m_visualizar->setVisible(row.ResultadoTipo != QLatin1String("Sem Processamento"));
    // The default captures dialogs by reference, so the Dialogs given to the constructor has to
    // outlive this dialog.
    visualizar = [this, &dialogs](const EntregaRow &r) { visualizarResultadoProc(r, dialogs, this); };
    connect(m_visualizar, &QPushButton::clicked, this, [this] {
        // If the callback has been cleared, the button does nothing.
        if (visualizar)
            visualizar(m_row);
    });
    // Retornar accepts the dialog; nothing else here sets a result.
    connect(m_retornar, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 360);
}

} // namespace zul
