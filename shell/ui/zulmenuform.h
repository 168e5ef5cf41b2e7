#pragma once
// TfZULMenuForm, the main window of the shell ZUL_Mod: the module main form with the shell's
// menu, from which the user reaches the common registers, the routines, the printer set-up, help
// and the about box, and a message strip at the bottom.
//
// Each menu is built by one function (criarMenu...), so a new routine is one more line in its
// menu's function and one slot.

#include "registers/database.h"
#include "registers/listagens.h"
#include "runtime/clock.h"
#include "runtime/mensagem.h"
#include "runtime/rule.h"
#include "runtime/ui/qtdialogs.h"
#include "runtime/ui/zulmoduleform.h"

class QLabel;
class QMenu;

namespace zul {

class TfZULMenuForm : public TZULModuleForm
{
    Q_OBJECT
public:
    // The help topic of the shell in its help file.
    static constexpr int kTopicoAjuda = 12500;
    static constexpr const char *kArquivoAjuda = "ZUL.html";

    explicit TfZULMenuForm(QWidget *parent = nullptr);
    ~TfZULMenuForm() override;

    // Opens the data folder's database (DirDados) and reads the message catalogue.
    bool abrirBanco(QString *error);
    QSqlDatabase db() const { return m_database.db(); }
    Dialogs &dialogs() { return m_dialogs; }

    // Shows the message strip with `texto` when it is not blank (blank hides it), unless the
    // user hid the strip with "Ocultar" for the rest of the session.
    void MostrarPaineldeMensagem(const QString &texto);
    bool PainelMensagemAtivo = true;
    QWidget *pnlMensagem() const { return m_pnlMensagem; }
    QLabel *lblMensagem() const { return m_lblMensagem; }

    QMenu *menuCadastro() const { return m_cadastro; }
    QMenu *menuRotina() const { return m_rotina; }
    QMenu *menuSistema() const { return m_sistema; }

public Q_SLOTS:
    // "Cadastro": the registers, each modal.
    void cadastroContabilista();
    void cadastroRemDest();
    void cadastroContribuinte();
    void cadastroMunicipio();
    void cadastroResponsavelLegal();
    // "Rotina"
    void atualizacaoAoVivo();
    void entregaDeFormularios();
    void configuracaoDoProxy();
    void copiaDeSeguranca();
    void repararBanco();
    // "Sistema": "Listagem..." (message 85 instead of an empty listing, the product selection
    // screen for "Produto"), the printer set-up, help, about.
    void listagem(Listagem l);
    void listagemProdutos();
    void configurarImpressora();
    void ajuda();
    void sobre();
    // "Ocultar": hides the strip until the program ends.
    void ocultarMensagem();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void criarMenuCadastro();
    void criarMenuRotina();
    void criarMenuSistema();
    void criarMenuSair();
    void criarPainelMensagem();
    // What a register screen's result asks of the program: "Sair" answered Yes ends it.
    void depoisDoCadastro(int result);
    RuleContext contexto();

    Database m_database;
    MessageCatalogue m_catalogue;
    QtDialogs m_dialogs;
    Clock m_clock;
    QMenu *m_cadastro = nullptr;
    QMenu *m_rotina = nullptr;
    QMenu *m_sistema = nullptr;
    QWidget *m_pnlMensagem = nullptr;
    QLabel *m_lblMensagem = nullptr;
};

} // namespace zul
