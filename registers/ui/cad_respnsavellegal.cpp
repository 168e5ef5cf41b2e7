/*
 * Builds the legal-representative register: a search by CPF or by name (name by default,
 * case-sensitive), a three-column grid, and CPF, name and position fields bound to the ResEmp_
 * columns. The CPF is the key, locked on Alterar. In picker mode any key pressed in the grid runs
 * the simple query and accepts the dialog.
 */
#include "registers/ui/cad_respnsavellegal.h"

#include "registers/rules/respempresaeditor.h"
#include "registers/ui/camposcadastro.h"
#include "registers/ui/painelbusca.h"
#include "runtime/ui/recordtablemodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zul {

TCad_RespnsavelLegal::TCad_RespnsavelLegal(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent)
    : TCadastroBase(std::make_unique<RespEmpresaEditor>(ctx), ctx.db, dialogs, parent)
{
    setObjectName(QStringLiteral("TCad_RespnsavelLegal"));
    setWindowTitle(QStringLiteral("Cadastro de Responsável Legal da Empresa (Comércio/Indústria)"));
    criarBusca(QStringLiteral(" Busca de Responsável Legal "),
               QStringLiteral("Digite aqui para buscar o responsável automaticamente"),
               {QStringLiteral("Por CPF"), QStringLiteral("Por nome")},
               {QStringLiteral("ResEmp_CPF"), QStringLiteral("ResEmp_Nome")}, 1);
    // Matching respects case, so the typed text must match capitals as stored.
    busca()->setCaseSensitive(true);
    gridModel()->addColumn(QStringLiteral("CPF"), QStringLiteral("ResEmp_CPF"));
    gridModel()->addColumn(QStringLiteral("Nome"), QStringLiteral("ResEmp_Nome"));
    gridModel()->addColumn(QStringLiteral("Cargo"), QStringLiteral("ResEmp_Cargo"));
    QGridLayout *g = campos();
    QLineEdit *cpf = novoCampo(g, 0, 0, QStringLiteral("CP&F:"), 11);
    somenteDigitos(cpf, 11);
    QLineEdit *nome = novoCampo(g, 1, 0, QStringLiteral("&Nome:"), 50);
    QLineEdit *cargo = novoCampo(g, 2, 0, QStringLiteral("Car&go:"), 30);
    legendaDe(cargo)->setText(QStringLiteral("Cargo:")); // Alt+G is Gravar's
    g->setColumnStretch(1, 1);
    bind(cpf, QStringLiteral("ResEmp_CPF"));
    bind(nome, QStringLiteral("ResEmp_Nome"));
    bind(cargo, QStringLiteral("ResEmp_Cargo"));
    setDica(cpf, 604);
    setDica(nome, 605);
    setDica(cargo, 606);
    // The CPF identifies the stored row, so the base locks it while a row is changed.
    m_chave = cpf;
    m_focoIncluir = cpf;
    m_focoAlterar = nome;
}

bool TCad_RespnsavelLegal::DBGridKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    // Returning false leaves the key to normal grid handling whenever not picking or with no row
    // to pick.
    if (!fechar || registros().isEmpty())
        return false;
    // Which key was pressed is ignored: the details are shown and the dialog closes on the current
    // row.
    btConsultaSimplesClick();
    accept();
    return true;
}

} // namespace zul
