/*
 * Builds the municipality register on the shared register base: a search by name, a five-column
 * grid, fields bound to the Mun_ columns, and an Agenfa list refilled from the common store before
 * each showing. Typing the state forces capitals and re-decides, through
 * MunicipioEditor::mostraFaixaCEP, whether the postal-range fields and their labels show. Changing
 * and deleting are checked here before the base's handlers run. In picker mode (`fechar`) a double
 * click or Enter in the grid accepts the dialog with the current row.
 */
#include "registers/ui/cad_municipio.h"

#include "registers/rules/municipioeditor.h"
#include "registers/ui/camposcadastro.h"
#include "runtime/dialogs.h"
#include "runtime/ui/recordtablemodel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace zul {

// `homeStateOnly` goes only to the editor; the base takes ownership of that editor and builds its
// record set on it.
TCad_Municipio::TCad_Municipio(const RuleContext &ctx, Dialogs &dialogs, bool homeStateOnly, QWidget *parent)
    : TCadastroBase(std::make_unique<MunicipioEditor>(ctx, homeStateOnly), ctx.db, dialogs, parent)
{
    setObjectName(QStringLiteral("TCad_Municipio"));
    setWindowTitle(QStringLiteral("Cadastro de Município"));
    // A single search option, by name over Mun_Descricao, and index 0 makes it the default.
    criarBusca(QStringLiteral(" Busca de Município "), QStringLiteral("Digite aqui para buscar o município automaticamente"),
               {QStringLiteral("Por nome")}, {QStringLiteral("Mun_Descricao")}, 0);
    gridModel()->addColumn(QStringLiteral("Código"), QStringLiteral("Mun_Codigo"));
    gridModel()->addColumn(QStringLiteral("Município"), QStringLiteral("Mun_Descricao"));
    gridModel()->addColumn(QStringLiteral("UF"), QStringLiteral("Mun_UF"));
    gridModel()->addColumn(QStringLiteral("CEP Inicial"), QStringLiteral("Mun_CEPInicial"));
    gridModel()->addColumn(QStringLiteral("CEP Final"), QStringLiteral("Mun_CEPFinal"));

    QGridLayout *g = campos();
    m_codigo = novoCampo(g, 0, 0, QStringLiteral("Código:"), 6);
    m_codigo->setEnabled(false); // numbered by the register, never typed
    // Spans three columns; with the stretch on column 3 below, the name field takes the spare
    // width.
    m_descricao = novoCampo(g, 1, 0, QStringLiteral("&Nome:"), 40, 3);
    m_uf = novoCampo(g, 2, 0, QStringLiteral("&UF:"), 2);
    m_cepInicial = novoCampo(g, 3, 0, QStringLiteral("CEP &Inicial:"), 8);
    m_cepFinal = novoCampo(g, 3, 2, QStringLiteral("CEP &Final:"), 8);
    // Each range field accepts at most 8 digits and nothing else.
    somenteDigitos(m_cepInicial, 8);
    somenteDigitos(m_cepFinal, 8);
    // The new captions drop the Alt shortcuts the labels were created with; the labels stay
    // buddies of their fields.
    legendaDe(m_cepInicial)->setText(QStringLiteral("CEP Inicial:"));
    legendaDe(m_cepFinal)->setText(QStringLiteral("CEP Final:"));
    // Created empty; the rows come from m_carregarListas each time the screen is shown, showing
    // names only.
    auto *agenfa = novaLista(g, 4, 0, QStringLiteral("Agenfa:"), {}, QStringLiteral("Age_Codigo"),
                             QStringLiteral("Age_Nome"), false, 3);
    g->setColumnStretch(3, 1);
    bind(m_codigo, QStringLiteral("Mun_Codigo"));
    bind(m_descricao, QStringLiteral("Mun_Descricao"));
    bind(m_uf, QStringLiteral("Mun_UF"));
    bind(m_cepInicial, QStringLiteral("Mun_CEPInicial"));
    bind(m_cepFinal, QStringLiteral("Mun_CEPFinal"));
    bind(agenfa, QStringLiteral("Age_Codigo"));
    setDica(m_codigo, 89);
    setDica(m_descricao, 90);
    setDica(m_cepInicial, 78);
    setDica(m_cepFinal, 80);
    setDica(m_uf, 66);
    // The base makes this field read-only on Alterar, since the code identifies the stored row.
    m_chave = m_codigo;
    m_focoIncluir = m_descricao;
    m_focoAlterar = m_descricao;
    // If agenfas() returns nothing, the list is filled from an empty list and keeps only its blank
    // first item.
    m_carregarListas = [this, agenfa] {
        const auto rows = m_comuns.agenfas();
        preencherLista(agenfa, rows ? *rows : QList<QSqlRecord>{}, QStringLiteral("Age_Codigo"),
                       QStringLiteral("Age_Nome"));
    };
    // The state is typed in capitals, and decides whether a postal range is asked for.
    connect(m_uf, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText does not emit textEdited, so the signal is raised again by hand; the second pass
        // sees text already in capitals and reaches ajustarCampos, so the adjustment runs once per
        // keystroke. The cursor is put back because setText moves it to the end, e.g. typing "t"
        // into "M" gives "MT" with the cursor still after the "T".
        if (text != text.toUpper()) {
            const int at = m_uf->cursorPosition();
            m_uf->setText(text.toUpper());
            m_uf->setCursorPosition(at);
            emit m_uf->textEdited(m_uf->text());
            return;
        }
        ajustarCampos();
    });
}

// Runs after every move, save and cancel (from the base) and after each state keystroke; the CEP
// fields and their labels are shown or hidden together.
void TCad_Municipio::ajustarCampos()
{
    // The decision is taken from the record set's current row, not from the text in the fields.
    const Row row = registros().current();
    const bool faixa = MunicipioEditor::mostraFaixaCEP(row);
    for (QLineEdit *e : {m_cepInicial, m_cepFinal}) {
        e->setVisible(faixa);
        legendaDe(e)->setVisible(faixa);
    }
}

void TCad_Municipio::btAlterarClick()
{
    // A municipality delivered with the data folder is the authority's: it cannot be changed.
    if (const RuleResult r = MunicipioEditor::podeAlterar(registros().current())) {
        dialogs().MsgInfoBD(r->message, r->args);
        return;
    }
    TCadastroBase::btAlterarClick();
}

void TCad_Municipio::btExcluirClick()
{
    const Row row = registros().current();
    // The empty check comes first because with no rows the code would read as 0 and be refused; an
    // empty register goes straight to the base. Any code under 999000 is refused, e.g. 5300108
    // passes through to the base while 4000 does not.
    if (!registros().isEmpty() && row.value(QStringLiteral("Mun_Codigo")).toInt() < 999000) {
        dialogs().MsgInfoBD(88);
        return;
    }
    TCadastroBase::btExcluirClick();
}

void TCad_Municipio::DBGridDblClick()
{
    // The base handles the double click first; the dialog then closes only in picker mode and only
    // when there is a row to choose.
    TCadastroBase::DBGridDblClick();
    if (fechar && !registros().isEmpty())
        accept();
}

bool TCad_Municipio::eventFilter(QObject *watched, QEvent *event)
{
    // In picker mode Enter in the grid chooses the row.
    if (fechar && watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !registros().isEmpty()) {
            accept();
            return true;
        }
    }
    return TCadastroBase::eventFilter(watched, event);
}

} // namespace zul
