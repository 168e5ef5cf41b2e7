/*
 * Implements what the smaller registers share. The constructor lays a field grid on pagina1,
 * builds a RecordSet over the subclass's editor, hands it to the template and reruns ajustarCampos
 * on every scroll. Each toolbar handler lets the template act first and, if the record set is in
 * the expected state afterwards, toggles read-only fields, the search panel, the subclass's
 * adjustments and focus. Subclasses fill m_chave, the focus targets, m_sempreLeitura and
 * m_carregarListas in their constructors; FormShow and the handlers read them.
 */
#include "registers/ui/cadastrobase.h"

#include "registers/ui/painelbusca.h"
#include "runtime/recordeditor.h"
#include "runtime/ui/screenutil.h"

#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zul {

// Members initialise in declaration order, so m_editor exists before m_records is built on its
// pointer.
TCadastroBase::TCadastroBase(std::unique_ptr<RecordEditor> editor, const QSqlDatabase &db, Dialogs &dialogs,
                             QWidget *parent)
    : TFtemplate(dialogs, parent)
    , m_comuns(db)
    , m_editor(std::move(editor))
    , m_records(std::make_unique<RecordSet>(m_editor.get()))
{
    auto *page = new QVBoxLayout(pagina1);
    page->setContentsMargins(8, 8, 8, 8);
    auto *holder = new QWidget(pagina1);
    m_campos = new QGridLayout(holder);
    m_campos->setContentsMargins(0, 0, 0, 0);
    page->addWidget(holder);
    // The stretch keeps the fields at the top of the page however tall the window is.
    page->addStretch(1);
    setDataSet(m_records.get());
    connect(m_records.get(), &RecordSet::scrolled, this, [this] { ajustarCampos(); });
}

TCadastroBase::~TCadastroBase()
{
    // The screen lets go of the records before they go.
    setDataSet(nullptr);
}

void TCadastroBase::criarBusca(const QString &titulo, const QString &dica, const QStringList &opcoes,
                               const QStringList &campos, int padrao)
{
    m_busca = new PainelBusca(titulo, dica, opcoes, campos, padrao, areaSuperior());
    areaSuperior()->layout()->addWidget(m_busca);
    areaSuperior()->show();
    // Each change of the search text or option locates again in this register's record set.
    connect(m_busca, &PainelBusca::buscaAlterada, this, [this] { m_busca->localizar(m_records.get()); });
}

void TCadastroBase::camposSomenteLeitura(bool readOnly)
{
    if (readOnly)
        DesabilitaReadOnly(pagina1);
    else
        HabilitaReadOnly(pagina1);
    // Done after the general toggle, since making pagina1 editable would otherwise unlock these
    // fields too.
    for (QLineEdit *e : std::as_const(m_sempreLeitura))
        e->setReadOnly(true);
}

void TCadastroBase::FormShow()
{
    // Lists are refilled before the template's own showing, so every showing sees current
    // reference rows.
    if (m_carregarListas)
        m_carregarListas();
    TFtemplate::FormShow();
    camposSomenteLeitura(true);
    ajustarCampos();
    // A caller that set `incluir` gets a new record at once; otherwise the search box takes focus,
    // when there is one.
    if (incluir)
        btIncluirClick();
    else if (m_busca)
        m_busca->edit()->setFocus();
}

void TCadastroBase::btIncluirClick()
{
    TFtemplate::btIncluirClick();
    // The template may refuse to start a record; the screen then stays in browse mode untouched.
    if (!m_records->isEditing())
        return;
    if (m_busca)
        m_busca->hide();
    camposSomenteLeitura(false);
    ajustarCampos();
    if (m_focoIncluir)
        m_focoIncluir->setFocus();
}

void TCadastroBase::btAlterarClick()
{
    TFtemplate::btAlterarClick();
    if (!m_records->isEditing())
        return;
    if (m_busca)
        m_busca->hide();
    camposSomenteLeitura(false);
    // The key identifies the stored record and cannot change.
    if (m_chave)
        m_chave->setReadOnly(true);
    ajustarCampos();
    if (m_focoAlterar)
        m_focoAlterar->setFocus();
}

void TCadastroBase::btExcluirClick()
{
    TFtemplate::btExcluirClick();
    camposSomenteLeitura(true);
    ajustarCampos();
}

bool TCadastroBase::btGravarClick()
{
    // A failed save keeps the edit open with the fields editable and the search panel hidden.
    if (!TFtemplate::btGravarClick())
        return false;
    camposSomenteLeitura(true);
    if (m_busca)
        m_busca->show();
    ajustarCampos();
    return true;
}

void TCadastroBase::btCancelarClick()
{
    TFtemplate::btCancelarClick();
    camposSomenteLeitura(true);
    if (m_busca)
        m_busca->show();
    ajustarCampos();
}

} // namespace zul
