/*
 * A frameless, fixed-size prompt with a label, one line edit and OK and Cancelar buttons. OK, or
 * Enter through its default button, copies the typed text into Procurar and accepts; Cancelar
 * rejects and leaves Procurar as it was.
 */
#include "runtime/ui/upesquisa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zul {

TfPesquisa::TfPesquisa(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(257, 114);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Pesquisa"), this);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    MaskEdit1 = new QLineEdit(this);
    Label1->setBuddy(MaskEdit1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    // A plain prompt: Enter confirms the typed text, Escape cancels.
    BitBtn1->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(Label1);
    layout->addWidget(MaskEdit1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TfPesquisa::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TfPesquisa::reject);
}

void TfPesquisa::accept()
{
    // Copied before closing, so Procurar already holds the text when exec() returns Accepted.
    Procurar = MaskEdit1->text();
    QDialog::accept();
}

void TfPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts the cursor in the edit each time the prompt is shown.
    MaskEdit1->setFocus();
}

} // namespace zul
