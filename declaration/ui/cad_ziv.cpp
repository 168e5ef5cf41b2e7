/*
 * Runs the modal screen where a declaration is created, edited or only viewed: a top bar, an
 * identification tab holding the taxpayer and period fields, and section tabs that exist only once
 * the identification is stored. While a new declaration is identified, field-leave reactions
 * accept the registration, load or create the taxpayer and rearrange the period panel. gravar then
 * stores header and taxpayer through HeaderEditor::saveIdentification, rereads them and rebuilds
 * the section pages. The methods share m_header, m_taxpayer and their originals, m_editing,
 * m_taxpayerLoaded and m_acceptedRegistration, and key() comes from m_headerOriginal. Section
 * pages guard their own rows through mayLeave on tab changes and closing.
 */
#include "declaration/ui/cad_ziv.h"

#include "declaration/rules/entryhints.h"
#include "declaration/rules/entrytabs.h"
#include "declaration/rules/headereditor.h"
#include "declaration/rules/taxpayerrules.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/lifecycle.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "declaration/ui/desktopprograms.h"
#include "declaration/ui/sections/sectionpage.h"
#include "declaration/ui/validarziv.h"
#include "registers/rules/contribuinteeditor.h"
#include "registers/ui/cad_contabilista.h"
#include "registers/ui/cad_respnsavellegal.h"
#include "registers/ui/camposcadastro.h"
#include "registers/ui/sel_contribuinte.h"
#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "runtime/recordset.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/screenutil.h"
#include "runtime/ui/unsavedinputguard.h"
#include "runtime/ui/windowgeometry.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace zul {

namespace {

// Auto-default is off so pressing Enter in a field does not trigger a bar button.
QPushButton *barButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The registration column, used both as a key into m_fields and as the header's field.
const QString kInsc = QStringLiteral("Contrib_InscEstad");

} // namespace

TCad_Ziv::TCad_Ziv(EditVisit &visit, Dialogs &dialogs, Mode mode, PageFactory pages, QWidget *parent)
    : QDialog(parent)
    , m_visit(visit)
    , m_dialogs(dialogs)
    , m_mode(mode)
    , m_pageFactory(std::move(pages))
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
    , m_taxpayerEditor(std::make_unique<ContribuinteEditor>(RuleContext{visit.db(), &dialogs, nullptr},
                                                            QStringLiteral("ZIV")))
{
    setObjectName(QStringLiteral("TCad_Ziv"));
    setWindowTitle(QStringLiteral("Movimentação de ZIV"));
    setModal(true);

    // The top bar.
    auto *top = new QHBoxLayout;
    m_sair = barButton(QStringLiteral("&Sair"), this);
    m_calculadora = barButton(QStringLiteral("Calc&uladora"), this);
    m_calculadora->setToolTip(QStringLiteral("Abre a calculadora do sistema"));
    m_retornar = barButton(QStringLiteral("&Retornar"), this);
    m_verErros = barButton(QStringLiteral("&Ver Erros"), this);
    m_topInscricao = new QLabel(this);
    QFont bold = m_topInscricao->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_topInscricao->setFont(bold);
    for (QPushButton *b : {m_sair, m_calculadora, m_retornar, m_verErros})
        top->addWidget(b);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Inscrição Estadual:"), this));
    top->addWidget(m_topInscricao);

    // The identification tab, then the section tabs.
    m_tabs = new QTabWidget(this);
    m_contribuinte = new QWidget(m_tabs);
    auto *cl = new QVBoxLayout(m_contribuinte);
    m_pages = new QTabWidget(m_contribuinte);
    m_geral = buildGeral();
    m_estabelecimento = buildEstabelecimento();
    m_pages->addTab(m_geral, QStringLiteral("Geral"));
    m_pages->addTab(m_estabelecimento, QStringLiteral("Informações do Estabelecimento"));
    cl->addWidget(m_pages, 1);
    auto *identButtons = new QHBoxLayout;
    m_gravar = barButton(QStringLiteral("&Gravar"), m_contribuinte);
    m_cancelar = barButton(QStringLiteral("&Cancelar"), m_contribuinte);
    m_alterar = barButton(QStringLiteral("&Alterar"), m_contribuinte);
    identButtons->addStretch(1);
    identButtons->addWidget(m_gravar);
    identButtons->addWidget(m_cancelar);
    identButtons->addWidget(m_alterar);
    cl->addLayout(identButtons);
    m_tabs->addTab(m_contribuinte, QStringLiteral("Contribuinte"));

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_status);

    // Runs after the pages are built, since it connects to the buttons and fields they hold.
    fillLists();
    connectReactions();

    // The rows the tab starts from.
    const RuleContext ctx{m_visit.db(), &m_dialogs, nullptr};
    // A new declaration starts editable at once, but m_taxpayerLoaded stays false, so its taxpayer
    // fields stay read-only until a registration is accepted.
    if (m_mode == Mode::New) {
        m_header = HeaderEditor(ctx).newRecord();
        m_editing = true;
    } else if (const std::optional<DeclarationKey> k = m_visit.currentKey()) {
        QString error;
        const std::optional<Row> header = HeaderEditor(ctx, *k).stored(&error);
        if (header) {
            m_header = *header;
            m_headerOriginal = header;
        }
        const std::optional<Row> taxpayer = TaxpayerRules(ctx).find(k->inscricao, &error);
        if (taxpayer) {
            m_taxpayer = *taxpayer;
            m_taxpayerOriginal = taxpayer;
        }
        m_taxpayerLoaded = true;
        m_acceptedRegistration = k->inscricao;
        if (!error.isEmpty())
            QTimer::singleShot(0, this, [this, error] {
                m_dialogs.MsgErro(QStringLiteral("A ZIV não pôde ser lida por inteiro: %1").arg(error));
            });
    }
    showRows();
    // A stored declaration's panel is derived from the values showRows just put in the controls,
    // so the order of these two calls matters.
    m_panel = m_mode == Mode::New ? PeriodPanel{} : panelOfStored(periodValues());
    applyPanel(m_panel);
    setTaxpayerEditable(m_editing);

    AplicarRegrasDeTela(this);
    KeepGeometry(this, QStringLiteral("TCad_Ziv"));
    // Only the identification's fields are watched: a section page keeps its own rows and asks
    // for them itself (mayLeave) before its tab is left or the screen closes.
    m_guard = new UnsavedInputGuard(this, m_dialogs, [this] {
        const DeclarationKey k = key();
        return k.isEmpty() ? QStringLiteral("Nova ZIV") : declarationTarget(k);
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &TCad_Ziv::tabChanged);

    // Only a stored declaration gets section tabs here; a new one gets them when gravar succeeds.
    if (m_mode != Mode::New)
        rebuildSections();
    updateButtons();
    m_status->showMessage(m_mode == Mode::New        ? QStringLiteral("Incluir nova ZIV")
                          : m_mode == Mode::ReadOnly ? QStringLiteral("ZIV aberta somente para consulta")
                                                     : QString());
}

TCad_Ziv::~TCad_Ziv() = default;

void TCad_Ziv::connectReactions()
{
    connect(m_sair, &QPushButton::clicked, this, &TCad_Ziv::sair);
    connect(m_calculadora, &QPushButton::clicked, this, &TCad_Ziv::calculadora);
    connect(m_retornar, &QPushButton::clicked, this, &TCad_Ziv::retornar);
    connect(m_verErros, &QPushButton::clicked, this, &TCad_Ziv::verErros);
    connect(m_gravar, &QPushButton::clicked, this, &TCad_Ziv::gravar);
    connect(m_cancelar, &QPushButton::clicked, this, &TCad_Ziv::cancelar);
    connect(m_alterar, &QPushButton::clicked, this, &TCad_Ziv::alterar);
    connect(m_btContabilista, &QPushButton::clicked, this, &TCad_Ziv::escolherContabilista);
    connect(m_btResponsavel, &QPushButton::clicked, this, &TCad_Ziv::escolherResponsavel);
    connect(m_btDaeqv, &QPushButton::clicked, this, &TCad_Ziv::emitirDaeqv);

    aoSairDoCampo(m_inscricao, [this] { registrationLeft(); });
    aoSairDoCampo(m_tipo, [this] { tipoLeft(); });
    aoSairDoCampo(m_ano, [this] {
        // The year's hint appears only while a new declaration is being identified.
        if (m_mode == Mode::New && !saved() && m_editing)
            showHint(kHintAno, QStringLiteral("Ano"));
    });
    aoSairDoCampo(m_mesF, [this] { mesFLeft(); });
    aoSairDoCampo(m_justificativa, [this] { justificativaLeft(); });
    aoSairDoCampo(m_formaEntrega, [this] { periodicityLeft(); });

    // The user's own choices in the taxpayer's lists and radios.
    connect(m_municipio, &QComboBox::activated, this, [this] { taxpayerFieldChanged(QStringLiteral("Mun_Propriedade")); });
    connect(m_tipoBairro, &QComboBox::activated, this, [this] { taxpayerFieldChanged(QStringLiteral("Tip_Bai_CodigoEstab")); });
    connect(m_escrita, &QButtonGroup::idClicked, this, [this] { taxpayerFieldChanged(QStringLiteral("Con_EscritaFiscal")); });
    connect(m_outraEmpresa, &QButtonGroup::idClicked, this, [this] { taxpayerFieldChanged(QStringLiteral("Con_OutraEmpresa")); });
    // While identifying, choosing a periodicity recomputes both reference months into the header
    // and the controls; the month labels are rearranged in every mode.
    connect(m_formaEntrega, &QComboBox::activated, this, [this] {
        if (m_mode == Mode::New && !saved() && m_editing) {
            collect();
            HeaderEditor::periodicityChanged(m_header, controlValue(QStringLiteral("Con_FormaEntrega")), true);
            setControlValue(QStringLiteral("Ziv_MesIRef"), m_header.value(QStringLiteral("Ziv_MesIRef")));
            setControlValue(QStringLiteral("Ziv_MesFRef"), m_header.value(QStringLiteral("Ziv_MesFRef")));
        }
        arrangeMonths();
    });
}

// Empty until a header has been stored or read; rebuildSections and the guard's caption depend on
// it.
DeclarationKey TCad_Ziv::key() const { return m_headerOriginal ? rows::keyOf(*m_headerOriginal) : DeclarationKey(); }

// Pages already deleted leave null QPointers, which both lookups skip.
QList<ZivSection> TCad_Ziv::sectionTabs() const
{
    QList<ZivSection> out;
    for (const QPointer<SectionPage> &p : m_sectionPages)
        if (p)
            out << p->section();
    return out;
}

SectionPage *TCad_Ziv::page(ZivSection section) const
{
    for (const QPointer<SectionPage> &p : m_sectionPages)
        if (p && p->section() == section)
            return p;
    return nullptr;
}

// --- Controls and rows ----------------------------------------------------------------------

PeriodValues TCad_Ziv::periodValues() const
{
    PeriodValues v;
    v.tipo = controlValue(QStringLiteral("TipoZiv_Codigo")).toInt();
    v.formaEntrega = controlValue(QStringLiteral("Con_FormaEntrega")).toInt();
    v.mesI = controlValue(QStringLiteral("Ziv_MesIRef")).toString();
    v.mesF = controlValue(QStringLiteral("Ziv_MesFRef")).toString();
    v.justificativa = controlValue(QStringLiteral("Justif_Codigo")).toInt();
    return v;
}

void TCad_Ziv::applyPanel(const PeriodPanel &panel)
{
    m_panel = panel;
    m_daeqvBox->setVisible(panel.daeqv);
    m_retificadoraBox->setVisible(panel.retificadora);
    showField(m_justificativa, panel.justificativa);
    m_mudanca->setVisible(panel.mudanca);
}

void TCad_Ziv::arrangeMonths()
{
    // An empty first label leaves the current label as it is, while the last label is always
    // replaced.
    const MonthFields months = monthFieldsFor(controlValue(QStringLiteral("Con_FormaEntrega")).toInt());
    showField(m_mesI, months.firstShown);
    if (!months.firstLabel.isEmpty())
        m_mesILabel->setText(months.firstLabel);
    m_mesFLabel->setText(months.lastLabel);
}

void TCad_Ziv::setPanelEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_tipo), static_cast<QWidget *>(m_ano), static_cast<QWidget *>(m_mesI),
                       static_cast<QWidget *>(m_mesF), static_cast<QWidget *>(m_justificativa),
                       static_cast<QWidget *>(m_anoMudanca), static_cast<QWidget *>(m_mesMudanca)})
        w->setEnabled(enabled);
}

void TCad_Ziv::setTaxpayerEditable(bool editable)
{
    // Three levels apply. writable excludes ReadOnly, identifying adds a new declaration that is
    // not yet saved, and taxpayerWritable adds an accepted registration.
    const bool writable = editable && m_mode != Mode::ReadOnly;
    const bool identifying = writable && m_mode == Mode::New && !saved();
    static const QSet<QString> panel = {QStringLiteral("TipoZiv_Codigo"), QStringLiteral("Ziv_AnoRef"),
                                        QStringLiteral("Ziv_MesIRef"),    QStringLiteral("Ziv_MesFRef"),
                                        QStringLiteral("Justif_Codigo"),  QStringLiteral("Ziv_AnoMudanca"),
                                        QStringLiteral("Ziv_MesMudanca")};
    // A new declaration's taxpayer is typed only once its registration has been accepted.
    const bool taxpayerWritable = writable && m_taxpayerLoaded;
    // The registration, the period panel, the substitute type, DAEQV and Con_UFEstab are skipped
    // here. The line edits among the rest stay enabled and only switch read-only, while other
    // widgets are disabled.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString &column = it.key();
        if (column == kInsc || panel.contains(column) || column == QLatin1String("Ziv_TipoZivSubstituta")
            || column == QLatin1String("DAEQV") || column == QLatin1String("Con_UFEstab"))
            continue;
        QWidget *w = it.value();
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setEnabled(true);
            edit->setReadOnly(!taxpayerWritable);
        } else {
            w->setEnabled(taxpayerWritable);
        }
    }
    for (QButtonGroup *group : {m_escrita, m_outraEmpresa})
        for (QAbstractButton *b : group->buttons())
            b->setEnabled(taxpayerWritable);
    // The registration and the period identify the declaration: typed only while it is new.
    m_inscricao->setEnabled(identifying);
    setPanelEnabled(identifying);
    // A retifying declaration's kind and its DAEQV may change whenever the identification does.
    const bool retifying = controlValue(QStringLiteral("TipoZiv_Codigo")).toInt() == ZivRetificadora;
    for (QAbstractButton *b : m_retificadora->buttons())
        b->setEnabled(writable && retifying);
    m_daeqv->setReadOnly(!(writable && retifying));
    m_btContabilista->setEnabled(taxpayerWritable);
    m_btResponsavel->setEnabled(taxpayerWritable);
    // Each of the three choice fields that already has a value is replayed through fieldChanged on
    // a copy. Only its enabling and messages are applied, and m_taxpayer itself stays unchanged.
    if (taxpayerWritable) {
        // The district of a "CTO" and the head office or compensating registrations follow
        // their choices; the postal code of a single-code municipality is not typed.
        collect();
        Row probe = m_taxpayer;
        for (const char *f : {"Tip_Bai_CodigoEstab", "Con_EscritaFiscal", "Con_OutraEmpresa"})
            if (!probe.value(QLatin1String(f)).toString().trimmed().isEmpty()) {
                Row copy = probe;
                applyFieldChange(m_taxpayerEditor->fieldChanged(copy, QLatin1String(f)));
            }
    }
}

void TCad_Ziv::applyFieldChange(const FieldChange &change)
{
    // The read-only list is applied first, so a column named in both lists ends enabled. A
    // catalogue message number takes precedence over plain text.
    for (const QString &f : change.readOnly)
        if (QWidget *w = m_fields.value(f))
            w->setEnabled(false);
    for (const QString &f : change.editable)
        if (QWidget *w = m_fields.value(f))
            w->setEnabled(true);
    if (change.informationMessage > 0)
        m_dialogs.MsgInfoBD(change.informationMessage);
    else if (!change.information.isEmpty())
        m_dialogs.MsgInfo(change.information);
}

void TCad_Ziv::showHint(int message, const QString &label)
{
    // A message of 0 or less shows kMunicipioHint instead of a catalogue hint.
    const QString text = message > 0 ? composeHint(m_dialogs.catalogue(), message, label)
                                     : QString::fromUtf8(kMunicipioHint);
    m_status->showMessage(text);
}

bool TCad_Ziv::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_inscricao) {
            // Typing starts at the mask's first position, wherever a click left the cursor.
            EditSelectAll(m_inscricao);
            // The second selection runs after the event loop, once the click has placed its
            // cursor.
            QTimer::singleShot(0, m_inscricao, [this] { EditSelectAll(m_inscricao); });
        }
        // m_hints maps a widget to its hint message and label, shown in the status bar on focus.
        const auto it = m_hints.constFind(qobject_cast<QWidget *>(watched));
        if (it != m_hints.cend())
            showHint(it->first, it->second);
    }
    return QDialog::eventFilter(watched, event);
}

void TCad_Ziv::showRefusal(const Refusal &r)
{
    // A refusal already shown by the rules is not shown again; the field's page is then brought
    // forward, and focus moves only to an enabled field.
    if (!r.shown) {
        if (r.message > 0)
            m_dialogs.MsgErroBD(r.message, r.args);
        else
            m_dialogs.MsgErro(r.text);
    }
    QWidget *w = m_fields.value(r.field);
    if (!w)
        return;
    m_tabs->setCurrentWidget(m_contribuinte);
    m_pages->setCurrentWidget(m_estabelecimento->isAncestorOf(w) ? m_estabelecimento : m_geral);
    if (w->isEnabled())
        w->setFocus();
}

void TCad_Ziv::focusRegistration()
{
    m_tabs->setCurrentWidget(m_contribuinte);
    m_pages->setCurrentWidget(m_geral);
    m_inscricao->setFocus();
}

// --- The identification's reactions -------------------------------------------------------

void TCad_Ziv::registrationLeft(bool keepTypedMonths)
{
    // Acts only while a new declaration is identified. A failed registration check shows its
    // message and returns focus to the field.
    if (m_mode != Mode::New || saved() || !m_editing)
        return;
    const QString typed = InscricaoDigitada(m_inscricao->text());
    if (const RuleResult r = checkDeclarationRegistration(typed)) {
        m_dialogs.MsgErroBD(r->message);
        focusRegistration();
        return;
    }
    // An empty registration opens the taxpayer picker instead.
    if (typed.isEmpty()) {
        if (!pickTaxpayer())
            return;
    } else {
        // Leaving an already accepted registration does nothing, months included.
        if (m_taxpayerLoaded && typed == m_acceptedRegistration)
            return;
        QString error;
        const std::optional<Row> found = TaxpayerRules(RuleContext{m_visit.db(), &m_dialogs, nullptr}).find(typed, &error);
        if (!error.isEmpty()) {
            m_dialogs.MsgErro(QStringLiteral("O contribuinte não pôde ser lido: %1").arg(error));
            focusRegistration();
            return;
        }
        // For an unknown registration, only a yes to message 98 goes on to a new taxpayer made
        // from the registration alone.
        if (!found && m_dialogs.MsgSimNaoBD(98) != Dialogs::mrYes) {
            focusRegistration();
            return;
        }
        loadTaxpayer(found, typed);
    }
    // The months follow the taxpayer's periodicity (months already chosen by a user who typed the
    // period before the registration are kept).
    if (!(keepTypedMonths && !controlValue(QStringLiteral("Ziv_MesFRef")).isNull())) {
        HeaderEditor::periodicityChanged(m_header, m_taxpayer.value(QStringLiteral("Con_FormaEntrega")), true);
        setControlValue(QStringLiteral("Ziv_MesIRef"), m_header.value(QStringLiteral("Ziv_MesIRef")));
        setControlValue(QStringLiteral("Ziv_MesFRef"), m_header.value(QStringLiteral("Ziv_MesFRef")));
    }
    arrangeMonths();
}

void TCad_Ziv::loadTaxpayer(const std::optional<Row> &stored, const QString &registration)
{
    // collect runs first so the values typed in the controls survive the showRows below.
    collect();
    if (stored) {
        m_taxpayer = *stored;
    } else {
        // A taxpayer not yet stored starts with only its type and registration, and its original
        // stays empty so saving treats it as new.
        m_taxpayer = Row{{QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
                         {QStringLiteral("Con_IECNPJCPF"), registration}};
    }
    m_taxpayerOriginal = stored;
    m_taxpayerLoaded = true;
    m_acceptedRegistration = registration;
    m_header.insert(kInsc, registration);
    showRows();
    setTaxpayerEditable(true);
    m_guard->setDirty(true);
}

bool TCad_Ziv::pickTaxpayer()
{
    ZivStore store(m_visit.db());
    // The picker browses a RecordSet fed from the list read here; a failed read returns false with
    // the focus back on the registration.
    std::optional<QList<Row>> rows = store.registrationTaxpayers();
    if (!rows) {
        m_dialogs.MsgErro(QStringLiteral("A lista de contribuintes não pôde ser lida: %1").arg(store.errorString()));
        focusRegistration();
        return false;
    }
    RecordSet records([rows](QString *) { return rows; });
    records.open();
    TSel_Contribuinte picker(&records, m_dialogs, this);
    picker.exec();
    // Unless CancelaProd is set and a record is current, the registration is cleared and
    // reselected and nothing is loaded.
    if (!picker.CancelaProd || records.isEmpty()) {
        m_inscricao->clear();
        focusRegistration();
        m_inscricao->selectAll();
        return false;
    }
    const Row chosen = records.current();
    const QString registration = chosen.value(QStringLiteral("Con_IECNPJCPF")).toString().trimmed();
    loadTaxpayer(chosen, registration);
    m_nome->setFocus();
    return true;
}

void TCad_Ziv::tipoLeft()
{
    if (m_mode != Mode::New || saved() || !m_editing)
        return;
    // leavingTipo decides the new panel, an optional substitute type, the hint and where focus
    // goes next.
    const PeriodStep step = leavingTipo(m_panel, periodValues());
    applyPanel(step.panel);
    if (step.tipoZivSubstituta)
        setControlValue(QStringLiteral("Ziv_TipoZivSubstituta"), QString::number(*step.tipoZivSubstituta));
    const bool retifying = controlValue(QStringLiteral("TipoZiv_Codigo")).toInt() == ZivRetificadora;
    for (QAbstractButton *b : m_retificadora->buttons())
        b->setEnabled(retifying);
    m_daeqv->setReadOnly(!retifying);
    showHint(step.hint, QStringLiteral("Tipo"));
    if (step.focus == PeriodStep::Focus::Justificativa)
        m_justificativa->setFocus();
    else if (step.focus == PeriodStep::Focus::Ano)
        m_ano->setFocus();
}

void TCad_Ziv::mesFLeft()
{
    if (m_mode != Mode::New || saved() || !m_editing)
        return;
    const PeriodStep step = leavingMesF(m_panel, periodValues());
    applyPanel(step.panel);
    if (step.tipoZivSubstituta)
        setControlValue(QStringLiteral("Ziv_TipoZivSubstituta"), QString::number(*step.tipoZivSubstituta));
}

void TCad_Ziv::justificativaLeft()
{
    if (m_mode != Mode::New || saved() || !m_editing)
        return;
    const PeriodStep step = leavingJustificativa(m_panel, periodValues());
    applyPanel(step.panel);
    // When the step says so, both change fields are emptied before focus moves on.
    if (step.clearMudanca) {
        setControlValue(QStringLiteral("Ziv_AnoMudanca"), QVariant());
        setControlValue(QStringLiteral("Ziv_MesMudanca"), QVariant());
    }
    if (step.focus == PeriodStep::Focus::AnoMudanca)
        m_anoMudanca->setFocus();
}

void TCad_Ziv::periodicityLeft()
{
    // Periodicity 2 only informs (message 1102); nothing is refused.
    if (m_editing && controlValue(QStringLiteral("Con_FormaEntrega")).toInt() == 2)
        m_dialogs.MsgInfoBD(1102);
}

void TCad_Ziv::taxpayerFieldChanged(const QString &column)
{
    if (!m_editing || m_mode == Mode::ReadOnly)
        return;
    collect();
    // fieldChanged may rewrite the five derived columns in m_taxpayer, so they are copied back
    // into the controls before the enabling is applied.
    const FieldChange change = m_taxpayerEditor->fieldChanged(m_taxpayer, column);
    for (const char *f : {"Con_UFEstab", "Con_CEPEstab", "Con_BairroEstab", "Con_IEMatriz", "Con_InscOutra"})
        setControlValue(QLatin1String(f), m_taxpayer.value(QLatin1String(f)));
    applyFieldChange(change);
    if (column == QLatin1String("Tip_Bai_CodigoEstab")) {
        // After the district type, focus goes to the municipality for "CTO" and to the district
        // otherwise; the other two choices show or hide their registration field.
        if (controlValue(column).toString().trimmed() == QLatin1String("CTO"))
            m_municipio->setFocus();
        else
            m_bairro->setFocus();
    } else if (column == QLatin1String("Con_EscritaFiscal")) {
        showField(m_ieMatriz, controlValue(column).toString() == QLatin1String("D"));
    } else if (column == QLatin1String("Con_OutraEmpresa")) {
        showField(m_inscOutra, controlValue(column).toString() == QLatin1String("S"));
    }
}

// --- The identification's buttons ---------------------------------------------------------

bool TCad_Ziv::gravar()
{
    // An empty registration is refused with message 34.
    if (m_mode == Mode::ReadOnly || !m_editing)
        return false;
    const QString registration = InscricaoDigitada(m_inscricao->text());
    if (registration.isEmpty()) {
        m_dialogs.MsgErroBD(34);
        focusRegistration();
        return false;
    }
    // "&Gravar" pressed by its key leaves the registration where it is: its checks run first.
    if (m_mode == Mode::New && !saved() && !(m_taxpayerLoaded && registration == m_acceptedRegistration)) {
        // If registrationLeft did not accept the registration, the save stops here.
        registrationLeft(true);
        if (!(m_taxpayerLoaded && registration == m_acceptedRegistration))
            return false;
    }
    collect();
    const RuleContext ctx{m_visit.db(), &m_dialogs, nullptr};
    HeaderEditor editor(ctx, key());
    TaxpayerRules rules(ctx);
    Row taxpayer = m_taxpayer;
    Row header = m_header;
    header.insert(kInsc, registration);
    // Working copies go to saveIdentification so that a refusal leaves m_header and m_taxpayer as
    // typed.
    if (const RuleResult r = editor.saveIdentification(rules, taxpayer, m_taxpayerOriginal, header, m_headerOriginal)) {
        showRefusal(*r);
        return false;
    }
    // What was stored, as the rules left it (months of two digits, fields emptied by the type).
    QString error;
    // The key is taken from the header saveIdentification filled. A failed reread falls back to
    // the copies just saved, and its error is not shown.
    const DeclarationKey saved = rows::keyOf(header);
    const std::optional<Row> storedHeader = HeaderEditor(ctx, saved).stored(&error);
    const std::optional<Row> storedTaxpayer = rules.find(registration, &error);
    m_header = storedHeader.value_or(header);
    m_headerOriginal = m_header;
    m_taxpayer = storedTaxpayer.value_or(taxpayer);
    m_taxpayerOriginal = m_taxpayer;
    m_acceptedRegistration = registration;
    // Leaving edit state here means that, after this, identifying is false in every check of this
    // screen.
    m_editing = false;
    showRows();
    applyPanel(panelOfStored(periodValues()));
    setTaxpayerEditable(false);
    m_guard->setClean();
    rebuildSections();
    updateButtons();
    m_status->showMessage(QStringLiteral("ZIV gravada"));
    m_alterar->setFocus();
    return true;
}

void TCad_Ziv::cancelar()
{
    if (!m_editing)
        return;
    // A new declaration not yet stored is reset to an empty header with no taxpayer, no accepted
    // registration and no section tabs.
    if (m_mode == Mode::New && !saved()) {
        // The new declaration is dropped; nothing of it was stored.
        m_header = HeaderEditor(RuleContext{m_visit.db(), &m_dialogs, nullptr}).newRecord();
        m_taxpayer.clear();
        m_taxpayerOriginal.reset();
        m_taxpayerLoaded = false;
        m_acceptedRegistration.clear();
        m_editing = false;
        showRows();
        applyPanel(PeriodPanel{});
        setTaxpayerEditable(false);
        m_guard->setClean();
        updateButtons();
        m_status->showMessage(QStringLiteral("Inclusão cancelada"));
        m_retornar->setFocus();
        return;
    }
    // An existing declaration returns to its originals, and its section tabs, hidden by alterar,
    // are rebuilt.
    m_header = m_headerOriginal.value_or(Row{});
    m_taxpayer = m_taxpayerOriginal.value_or(Row{});
    m_editing = false;
    showRows();
    applyPanel(panelOfStored(periodValues()));
    setTaxpayerEditable(false);
    m_guard->setClean();
    rebuildSections();
    updateButtons();
    m_alterar->setFocus();
}

void TCad_Ziv::alterar()
{
    if (m_mode == Mode::ReadOnly || m_editing || !saved())
        return;
    m_editing = true;
    // Section tabs are hidden while the identification is edited; gravar and cancelar rebuild
    // them.
    setSectionsVisible(false);
    m_tabs->setCurrentWidget(m_contribuinte);
    setTaxpayerEditable(true);
    updateButtons();
    m_nome->setFocus();
}

void TCad_Ziv::updateButtons()
{
    const bool readOnly = m_mode == Mode::ReadOnly;
    // While a new declaration is identified, Retornar and Sair are disabled, so it must be saved
    // or cancelled first.
    const bool identifying = m_mode == Mode::New && !saved() && m_editing;
    m_gravar->setEnabled(!readOnly && m_editing);
    m_cancelar->setEnabled(!readOnly && m_editing);
    m_alterar->setEnabled(!readOnly && !m_editing && saved());
    m_retornar->setEnabled(!identifying);
    m_sair->setEnabled(!identifying);
    m_verErros->setEnabled(!readOnly && saved() && !m_editing);
}

// --- The top bar --------------------------------------------------------------------------

void TCad_Ziv::retornar()
{
    // The check also stops calls that do not come through the enabled button.
    if (!m_retornar->isEnabled())
        return;
    // Editing section pages are asked first, then the guard for the identification's own fields.
    if (pagesMayClose() && m_guard->confirmDiscard())
        accept();
}

void TCad_Ziv::sair()
{
    if (!m_sair->isEnabled())
        return;
    // "Não" ends the program at once, without keeping anything of the visit.
    if (m_dialogs.MsgSimNaoBD(1415) == Dialogs::mrNo)
        done(kSairDoSistema);
}

void TCad_Ziv::verErros()
{
    if (!m_verErros->isEnabled() || !pagesMayClose())
        return;
    const DeclarationKey k = key();
    TValidarZIV::verErros(m_visit.db(), m_dialogs, k, this);
    // The check may have changed the header's status in the visit: read it again.
    if (const std::optional<Row> header = HeaderEditor(RuleContext{m_visit.db(), &m_dialogs, nullptr}, k).stored()) {
        m_header = *header;
        m_headerOriginal = header;
    }
    // Every section page reloads its rows after the check.
    for (const QPointer<SectionPage> &p : std::as_const(m_sectionPages))
        if (p)
            p->reload();
}

void TCad_Ziv::calculadora()
{
    QString error;
    if (!startCalculator(&error))
        m_dialogs.MsgErro(error);
}

void TCad_Ziv::emitirDaeqv()
{
    const QUrl url = daeqvAddress();
    // A missing opener or a failed open both report the address that could not be opened.
    if (!m_openUrl || !m_openUrl(url))
        m_dialogs.MsgErro(QStringLiteral("A página de emissão do DAEQV (%1) não pôde ser aberta: não há navegador "
                                         "configurado neste computador.")
                              .arg(url.toString()));
}

void TCad_Ziv::escolherContabilista()
{
    TCad_Contabilista reg(RuleContext{m_visit.db(), &m_dialogs, nullptr}, m_dialogs, this);
    pickPerson(reg, QStringLiteral("Resp_CPF"), m_contabilista);
}

void TCad_Ziv::escolherResponsavel()
{
    TCad_RespnsavelLegal reg(RuleContext{m_visit.db(), &m_dialogs, nullptr}, m_dialogs, this);
    pickPerson(reg, QStringLiteral("ResEmp_CPF"), m_responsavel);
}

// The register opens to pick (or add) a person; while the taxpayer is being typed the choice
// goes into its field. The establishment page comes to the front either way.
void TCad_Ziv::pickPerson(TCadastroBase &reg, const QString &column, QComboBox *field)
{
    // The choice is the current row of the register's records after it was accepted with at least
    // one row.
    reg.fechar = true;
    const bool chosen = reg.exec() == QDialog::Accepted && !reg.registros().isEmpty();
    const QString cpf = chosen ? reg.registros().current().value(column).toString() : QString();
    // The typed values are collected before fillLists repopulates the lists and showRows restores
    // them.
    collect();
    fillLists(); // the register may have gained a row
    showRows();
    // Outside editing the choice is discarded, but the lists are still refreshed.
    if (chosen && m_editing) {
        setControlValue(column, cpf);
        m_guard->setDirty(true);
    }
    m_tabs->setCurrentWidget(m_contribuinte);
    m_pages->setCurrentWidget(m_estabelecimento);
    if (chosen && m_editing)
        field->setFocus();
}

// --- The section tabs ---------------------------------------------------------------------

void TCad_Ziv::removeSections()
{
    // Signals are blocked so removing tabs does not run tabChanged and mayLeave on pages being
    // deleted. m_currentTab is reset to the identification tab at index 0.
    const QSignalBlocker block(m_tabs);
    for (QPointer<SectionPage> &p : m_sectionPages) {
        if (!p)
            continue;
        m_tabs->removeTab(m_tabs->indexOf(p));
        p->deleteLater();
    }
    m_sectionPages.clear();
    m_tabs->setCurrentWidget(m_contribuinte);
    m_currentTab = 0;
}

void TCad_Ziv::rebuildSections()
{
    removeSections();
    const DeclarationKey k = key();
    if (k.isEmpty() || !m_pageFactory)
        return;
    // entryTabs picks the sections from the header and taxpayer; a page the factory does not build
    // is skipped.
    const QList<ZivSection> sections = entryTabs(EntryTabsInput::from(m_header, m_taxpayer));
    for (ZivSection section : sections) {
        SectionPage *page = m_pageFactory(section, m_visit, m_dialogs, k, m_tabs);
        if (!page)
            continue;
        const QSignalBlocker block(m_tabs);
        m_tabs->addTab(page, zivSectionCaption(section));
        page->setEnabled(m_mode != Mode::ReadOnly);
        connect(page, &SectionPage::hintChanged, m_status, [this](const QString &text) { m_status->showMessage(text); });
        // A change of rows in one page reloads every other live page.
        connect(page, &SectionPage::rowsChanged, this, [this, page] {
            for (const QPointer<SectionPage> &other : std::as_const(m_sectionPages))
                if (other && other != page)
                    other->reload();
        });
        m_sectionPages << page;
    }
    AplicarRegrasDeTela(this);
}

void TCad_Ziv::setSectionsVisible(bool visible)
{
    for (const QPointer<SectionPage> &p : std::as_const(m_sectionPages))
        if (p)
            m_tabs->setTabVisible(m_tabs->indexOf(p), visible);
}

// Leaving a tab whose row is being typed: the page saves or drops it first, or the tab stays.
void TCad_Ziv::tabChanged(int index)
{
    // m_switchingBack stops the index changes made below from re-entering this handler.
    if (m_switchingBack)
        return;
    auto *previous = qobject_cast<SectionPage *>(m_tabs->widget(m_currentTab));
    // By the time currentChanged fires the new tab is already current. It is switched back so
    // mayLeave runs with the editing page shown, and only after its approval is the requested tab
    // selected again.
    if (previous && previous->isEditing()) {
        m_switchingBack = true;
        m_tabs->setCurrentIndex(m_currentTab);
        m_switchingBack = false;
        if (!previous->mayLeave())
            return;
        m_switchingBack = true;
        m_tabs->setCurrentIndex(index);
        m_switchingBack = false;
    }
    m_currentTab = m_tabs->currentIndex();
}

bool TCad_Ziv::pagesMayClose()
{
    // Each editing page is brought forward before it is asked, and the first refusal stops the
    // close.
    for (const QPointer<SectionPage> &p : std::as_const(m_sectionPages)) {
        if (!p || !p->isEditing())
            continue;
        m_switchingBack = true;
        m_tabs->setCurrentWidget(p);
        m_switchingBack = false;
        m_currentTab = m_tabs->currentIndex();
        if (!p->mayLeave())
            return false;
    }
    return true;
}

void TCad_Ziv::showOpeningChecks()
{
    if (m_mode == Mode::New) {
        focusRegistration();
        return;
    }
    // Only in Edit mode, a taxpayer with Con_EscritaFiscal "D" and no Con_IEMatriz gets message
    // 1105.
    if (m_mode == Mode::Edit && m_taxpayer.value(QStringLiteral("Con_EscritaFiscal")).toString().trimmed() == QLatin1String("D")
        && m_taxpayer.value(QStringLiteral("Con_IEMatriz")).toString().trimmed().isEmpty())
        m_dialogs.MsgErroBD(1105);
}

void TCad_Ziv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The opening checks run once, on the first show, after the event loop has displayed the
    // dialog.
    if (!m_openingChecked) {
        m_openingChecked = true;
        QTimer::singleShot(0, this, &TCad_Ziv::showOpeningChecks);
    }
}

void TCad_Ziv::closeEvent(QCloseEvent *event)
{
    // Closing through the window and through reject both pass through pagesMayClose.
    if (!pagesMayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TCad_Ziv::reject()
{
    if (!pagesMayClose())
        return;
    QDialog::reject();
}

} // namespace zul
