/*
 * Builds the proxy form on the record template's first page. It has four line edits and a
 * two-choice radio group, bound to the fields of a RecordSet over a ProxyEditor. The template's
 * navigation and view-switching controls are hidden. Overridden button handlers call insert, edit,
 * remove, post and cancel on the record set and set which buttons and fields are enabled.
 * botoesDoRegistro is the idle state: Incluir is enabled only when the set is empty, and Alterar
 * and Excluir only when it has a row. Fields are editable only between Incluir or Alterar and
 * Gravar or Cancelar.
 */
#include "shell/ui/frmconfigproxy.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

TfrmConfigProxy::TfrmConfigProxy(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent)
    : TFtemplate(dialogs, parent)
    , m_editor(std::make_unique<ProxyEditor>(db))
    , m_records(std::make_unique<RecordSet>(m_editor.get()))
{
    setWindowTitle(QStringLiteral("Configuração do Proxy"));

    auto *layout = new QVBoxLayout(pagina1);
    auto *aviso = new QLabel(QStringLiteral("<b>ATENÇÃO</b><br>Entre em contato com o Administrador da Rede Local, "
                                            "para preenchimento dos campos abaixo."),
                             pagina1);
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    auto *form = new QFormLayout;
    // Creates an edit with its object name and length limit, labels it from the editor's caption,
    // adds it to the form, and writes it into the member through the reference.
    auto campo = [this, form](QLineEdit *&edit, const char *rotulo, const QString &nome, int max) {
        edit = new QLineEdit(pagina1);
        edit->setObjectName(nome);
        edit->setMaxLength(max);
        auto *label = new QLabel(QString::fromUtf8(rotulo), pagina1);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    campo(dbServidor, ProxyEditor::kRotuloServidor, QStringLiteral("dbServidor"), 100);
    campo(dbPorta, ProxyEditor::kRotuloPorta, QStringLiteral("dbPorta"), 10);
    campo(dbUsuario, ProxyEditor::kRotuloUsuario, QStringLiteral("dbUsuario"), 50);
    campo(dbSenha, ProxyEditor::kRotuloSenha, QStringLiteral("dbSenha"), 50);
    // The port takes only digits, or nothing; no range is checked here.
    dbPorta->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), dbPorta));
    dbSenha->setEchoMode(QLineEdit::Password);
    // The filter lets focus-in on this field be handled in eventFilter.
    dbSenha->installEventFilter(this);
    layout->addLayout(form);

    rgAutenticacao = new QGroupBox(QString::fromUtf8(ProxyEditor::kRotuloAutenticacao), pagina1);
    rgAutenticacao->setObjectName(QStringLiteral("rgAutenticacao"));
    auto *rg = new QHBoxLayout(rgAutenticacao);
    rbBasica = new QRadioButton(QStringLiteral("Básica"), rgAutenticacao);
    rbNtlm = new QRadioButton(QStringLiteral("NTLM"), rgAutenticacao);
    rg->addWidget(rbBasica);
    rg->addWidget(rbNtlm);
    rg->addStretch(1);
    m_grupo = new QButtonGroup(this);
    // Ids 0 and 1 follow the same order as the two values passed to bind for Autenticacao below.
    m_grupo->addButton(rbBasica, 0);
    m_grupo->addButton(rbNtlm, 1);
    layout->addWidget(rgAutenticacao);
    layout->addStretch(1);

    bind(dbServidor, QStringLiteral("Servidor"));
    bind(dbPorta, QStringLiteral("Porta"));
    bind(dbUsuario, QStringLiteral("Usuario"));
    bind(dbSenha, QStringLiteral("Senha"));
    bind(m_grupo, QStringLiteral("Autenticacao"),
         {QString::fromLatin1(ProxyEditor::kBasica), QString::fromLatin1(ProxyEditor::kNtlm)});

    // One row: no grid, no moving through records, no switching of views.
    for (QToolButton *b : {btPrimeiro, btAnterior, btProximo, btUltimo, btConsultaSimples, btConsultaGrid})
        b->hide();
    LabelConDet->hide();
    Label2->hide();
    // The data set is attached only after every field is bound.
    setDataSet(m_records.get());
    resize(560, 420);
}

// The record set is a member destroyed after this body runs, so the template is detached from it
// first.
TfrmConfigProxy::~TfrmConfigProxy() { setDataSet(nullptr); }

// Reads one widget because ligarCampos always enables or disables all five together.
bool TfrmConfigProxy::camposLigados() const { return dbServidor->isEnabled(); }

void TfrmConfigProxy::ligarCampos(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{dbServidor, dbPorta, dbUsuario, dbSenha, rgAutenticacao})
        w->setEnabled(on);
}

void TfrmConfigProxy::botoesDoRegistro()
{
    // Idle state: only the buttons that suit whether the row exists are enabled.
    const bool temLinha = !m_records->isEmpty();
    btIncluir->setEnabled(!temLinha);
    btAlterar->setEnabled(temLinha);
    btExcluir->setEnabled(temLinha);
    btGravar->setEnabled(false);
    btCancelar->setEnabled(false);
    btSair->setEnabled(true);
    BtSairGeral->setEnabled(true);
    ligarCampos(false);
}

void TfrmConfigProxy::FormShow()
{
    // Closing and reopening means each showing reads the table again. If reading fails, the error
    // is shown and the form still opens.
    m_records->close();
    if (!m_records->open())
        dialogs().MsgErro(QStringLiteral("A configuração do proxy não pôde ser lida: %1").arg(m_records->errorString()));
    DBGrid->hide();
    pagina1->show();
    atualizarCampos();
    botoesDoRegistro();
}

void TfrmConfigProxy::btIncluirClick()
{
    // The new row starts here, so Gravar right after Incluir meets the checks, not a data
    // layer with nothing to save.
    if (!m_records->insert())
        return;
    atualizarCampos();
    ligarCampos(true);
    // While inserting, only Gravar and Cancelar stay available, alongside Alterar.
    for (QToolButton *b : {btIncluir, btExcluir, btSair, BtSairGeral})
        b->setEnabled(false);
    btGravar->setEnabled(true);
    btCancelar->setEnabled(true);
    dbServidor->setFocus();
}

void TfrmConfigProxy::btAlterarClick()
{
    // If edit is refused, the form stays idle.
    if (!m_records->edit())
        return;
    ligarCampos(true);
    for (QToolButton *b : {btAlterar, btSair, BtSairGeral})
        b->setEnabled(false);
    btGravar->setEnabled(true);
    btCancelar->setEnabled(true);
    dbServidor->setFocus();
}

void TfrmConfigProxy::btExcluirClick()
{
    // No question: without the row the internet functions simply connect directly.
    if (m_records->isEditing())
        m_records->cancel();
    if (m_records->isEmpty())
        return;
    // A non-empty RuleResult is a refusal; the row then stays and the buttons are unchanged.
    if (const RuleResult refused = m_records->remove()) {
        mostrarRecusa(*refused);
        return;
    }
    atualizarCampos();
    btIncluir->setEnabled(true);
    for (QToolButton *b : {btAlterar, btGravar, btCancelar, btExcluir})
        b->setEnabled(false);
    btSair->setEnabled(true);
    BtSairGeral->setEnabled(true);
    ligarCampos(false);
}

bool TfrmConfigProxy::btGravarClick()
{
    if (!m_records->isEditing())
        return false;
    // The form's own checks run before post, so a refusal here leaves the record in edit mode.
    if (const RuleResult before = verificarAntesDeGravar()) {
        mostrarRecusa(*before);
        return false;
    }
    // If post refuses and the record is still editing, the form stays in edit mode so the input
    // can be corrected. If it refuses but editing has ended, the refusal is shown and the form
    // falls through to the saved state.
    if (const RuleResult refused = m_records->post()) {
        if (m_records->isEditing()) {
            mostrarRecusa(*refused);
            return false;
        }
        mostrarRecusa(*refused);
    }
    atualizarCampos();
    btExcluir->setEnabled(true);
    btAlterar->setEnabled(true);
    // After a save a row exists, so Incluir is disabled.
    btIncluir->setEnabled(false);
    btGravar->setEnabled(false);
    btCancelar->setEnabled(false);
    btSair->setEnabled(true);
    BtSairGeral->setEnabled(true);
    ligarCampos(false);
    return true;
}

void TfrmConfigProxy::btCancelarClick()
{
    // Cancels either an insert or an edit; the buttons are then recomputed from whether a row
    // exists.
    m_records->cancel();
    atualizarCampos();
    botoesDoRegistro();
}

bool TfrmConfigProxy::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into the password field replaces the stand-in of a stored password whole.
    if (watched == dbSenha && event->type() == QEvent::FocusIn && dbSenha->text() == ProxyEditor::senhaGuardada())
        dbSenha->selectAll();
    // Every event still reaches the template's own filter.
    return TFtemplate::eventFilter(watched, event);
}

} // namespace zul
