/*
 * The taxpayer register screen. A search panel sits above a grid of taxpayers. Below them are a
 * top block of identifying fields and four tabs of addresses, specifications and responsible
 * parties, each field bound to a column of m_records. HabilitaPanel reads the current row's kind
 * through ContribuinteEditor::tipoDe and shows or hides fields and whole tabs to match; it runs
 * after scrolling outside an edit, after kind and option clicks, after leaving the number field
 * and after each button action. Fields hidden by the program's parameter matrix are kept in
 * m_ocultosPeloPrograma so that HabilitaPanel cannot bring them back. The buttons beside the
 * municipality, accountant and representative lists open those registers as pickers, then reload
 * every list and apply the chosen code as if it had been picked in the list.
 */
#include "registers/ui/cad_contribuinte.h"

#include "registers/ui/cad_contabilista.h"
#include "registers/ui/cad_municipio.h"
#include "registers/ui/cad_respnsavellegal.h"
#include "registers/ui/camposcadastro.h"
#include "registers/ui/painelbusca.h"
#include "runtime/dialogs.h"
#include "runtime/ui/recordtablemodel.h"
#include "runtime/ui/screenutil.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

namespace {

const QStringList kTipos = {QStringLiteral("IE"), QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("OI")};

// Adds one radio per caption to the layout, with button ids 0, 1, 2… in caption order, so the ids
// line up with the value lists later given to bind. The trailing stretch keeps the buttons packed
// to the left.
QButtonGroup *radios(QWidget *parent, QHBoxLayout *layout, const QStringList &captions)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto *r = new QRadioButton(captions.at(i), parent);
        group->addButton(r, i);
        layout->addWidget(r);
    }
    layout->addStretch(1);
    return group;
}

// A query that returns no value becomes an empty list, so the combo is filled with nothing instead
// of the caller having to test the optional.
QList<QSqlRecord> orEmpty(std::optional<QList<QSqlRecord>> rows) { return rows ? *rows : QList<QSqlRecord>{}; }

} // namespace

TCad_Contribuinte::TCad_Contribuinte(const RuleContext &ctx, Dialogs &dialogs, const QString &programa,
                                     QWidget *parent)
    : TFtemplate(dialogs, parent)
    , m_ctx(ctx)
    , m_editor(ctx, programa)
    , m_records(&m_editor)
    , m_comuns(ctx.db)
{
    setObjectName(QStringLiteral("TCad_Contribuinte"));
    setWindowTitle(QStringLiteral("Cadastro de Contribuinte"));
    resize(1040, 640);

    // Each search caption pairs with the column at the same position: "Por inscrição" searches
    // Con_IECNPJCPF and "Por nome" searches Con_Nome.
    m_busca = new PainelBusca(QStringLiteral(" Busca de Contribuinte "),
                              QStringLiteral("Digite aqui para buscar o Contribuinte automaticamente"),
                              {QStringLiteral("Por inscrição"), QStringLiteral("Por nome")},
                              {QStringLiteral("Con_IECNPJCPF"), QStringLiteral("Con_Nome")}, 1, areaSuperior());
    areaSuperior()->layout()->addWidget(m_busca);
    areaSuperior()->show();
    // Every change of the search text repositions m_records through the panel's localizar.
    connect(m_busca, &PainelBusca::buscaAlterada, this, [this] { m_busca->localizar(&m_records); });

    // Computed grid column: the raw number is formatted according to the row's kind by
    // Calc_IECNPJCPF, while the stored value stays as typed digits.
    gridModel()->addColumn(QStringLiteral("Inscrição / CNPJ / CPF"), [](const Row &r) {
        return TDM_Comuns::Calc_IECNPJCPF(r.value(QStringLiteral("Con_IECNPJCPF")).toString(),
                                          r.value(QStringLiteral("Con_Tipo")).toString());
    });
    gridModel()->addColumn(QStringLiteral("Nome / Razão Social"), QStringLiteral("Con_Nome"));
    gridModel()->addColumn(QStringLiteral("Nome Propriedade / Nome Fantasia"), QStringLiteral("Con_NomePropr"));
    gridModel()->addColumn(QStringLiteral("Tipo"), QStringLiteral("Con_Tipo"));

    // The layout must exist before montarTopo, which adds its block through parent->layout().
    auto *page = new QVBoxLayout(pagina1);
    page->setContentsMargins(6, 6, 6, 6);
    montarTopo(pagina1);
    m_paginas = new QTabWidget(pagina1);
    m_paginas->setObjectName(QStringLiteral("paginas"));
    // The page pointers are kept because mostrarPagina, paginaVisivel and focarCampo find tabs by
    // widget, not by index.
    m_pgCorrespondencia = montarCorrespondencia();
    m_pgEstabelecimento = montarEstabelecimento();
    m_pgEspecificacoes = montarEspecificacoes();
    m_pgResponsaveis = montarResponsaveis();
    m_paginas->addTab(m_pgCorrespondencia, QStringLiteral("Endereço para Correspondência"));
    m_paginas->addTab(m_pgEstabelecimento, QStringLiteral("Endereço do Estabelecimento / Dados da Propriedade"));
    m_paginas->addTab(m_pgEspecificacoes, QStringLiteral("Especificações"));
    m_paginas->addTab(m_pgResponsaveis, QStringLiteral("Responsáveis"));
    page->addWidget(m_paginas, 1);

    setDataSet(&m_records);
    // While browsing, each move re-lays the form out for the new row's kind. During an edit this
    // is skipped; the edit handlers call HabilitaPanel themselves.
    connect(&m_records, &RecordSet::scrolled, this, [this] {
        if (!m_records.isEditing())
            HabilitaPanel();
    });
    // The parameter matrix is applied last, after every montar call has created and bound its
    // controls, so controlOf can find them.
    carregarListas();
    HabilitaDesabilitaControles(m_editor.programa(), QStringLiteral("Contribuinte"));
}

TCad_Contribuinte::~TCad_Contribuinte() = default;

void TCad_Contribuinte::montarTopo(QWidget *parent)
{
    auto *top = new QWidget(parent);
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);

    m_grupoTipo = new QGroupBox(QStringLiteral("Tipo"), top);
    auto *tipoLayout = new QHBoxLayout(m_grupoTipo);
    tipoLayout->setContentsMargins(4, 2, 4, 2);
    m_tipo = radios(m_grupoTipo, tipoLayout,
                    {QStringLiteral("Insc. Estadual"), QStringLiteral("CNPJ"), QStringLiteral("CPF"),
                     QStringLiteral("Outras Inscrições")});
    grid->addWidget(m_grupoTipo, 0, 0, 1, 4);
    // The object name matches the bound column, and the field accepts at most 18 digits.
    m_numero = novoCampo(grid, 1, 0, QStringLiteral("&Número:"), 18);
    m_numero->setObjectName(QStringLiteral("Con_IECNPJCPF"));
    somenteDigitos(m_numero, 18);
    m_nome = novoCampo(grid, 1, 2, QStringLiteral("Nom&e / Razão Social:"), 40);
    m_nomePropr = novoCampo(grid, 2, 2, QStringLiteral("Nome Propriedade / Fantasia:"), 40);
    m_nire = novoCampo(grid, 2, 0, QStringLiteral("NIRE (original):"), 15);
    somenteDigitos(m_nire, 15);

    // Holder of the mailing address: a CPF/CNPJ field with its own CPF/CNPJ choice. HabilitaPanel
    // shows the choice only for producers.
    m_grupoTitular = new QGroupBox(QStringLiteral("Titular do endereço"), top);
    auto *tit = new QGridLayout(m_grupoTitular);
    tit->setContentsMargins(4, 2, 4, 2);
    m_endCpf = novoCampo(tit, 0, 0, QStringLiteral("CPF/CNPJ:"), 14);
    somenteDigitos(m_endCpf, 14);
    m_tipoTitular = new QWidget(m_grupoTitular);
    auto *titTipo = new QHBoxLayout(m_tipoTitular);
    titTipo->setContentsMargins(0, 0, 0, 0);
    m_tipoCpfCnpj = radios(m_tipoTitular, titTipo, {QStringLiteral("CPF"), QStringLiteral("CNPJ")});
    tit->addWidget(m_tipoTitular, 0, 2);
    grid->addWidget(m_grupoTitular, 3, 0, 1, 4);

    auto *fones = new QWidget(top);
    auto *fg = new QGridLayout(fones);
    fg->setContentsMargins(0, 0, 0, 0);
    QLineEdit *ddd = novoCampo(fg, 0, 0, QStringLiteral("DDD:"), 2);
    QLineEdit *fone = novoCampo(fg, 0, 2, QStringLiteral("Telefone:"), 11);
    QLineEdit *ddd2 = novoCampo(fg, 0, 4, QStringLiteral("DDD:"), 2);
    QLineEdit *fone2 = novoCampo(fg, 0, 6, QStringLiteral("Telefone 2:"), 11);
    QLineEdit *dddFax = novoCampo(fg, 0, 8, QStringLiteral("DDD:"), 2);
    QLineEdit *fax = novoCampo(fg, 0, 10, QStringLiteral("Fax:"), 11);
    for (QLineEdit *e : {ddd, ddd2, dddFax})
        somenteDigitos(e, 2);
    for (QLineEdit *e : {fone, fone2, fax})
        somenteDigitos(e, 11);
    grid->addWidget(fones, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    parent->layout()->addWidget(top);

    // Radio groups are bound with a value list indexed by button id. For m_tipo, clicking id 1
    // stores "CNPJ".
    bind(m_numero, QStringLiteral("Con_IECNPJCPF"));
    bind(m_tipo, QStringLiteral("Con_Tipo"), kTipos);
    bind(m_nome, QStringLiteral("Con_Nome"));
    bind(m_nomePropr, QStringLiteral("Con_NomePropr"));
    bind(m_nire, QStringLiteral("Con_NIRE"));
    bind(m_endCpf, QStringLiteral("End_CPF"));
    bind(m_tipoCpfCnpj, QStringLiteral("Con_TipoCPFCNPJ"), {QStringLiteral("CPF"), QStringLiteral("CNPJ")});
    bind(ddd, QStringLiteral("Con_DDDFone"));
    bind(fone, QStringLiteral("Con_Fone"));
    bind(ddd2, QStringLiteral("Con_DDD2"));
    bind(fone2, QStringLiteral("Con_Fone2"));
    bind(dddFax, QStringLiteral("Con_DDDFax"));
    bind(fax, QStringLiteral("Con_FAX"));
    // The numbers are hint ids passed to setDica. m_numero and m_nome receive theirs in
    // HabilitaPanel, because their hint depends on the kind.
    setDica(m_grupoTipo, 36);
    for (QAbstractButton *b : m_tipo->buttons())
        setDica(b, 36);
    setDica(m_nomePropr, 38);
    setDica(m_nire, 583);
    setDica(ddd, 18);
    setDica(fone, 19);
    setDica(dddFax, 18);
    setDica(fax, 47);
    setDica(ddd2, 582);
    setDica(fone2, 581);

    // A kind click re-lays the form out at once. HabilitaPanel reads the kind from the current
    // row, so it relies on the bound value already being in the row when it runs.
    connect(m_tipo, &QButtonGroup::idClicked, this, [this] { HabilitaPanel(); });
    connect(m_tipoCpfCnpj, &QButtonGroup::idClicked, this, [this] { HabilitaPanel(); });
    // Leaving the number field checks, during an insert, whether that number already exists.
    aoSairDoCampo(m_numero, [this] { saiuDoNumero(); });
}

QWidget *TCad_Contribuinte::montarCorrespondencia()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    // The list starts empty; carregarListas fills it with TipLog_Codigo as item data and
    // TipLog_Descricao as text.
    m_logradouro = novaLista(g, 0, 0, QStringLiteral("Tipo Logradouro:"), {}, QStringLiteral("TipLog_Codigo"),
                             QStringLiteral("TipLog_Descricao"));
    QLineEdit *logradouro = novoCampo(g, 0, 2, QStringLiteral("Logradouro:"), 40, 3);
    QLineEdit *numero = novoCampo(g, 1, 0, QStringLiteral("Número:"), 5);
    QLineEdit *complemento = novoCampo(g, 1, 2, QStringLiteral("Complemento:"), 25, 3);
    m_bairro = novaLista(g, 2, 0, QStringLiteral("Tipo Bairro:"), {}, QStringLiteral("TipBai_Codigo"),
                         QStringLiteral("TipBai_Descricao"));
    QLineEdit *bairro = novoCampo(g, 2, 2, QStringLiteral("Bairro:"), 25, 3);
    m_municipio = novaLista(g, 3, 0, QStringLiteral("Município:"), {}, QStringLiteral("Mun_Codigo"),
                            QStringLiteral("Mun_Descricao"), false, 2);
    // Starts disabled; ajustarBotoesRegistro enables it only while editing.
    m_btMunicipio = botaoRegistro(g, 3, 3, QStringLiteral("&Município"), Registro::Municipio);
    // UF is kept read-only by camposSomenteLeitura, whatever the edit state.
    m_uf = novoCampo(g, 3, 4, QStringLiteral("UF:"), 2);
    QLineEdit *cep = novoCampo(g, 4, 0, QStringLiteral("CEP:"), 8);
    somenteDigitos(cep, 8);
    QLineEdit *email = novoCampo(g, 4, 2, QStringLiteral("E-mail:"), 50);
    QLineEdit *cx = novoCampo(g, 4, 4, QStringLiteral("Caixa Postal:"), 5);
    g->setRowStretch(5, 1);
    g->setColumnStretch(3, 1);
    bind(m_logradouro, QStringLiteral("TipLog_Codigo"));
    bind(logradouro, QStringLiteral("Con_Logradouro"));
    bind(numero, QStringLiteral("Con_Numero"));
    bind(complemento, QStringLiteral("Con_Complemento"));
    bind(m_bairro, QStringLiteral("TipBai_Codigo"));
    bind(bairro, QStringLiteral("Con_Bairro"));
    // The list's items carry Mun_Codigo as data, but the value is stored in the row's Mun_Endereco
    // column.
    bind(m_municipio, QStringLiteral("Mun_Endereco"));
    bind(m_uf, QStringLiteral("Con_UF"));
    bind(cep, QStringLiteral("Con_CEP"));
    bind(email, QStringLiteral("Con_Email"));
    bind(cx, QStringLiteral("Con_CxPostal"));
    const QList<QPair<QWidget *, int>> dicas = {{m_logradouro, 40}, {logradouro, 41}, {numero, 42}, {complemento, 43},
                                                {m_bairro, 44},     {bairro, 45},     {cep, 46},    {email, 20},
                                                {cx, 584},          {m_municipio, 51}};
    for (const auto &d : dicas)
        setDica(d.first, d.second);
    return w;
}

QWidget *TCad_Contribuinte::montarEstabelecimento()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    // Same shape as the mailing-address page, but every field is bound to the establishment
    // columns. Its municipality list is filled from municipiosDaUF rather than from all
    // municipalities.
    m_logradouroEstab = novaLista(g, 0, 0, QStringLiteral("Tipo Logradouro:"), {}, QStringLiteral("TipLog_Codigo"),
                                  QStringLiteral("TipLog_Descricao"));
    QLineEdit *logradouro = novoCampo(g, 0, 2, QStringLiteral("Logradouro:"), 40, 3);
    QLineEdit *numero = novoCampo(g, 1, 0, QStringLiteral("Número:"), 5);
    QLineEdit *complemento = novoCampo(g, 1, 2, QStringLiteral("Complemento / Localização:"), 25, 3);
    m_bairroEstab = novaLista(g, 2, 0, QStringLiteral("Tipo Bairro:"), {}, QStringLiteral("TipBai_Codigo"),
                              QStringLiteral("TipBai_Descricao"));
    QLineEdit *bairro = novoCampo(g, 2, 2, QStringLiteral("Bairro:"), 25, 3);
    m_municipioEstab = novaLista(g, 3, 0, QStringLiteral("Município:"), {}, QStringLiteral("Mun_Codigo"),
                                 QStringLiteral("Mun_Descricao"), false, 2);
    m_btMunicipioEstab = botaoRegistro(g, 3, 3, QStringLiteral("&Município"), Registro::MunicipioEstab);
    m_ufEstab = novoCampo(g, 3, 4, QStringLiteral("UF:"), 2);
    QLineEdit *cep = novoCampo(g, 4, 0, QStringLiteral("CEP:"), 8);
    somenteDigitos(cep, 8);
    QLineEdit *email = novoCampo(g, 4, 2, QStringLiteral("E-mail:"), 50);
    QLineEdit *cx = novoCampo(g, 4, 4, QStringLiteral("Caixa Postal:"), 5);
    // The Agenfa list appears only on this page. HabilitaPanel hides it for companies with an IE.
    m_agenfa = novaLista(g, 5, 0, QStringLiteral("Agenfa:"), {}, QStringLiteral("Age_Codigo"),
                         QStringLiteral("Age_Nome"), false, 3);
    g->setRowStretch(6, 1);
    g->setColumnStretch(3, 1);
    bind(m_logradouroEstab, QStringLiteral("TipLog_CodigoEstab"));
    bind(logradouro, QStringLiteral("Con_LogradouroEstab"));
    bind(numero, QStringLiteral("Con_NumeroEstab"));
    bind(complemento, QStringLiteral("Con_ComplementoEstab"));
    bind(m_bairroEstab, QStringLiteral("Tip_Bai_CodigoEstab"));
    bind(bairro, QStringLiteral("Con_BairroEstab"));
    bind(m_municipioEstab, QStringLiteral("Mun_Propriedade"));
    bind(m_ufEstab, QStringLiteral("Con_UFEstab"));
    bind(cep, QStringLiteral("Con_CEPEstab"));
    bind(email, QStringLiteral("Con_EmailEstab"));
    bind(cx, QStringLiteral("Con_CxPostalEstab"));
    bind(m_agenfa, QStringLiteral("Age_Codigo"));
    const QList<QPair<QWidget *, int>> dicas = {{m_logradouroEstab, 585}, {logradouro, 586}, {numero, 587},
                                                {complemento, 588},       {m_bairroEstab, 589}, {bairro, 590},
                                                {cep, 67},                {email, 20},       {cx, 584},
                                                {m_municipioEstab, 48},   {m_agenfa, 49}};
    for (const auto &d : dicas)
        setDica(d.first, d.second);
    return w;
}

QWidget *TCad_Contribuinte::montarEspecificacoes()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    m_formaEntrega = novaLista(g, 0, 0, QStringLiteral("Forma de Entrega:"), {}, QStringLiteral("FormaEntr_Codigo"),
                               QStringLiteral("FormaEntr_Descricao"));
    m_regime = novaLista(g, 1, 0, QStringLiteral("Regime de ICMS:"), {}, QStringLiteral("RegICMS_Codigo"),
                         QStringLiteral("RegICMS_Descricao"));
    m_escritaBox = new QGroupBox(QStringLiteral(" O Contribuinte possui Escrita Contábil Regular ? "), w);
    auto *el = new QHBoxLayout(m_escritaBox);
    m_escrita = radios(m_escritaBox, el,
                       {QStringLiteral("Sim, na própria empresa."),
                        QStringLiteral("Sim, mas centralizada na Matriz localizada dentro do estado de Orvelia."),
                        QStringLiteral("Sim, centralizada fora do estado."), QStringLiteral("Não")});
    g->addWidget(m_escritaBox, 2, 0, 1, 4);
    m_ieMatriz = novoCampo(g, 3, 0, QStringLiteral("Inscrição da Matriz:"), 9);
    somenteDigitos(m_ieMatriz, 9);
    // The answers store S or N. The centralizer's registration field is shown for any non-blank
    // value other than "N".
    m_outraEmpresaBox = new QGroupBox(QStringLiteral(" Existe estabelecimento centralizador da apuração do ICMS ? "), w);
    auto *ol = new QHBoxLayout(m_outraEmpresaBox);
    m_outraEmpresa = radios(m_outraEmpresaBox, ol, {QStringLiteral("Sim"), QStringLiteral("Não")});
    g->addWidget(m_outraEmpresaBox, 4, 0, 1, 4);
    m_inscOutra = novoCampo(g, 5, 0, QStringLiteral("Inscrição do centralizador:"), 9);
    somenteDigitos(m_inscOutra, 9);
    g->setRowStretch(6, 1);
    g->setColumnStretch(3, 1);
    bind(m_formaEntrega, QStringLiteral("Con_FormaEntrega"));
    bind(m_regime, QStringLiteral("Con_RegICMS"));
    bind(m_escrita, QStringLiteral("Con_EscritaFiscal"),
         {QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("N")});
    bind(m_ieMatriz, QStringLiteral("Con_IEMatriz"));
    bind(m_outraEmpresa, QStringLiteral("Con_OutraEmpresa"), {QStringLiteral("S"), QStringLiteral("N")});
    bind(m_inscOutra, QStringLiteral("Con_InscOutra"));
    setDica(m_formaEntrega, 592);
    setDica(m_regime, 593);
    for (QAbstractButton *b : m_escrita->buttons())
        setDica(b, 594);
    for (QAbstractButton *b : m_outraEmpresa->buttons())
        setDica(b, 595);
    setDica(m_inscOutra, 596);
    // Answer clicks re-lay the form out, so the matrix and centralizer fields appear or vanish at
    // once.
    connect(m_escrita, &QButtonGroup::idClicked, this, [this] { HabilitaPanel(); });
    connect(m_outraEmpresa, &QButtonGroup::idClicked, this, [this] { HabilitaPanel(); });
    return w;
}

QWidget *TCad_Contribuinte::montarResponsaveis()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    // Both lists are keyed by CPF: ResEmp_CPF for the company's representative and Resp_CPF for
    // the accountant.
    m_respEmpresa = novaLista(g, 0, 0, QStringLiteral("Responsável Empresa:"), {}, QStringLiteral("ResEmp_CPF"),
                              QStringLiteral("ResEmp_Nome"));
    m_btRespEmpresa = botaoRegistro(g, 0, 2, QStringLiteral("Res&ponsável Empresa"), Registro::RespEmpresa);
    m_contabilista = novaLista(g, 1, 0, QStringLiteral("Contabilista Responsável:"), {}, QStringLiteral("Resp_CPF"),
                               QStringLiteral("Resp_Nome"));
    m_btContabilista = botaoRegistro(g, 1, 2, QStringLiteral("C&ontabilista Responsável "), Registro::Contabilista);
    g->setRowStretch(2, 1);
    g->setColumnStretch(1, 1);
    bind(m_respEmpresa, QStringLiteral("ResEmp_CPF"));
    bind(m_contabilista, QStringLiteral("Resp_CPF"));
    setDica(m_respEmpresa, 598);
    setDica(m_contabilista, 50);
    return w;
}

// autoDefault is off so that Enter in a field does not press this button. The registro value is
// captured by copy, so each button always opens its own register.
QPushButton *TCad_Contribuinte::botaoRegistro(QGridLayout *grid, int row, int col, const QString &caption,
                                              Registro registro)
{
    auto *b = new QPushButton(caption, grid->parentWidget());
    b->setAutoDefault(false);
    b->setEnabled(false);
    grid->addWidget(b, row, col, Qt::AlignLeft);
    connect(b, &QPushButton::clicked, this, [this, registro] { abrirRegistro(registro); });
    return b;
}

// Opens the register behind one of the lookup buttons as a modal picker. It then reloads the lists
// and, during an edit, applies the chosen code to the matching combo. Finally it shows and selects
// the tab that holds that combo.
void TCad_Contribuinte::abrirRegistro(Registro registro)
{
    std::unique_ptr<TCadastroBase> tela;
    QString campoOrigem;
    QWidget *pagina = nullptr;
    QComboBox *lista = nullptr;
    switch (registro) {
    case Registro::Municipio:
    case Registro::MunicipioEstab: {
        const bool estab = registro == Registro::MunicipioEstab;
        // Both municipality buttons open the same register. Only the target tab and combo differ.
        tela = std::make_unique<TCad_Municipio>(m_ctx, dialogs(), false, this);
        campoOrigem = QStringLiteral("Mun_Codigo");
        pagina = estab ? m_pgEstabelecimento : m_pgCorrespondencia;
        lista = estab ? m_municipioEstab : m_municipio;
        break;
    }
    case Registro::Contabilista:
        tela = std::make_unique<TCad_Contabilista>(m_ctx, dialogs(), this);
        campoOrigem = QStringLiteral("Resp_CPF");
        pagina = m_pgResponsaveis;
        lista = m_contabilista;
        break;
    case Registro::RespEmpresa:
        tela = std::make_unique<TCad_RespnsavelLegal>(m_ctx, dialogs(), this);
        campoOrigem = QStringLiteral("ResEmp_CPF");
        pagina = m_pgResponsaveis;
        lista = m_respEmpresa;
        break;
    }
    tela->fechar = true;
    // If set, the hook can adjust the register screen before it runs.
    if (aoAbrirRegistro)
        aoAbrirRegistro(*tela);
    // A choice counts only when the dialog is accepted and the register has rows. The value is
    // read from that register's current row.
    const bool escolheu = tela->exec() == QDialog::Accepted && !tela->registros().isEmpty();
    const QVariant escolha = escolheu ? tela->registros().value(campoOrigem) : QVariant();
    // The register screen is destroyed before the lists are reloaded.
    tela.reset();
    // The register may have gained a row: the lists show it before the choice is taken.
    carregarListas();
    atualizarCampos();
    if (escolheu && m_records.isEditing()) {
        // Taken as if chosen in the list, so the list's reactions (state, postal code) follow.
        int index = -1;
        // Item data and the choice are compared as strings, and blank entries with null data are
        // skipped. With a chosen CPF of "123", the first item whose data reads "123" is picked; if
        // none matches, the combo is left unchanged.
        for (int i = 0; i < lista->count() && index < 0; ++i)
            if (!lista->itemData(i).isNull() && lista->itemData(i).toString() == escolha.toString())
                index = i;
        if (index >= 0) {
            lista->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt sends only for user picks, so it
            // is emitted by hand.
            emit lista->activated(index);
        }
    }
    // The tab is revealed and selected even when nothing was chosen, so the user lands back at the
    // field they came from.
    mostrarPagina(pagina, true);
    m_paginas->setCurrentWidget(pagina);
    // Focus moves to the list only during an edit and only when the list is actually showing.
    if (m_records.isEditing() && lista->isVisible())
        lista->setFocus();
}

// Each lookup button follows its list. It is visible when the list is not explicitly hidden, and
// enabled only while editing.
void TCad_Contribuinte::ajustarBotoesRegistro()
{
    const bool editando = m_records.isEditing();
    const QList<QPair<QPushButton *, QComboBox *>> pares = {{m_btMunicipio, m_municipio},
                                                             {m_btMunicipioEstab, m_municipioEstab},
                                                             {m_btContabilista, m_contabilista},
                                                             {m_btRespEmpresa, m_respEmpresa}};
    for (const auto &[botao, lista] : pares) {
        // isHidden is used rather than isVisible, because a list on a tab that is not current is
        // not visible but is still not hidden.
        botao->setVisible(!lista->isHidden());
        botao->setEnabled(editando);
    }
}

// Refills every combo from m_comuns; it is called on construction, on each FormShow and after each
// picker. Logradouro and bairro types are queried once for each of the two pages that use them.
void TCad_Contribuinte::carregarListas()
{
    preencherLista(m_logradouro, orEmpty(m_comuns.logradouros()), QStringLiteral("TipLog_Codigo"),
                   QStringLiteral("TipLog_Descricao"));
    preencherLista(m_logradouroEstab, orEmpty(m_comuns.logradouros()), QStringLiteral("TipLog_Codigo"),
                   QStringLiteral("TipLog_Descricao"));
    preencherLista(m_bairro, orEmpty(m_comuns.bairros()), QStringLiteral("TipBai_Codigo"),
                   QStringLiteral("TipBai_Descricao"));
    preencherLista(m_bairroEstab, orEmpty(m_comuns.bairros()), QStringLiteral("TipBai_Codigo"),
                   QStringLiteral("TipBai_Descricao"));
    preencherLista(m_municipio, orEmpty(m_comuns.municipios()), QStringLiteral("Mun_Codigo"),
                   QStringLiteral("Mun_Descricao"));
    preencherLista(m_municipioEstab, orEmpty(m_comuns.municipiosDaUF()), QStringLiteral("Mun_Codigo"),
                   QStringLiteral("Mun_Descricao"));
    preencherLista(m_agenfa, orEmpty(m_comuns.agenfas()), QStringLiteral("Age_Codigo"), QStringLiteral("Age_Nome"));
    preencherLista(m_formaEntrega, orEmpty(m_comuns.formasEntrega()), QStringLiteral("FormaEntr_Codigo"),
                   QStringLiteral("FormaEntr_Descricao"));
    preencherLista(m_regime, orEmpty(m_comuns.regimesICMS()), QStringLiteral("RegICMS_Codigo"),
                   QStringLiteral("RegICMS_Descricao"));
    preencherLista(m_respEmpresa, orEmpty(m_comuns.representantes()), QStringLiteral("ResEmp_CPF"),
                   QStringLiteral("ResEmp_Nome"));
    preencherLista(m_contabilista, orEmpty(m_comuns.responsaveis()), QStringLiteral("Resp_CPF"),
                   QStringLiteral("Resp_Nome"));
}

// Applies the per-program visibility matrix for the given table. If the program has no matrix
// column, or the query returns nothing, the function returns early and every field stays as it is.
void TCad_Contribuinte::HabilitaDesabilitaControles(const QString &modulo, const QString &tabela)
{
    const QString coluna = TDM_Comuns::colunaParametros(modulo);
    if (coluna.isEmpty())
        return; // a program the matrix does not know shows every field
    const std::optional<QHash<QString, bool>> visiveis = m_comuns.camposVisiveis(tabela, coluna);
    if (!visiveis)
        return;
    for (auto it = visiveis->cbegin(); it != visiveis->cend(); ++it) {
        QWidget *control = controlOf(it.key());
        if (!control)
            continue;
        // A radio group is bound through its first button; the group's box is what shows.
        if (qobject_cast<QRadioButton *>(control) && control->parentWidget())
            control = control->parentWidget();
        // A field switched off here is recorded for the rest of the screen's life; mostrar
        // consults that set on every later call.
        if (!it.value())
            m_ocultosPeloPrograma.insert(control);
        mostrar(control, it.value());
    }
}

// Shows or hides a control together with its caption label. A control the program has hidden stays
// hidden even when visible is true: mostrar(m_nire, true) leaves m_nire hidden if it is in
// m_ocultosPeloPrograma.
void TCad_Contribuinte::mostrar(QWidget *control, bool visible)
{
    if (!control)
        return;
    const bool shown = visible && !m_ocultosPeloPrograma.contains(control);
    control->setVisible(shown);
    if (QLabel *label = legendaDe(control))
        label->setVisible(shown);
}

void TCad_Contribuinte::mostrarPagina(QWidget *page, bool visible)
{
    // Hides or shows the tab itself, not just the page widget, so it also disappears from the tab
    // bar.
    m_paginas->setTabVisible(m_paginas->indexOf(page), visible);
}

bool TCad_Contribuinte::paginaVisivel(QWidget *page) const { return m_paginas->isTabVisible(m_paginas->indexOf(page)); }

// Lays the form out for the current row's kind: which fields, labels and tabs show, and which hint
// the number and name fields carry. The hint defaults to 34 and changes only in the last branch.
void TCad_Contribuinte::HabilitaPanel()
{
    const Row row = m_records.current();
    const ContribuinteEditor::Tipo tipo = ContribuinteEditor::tipoDe(row);
    const bool inserindo = m_records.state() == RecordSet::State::Insert;
    const QString numero = row.value(QStringLiteral("Con_IECNPJCPF")).toString();
    QLabel *titularLabel = legendaDe(m_endCpf);
    QLabel *proprLabel = legendaDe(m_nomePropr);
    int dica = 34;

    switch (tipo) {
    // Producer: the holder's CPF/CNPJ choice, accountant, establishment municipality and Agenfa
    // are shown, the representative is hidden, and every tab except Especificações is shown.
    case ContribuinteEditor::Tipo::Produtor:
        mostrar(m_tipoTitular, true);
        mostrar(m_respEmpresa, false);
        titularLabel->setText(QStringLiteral("CPF/CNPJ:"));
        mostrar(m_nire, false);
        mostrar(m_grupoTitular, true);
        mostrar(m_nomePropr, true);
        proprLabel->setText(QStringLiteral("Nome Propriedade:"));
        mostrar(m_contabilista, true);
        mostrar(m_municipioEstab, true);
        mostrar(m_agenfa, true);
        mostrarPagina(m_pgCorrespondencia, true);
        mostrarPagina(m_pgEstabelecimento, true);
        mostrarPagina(m_pgResponsaveis, true);
        mostrarPagina(m_pgEspecificacoes, false);
        break;
    // Company with an IE: the mailing-address tab is hidden, the holder field is labelled CNPJ
    // with no CPF/CNPJ choice, and the NIRE field and representative are shown.
    case ContribuinteEditor::Tipo::EmpresaIE: {
        mostrar(m_tipoTitular, false);
        titularLabel->setText(QStringLiteral("CNPJ:"));
        mostrar(m_respEmpresa, true);
        mostrar(m_nire, true);
        mostrar(m_grupoTitular, true);
        mostrar(m_nomePropr, true);
        proprLabel->setText(QStringLiteral("Nome Fantasia:"));
        mostrar(m_municipioEstab, true);
        mostrar(m_agenfa, false);
        mostrar(m_contabilista, true);
        mostrarPagina(m_pgCorrespondencia, false);
        mostrarPagina(m_pgEstabelecimento, true);
        mostrarPagina(m_pgEspecificacoes, true);
        mostrarPagina(m_pgResponsaveis, true);
        const QString outra = row.value(QStringLiteral("Con_OutraEmpresa")).toString().trimmed();
        // Example values: "S" shows the centralizer field, while "N" or a blank value hides it.
        mostrar(m_inscOutra, !outra.isEmpty() && outra != QLatin1String("N"));
        mostrar(m_ieMatriz, row.value(QStringLiteral("Con_EscritaFiscal")).toString() == QLatin1String("D"));
        break;
    }
    // Other IE: all four tabs are shown, and the holder group is hidden.
    case ContribuinteEditor::Tipo::OutraIE:
        mostrar(m_grupoTitular, false);
        mostrar(m_nire, true);
        mostrar(m_nomePropr, true);
        mostrar(m_respEmpresa, true);
        mostrar(m_contabilista, true);
        mostrar(m_agenfa, true);
        for (QWidget *p : {m_pgCorrespondencia, m_pgEstabelecimento, m_pgEspecificacoes, m_pgResponsaveis})
            mostrarPagina(p, true);
        break;
    default: // "CNPJ", "CPF", "OI" or no kind: a mailing address is all there is
        mostrar(m_grupoTitular, false);
        mostrar(m_nire, false);
        mostrar(m_tipoTitular, false);
        mostrar(m_nomePropr, false);
        mostrar(m_respEmpresa, false);
        mostrar(m_contabilista, false);
        mostrarPagina(m_pgCorrespondencia, true);
        mostrarPagina(m_pgEstabelecimento, false);
        mostrarPagina(m_pgEspecificacoes, false);
        mostrarPagina(m_pgResponsaveis, false);
        if (inserindo)
            m_paginas->setCurrentWidget(m_pgCorrespondencia);
        // Example: a CNPJ row gets hint 35, a CPF row 15, and any other kind keeps 34.
        dica = tipo == ContribuinteEditor::Tipo::CNPJ ? 35 : tipo == ContribuinteEditor::Tipo::CPF ? 15 : 34;
        break;
    }
    // A new row whose number is not typed yet: only the establishment until the kind is known.
    if (inserindo && numero.isEmpty() && row.value(QStringLiteral("Con_Tipo")).toString() == QLatin1String("IE")) {
        // This overrides whatever the switch chose: only the establishment tab is left, and it is
        // selected.
        mostrarPagina(m_pgCorrespondencia, false);
        mostrarPagina(m_pgEstabelecimento, true);
        mostrarPagina(m_pgEspecificacoes, false);
        mostrarPagina(m_pgResponsaveis, false);
        m_paginas->setCurrentWidget(m_pgEstabelecimento);
    }
    // The hint chosen above is applied to both the number and name fields.
    setDica(m_numero, dica);
    setDica(m_nome, dica);
    ajustarBotoesRegistro();
    // If the current tab has just been hidden, the first visible tab is selected. If none is
    // visible, the selection is left as it is.
    if (!paginaVisivel(m_paginas->currentWidget()))
        for (int i = 0; i < m_paginas->count(); ++i)
            if (m_paginas->isTabVisible(i)) {
                m_paginas->setCurrentIndex(i);
                break;
            }
}

// With readOnly true, DesabilitaReadOnly is called on pagina1; otherwise HabilitaReadOnly is
// called. Afterwards, the fields that must never be typed into, and the kind choice, are adjusted
// on top of that.
void TCad_Contribuinte::camposSomenteLeitura(bool readOnly)
{
    if (readOnly)
        DesabilitaReadOnly(pagina1);
    else
        HabilitaReadOnly(pagina1);
    // The states come from the chosen municipality, never typed.
    m_uf->setReadOnly(true);
    // This must come after the page-wide call above, which would otherwise leave both UF fields
    // editable.
    m_ufEstab->setReadOnly(true);
    // The kind group is enabled whenever fields are editable. btAlterarClick narrows this
    // afterwards.
    m_grupoTipo->setEnabled(!readOnly);
    ajustarBotoesRegistro();
}

// Lists are reloaded on every show. After the base show, the form starts read-only and laid out
// for the current row. With incluir set, an insertion starts immediately; otherwise focus goes to
// the search field.
void TCad_Contribuinte::FormShow()
{
    carregarListas();
    TFtemplate::FormShow();
    camposSomenteLeitura(true);
    HabilitaPanel();
    if (incluir)
        btIncluirClick();
    else
        m_busca->edit()->setFocus();
}

// Unlike HabilitaPanel, which keeps the current tab when it is visible, a simple query always
// moves to the first visible tab.
void TCad_Contribuinte::btConsultaSimplesClick()
{
    TFtemplate::btConsultaSimplesClick();
    HabilitaPanel();
    // The details open on the first page the taxpayer has.
    for (int i = 0; i < m_paginas->count(); ++i)
        if (m_paginas->isTabVisible(i)) {
            m_paginas->setCurrentIndex(i);
            break;
        }
}

void TCad_Contribuinte::btIncluirClick()
{
    TFtemplate::btIncluirClick();
    // If the base class did not enter editing, the screen is left as it was.
    if (!m_records.isEditing())
        return;
    // Clears CancelaContrib for the new record and hides the search panel for the length of the
    // edit.
    CancelaContrib.clear();
    m_busca->hide();
    camposSomenteLeitura(false);
    HabilitaPanel();
    m_numero->setFocus();
}

void TCad_Contribuinte::btAlterarClick()
{
    TFtemplate::btAlterarClick();
    if (!m_records.isEditing())
        return;
    m_busca->hide();
    camposSomenteLeitura(false);
    // The number is the row's key; its kind is fixed once given.
    m_numero->setReadOnly(true);
    // Example values: a stored kind of " " trims to empty and leaves the choice enabled, while
    // "CPF" locks it.
    m_grupoTipo->setEnabled(m_records.value(QStringLiteral("Con_Tipo")).toString().trimmed().isEmpty());
    HabilitaPanel();
    m_nome->setFocus();
}

void TCad_Contribuinte::btExcluirClick()
{
    TFtemplate::btExcluirClick();
    HabilitaPanel();
}

bool TCad_Contribuinte::btGravarClick()
{
    // The first flag that is set chooses the mode, in this order: Produtor, Pecuarista, Revenda,
    // Contribuinte. With both HabilitaProdutor and HabilitaRevenda set, the mode is Produtor. With
    // none set, it stays Geral.
    ContribuinteEditor::Modo modo = ContribuinteEditor::Modo::Geral;
    if (HabilitaProdutor)
        modo = ContribuinteEditor::Modo::Produtor;
    else if (HabilitaPecuarista)
        modo = ContribuinteEditor::Modo::ProdutorLimitado;
    else if (HabilitaRevenda)
        modo = ContribuinteEditor::Modo::Revenda;
    else if (HabilitaContribuinte)
        modo = ContribuinteEditor::Modo::Empresa;
    // A non-empty result is a refusal and nothing is saved. When the refusal names no field, focus
    // goes back to the number.
    if (const RuleResult refused = ContribuinteEditor::checkGravar(m_records.current(), modo)) {
        mostrarRecusa(*refused);
        if (refused->field.isEmpty())
            m_numero->setFocus();
        return false;
    }
    // If the base save fails, the screen stays in editing with the search panel still hidden.
    if (!TFtemplate::btGravarClick())
        return false;
    camposSomenteLeitura(true);
    // After a successful save, CancelaContrib holds the number of the record just saved.
    CancelaContrib = m_records.value(QStringLiteral("Con_IECNPJCPF")).toString();
    m_busca->show();
    HabilitaPanel();
    return true;
}

void TCad_Contribuinte::btCancelarClick()
{
    TFtemplate::btCancelarClick();
    CancelaContrib.clear();
    camposSomenteLeitura(true);
    m_busca->show();
    HabilitaPanel();
}

// Before the base closes the screen, and only when the exit button is enabled, the current
// record's number is recorded in CancelaContrib.
void TCad_Contribuinte::btSairClick()
{
    if (btSair->isEnabled())
        CancelaContrib = m_records.value(QStringLiteral("Con_IECNPJCPF")).toString();
    TFtemplate::btSairClick();
}

// Brings a control to the user: the tab that contains it is revealed and selected, and the control
// is shown. mostrar still keeps it hidden if the program's matrix has switched it off.
void TCad_Contribuinte::focarCampo(QWidget *control)
{
    for (QWidget *page : {m_pgCorrespondencia, m_pgEstabelecimento, m_pgEspecificacoes, m_pgResponsaveis})
        if (page->isAncestorOf(control)) {
            mostrarPagina(page, true);
            m_paginas->setCurrentWidget(page);
            break;
        }
    if (!control->isVisible())
        mostrar(control, true);
    TFtemplate::focarCampo(control);
}

// During an insert, looks for the typed number among the rows held in m_records, comparing the
// trimmed text exactly with the stored Con_IECNPJCPF. If there is no match, the form is re-laid
// out for the kind. If there is a match, the user is asked whether to alter the existing taxpayer
// instead.
void TCad_Contribuinte::saiuDoNumero()
{
    if (m_records.state() != RecordSet::State::Insert)
        return;
    const QString numero = m_numero->text().trimmed();
    // An empty number is ignored, so tabbing through the blank field does nothing.
    if (numero.isEmpty())
        return;
    int existente = -1;
    for (int i = 0; i < m_records.recordCount(); ++i)
        if (m_records.rows().at(i).value(QStringLiteral("Con_IECNPJCPF")).toString() == numero) {
            existente = i;
            break;
        }
    if (existente < 0) {
        HabilitaPanel();
        return;
    }
    // The number is registered already: offer that taxpayer instead of a second one.
    const bool alterar = dialogs().MsgSimNaoBD(1419) == Dialogs::mrYes;
    TFtemplate::btCancelarClick();
    // The index found by the scan above positions the record set on the existing taxpayer.
    m_records.setRecNo(existente);
    camposSomenteLeitura(true);
    if (alterar)
        btAlterarClick();
    else
        HabilitaPanel();
}

} // namespace zul
