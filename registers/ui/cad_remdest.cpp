/*
 * Builds the sender/receiver register: a search by registration or by name (name by default), a
 * grid whose first column formats the number for its kind through TDM_Comuns::Calc_IECNPJCPF, and
 * fields for kind, number, name, municipality and state. The kind group is enabled only while a
 * new record is typed, or while a stored one that has no kind yet is changed. Choosing a
 * municipality writes its state into the read-only UF field. Leaving the number of a new record
 * looks for the same number among the loaded rows and moves there, and CancelaContrib keeps the
 * last number saved.
 */
#include "registers/ui/cad_remdest.h"

#include "registers/rules/remdesteditor.h"
#include "registers/ui/camposcadastro.h"
#include "runtime/dialogs.h"
#include "runtime/ui/recordtablemodel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace zul {

TCad_RemDest::TCad_RemDest(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent)
    : TCadastroBase(std::make_unique<RemDestEditor>(ctx), ctx.db, dialogs, parent)
{
    setObjectName(QStringLiteral("TCad_RemDest"));
    setWindowTitle(QStringLiteral("Cadastro de destinatário e remetente"));
    criarBusca(QStringLiteral(" Busca de Dest./Remet. "),
               QStringLiteral("Digite aqui para buscar o Dest./Remet. automaticamente"),
               {QStringLiteral("Por inscrição"), QStringLiteral("Por nome")},
               {QStringLiteral("Con_IECNPJCPF"), QStringLiteral("Con_Nome")}, 1);
    // A computed column: it reads both the number and the kind of each row, so the text depends on
    // the two together.
    gridModel()->addColumn(QStringLiteral("Insc. Estadual / CNPJ / CPF"), [](const Row &r) {
        return TDM_Comuns::Calc_IECNPJCPF(r.value(QStringLiteral("Con_IECNPJCPF")).toString(),
                                          r.value(QStringLiteral("Con_Tipo")).toString());
    });
    gridModel()->addColumn(QStringLiteral("Nome"), QStringLiteral("Con_Nome"));
    gridModel()->addColumn(QStringLiteral("UF"), QStringLiteral("Con_UF"));

    QGridLayout *g = campos();
    m_grupoTipo = new QGroupBox(QStringLiteral("Tipo"), g->parentWidget());
    auto *tl = new QHBoxLayout(m_grupoTipo);
    m_tipo = new QButtonGroup(m_grupoTipo);
    const QStringList captions = {QStringLiteral("Insc. Estadual"), QStringLiteral("CNPJ"), QStringLiteral("CPF"),
                                  QStringLiteral("Outras Inscrições")};
    // Button ids 0 to 3 follow the caption order, which is also the order of the stored kinds
    // given to bind below: 0 IE, 1 CNPJ, 2 CPF, 3 OI.
    for (int i = 0; i < captions.size(); ++i) {
        auto *r = new QRadioButton(captions.at(i), m_grupoTipo);
        m_tipo->addButton(r, i);
        tl->addWidget(r);
        setDica(r, 36);
    }
    tl->addStretch(1);
    g->addWidget(m_grupoTipo, 0, 0, 1, 4);
    m_numero = novoCampo(g, 1, 0, QStringLiteral("Insc. Estadual / CNPJ / CPF:"), 18);
    somenteDigitos(m_numero, 18);
    QLineEdit *nome = novoCampo(g, 2, 0, QStringLiteral("&Nome:"), 40, 3);
    auto *municipio = novaLista(g, 3, 0, QStringLiteral("&Município:"), {}, QStringLiteral("Mun_Codigo"),
                                QStringLiteral("Mun_Descricao"));
    QLineEdit *uf = novoCampo(g, 3, 2, QStringLiteral("UF:"), 2);
    g->setColumnStretch(3, 1);
    // Checking a button stores the code at the same position as its id, e.g. the CPF button (id 2)
    // writes "CPF" to Con_Tipo.
    bind(m_tipo, QStringLiteral("Con_Tipo"),
         {QStringLiteral("IE"), QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("OI")});
    bind(m_numero, QStringLiteral("Con_IECNPJCPF"));
    bind(nome, QStringLiteral("Con_Nome"));
    bind(municipio, QStringLiteral("Mun_Endereco"));
    bind(uf, QStringLiteral("Con_UF"));
    setDica(nome, 37);
    setDica(municipio, 51);
    // Listed as always read-only, so it stays locked even while editing; it is only filled from
    // the municipality choice.
    m_sempreLeitura << uf;
    m_chave = m_numero;
    m_focoIncluir = m_numero;
    m_focoAlterar = nome;
    m_carregarListas = [this, municipio] {
        const auto rows = m_comuns.municipios();
        preencherLista(municipio, rows ? *rows : QList<QSqlRecord>{}, QStringLiteral("Mun_Codigo"),
                       QStringLiteral("Mun_Descricao"));
    };
    // The state follows the municipality chosen.
    connect(municipio, &QComboBox::activated, this, [this, municipio] {
        // activated fires only on a user choice; outside an edit it is ignored. The blank first
        // item has no data, and a code the store does not find also leaves the state empty, so
        // either choice clears Con_UF.
        if (!registros().isEditing())
            return;
        QString estado;
        if (municipio->currentData().isValid())
            if (const auto m = m_comuns.municipio(municipio->currentData().toInt()))
                estado = m->value(QStringLiteral("Mun_UF")).toString();
        registros().setValue(QStringLiteral("Con_UF"), estado);
        atualizarCampos();
    });
    connect(m_tipo, &QButtonGroup::idClicked, this, [this](int id) {
        // The id is clamped to 0..3 so the table index never leaves the array; each kind gets the
        // hint at its own position.
        static const int dicas[] = {34, 35, 15, 0};
        setDica(m_numero, dicas[qBound(0, id, 3)]);
    });
    // Runs whenever focus leaves the number, except for a window switch or an opened popup.
    aoSairDoCampo(m_numero, [this] { saiuDoNumero(); });
    // Locked while browsing; only Incluir, or Alterar on a row with no kind, unlocks it.
    m_grupoTipo->setEnabled(false);
}

// The base keeps the editor as a plain RecordEditor; the cast relies on the constructor having
// created it as a RemDestEditor.
RemDestEditor &TCad_RemDest::editor() const { return *static_cast<RemDestEditor *>(editorDoCadastro()); }

void TCad_RemDest::btIncluirClick()
{
    // The base may refuse to start a record; then the kind group and CancelaContrib are left as
    // they were.
    TCadastroBase::btIncluirClick();
    if (!registros().isEditing())
        return;
    CancelaContrib.clear();
    m_grupoTipo->setEnabled(true);
}

void TCad_RemDest::btAlterarClick()
{
    TCadastroBase::btAlterarClick();
    if (!registros().isEditing())
        return;
    // The kind is fixed once given.
    m_grupoTipo->setEnabled(registros().value(QStringLiteral("Con_Tipo")).toString().trimmed().isEmpty());
}

bool TCad_RemDest::btGravarClick()
{
    // The rule check runs before the base save; on a refusal nothing is written and the edit stays
    // open. If no kind button is checked, focus is left where it was.
    if (const RuleResult refused = RemDestEditor::checkGravar(registros().current())) {
        mostrarRecusa(*refused);
        // A number of the wrong length for its kind: the kind is what to look at.
        if (refused->message == 1408)
            m_numero->setFocus();
        else if (QAbstractButton *b = m_tipo->checkedButton())
            b->setFocus();
        return false;
    }
    if (!TCadastroBase::btGravarClick())
        return false;
    // After a successful save the kind is locked again and the saved number is remembered.
    m_grupoTipo->setEnabled(false);
    CancelaContrib = registros().value(QStringLiteral("Con_IECNPJCPF")).toString();
    m_numero->setFocus();
    return true;
}

void TCad_RemDest::btCancelarClick()
{
    TCadastroBase::btCancelarClick();
    m_grupoTipo->setEnabled(false);
    CancelaContrib.clear();
}

void TCad_RemDest::saiuDoNumero()
{
    // Only a new record is checked; changing a stored one never searches.
    if (registros().state() != RecordSet::State::Insert)
        return;
    const QString numero = m_numero->text().trimmed();
    int existente = -1;
    // A linear scan of the loaded rows for an exact match of the trimmed text; an empty number
    // skips the loop entirely.
    for (int i = 0; !numero.isEmpty() && i < registros().recordCount(); ++i)
        if (registros().rows().at(i).value(QStringLiteral("Con_IECNPJCPF")).toString() == numero) {
            existente = i;
            break;
        }
    if (existente < 0)
        return;
    // The question is asked before cancelling; either way the new record is cancelled and the
    // existing row becomes current, and only a Yes opens it for change.
    const bool alterar = dialogs().MsgSimNaoBD(1419) == Dialogs::mrYes;
    btCancelarClick();
    registros().setRecNo(existente);
    if (alterar)
        btAlterarClick();
}

} // namespace zul
