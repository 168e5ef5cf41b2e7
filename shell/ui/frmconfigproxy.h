#pragma once
// TfrmConfigProxy, "Configuração do Proxy": the single row of table "Proxy" that sends every
// internet call of the suite through an HTTP proxy. It looks like the record template (same
// toolbar, legend and status bar) with a button logic of its own: Incluir only while the table
// is empty, Alterar and Excluir only while it has its row; Excluir asks nothing. The stored
// password is never shown, not even its length.

#include "registers/proxyeditor.h"
#include "runtime/ui/utemplate.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zul {

class TfrmConfigProxy : public TFtemplate
{
    Q_OBJECT
public:
    TfrmConfigProxy(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmConfigProxy() override;

    QLineEdit *dbServidor = nullptr;
    QLineEdit *dbPorta = nullptr;
    QLineEdit *dbUsuario = nullptr;
    QLineEdit *dbSenha = nullptr;
    QGroupBox *rgAutenticacao = nullptr;
    QRadioButton *rbBasica = nullptr, *rbNtlm = nullptr;
    // Whether the four edits and the radio group are enabled together.
    bool camposLigados() const;

public Q_SLOTS:
    void FormShow() override;
    void btIncluirClick() override;
    void btAlterarClick() override;
    void btExcluirClick() override;
    bool btGravarClick() override;
    void btCancelarClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ligarCampos(bool on);
    void botoesDoRegistro();

    std::unique_ptr<ProxyEditor> m_editor;
    std::unique_ptr<RecordSet> m_records;
    QButtonGroup *m_grupo = nullptr;
};

} // namespace zul
