/*
 * Holds the shell's main window. The constructor builds the four menus and the message strip.
 * abrirBanco must succeed before the register and listing slots do anything, because each of them
 * returns silently while the database is closed. Each slot opens a modal screen. A result of
 * kSairDoSistema closes the window, and closeEvent then quits the application. Backup and repair
 * release the database connection while their screen is open and reopen it afterwards.
 */
#include "shell/ui/zulmenuform.h"

#include "registers/proxystore.h"
#include "registers/ui/cad_contabilista.h"
#include "registers/ui/cad_contribuinte.h"
#include "registers/ui/cad_municipio.h"
#include "registers/ui/cad_remdest.h"
#include "registers/ui/cad_respnsavellegal.h"
#include "registers/ui/emitirlistagem.h"
#include "registers/ui/sel_rel_produtos.h"
#include "runtime/folders.h"
#include "runtime/ui/ajuda.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/impressora.h"
#include "runtime/ui/utemplate.h"
#include "shell/backup/ui/tbackup.h"
#include "shell/backup/ui/trepararbasezul.h"
#include "shell/ui/aboutbox.h"
#include "shell/update/ui/uatualizacao.h"
#include "shell/ui/frmconfigproxy.h"
#include "shell/ui/sel_entrega.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace zul {

// m_dialogs is built here without a catalogue object. abrirBanco later hands it the loaded
// catalogue through setCatalogue.
TfZULMenuForm::TfZULMenuForm(QWidget *parent)
    : TZULModuleForm(QStringLiteral("ZUL_Mod"), parent)
    , m_dialogs(nullptr, this)
{
    setWindowTitle(QStringLiteral("ZUL - Tavolaria"));
    setAttribute(Qt::WA_DeleteOnClose, false); // main() owns the window and frees it after the loop

    // The call order is the order of the menu bar: Cadastro, Rotina, Sistema, Sair. The strip
    // comes last because it takes over the central widget the base form already set.
    criarMenuCadastro();
    criarMenuRotina();
    criarMenuSistema();
    criarMenuSair();
    criarPainelMensagem();

    // The logo is text on Image1 in a large bold font, not a picture.
    QFont big = font();
    big.setPointSize(28);
    big.setBold(true);
    Image1()->setFont(big);
    Image1()->setText(QStringLiteral("ZUL\nTavolaria"));
    Image1()->setStyleSheet(QStringLiteral("color: #7f8fa6;"));
}

// The connection is closed explicitly when the window is destroyed, which happens in main after
// the event loop.
TfZULMenuForm::~TfZULMenuForm() { m_database.close(); }

void TfZULMenuForm::criarMenuCadastro()
{
    m_cadastro = menuBar()->addMenu(QStringLiteral("&Cadastro"));
    m_cadastro->addAction(QStringLiteral("&Contabilista"), this, &TfZULMenuForm::cadastroContabilista);
    QMenu *contribuinte = m_cadastro->addMenu(QStringLiteral("Con&tribuinte    "));
    contribuinte->addAction(QStringLiteral("&Dest./Remet."), this, &TfZULMenuForm::cadastroRemDest);
    contribuinte->addAction(QStringLiteral("&Contribuinte"), this, &TfZULMenuForm::cadastroContribuinte);
    m_cadastro->addAction(QStringLiteral("&Município"), this, &TfZULMenuForm::cadastroMunicipio);
    m_cadastro->addAction(QStringLiteral("Responsável &Legal"), this, &TfZULMenuForm::cadastroResponsavelLegal);
}

void TfZULMenuForm::criarMenuRotina()
{
    // The routines (delivery, backup, live update, proxy, repair) each add their line here.
    m_rotina = menuBar()->addMenu(QStringLiteral("&Rotina"));
    m_rotina->addAction(QStringLiteral("&Atualização \"ao vivo\""), this, &TfZULMenuForm::atualizacaoAoVivo);
    m_rotina->addAction(QStringLiteral("&Entrega de Formulários"), this, &TfZULMenuForm::entregaDeFormularios);
    m_rotina->addAction(QStringLiteral("&Cópia de segurança"), this, &TfZULMenuForm::copiaDeSeguranca);
    m_rotina->addAction(QStringLiteral("Configuração do &Proxy"), this, &TfZULMenuForm::configuracaoDoProxy);
    m_rotina->addAction(QStringLiteral("Reparar Banco de Dados"), this, &TfZULMenuForm::repararBanco);
    // Five actions are always added above, so the menu stays visible. It would be hidden only if
    // it had no actions.
    m_rotina->menuAction()->setVisible(!m_rotina->actions().isEmpty());
}

void TfZULMenuForm::criarMenuSistema()
{
    m_sistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
    QMenu *listagem = m_sistema->addMenu(QStringLiteral("&Listagem..."));
    // Each listing entry captures its Listagem value by copy and calls listagem with it. "Produto"
    // is the one entry that instead opens the product selection screen.
    auto item = [this](QMenu *menu, const QString &caption, Listagem l) {
        menu->addAction(caption, this, [this, l] { this->listagem(l); });
    };
    item(listagem, QStringLiteral("AGENFA"), Listagem::Agenfa);
    QMenu *cfop = listagem->addMenu(QStringLiteral("CFOP"));
    QMenu *ate2002 = cfop->addMenu(QStringLiteral("Até 2002"));
    item(ate2002, QStringLiteral("Entrada"), Listagem::CfopAte2002Entrada);
    item(ate2002, QStringLiteral("Saida"), Listagem::CfopAte2002Saida);
    QMenu *desde2003 = cfop->addMenu(QStringLiteral("A partir de 2003"));
    item(desde2003, QStringLiteral("Entrada"), Listagem::Cfop2003Entrada);
    item(desde2003, QStringLiteral("Saída"), Listagem::Cfop2003Saida);
    item(listagem, QStringLiteral("Contabilista"), Listagem::Contabilista);
    // The juridical- and natural-person listings have no entry here (zulctl listing prints them).
    QMenu *pessoas = listagem->addMenu(QStringLiteral("&Prod./Dest./Rem. "));
    item(pessoas, QStringLiteral("P&rodutor"), Listagem::Produtor);
    item(pessoas, QStringLiteral("&Dest./Remet."), Listagem::DestRemet);
    item(listagem, QStringLiteral("Município"), Listagem::Municipio);
    QMenu *natureza = listagem->addMenu(QStringLiteral("Natureza de Operação - SEB      "));
    item(natureza, QStringLiteral("Entrada"), Listagem::NatOpeEntrada);
    item(natureza, QStringLiteral("Saida"), Listagem::NatOpeSaida);
    item(natureza, QStringLiteral("Todas"), Listagem::NatOpeTodas);
    listagem->addAction(QStringLiteral("Produto"), this, &TfZULMenuForm::listagemProdutos);
    item(listagem, QStringLiteral("Tipo de Bairro"), Listagem::TipoBairro);
    item(listagem, QStringLiteral("Tipo de Logradouro"), Listagem::TipoLogradouro);
    m_sistema->addAction(QStringLiteral("Configurar &impressora..."), this, &TfZULMenuForm::configurarImpressora);
    m_sistema->addAction(QStringLiteral("Ajuda"), this, &TfZULMenuForm::ajuda);
    m_sistema->addAction(QStringLiteral("&Sobre"), this, &TfZULMenuForm::sobre);
}

void TfZULMenuForm::criarMenuSair()
{
    QMenu *sair = menuBar()->addMenu(QStringLiteral("S&air"));
    sair->addAction(QStringLiteral("&Sair do Sistema"), this, &QWidget::close);
}

void TfZULMenuForm::criarPainelMensagem()
{
    // takeCentralWidget detaches the base form's central widget without deleting it. It is then
    // placed in a new column above the strip with stretch 1, so the strip keeps only its natural
    // height.
    QWidget *image = takeCentralWidget();
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(image, 1);

    m_pnlMensagem = new QWidget(client);
    m_pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
    m_pnlMensagem->setAutoFillBackground(true);
    // The selector names the panel's object name, so the background and border do not spread to
    // the labels inside it.
    m_pnlMensagem->setStyleSheet(QStringLiteral("#pnlMensagem { background: #fff8dc; border-top: 1px solid #c0c0c0; }"));
    auto *strip = new QHBoxLayout(m_pnlMensagem);
    strip->setContentsMargins(8, 4, 8, 4);
    m_lblMensagem = new QLabel(m_pnlMensagem);
    m_lblMensagem->setWordWrap(true);
    auto *ocultar = new QLabel(QStringLiteral("<a href=\"ocultar\" style=\"color: blue; text-decoration: underline;\">"
                                              "Ocultar</a>"),
                               m_pnlMensagem);
    ocultar->setObjectName(QStringLiteral("lblOcultar"));
    // These flags let the link be followed by mouse or keyboard. The href "ocultar" passed by
    // linkActivated is not read by the slot.
    ocultar->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(ocultar, &QLabel::linkActivated, this, &TfZULMenuForm::ocultarMensagem);
    strip->addWidget(m_lblMensagem, 1);
    strip->addWidget(ocultar);
    // The strip starts hidden until MostrarPaineldeMensagem receives non-blank text.
    m_pnlMensagem->hide();
    layout->addWidget(m_pnlMensagem);
    setCentralWidget(client);
}

// `error` must not be null, because it is written on failure. If the catalogue fails to load, the
// database stays open but the dialogs never receive the catalogue.
bool TfZULMenuForm::abrirBanco(QString *error)
{
    if (!m_database.open(DirDados)) {
        *error = m_database.errorString();
        return false;
    }
    QString why;
    if (!m_catalogue.load(m_database.db(), &why)) {
        *error = why;
        return false;
    }
    m_dialogs.setCatalogue(&m_catalogue);
    return true;
}

void TfZULMenuForm::MostrarPaineldeMensagem(const QString &texto)
{
    // Once the user has clicked "Ocultar", every later message is dropped and the strip stays
    // hidden.
    if (!PainelMensagemAtivo)
        return;
    // Both the text and the visibility use the trimmed text. For example, "  aviso \n" shows
    // "aviso", while "   " clears the label and hides the strip.
    m_lblMensagem->setText(texto.trimmed());
    m_pnlMensagem->setVisible(!texto.trimmed().isEmpty());
}

void TfZULMenuForm::ocultarMensagem()
{
    // Clearing the flag turns MostrarPaineldeMensagem into a no-op for the rest of the session.
    PainelMensagemAtivo = false;
    m_pnlMensagem->hide();
}

void TfZULMenuForm::depoisDoCadastro(int result)
{
    // Any other result, including a plain cancel, leaves the main window open.
    if (result == TFtemplate::kSairDoSistema)
        close();
}

void TfZULMenuForm::listagem(Listagem l)
{
    if (!m_database.isOpen())
        return;
    emitirListagem(m_database.db(), l, m_dialogs, this);
}

void TfZULMenuForm::listagemProdutos()
{
    if (!m_database.isOpen())
        return;
    TSel_Rel_Produtos *screen = nullptr;
    // The result is compared with TSel_Rel_Produtos' own kSairDoSistema rather than going through
    // depoisDoCadastro.
    if (ZULFormShowModal(screen, this, m_database.db(), m_dialogs) == TSel_Rel_Produtos::kSairDoSistema)
        close();
}

void TfZULMenuForm::atualizacaoAoVivo()
{
    // Unlike the registers, this slot does not check isOpen. The wizard's result is not used, so
    // it cannot end the program.
    ProxyStore proxies(m_database.db());
    TuAtualizacao *wizard = nullptr;
    ZULFormShowModal(wizard, this, m_dialogs, proxies);
}

// RuleContext gets pointers to members of this window, so they stay valid for as long as the
// window lives.
RuleContext TfZULMenuForm::contexto() { return {m_database.db(), &m_dialogs, &m_clock}; }

void TfZULMenuForm::cadastroContabilista()
{
    if (!m_database.isOpen())
        return;
    TCad_Contabilista *screen = nullptr;
    depoisDoCadastro(ZULFormShowModal(screen, this, contexto(), m_dialogs));
}

void TfZULMenuForm::cadastroRemDest()
{
    if (!m_database.isOpen())
        return;
    // The form is created directly, not through ZULFormShowModal, so that its filter and title can
    // be set before exec.
    FormAutoDestroyer destroyer;
    auto *screen = destroyer.createForm<TCad_RemDest>(contexto(), m_dialogs, this);
    // Senders and receivers are the rows that are neither producers nor registered with a tax
    // office.
    screen->registros().setFilter([](const Row &row) {
        // A row is listed only when both fields are empty. For example, a row with Age_Codigo "12"
        // is hidden whatever its owner name holds.
        return row.value(QStringLiteral("Con_NomePropr")).toString().isEmpty()
               && row.value(QStringLiteral("Age_Codigo")).toString().isEmpty();
    });
    screen->setWindowTitle(QStringLiteral("Cadastro de Dest./Remet."));
    depoisDoCadastro(screen->exec());
}

void TfZULMenuForm::cadastroContribuinte()
{
    if (!m_database.isOpen())
        return;
    TCad_Contribuinte *screen = nullptr;
    depoisDoCadastro(ZULFormShowModal(screen, this, contexto(), m_dialogs, QStringLiteral("ZUL_Mod")));
}

void TfZULMenuForm::cadastroMunicipio()
{
    if (!m_database.isOpen())
        return;
    TCad_Municipio *screen = nullptr;
    depoisDoCadastro(ZULFormShowModal(screen, this, contexto(), m_dialogs, false));
}

void TfZULMenuForm::cadastroResponsavelLegal()
{
    if (!m_database.isOpen())
        return;
    TCad_RespnsavelLegal *screen = nullptr;
    depoisDoCadastro(ZULFormShowModal(screen, this, contexto(), m_dialogs));
}

void TfZULMenuForm::entregaDeFormularios()
{
    TSel_Entrega *screen = nullptr;
    // The delivery screen also gets the data folder and the files folder, and may end the program
    // like a register.
    depoisDoCadastro(ZULFormShowModal(screen, this, m_database.db(), m_dialogs, DirDados, DirArquivos));
}

void TfZULMenuForm::configuracaoDoProxy()
{
    TfrmConfigProxy *screen = nullptr;
    depoisDoCadastro(ZULFormShowModal(screen, this, m_database.db(), m_dialogs));
}

void TfZULMenuForm::configurarImpressora() { ConfigurarImpressora(this); }

// The help opens at topic kTopicoAjuda of kArquivoAjuda.
void TfZULMenuForm::ajuda() { AbrirAjuda(m_dialogs, QString::fromLatin1(kArquivoAjuda), kTopicoAjuda); }

void TfZULMenuForm::sobre()
{
    TAboutBox *box = nullptr;
    // The about box receives the executable's folder.
    ZULFormShowModal(box, this, QCoreApplication::applicationDirPath());
}

void TfZULMenuForm::closeEvent(QCloseEvent *event)
{
    // The base form decides whether the close is accepted. Only an accepted close quits the whole
    // application, even if other top-level windows are open.
    TZULModuleForm::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

// Backup, restore and repair hold the data folder alone: the shell lets its own connection go
// for as long as the screen is open and takes it again afterwards.
template <typename Screen>
static int comPastaLivre(Database &database, Dialogs &dialogs, QWidget *parent)
{
    // Problems with the configured folders are reported before the database is touched, and the
    // screen is never opened. In that case 0 is returned.
    QString error;
    const DataSafetyFolders folders = DataSafetyFolders::fromSettings(&error);
    if (!error.isEmpty() || !folders.problem().isEmpty()) {
        dialogs.MsgErro(error.isEmpty() ? folders.problem() : error);
        return 0;
    }
    // The database is reopened only if it was open before. If reopening fails, the error is shown
    // and the register slots then do nothing until the program restarts.
    const bool wasOpen = database.isOpen();
    database.close();
    Screen *screen = nullptr;
    const int result = ZULFormShowModal(screen, parent, dialogs, folders);
    if (wasOpen && !database.open(DirDados))
        dialogs.MsgErro(database.errorString());
    return result;
}

void TfZULMenuForm::copiaDeSeguranca()
{
    if (comPastaLivre<TBackup>(m_database, m_dialogs, this) == TBackup::kSairDoSistema)
        close();
}

void TfZULMenuForm::repararBanco()
{
    if (comPastaLivre<TRepararBaseZUL>(m_database, m_dialogs, this) == TRepararBaseZUL::kSairDoSistema)
        close();
}

} // namespace zul
