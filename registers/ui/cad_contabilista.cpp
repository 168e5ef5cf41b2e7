/*
 * Builds the accountant register dialog on TCadastroBase, which receives a ContabilistaEditor
 * built from the same context. The constructor sets up the search panel (by CRC or by name), the
 * grid columns and the edit fields, then binds each field to its column and a hint number.
 * m_carregarListas is stored to fill the four lookup combo boxes from the common reference lists.
 * When fechar is set the dialog acts as a picker: a double-click or a key in the grid closes it
 * with accept once there is at least one record.
 */
#include "registers/ui/cad_contabilista.h"

#include "registers/rules/contabilistaeditor.h"
#include "registers/ui/camposcadastro.h"
#include "registers/ui/painelbusca.h"
#include "runtime/ui/recordtablemodel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace zul {

TCad_Contabilista::TCad_Contabilista(const RuleContext &ctx, Dialogs &dialogs, QWidget *parent)
    : TCadastroBase(std::make_unique<ContabilistaEditor>(ctx), ctx.db, dialogs, parent)
{
    setObjectName(QStringLiteral("TCad_Contabilista"));
    setWindowTitle(QStringLiteral("Cadastro de Contabilista"));
    resize(820, 520);
    // The two captions map in order to the columns Resp_CRC and Resp_Nome.
    criarBusca(QStringLiteral(" Busca de Contabilista "), QStringLiteral("Digite aqui para buscar o contabilista automaticamente"),
               {QStringLiteral("Por CRC"), QStringLiteral("Por nome")},
               {QStringLiteral("Resp_CRC"), QStringLiteral("Resp_Nome")}, 1);
    busca()->setCaseSensitive(true);
    gridModel()->addColumn(QStringLiteral("CPF"), QStringLiteral("Resp_CPF"));
    gridModel()->addColumn(QStringLiteral("CRC"), QStringLiteral("Resp_CRC"));
    gridModel()->addColumn(QStringLiteral("Nome"), QStringLiteral("Resp_Nome"));

    QGridLayout *g = campos();
    // The field width of 11 and the digit limit of 11 are kept equal for the CPF; the CEP and
    // phone fields below pair their numbers the same way.
    QLineEdit *cpf = novoCampo(g, 0, 0, QStringLiteral("CP&F:"), 11);
    somenteDigitos(cpf, 11);
    QLineEdit *crc = novoCampo(g, 0, 2, QStringLiteral("CR&C:"), 10);
    QLineEdit *nome = novoCampo(g, 1, 0, QStringLiteral("&Nome:"), 40, 3);
    QLineEdit *ddd = novoCampo(g, 2, 0, QStringLiteral("DDD:"), 2);
    QLineEdit *fone = novoCampo(g, 2, 2, QStringLiteral("Telefone:"), 11);
    QLineEdit *dddFax = novoCampo(g, 3, 0, QStringLiteral("DDD Fax:"), 2);
    QLineEdit *fax = novoCampo(g, 3, 2, QStringLiteral("Fax:"), 11);
    for (QLineEdit *e : {ddd, dddFax})
        somenteDigitos(e, 2);
    for (QLineEdit *e : {fone, fax})
        somenteDigitos(e, 11);
    QLineEdit *email = novoCampo(g, 4, 0, QStringLiteral("E-mail:"), 50, 3);
    auto *logradouroTipo = novaLista(g, 5, 0, QStringLiteral("Tipo Logradouro:"), {}, QStringLiteral("TipLog_Codigo"),
                                     QStringLiteral("TipLog_Descricao"));
    QLineEdit *logradouro = novoCampo(g, 5, 2, QStringLiteral("Logradouro:"), 50);
    QLineEdit *numero = novoCampo(g, 6, 0, QStringLiteral("Número:"), 5);
    QLineEdit *complemento = novoCampo(g, 6, 2, QStringLiteral("Complemento:"), 30);
    auto *bairroTipo = novaLista(g, 7, 0, QStringLiteral("Tipo Bairro:"), {}, QStringLiteral("TipBai_Codigo"),
                                 QStringLiteral("TipBai_Descricao"));
    QLineEdit *bairro = novoCampo(g, 7, 2, QStringLiteral("Bairro:"), 30);
    auto *municipio = novaLista(g, 8, 0, QStringLiteral("&Município:"), {}, QStringLiteral("Mun_Codigo"),
                                QStringLiteral("Mun_Descricao"));
    QLineEdit *uf = novoCampo(g, 8, 2, QStringLiteral("UF:"), 2);
    QLineEdit *cep = novoCampo(g, 9, 0, QStringLiteral("CEP:"), 8);
    somenteDigitos(cep, 8);
    QLineEdit *crcEmpresa = novoCampo(g, 10, 0, QStringLiteral("CRC Escritório:"), 12);
    auto *tipoCrc = novaLista(g, 10, 2, QStringLiteral("Tipo CRC Escritório:"), {}, QStringLiteral("TipoResp_Codigo"),
                              QStringLiteral("TipoResp_Descricao"));
    QLineEdit *escritorio = novoCampo(g, 11, 0, QStringLiteral("Nome Escritório:"), 50, 3);
    // Only column 3 stretches, so it takes any spare width of the dialog.
    g->setColumnStretch(3, 1);

    // Each entry joins a widget to its column and to the hint number given to setDica. Line edits
    // and combo boxes need different bind overloads, so the loop chooses one with qobject_cast.
    // The municipality list is filled from Mun_Codigo but bound to Mun_Endereco.
    const QList<std::tuple<QWidget *, const char *, int>> fields = {
        {cpf, "Resp_CPF", 15},           {crc, "Resp_CRC", 16},
        {nome, "Resp_Nome", 17},         {ddd, "Resp_DDDFone", 18},
        {fone, "Resp_Fone", 19},         {dddFax, "Resp_DDDFAX", 71},
        {fax, "Resp_FAX", 47},           {email, "Resp_Email", 20},
        {logradouroTipo, "TipLog_Codigo", 40}, {logradouro, "Resp_Logradouro", 41},
        {numero, "Resp_Numero", 42},     {complemento, "Resp_Complemento", 43},
        {bairroTipo, "TipBai_Codigo", 44}, {bairro, "Resp_Bairro", 45},
        {municipio, "Mun_Endereco", 51}, {uf, "Resp_UF", 66},
        {cep, "Resp_CEP", 67},           {crcEmpresa, "Resp_CRC_Empresa", 576},
        {tipoCrc, "Resp_TipoCRCEmpresa", 577}, {escritorio, "Resp_NomeEscritorio", 578}};
    for (const auto &[w, field, hint] : fields) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            bind(e, QString::fromLatin1(field));
        else
            bind(qobject_cast<QComboBox *>(w), QString::fromLatin1(field));
        setDica(w, hint);
    }
    // The CPF field is the key, and a new record starts there; editing an existing one starts on
    // the name instead.
    m_chave = cpf;
    m_focoIncluir = cpf;
    m_focoAlterar = nome;
    m_carregarListas = [this, logradouroTipo, bairroTipo, municipio, tipoCrc] {
        // A failed read becomes an empty list, so that combo stays empty and the other three are
        // still filled.
        auto rows = [](std::optional<QList<QSqlRecord>> r) { return r ? *r : QList<QSqlRecord>{}; };
        preencherLista(logradouroTipo, rows(m_comuns.logradouros()), QStringLiteral("TipLog_Codigo"),
                       QStringLiteral("TipLog_Descricao"));
        preencherLista(bairroTipo, rows(m_comuns.bairros()), QStringLiteral("TipBai_Codigo"),
                       QStringLiteral("TipBai_Descricao"));
        preencherLista(municipio, rows(m_comuns.municipios()), QStringLiteral("Mun_Codigo"),
                       QStringLiteral("Mun_Descricao"));
        preencherLista(tipoCrc, rows(m_comuns.tiposResponsavel()), QStringLiteral("TipoResp_Codigo"),
                       QStringLiteral("TipoResp_Descricao"));
    };
    m_sempreLeitura << uf; // the state comes from the municipality
}

void TCad_Contabilista::DBGridDblClick()
{
    // The base handling runs first; the dialog closes only in picker mode and only when the grid
    // has records.
    TCadastroBase::DBGridDblClick();
    if (fechar && !registros().isEmpty())
        accept();
}

bool TCad_Contabilista::DBGridKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    // Returning false leaves the key to the grid. In picker mode with records, any key runs the
    // simple consult and then closes the dialog, since the event itself is never examined.
    if (!fechar || registros().isEmpty())
        return false;
    btConsultaSimplesClick();
    accept();
    return true;
}

} // namespace zul
