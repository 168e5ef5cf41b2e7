#pragma once
// TfPesquisa, a small prompt that asks for a text to search for.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zul {

class TfPesquisa : public QDialog
{
    Q_OBJECT
public:
    explicit TfPesquisa(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "OK"
    QPushButton *BitBtn2 = nullptr; // "Cancelar"

    // The text typed, copied when OK is pressed.
    QString Procurar;
    QString Campo;
    bool Sucesso = false;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace zul
