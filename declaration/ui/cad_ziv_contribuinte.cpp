// The identification tab of the entry screen: its two pages, their lists, and the values that
// pass between the controls and the taxpayer and header rows.

#include "declaration/ui/cad_ziv.h"

#include "declaration/rules/entryhints.h"
#include "declaration/rules/headerdraft.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/zivstore.h"
#include "declaration/ui/sections/win1252validator.h"
#include "registers/commonstore.h"
#include "registers/ui/camposcadastro.h"
#include "runtime/masks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStatusBar>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace zul {

// Builds the two pages of the identification tab, "Geral" and "Informações do Estabelecimento",
// fills their lists, and moves values between the controls and the header and taxpayer rows. Each
// control is registered under its column name in m_fields, and under a hint code and label in
// m_hints. showRows and collect both walk m_fields, and isHeaderColumn decides which row a column
// belongs to. The builders must run before fillLists, showRows or collect, since those only reach
// controls through the pointers and the map filled here. showField hides or shows a control
// together with the caption that caption() tied to it.
void showField(QWidget *control, bool visible)
{
    control->setVisible(visible);
    if (auto *label = qobject_cast<QLabel *>(control->property(kCaptionProperty).value<QObject *>()))
        label->setVisible(visible);
}

namespace {

// Puts the label in grid column col and the control in col + 1, spanning span columns. The buddy
// makes the label's "&" mnemonic move the focus to the control. The label is stored on the control
// under kCaptionProperty so that showField can find it later.
QLabel *caption(QGridLayout *grid, int row, int col, const QString &text, QWidget *control, int span = 1)
{
    auto *label = new QLabel(text, grid->parentWidget());
    label->setBuddy(control);
    control->setProperty(kCaptionProperty, QVariant::fromValue<QObject *>(label));
    grid->addWidget(label, row, col);
    grid->addWidget(control, row, col + 1, 1, span);
    return label;
}

// A free-text field limited to maxLength characters. registerField later routes its
// Win1252Validator's refused signal to the status bar.
QLineEdit *textField(QWidget *parent, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setValidator(new Win1252Validator(false, edit));
    return edit;
}

// A field whose input rules come from somenteDigitos with the given length.
QLineEdit *digitsField(QWidget *parent, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    somenteDigitos(edit, maxLength);
    return edit;
}

// A combo box that sizes itself to at least 12 characters of content; callers widen it when
// needed, e.g. 30 for the justification.
QComboBox *list(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

// Item 0 has empty text and an invalid QVariant as data, so "no month" reads back as a null value
// through currentData(). Items 1 to 12 carry the same two-digit string as text and data; m = 3
// gives "03".
QComboBox *monthList(QWidget *parent)
{
    QComboBox *combo = list(parent);
    combo->setMinimumContentsLength(3);
    combo->addItem(QString(), QVariant());
    for (int m = 1; m <= 12; ++m) {
        const QString t = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        combo->addItem(t, t);
    }
    return combo;
}

// Button ids are 0 to n-1 in caption order; controlValue and setControlValue use that id as an
// index into radioValues(). The trailing stretch keeps the buttons packed at the start of the row
// or column.
QButtonGroup *radios(QGroupBox *box, const QStringList &captions, bool vertical = false)
{
    auto *group = new QButtonGroup(box);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(box));
    layout->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < captions.size(); ++i) {
        auto *r = new QRadioButton(captions.at(i), box);
        group->addButton(r, i);
        layout->addWidget(r);
    }
    layout->addStretch(1);
    return group;
}

// The values a radio group stores, in the order of its buttons.
const QHash<QString, QStringList> &radioValues()
{
    // Button id i stores values[i]. For example, the second "Escrita Contábil" button stores "D",
    // and "Sem Movimento" of the retifying type stores "4".
    static const QHash<QString, QStringList> values = {
        {QStringLiteral("Con_EscritaFiscal"), {QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("N")}},
        {QStringLiteral("Con_OutraEmpresa"), {QStringLiteral("S"), QStringLiteral("N")}},
        {QStringLiteral("Ziv_TipoZivSubstituta"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}},
    };
    return values;
}

// A query that gave no rows (nullopt) fills the combo from an empty list. The code and text column
// names are passed through as Latin-1 strings.
void fill(QComboBox *combo, const std::optional<QList<QSqlRecord>> &rows, const char *code, const char *text,
          bool showCode = false)
{
    preencherLista(combo, rows ? *rows : QList<QSqlRecord>{}, QLatin1String(code), QLatin1String(text), showCode);
}

} // namespace

// Header columns; every other column of the tab belongs to the taxpayer.
static bool isHeaderColumn(const QString &column)
{
    // The columns that live in m_header. showRows and collect send every other registered column
    // to m_taxpayer.
    static const QSet<QString> header = {
        QStringLiteral("Contrib_InscEstad"), QStringLiteral("TipoZiv_Codigo"),  QStringLiteral("Ziv_AnoRef"),
        QStringLiteral("Ziv_MesIRef"),       QStringLiteral("Ziv_MesFRef"),     QStringLiteral("Justif_Codigo"),
        QStringLiteral("Ziv_AnoMudanca"),    QStringLiteral("Ziv_MesMudanca"),  QStringLiteral("Ziv_TipoZivSubstituta"),
        QStringLiteral("DAEQV")};
    return header.contains(column);
}

// The object name becomes the column, so a control can be found by name as well as through
// fieldOf. A hint entry is kept only for a positive hint code, or for Mun_Propriedade even when
// its code is not positive. Every registered control gets this screen's event filter. Only a
// QLineEdit whose validator is a Win1252Validator gets its refusal text shown on the status bar.
void TCad_Ziv::registerField(const QString &column, QWidget *control, const QString &label)
{
    control->setObjectName(column);
    m_fields.insert(column, control);
    const int hint = identificationHint(column);
    if (hint > 0 || column == QLatin1String("Mun_Propriedade"))
        m_hints.insert(control, {hint, label});
    control->installEventFilter(this);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        if (auto *validator = qobject_cast<const Win1252Validator *>(edit->validator()))
            connect(validator, &Win1252Validator::refused, this,
                    [this](const QString &c) { m_status->showMessage(Win1252Validator::refusalText(c)); });
}

// Labels sit in even grid columns and their controls in the odd ones after them; the name fields
// span three columns.
QWidget *TCad_Ziv::buildGeral()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *top = new QWidget(page);
    auto *g = new QGridLayout(top);
    g->setContentsMargins(0, 0, 0, 0);

    m_inscricao = new QLineEdit(top);
    // The mask demands digits in the "99.999.999-9" layout and shows "_" for blanks. text() keeps
    // the dots and dash, which is why controlValue passes it through InscricaoDigitada.
    m_inscricao->setInputMask(QStringLiteral("99.999.999-9;_"));
    caption(g, 0, 0, QStringLiteral("&Inscrição Estadual:"), m_inscricao);
    m_nome = textField(top, 40);
    caption(g, 0, 2, QStringLiteral("Nome / Razão Social:"), m_nome, 3);
    m_endCpf = digitsField(top, 14);
    caption(g, 1, 0, QStringLiteral("CNPJ:"), m_endCpf);
    m_nomePropr = textField(top, 40);
    caption(g, 1, 2, QStringLiteral("Nome Fantasia:"), m_nomePropr, 3);
    m_nire = digitsField(top, 15);
    caption(g, 2, 0, QStringLiteral("NIRE:"), m_nire);
    m_formaEntrega = list(top);
    caption(g, 2, 2, QStringLiteral("Periodicidade:"), m_formaEntrega);
    m_regime = list(top);
    caption(g, 2, 4, QStringLiteral("Regime de ICMS:"), m_regime);
    // Columns 3 and 5 take the spare width: the spanned name fields and the ICMS regime list.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    outer->addWidget(top);

    registerField(QStringLiteral("Contrib_InscEstad"), m_inscricao, QStringLiteral("Inscrição Estadual"));
    registerField(QStringLiteral("Con_Nome"), m_nome, QStringLiteral("Razão Social"));
    registerField(QStringLiteral("End_CPF"), m_endCpf, QStringLiteral("CNPJ"));
    registerField(QStringLiteral("Con_NomePropr"), m_nomePropr, QStringLiteral("Nome Fantasia"));
    registerField(QStringLiteral("Con_NIRE"), m_nire, QStringLiteral("NIRE"));
    registerField(QStringLiteral("Con_FormaEntrega"), m_formaEntrega, QStringLiteral("Periodicidade"));
    registerField(QStringLiteral("Con_RegICMS"), m_regime, QStringLiteral("Regime de ICMS"));

    // The declaration: type and period, the justification of a partial year, what a retifying
    // declaration stands for and its DAEQV.
    m_zivBox = new QGroupBox(QStringLiteral("Informações Relativas à ZIV : "), page);
    auto *zl = new QVBoxLayout(m_zivBox);
    // Type, year and both months share one grid widget, apart from the justification row below
    // them.
    m_panelBox = new QWidget(m_zivBox);
    auto *pg = new QGridLayout(m_panelBox);
    pg->setContentsMargins(0, 0, 0, 0);
    m_tipo = list(m_panelBox);
    caption(pg, 0, 0, QStringLiteral("Tipo:"), m_tipo);
    m_ano = digitsField(m_panelBox, 4);
    m_ano->setMaximumWidth(70);
    caption(pg, 0, 2, QStringLiteral("Ano:"), m_ano);
    m_mesI = monthList(m_panelBox);
    m_mesILabel = caption(pg, 0, 4, QStringLiteral("Mês Inicial"), m_mesI);
    m_mesF = monthList(m_panelBox);
    m_mesFLabel = caption(pg, 0, 6, QStringLiteral("Mês Final"), m_mesF);
    pg->setColumnStretch(8, 1);
    zl->addWidget(m_panelBox);

    auto *justRow = new QWidget(m_zivBox);
    auto *jl = new QGridLayout(justRow);
    jl->setContentsMargins(0, 0, 0, 0);
    m_justificativa = list(justRow);
    m_justificativa->setMinimumContentsLength(30);
    m_justificativaLabel = caption(jl, 0, 0, QStringLiteral("Justificativa"), m_justificativa);
    // The change year and change month sit in one widget, so the pair can be shown or hidden as a
    // unit.
    m_mudanca = new QWidget(justRow);
    auto *ml = new QGridLayout(m_mudanca);
    ml->setContentsMargins(0, 0, 0, 0);
    m_anoMudanca = digitsField(m_mudanca, 4);
    m_anoMudanca->setMaximumWidth(70);
    caption(ml, 0, 0, QStringLiteral("Ano Mudança"), m_anoMudanca);
    m_mesMudanca = monthList(m_mudanca);
    caption(ml, 0, 2, QStringLiteral("Mês Mudança"), m_mesMudanca);
    jl->addWidget(m_mudanca, 0, 2);
    jl->setColumnStretch(3, 1);
    zl->addWidget(justRow);

    // The retifying type and the DAEQV number with its "Emitir &DAEQV" button share one row; the
    // DAEQV box takes the spare width.
    auto *retRow = new QHBoxLayout;
    m_retificadoraBox = new QGroupBox(QStringLiteral("Qual o tipo da ZIV retificadora ?"), m_zivBox);
    m_retificadora = radios(m_retificadoraBox, {QStringLiteral("Normal"), QStringLiteral("Encerramento"),
                                                QStringLiteral("Sem Movimento")});
    retRow->addWidget(m_retificadoraBox);
    m_daeqvBox = new QGroupBox(QStringLiteral(" Informar número do DAEQV ZIV Retificadora "), m_zivBox);
    auto *dl = new QHBoxLayout(m_daeqvBox);
    m_daeqv = digitsField(m_daeqvBox, 20);
    m_btDaeqv = new QPushButton(QStringLiteral("Emitir &DAEQV"), m_daeqvBox);
    dl->addWidget(m_daeqv, 1);
    dl->addWidget(m_btDaeqv);
    retRow->addWidget(m_daeqvBox, 1);
    zl->addLayout(retRow);
    outer->addWidget(m_zivBox);

    registerField(QStringLiteral("TipoZiv_Codigo"), m_tipo, QStringLiteral("Tipo"));
    registerField(QStringLiteral("Ziv_AnoRef"), m_ano, QStringLiteral("Ano"));
    registerField(QStringLiteral("Ziv_MesIRef"), m_mesI, QStringLiteral("Mês Inicial"));
    registerField(QStringLiteral("Ziv_MesFRef"), m_mesF, QStringLiteral("Mês Final"));
    registerField(QStringLiteral("Justif_Codigo"), m_justificativa, QStringLiteral("Justificativa"));
    registerField(QStringLiteral("Ziv_AnoMudanca"), m_anoMudanca, QStringLiteral("Ano Mudança"));
    registerField(QStringLiteral("Ziv_MesMudanca"), m_mesMudanca, QStringLiteral("Mês Mudança"));
    registerField(QStringLiteral("DAEQV"), m_daeqv, QStringLiteral("DAEQV"));
    // Only the first radio button stands for the column in m_fields. controlValue reads the
    // checked id through its group. The other buttons get the same hint and the event filter
    // explicitly, so focusing any of them behaves alike. kHintRetificadora is set by hand because
    // registerField only adds a hint for the first button.
    const QList<QAbstractButton *> retButtons = m_retificadora->buttons();
    registerField(QStringLiteral("Ziv_TipoZivSubstituta"), retButtons.first(), QStringLiteral("Tipo da retificadora"));
    for (QAbstractButton *b : retButtons)
        if (b != retButtons.first()) {
            m_hints.insert(b, {kHintRetificadora, QStringLiteral("Tipo da retificadora")});
            b->installEventFilter(this);
        }

    // Bookkeeping and compensation.
    m_escritaBox = new QGroupBox(QStringLiteral(" O Contribuinte possui Escrita Contábil Regular ? "), page);
    auto *el = new QVBoxLayout(m_escritaBox);
    auto *escritaRadios = new QGroupBox(m_escritaBox);
    escritaRadios->setFlat(true);
    // The last argument lays these four answers out vertically. Their order must match the S, D,
    // F, N values in radioValues().
    m_escrita = radios(escritaRadios,
                       {QStringLiteral("Sim, na própria empresa."),
                        QStringLiteral("Sim, mas centralizada na Matriz localizada dentro do estado de Orvelia."),
                        QStringLiteral("Sim, centralizada fora do estado."), QStringLiteral("Não")},
                       true);
    el->addWidget(escritaRadios);
    auto *mg = new QGridLayout;
    m_ieMatriz = digitsField(m_escritaBox, 9);
    caption(mg, 0, 0, QStringLiteral("Inscrição da Matriz:"), m_ieMatriz);
    mg->setColumnStretch(2, 1);
    el->addLayout(mg);

    m_outraEmpresaBox = new QGroupBox(QStringLiteral(" Existe estabelecimento centralizador da apuração do ICMS ? "), page);
    auto *ol = new QVBoxLayout(m_outraEmpresaBox);
    auto *outraRadios = new QGroupBox(m_outraEmpresaBox);
    outraRadios->setFlat(true);
    m_outraEmpresa = radios(outraRadios, {QStringLiteral("Sim"), QStringLiteral("Não")});
    ol->addWidget(outraRadios);
    auto *og = new QGridLayout;
    m_inscOutra = digitsField(m_outraEmpresaBox, 9);
    caption(og, 0, 0, QStringLiteral("Inscrição do centralizador:"), m_inscOutra);
    og->setColumnStretch(2, 1);
    ol->addLayout(og);
    ol->addStretch(1);

    auto *books = new QHBoxLayout;
    books->addWidget(m_escritaBox, 3);
    books->addWidget(m_outraEmpresaBox, 2);
    outer->addLayout(books);
    outer->addStretch(1);

    // As with the retifying type, only button 0 is registered. The loop below copies button 0's
    // hint entry to every button that has none. If button 0 has no entry either, QHash::value
    // returns a default pair, so the copy is a zero code with an empty label.
    registerField(QStringLiteral("Con_EscritaFiscal"), m_escrita->button(0), QStringLiteral("Escrita Contábil"));
    registerField(QStringLiteral("Con_OutraEmpresa"), m_outraEmpresa->button(0), QStringLiteral("Centralizador"));
    for (QButtonGroup *group : {m_escrita, m_outraEmpresa})
        for (QAbstractButton *b : group->buttons())
            if (!m_hints.contains(b)) {
                m_hints.insert(b, m_hints.value(group->button(0)));
                b->installEventFilter(this);
            }
    registerField(QStringLiteral("Con_IEMatriz"), m_ieMatriz, QStringLiteral("Inscrição da Matriz"));
    registerField(QStringLiteral("Con_InscOutra"), m_inscOutra, QStringLiteral("Inscrição do centralizador"));
    return page;
}

// Several fields here (address, phones, e-mail) are locals with no member pointer. After building
// they can only be reached through m_fields, fieldOf or their object name.
QWidget *TCad_Ziv::buildEstabelecimento()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    m_tipoLogradouro = list(page);
    caption(g, 0, 0, QStringLiteral("Tipo Logradouro:"), m_tipoLogradouro);
    QLineEdit *logradouro = textField(page, 40);
    caption(g, 0, 2, QStringLiteral("Logradouro:"), logradouro, 5);
    QLineEdit *numero = textField(page, 5);
    caption(g, 1, 0, QStringLiteral("Número:"), numero);
    QLineEdit *complemento = textField(page, 50);
    caption(g, 1, 2, QStringLiteral("Complemento / Localização:"), complemento, 5);
    m_tipoBairro = list(page);
    caption(g, 2, 0, QStringLiteral("Tipo Bairro:"), m_tipoBairro);
    m_bairro = textField(page, 30);
    caption(g, 2, 2, QStringLiteral("Bairro:"), m_bairro, 5);
    m_municipio = list(page);
    m_municipio->setMinimumContentsLength(25);
    caption(g, 3, 0, QStringLiteral("Município:"), m_municipio, 3);
    // The UF is shown only: it is read-only and takes no focus, so tabbing skips it.
    m_uf = new QLineEdit(page);
    m_uf->setReadOnly(true);
    m_uf->setFocusPolicy(Qt::NoFocus);
    m_uf->setMaximumWidth(50);
    caption(g, 3, 4, QStringLiteral("UF:"), m_uf);
    m_cep = digitsField(page, 8);
    caption(g, 4, 0, QStringLiteral("CEP:"), m_cep);
    QLineEdit *cx = textField(page, 5);
    caption(g, 4, 2, QStringLiteral("Caixa Postal:"), cx);
    QLineEdit *email = textField(page, 50);
    caption(g, 4, 4, QStringLiteral("E-mail:"), email, 3);
    QLineEdit *ddd = digitsField(page, 2);
    caption(g, 5, 0, QStringLiteral("DDD:"), ddd);
    QLineEdit *fone = digitsField(page, 11);
    caption(g, 5, 2, QStringLiteral("Telefone:"), fone);
    QLineEdit *ddd2 = digitsField(page, 2);
    caption(g, 5, 4, QStringLiteral("DDD:"), ddd2);
    QLineEdit *fone2 = digitsField(page, 11);
    caption(g, 5, 6, QStringLiteral("Telefone 2:"), fone2);
    QLineEdit *dddFax = digitsField(page, 2);
    caption(g, 6, 0, QStringLiteral("DDD:"), dddFax);
    QLineEdit *fax = digitsField(page, 11);
    caption(g, 6, 2, QStringLiteral("Fax:"), fax);
    for (QLineEdit *e : {ddd, ddd2, dddFax})
        e->setMaximumWidth(50);

    // Each person list has a button next to it, in columns 4 and 5. Those buttons are connected
    // elsewhere to escolherContabilista and escolherResponsavel.
    m_contabilista = list(page);
    m_contabilista->setMinimumContentsLength(30);
    caption(g, 7, 0, QStringLiteral("Contabilista:"), m_contabilista, 3);
    m_btContabilista = new QPushButton(QStringLiteral("C&ontabilista Responsável"), page);
    g->addWidget(m_btContabilista, 7, 4, 1, 2);
    m_responsavel = list(page);
    m_responsavel->setMinimumContentsLength(30);
    caption(g, 8, 0, QStringLiteral("Responsável pela empresa:"), m_responsavel, 3);
    m_btResponsavel = new QPushButton(QStringLiteral("Res&ponsável Empresa"), page);
    g->addWidget(m_btResponsavel, 8, 4, 1, 2);
    g->setRowStretch(9, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(7, 1);

    registerField(QStringLiteral("TipLog_CodigoEstab"), m_tipoLogradouro, QStringLiteral("Tipo Logradouro"));
    registerField(QStringLiteral("Con_LogradouroEstab"), logradouro, QStringLiteral("Logradouro"));
    registerField(QStringLiteral("Con_NumeroEstab"), numero, QStringLiteral("Número"));
    registerField(QStringLiteral("Con_ComplementoEstab"), complemento, QStringLiteral("Complemento"));
    registerField(QStringLiteral("Tip_Bai_CodigoEstab"), m_tipoBairro, QStringLiteral("Tipo Bairro"));
    registerField(QStringLiteral("Con_BairroEstab"), m_bairro, QStringLiteral("Bairro"));
    registerField(QStringLiteral("Mun_Propriedade"), m_municipio, QStringLiteral("Município"));
    registerField(QStringLiteral("Con_UFEstab"), m_uf, QStringLiteral("UF"));
    registerField(QStringLiteral("Con_CEPEstab"), m_cep, QStringLiteral("CEP"));
    registerField(QStringLiteral("Con_CxPostalEstab"), cx, QStringLiteral("Caixa Postal"));
    registerField(QStringLiteral("Con_EmailEstab"), email, QStringLiteral("E-mail"));
    registerField(QStringLiteral("Con_DDDFone"), ddd, QStringLiteral("DDD"));
    registerField(QStringLiteral("Con_Fone"), fone, QStringLiteral("Telefone"));
    registerField(QStringLiteral("Con_DDD2"), ddd2, QStringLiteral("DDD"));
    registerField(QStringLiteral("Con_Fone2"), fone2, QStringLiteral("Telefone 2"));
    registerField(QStringLiteral("Con_DDDFax"), dddFax, QStringLiteral("DDD"));
    registerField(QStringLiteral("Con_FAX"), fax, QStringLiteral("Fax"));
    registerField(QStringLiteral("Resp_CPF"), m_contabilista, QStringLiteral("Contabilista"));
    registerField(QStringLiteral("ResEmp_CPF"), m_responsavel, QStringLiteral("Responsável pela empresa"));
    return page;
}

// Must run after both pages are built, since it fills the combo boxes they created.
void TCad_Ziv::fillLists()
{
    TDM_Comuns comuns(m_visit.db());
    // The periodicity and ICMS regime lists pass showCode as true to preencherLista; the other
    // common lists do not.
    fill(m_formaEntrega, comuns.formasEntrega(), "FormaEntr_Codigo", "FormaEntr_Descricao", true);
    fill(m_regime, comuns.regimesICMS(), "RegICMS_Codigo", "RegICMS_Descricao", true);
    fill(m_tipoLogradouro, comuns.logradouros(), "TipLog_Codigo", "TipLog_Descricao");
    fill(m_tipoBairro, comuns.bairros(), "TipBai_Codigo", "TipBai_Descricao");
    fill(m_municipio, comuns.municipiosDaUF(), "Mun_Codigo", "Mun_Descricao");
    fill(m_contabilista, comuns.responsaveis(), "Resp_CPF", "Resp_Nome");
    fill(m_responsavel, comuns.representantes(), "ResEmp_CPF", "ResEmp_Nome");

    // The type and justification lists are rebuilt from scratch. Each starts with a blank item
    // whose data is invalid, so an unset value reads back as null. Each entry shows "code - text"
    // and stores the code as data; code 5 with text "X" shows "5 - X". A failed justification
    // query leaves only the blank item.
    HeaderDraft draft(m_visit, m_dialogs);
    m_tipo->clear();
    m_tipo->addItem(QString(), QVariant());
    for (const auto &[code, text] : draft.tipos())
        m_tipo->addItem(QStringLiteral("%1 - %2").arg(code).arg(text), code);
    m_justificativa->clear();
    m_justificativa->addItem(QString(), QVariant());
    ZivStore store(m_visit.db());
    if (const auto justificativas = store.justificativas())
        for (const auto &[code, text] : *justificativas)
            m_justificativa->addItem(QStringLiteral("%1 - %2").arg(code).arg(text), code);
}

// Reads the value a column's control holds now, in the form the rows store. The registration is
// converted by InscricaoDigitada. The first month depends on the periodicity read through a
// recursive call, where the periodicity's code 1 gives "00". Line edits give trimmed text and
// combos give the selected item's data, which is invalid for a blank item. Radio groups map the
// checked id through radioValues(). Any other or unregistered control gives a null QVariant.
QVariant TCad_Ziv::controlValue(const QString &column) const
{
    QWidget *control = m_fields.value(column);
    if (column == QLatin1String("Contrib_InscEstad"))
        return InscricaoDigitada(m_inscricao->text());
    // A monthly declaration has no first month to ask: it is "00".
    if (column == QLatin1String("Ziv_MesIRef") && controlValue(QStringLiteral("Con_FormaEntrega")).toInt() == 1)
        return QStringLiteral("00");
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text().trimmed();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentData();
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QButtonGroup *group = button->group();
        const QStringList values = radioValues().value(column);
        const int id = group ? group->checkedId() : -1;
        // With no button checked, checkedId() is -1, so the result is null, not an empty string.
        return id >= 0 && id < values.size() ? QVariant(values.at(id)) : QVariant();
    }
    return QVariant();
}

// Shows a stored value in a column's control. Signals of that control are blocked so that showing
// a row does not trigger the identification's reactions. A null value is treated as empty text.
void TCad_Ziv::setControlValue(const QString &column, const QVariant &value)
{
    QWidget *control = m_fields.value(column);
    const QSignalBlocker block(control);
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (column == QLatin1String("Contrib_InscEstad")) {
        m_inscricao->setText(text);
        // The top bar's registration label gets the value formatted with kMascaraIE, or nothing
        // when the value is empty.
        m_topInscricao->setText(text.isEmpty() ? QString() : FormatarComMascara(text, QString::fromLatin1(kMascaraIE)));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Looks for the first item whose data, trimmed, equals the text. Empty text never matches,
        // and neither does an item with invalid data.
        int i = -1;
        for (int k = 0; k < combo->count() && i < 0; ++k) {
            const QVariant d = combo->itemData(k);
            if (d.isValid() && !text.isEmpty() && d.toString().trimmed() == text)
                i = k;
        }
        if (i < 0 && !text.isEmpty()) {
            // A stored value the list no longer offers is kept, not silently blanked.
            combo->addItem(text, value);
            i = combo->count() - 1;
        }
        // Falls back to item 0 when that item is the blank one (invalid data); otherwise nothing
        // is selected (-1). A combo list showing "02" with data "02" is selected by the value "02"
        // or " 02 ".
        combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 && !combo->itemData(0).isValid() ? 0 : -1));
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QButtonGroup *group = button->group();
        // An unknown or empty value gives id -1. Exclusivity is switched off for the loop, because
        // an exclusive group will not leave all of its buttons unchecked; it is then restored. "N"
        // for Con_OutraEmpresa gives id 1 and checks "Não" alone.
        const int id = int(radioValues().value(column).indexOf(text));
        const bool exclusive = group->exclusive();
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(group->id(b) == id);
        group->setExclusive(exclusive);
    }
}

// Copies every registered column from its row into its control. The order of a QHash walk is
// unspecified, so no control may depend on another being set first. After all values are in, it
// shows the matrix inscription only for "D" and the centralizer inscription only for "S", then
// lets arrangeMonths settle the month controls.
void TCad_Ziv::showRows()
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const Row &row = isHeaderColumn(it.key()) ? m_header : m_taxpayer;
        setControlValue(it.key(), row.value(it.key()));
    }
    showField(m_ieMatriz, controlValue(QStringLiteral("Con_EscritaFiscal")).toString() == QLatin1String("D"));
    showField(m_inscOutra, controlValue(QStringLiteral("Con_OutraEmpresa")).toString() == QLatin1String("S"));
    arrangeMonths();
}

// Writes the current value of every registered control into its row, including null values from
// blank controls. Columns of a row that have no control are left as they are.
void TCad_Ziv::collect()
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        Row &row = isHeaderColumn(it.key()) ? m_header : m_taxpayer;
        row.insert(it.key(), controlValue(it.key()));
    }
}

} // namespace zul
