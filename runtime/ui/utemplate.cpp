/*
 * Builds the register maintenance screen that derived screens fill in: a toolbar of move and edit
 * buttons, a scroll area holding either the detail frame pagina1 or the grid, a clickable legend
 * of Alt keys and a status line. Each form control is tied to a field of the RecordSet through a
 * Binding of a getter and a setter; loadFields pushes the current row into the controls, and
 * controlChanged writes user edits back while the record set is editing. setDataSet must be called
 * before the screen is shown, because FormShow reopens that record set and its signals keep the
 * grid and fields in step. modoNavegacao, modoEdicao and regraVazia switch which buttons work, and
 * btGravarClick checks the code page before posting. One application-wide event filter turns Enter
 * into a move to the next field, a button click or a grid choice, and it also handles legend
 * clicks and field hints.
 */
#include "runtime/ui/utemplate.h"

#include "runtime/dialogs.h"
#include "runtime/editingstate.h"
#include "runtime/ui/recordtablemodel.h"
#include "runtime/win1252.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zul {

namespace {

// Both the main Return key and the keypad Enter count.
bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Walks up the parent chain from object, so the grid's own viewport or cell editor counts as
// inside the grid; an object equal to ancestor counts too.
bool inside(const QObject *object, const QWidget *ancestor)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

// The dialogs object is held by reference and must outlive the screen. Widgets are stacked top to
// bottom as m_top, toolbar, scroll area, legend and status bar.
TFtemplate::TFtemplate(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Cadastro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(718, 379);
    setMinimumSize(718, 379);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("areaSuperior"));
    auto *topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    m_top->hide(); // shown by a derived screen that puts something there

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    // Empty text makes makeButton give these four the icon-only style at width 40.
    btPrimeiro = makeButton(QStringLiteral("btPrimeiro"), QString(), QStringLiteral("Vai ao primeiro registro"));
    btAnterior = makeButton(QStringLiteral("btAnterior"), QString(), QStringLiteral("Vai ao registro anterior"));
    btProximo = makeButton(QStringLiteral("btProximo"), QString(), QStringLiteral("Vai ao proximo registro"));
    btUltimo = makeButton(QStringLiteral("btUltimo"), QString(), QStringLiteral("Vai ao ultimo registro"));
    btPrimeiro->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    btAnterior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    btProximo->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    btUltimo->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    btConsultaSimples = makeButton(QStringLiteral("btConsultaSimples"), QStringLiteral("De&talhes"),
                                   QStringLiteral("Destalhes do registro posicionado"));
    btConsultaGrid = makeButton(QStringLiteral("btConsultaGrid"), QStringLiteral("Consul&tar"),
                                QStringLiteral("Consultar todos os registros"));
    btIncluir = makeButton(QStringLiteral("btIncluir"), QStringLiteral("&Incluir"), QStringLiteral("Incluir Registro"));
    btAlterar = makeButton(QStringLiteral("btAlterar"), QStringLiteral("&Alterar"), QStringLiteral("Alterar Registro"));
    btExcluir = makeButton(QStringLiteral("btExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir Registro"));
    btGravar = makeButton(QStringLiteral("btGravar"), QStringLiteral("&Gravar"), QStringLiteral("Gravar registro"));
    btCancelar = makeButton(QStringLiteral("btCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar registro"));
    BtSairGeral = makeButton(QStringLiteral("BtSairGeral"), QStringLiteral("&Sair"), QStringLiteral("Sair do módulo"));
    btSair = makeButton(QStringLiteral("btSair"), QStringLiteral("&Retornar"), QStringLiteral("Retornar à tela anterior"));
    // The order of this list is the left-to-right order on the toolbar.
    for (QToolButton *b : {btPrimeiro, btAnterior, btProximo, btUltimo, btConsultaSimples, btConsultaGrid, btIncluir,
                           btAlterar, btExcluir, btGravar, btCancelar, BtSairGeral, btSair})
        bar->addWidget(b);
    bar->addStretch(1);
    // Gravar and Cancelar wait for modoEdicao. Consultar stays hidden while the grid view shows,
    // where Detalhes is the button that switches views.
    btGravar->setEnabled(false);
    btCancelar->setEnabled(false);
    btConsultaGrid->hide();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // StrongFocus lets the view switches park focus on the scroll area, away from any field.
    scroll->setFocusPolicy(Qt::StrongFocus);
    ScrollBox1 = scroll;
    auto *client = new QWidget(scroll);
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(2, 2, 2, 2);
    scroll->setWidget(client);

    // The detail frame; it and the grid take turns being visible.
    pagina1 = new QFrame(client);
    pagina1->setObjectName(QStringLiteral("pagina1"));
    pagina1->setFrameShape(QFrame::Box);
    pagina1->setFrameShadow(QFrame::Sunken);
    pagina1->hide();
    clientLayout->addWidget(pagina1);

    DBGrid = new QTableView(client);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    prepararGrade(DBGrid);
    DBGrid->setAlternatingRowColors(true);
    DBGrid->setShowGrid(true);
    clientLayout->addWidget(DBGrid);
    m_model = new RecordTableModel(this);
    DBGrid->setModel(m_model);
    // Lets the filter see the grid's FocusIn and show status message 91.
    DBGrid->installEventFilter(this);
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { DBGridDblClick(); });
    // Moving in the grid moves the record set; this is ignored while editing so the record being
    // typed stays current. The scrolled signal then calls syncGrid, which finds the row already
    // current and does nothing more.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_records && current.isValid() && !m_records->isEditing())
                    m_records->setRecNo(current.row());
            });

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *legend = new QHBoxLayout(Panel3);
    legend->setContentsMargins(6, 2, 6, 2);
    // Key labels are bold navy and followed by a 12-pixel gap that separates one description/key
    // pair from the next. Every label gets the filter so a mouse release reaches legendClicked.
    auto label = [this, legend](QLabel *&out, const QString &name, const QString &text, bool key) {
        out = new QLabel(text, Panel3);
        out->setObjectName(name);
        out->setCursor(Qt::PointingHandCursor);
        if (key)
            out->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
        out->installEventFilter(this);
        legend->addWidget(out);
        if (key)
            legend->addSpacing(12);
    };
    // Each description label and the key label after it are treated as one pair by legendClicked.
    label(LabelConDet, QStringLiteral("LabelConDet"), QStringLiteral("Detalhes -"), false);
    label(Label2, QStringLiteral("Label2"), QStringLiteral("[ ALT + T ]"), true);
    label(Label23, QStringLiteral("Label23"), QStringLiteral("Incluir -"), false);
    label(Label13, QStringLiteral("Label13"), QStringLiteral("[ ALT + I ]"), true);
    label(Label24, QStringLiteral("Label24"), QStringLiteral("Alterar -"), false);
    label(Label14, QStringLiteral("Label14"), QStringLiteral("[ ALT + A ]"), true);
    label(Label25, QStringLiteral("Label25"), QStringLiteral("Gravar -"), false);
    label(Label15, QStringLiteral("Label15"), QStringLiteral("[ ALT + G ]"), true);
    label(Label26, QStringLiteral("Label26"), QStringLiteral("Cancelar -"), false);
    label(Label17, QStringLiteral("Label17"), QStringLiteral("[ ALT + C ]"), true);
    label(Label27, QStringLiteral("Label27"), QStringLiteral("Retornar -"), false);
    label(Label16, QStringLiteral("Label16"), QStringLiteral("[ ALT + R ]"), true);
    legend->addStretch(1);

    msgStatus = new QStatusBar(this);
    msgStatus->setObjectName(QStringLiteral("msgStatus"));
    msgStatus->setSizeGripEnabled(false);

    outer->addWidget(m_top);
    outer->addWidget(Panel2);
    // Stretch 1 gives the scroll area all extra height; the other rows keep their natural height.
    outer->addWidget(scroll, 1);
    outer->addWidget(Panel3);
    outer->addWidget(msgStatus);

    // btGravarClick returns a bool, which these lambdas drop.
    connect(btConsultaSimples, &QToolButton::clicked, this, [this] { btConsultaSimplesClick(); });
    connect(btConsultaGrid, &QToolButton::clicked, this, [this] { btConsultaGridClick(); });
    connect(btIncluir, &QToolButton::clicked, this, [this] { btIncluirClick(); });
    connect(btAlterar, &QToolButton::clicked, this, [this] { btAlterarClick(); });
    connect(btExcluir, &QToolButton::clicked, this, [this] { btExcluirClick(); });
    connect(btGravar, &QToolButton::clicked, this, [this] { btGravarClick(); });
    connect(btCancelar, &QToolButton::clicked, this, [this] { btCancelarClick(); });
    connect(btPrimeiro, &QToolButton::clicked, this, [this] { btPrimeiroClick(); });
    connect(btAnterior, &QToolButton::clicked, this, [this] { btAnteriorClick(); });
    connect(btProximo, &QToolButton::clicked, this, [this] { btProximoClick(); });
    connect(btUltimo, &QToolButton::clicked, this, [this] { btUltimoClick(); });
    connect(btSair, &QToolButton::clicked, this, [this] { btSairClick(); });
    connect(BtSairGeral, &QToolButton::clicked, this, [this] { BtSairGeralClick(); });

    // Enter moves to the next field in the whole screen (and chooses in the grid).
    qApp->installEventFilter(this);
}

// The filter was installed on the whole application, so it must be removed before this object is
// gone.
TFtemplate::~TFtemplate() { qApp->removeEventFilter(this); }

// Labelled buttons are 62 wide, icon buttons 40. The hint serves as both tooltip and status tip.
QToolButton *TFtemplate::makeButton(const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(Panel2);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the toolbar is worked with Alt letters, not tabbed through
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    b->setMinimumWidth(text.isEmpty() ? 40 : 62);
    return b;
}

// Signals from a replaced record set are cut first so it no longer drives this screen. A null
// record set leaves the model empty and connects nothing.
void TFtemplate::setDataSet(RecordSet *records)
{
    if (m_records)
        disconnect(m_records, nullptr, this, nullptr);
    m_records = records;
    m_model->setRecordSet(records);
    if (!records)
        return;
    // A move to another row selects it in the grid and reloads every bound field; a reread of all
    // rows resizes columns; a value change reloads only the fields it names.
    connect(records, &RecordSet::scrolled, this, [this] {
        syncGrid();
        loadFields({});
    });
    connect(records, &RecordSet::rowsReset, this, [this] {
        DBGrid->resizeColumnsToContents();
        syncGrid();
    });
    connect(records, &RecordSet::valuesChanged, this, [this](const QStringList &fields) { loadFields(fields); });
}

// --- Bindings ---------------------------------------------------------------------------------

void TFtemplate::addBinding(QWidget *control, const QString &field, std::function<QVariant()> get,
                            std::function<void(const QVariant &)> set)
{
    // Order matters: controlOf returns the first binding that matches a field.
    m_bindings.append(Binding{control, field, std::move(get), std::move(set)});
}

// A null value shows as empty text. textEdited fires only for user typing, not for setText, so
// loading never reaches controlChanged through it.
void TFtemplate::bind(QLineEdit *edit, const QString &field)
{
    addBinding(edit, field, [edit] { return QVariant(edit->text()); },
               [edit](const QVariant &v) { edit->setText(v.isNull() ? QString() : v.toString()); });
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { controlChanged(edit); });
}

// The value is the item data of the current item, or null when nothing is chosen. The setter
// matches by string, so a value 2 selects the item whose data is "2"; no match sets index -1 and
// clears the box.
void TFtemplate::bind(QComboBox *combo, const QString &field)
{
    addBinding(combo, field,
               [combo] { return combo->currentIndex() < 0 ? QVariant() : combo->currentData(); },
               [combo](const QVariant &v) {
                   int found = -1;
                   if (!v.isNull() && v.isValid())
                       for (int i = 0; i < combo->count(); ++i)
                           if (combo->itemData(i).toString() == v.toString()) {
                               found = i;
                               break;
                           }
                   combo->setCurrentIndex(found);
               });
    connect(combo, &QComboBox::activated, this, [this, combo] { controlChanged(combo); });
}

// Button ids index into values: with values {"S","N"}, id 1 reads as "N", and id -1 or an id past
// the list reads as null. The binding's control is the first button, so focusing the field focuses
// that button.
void TFtemplate::bind(QButtonGroup *group, const QString &field, const QStringList &values)
{
    auto *first = group->buttons().isEmpty() ? nullptr : group->buttons().constFirst();
    addBinding(first, field,
               [group, values] {
                   const int id = group->checkedId();
                   return id >= 0 && id < values.size() ? QVariant(values.at(id)) : QVariant();
               },
               [group, values](const QVariant &v) {
                   // A value not in the list gives index -1, and group->button(-1) is null, which
                   // leads to clearing every button.
                   const int id = values.indexOf(v.toString());
                   if (QAbstractButton *b = group->button(id)) {
                       b->setChecked(true);
                   } else {
                       // An exclusive group will not let its checked button be unchecked, so
                       // exclusivity is switched off around the clearing and then restored.
                       const bool exclusive = group->exclusive();
                       group->setExclusive(false);
                       for (QAbstractButton *button : group->buttons())
                           button->setChecked(false);
                       group->setExclusive(exclusive);
                   }
               });
    connect(group, &QButtonGroup::idClicked, this, [this, first] { controlChanged(first); });
}

// Reads as on when checked, otherwise off. The setter checks the box only when the value's string
// equals on's string, so null or any other value unchecks it.
void TFtemplate::bind(QCheckBox *check, const QString &field, const QVariant &on, const QVariant &off)
{
    addBinding(check, field, [check, on, off] { return check->isChecked() ? on : off; },
               [check, on](const QVariant &v) { check->setChecked(v.toString() == on.toString()); });
    connect(check, &QCheckBox::clicked, this, [this, check] { controlChanged(check); });
}

// Field names compare without case; null when no binding names the field.
QWidget *TFtemplate::controlOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.control;
    return nullptr;
}

// Nothing is written while loadFields fills controls, without a record set, or outside edit mode,
// so browsing cannot change records. Only the first binding for the control is used.
void TFtemplate::controlChanged(QWidget *control)
{
    if (m_loading || !m_records || !m_records->isEditing())
        return;
    for (const Binding &b : std::as_const(m_bindings))
        if (b.control == control) {
            const FieldChange change = m_records->setValue(b.field, b.get());
            // A catalogue message number takes precedence over plain text.
            if (change.informationMessage)
                m_dialogs.MsgInfoBD(change.informationMessage);
            else if (!change.information.isEmpty())
                m_dialogs.MsgInfo(change.information);
            // The rules may lock or unlock other fields; only line edits are switched, other
            // control kinds are left as they are.
            for (const QString &f : change.readOnly)
                if (auto *edit = qobject_cast<QLineEdit *>(controlOf(f)))
                    edit->setReadOnly(true);
            for (const QString &f : change.editable)
                if (auto *edit = qobject_cast<QLineEdit *>(controlOf(f)))
                    edit->setReadOnly(false);
            return;
        }
}

// An empty list reloads every field; otherwise field names must match exactly. m_loading stays set
// throughout so that any change signal a setter raises is ignored by controlChanged.
void TFtemplate::loadFields(const QStringList &only)
{
    if (!m_records)
        return;
    const Row row = m_records->current();
    m_loading = true;
    for (const Binding &b : std::as_const(m_bindings)) {
        // A binding whose control is null is skipped.
        if (!b.control)
            continue;
        if (!only.isEmpty() && !only.contains(b.field))
            continue;
        b.set(row.value(b.field));
    }
    m_loading = false;
}

void TFtemplate::atualizarCampos() { loadFields({}); }

// Calling again for the same control replaces its message number. On focus the filter shows that
// catalogue text; number 0 clears the status line.
void TFtemplate::setDica(QWidget *control, int message)
{
    if (!control)
        return;
    m_dicas.insert(control, message);
    control->installEventFilter(this);
}

QString TFtemplate::statusText() const { return msgStatus->currentMessage(); }

// A recNo outside the model, such as -1 on an empty set, leaves the grid alone. The grid is moved
// only when its row differs, which keeps currentRowChanged from firing again.
void TFtemplate::syncGrid()
{
    if (!m_records)
        return;
    const int row = m_records->recNo();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (DBGrid->currentIndex().row() != row)
        DBGrid->setCurrentIndex(m_model->index(row, 0));
}

// --- Messages and focus -----------------------------------------------------------------------

void TFtemplate::setStatusText(const QString &text) { msgStatus->showMessage(text); }

// Without a catalogue the status line is cleared.
void TFtemplate::statusMensagem91()
{
    const MessageCatalogue *catalogue = m_dialogs.catalogue();
    setStatusText(catalogue ? catalogue->text(91) : QString());
}

void TFtemplate::mostrarRecusa(const Refusal &refusal)
{
    // shown means the message was already displayed. Message 0 with text gives a plain-text error,
    // anything else a catalogue message with its arguments.
    if (!refusal.shown) {
        if (refusal.message == 0 && !refusal.text.isEmpty())
            m_dialogs.MsgErro(refusal.text);
        else
            m_dialogs.MsgErroBD(refusal.message, refusal.args);
    }
    // Focus then goes to the control of the refused field, if it is bound and enabled.
    if (!refusal.field.isEmpty())
        if (QWidget *control = controlOf(refusal.field))
            focarCampo(control);
}

void TFtemplate::focarCampo(QWidget *control)
{
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

RuleResult TFtemplate::verificarAntesDeGravar()
{
    // A character the delivery file's code page cannot carry would reach the authority as "?":
    // it is refused here, while the user still sees what was typed.
    for (const Binding &b : std::as_const(m_bindings)) {
        // Only line edits are checked, and the first one that fails ends the check.
        auto *edit = qobject_cast<QLineEdit *>(b.control.data());
        if (!edit)
            continue;
        const QString text = edit->text();
        bool lossless = true;
        // The whole text is tried first; only text that fails is scanned character by character to
        // name the first one that cannot be converted.
        toWindows1252(text, &lossless);
        if (lossless)
            continue;
        QString bad;
        for (const QChar c : text) {
            bool ok = true;
            toWindows1252(QString(c), &ok);
            if (!ok) {
                bad = c;
                break;
            }
        }
        // The message uses the label whose buddy is the edit, so "&Nome:" becomes "Nome"; with no
        // such label it falls back to the field name.
        QString name = b.field;
        const QList<QLabel *> labels = findChildren<QLabel *>();
        for (QLabel *l : labels)
            if (l->buddy() == edit) {
                name = l->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
                break;
            }
        // message is left at 0 so mostrarRecusa shows this text.
        Refusal r;
        r.field = b.field;
        r.text = QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que não pode ser gravado nos arquivos "
                                "entregues à Secretaria. Troque-o por outro antes de gravar.")
                     .arg(name, bad);
        return r;
    }
    return std::nullopt;
}

// --- Modes and views --------------------------------------------------------------------------

void TFtemplate::modoNavegacao()
{
    // The view buttons are left as they are; FormShow and the handlers set those.
    for (QToolButton *b : {btIncluir, btAlterar, btExcluir, btPrimeiro, btAnterior, btProximo, btUltimo, btSair})
        b->setEnabled(true);
    btGravar->setEnabled(false);
    btCancelar->setEnabled(false);
}

// Turning btSair off is what reject() checks to keep the screen open while typing.
void TFtemplate::modoEdicao()
{
    btGravar->setEnabled(true);
    btCancelar->setEnabled(true);
    for (QToolButton *b : {btIncluir, btAlterar, btExcluir, btPrimeiro, btAnterior, btProximo, btUltimo, btSair,
                           btConsultaGrid})
        b->setEnabled(false);
}

// Incluir stays on, so an empty register can still get its first record.
void TFtemplate::regraVazia()
{
    for (QToolButton *b : {btPrimeiro, btAnterior, btProximo, btUltimo, btAlterar, btExcluir, btConsultaGrid,
                           btConsultaSimples})
        b->setEnabled(false);
}

// Only one of the two view buttons shows at a time; in the detail view it is Consultar.
void TFtemplate::mostrarConsultaGrid(bool enabled)
{
    btConsultaGrid->show();
    btConsultaGrid->setEnabled(enabled);
    btConsultaSimples->hide();
}

void TFtemplate::mostrarConsultaSimples()
{
    btConsultaSimples->show();
    btConsultaGrid->hide();
}

// --- Handlers ---------------------------------------------------------------------------------

void TFtemplate::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example a restore from minimised; only
    // a show asked for by code rereads the records.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Closing and reopening rereads the records each time the screen is shown. A failed open is
// reported, but the screen still enters navigation mode, and an empty result turns off what needs
// a record.
void TFtemplate::FormShow()
{
    if (m_records) {
        m_records->close();
        if (!m_records->open())
            m_dialogs.MsgErro(QStringLiteral("Os registros não puderam ser lidos: %1").arg(m_records->errorString()));
        modoNavegacao();
        btConsultaSimples->setEnabled(true);
        btConsultaGrid->setEnabled(true);
        if (m_records->isEmpty())
            regraVazia();
    }
    // The screen always starts in the grid view.
    pagina1->hide();
    DBGrid->show();
    DBGrid->setEnabled(true);
    mostrarConsultaSimples();
    LabelConDet->setText(QStringLiteral("Detalhes -"));
}

// Switches to the detail view; Consultar takes over Detalhes' enabled state.
void TFtemplate::btConsultaSimplesClick()
{
    ScrollBox1->setFocus();
    statusMensagem91();
    DBGrid->setEnabled(false);
    DBGrid->hide();
    mostrarConsultaGrid(btConsultaSimples->isEnabled());
    pagina1->show();
    LabelConDet->setText(QStringLiteral("Consultar -"));
}

// Switches back to the grid view and hands Consultar's enabled state back to Detalhes.
void TFtemplate::btConsultaGridClick()
{
    ScrollBox1->setFocus();
    statusMensagem91();
    mostrarConsultaSimples();
    btConsultaSimples->setEnabled(btConsultaGrid->isEnabled());
    pagina1->hide();
    DBGrid->show();
    DBGrid->setEnabled(true);
    LabelConDet->setText(QStringLiteral("Detalhes -"));
}

void TFtemplate::btIncluirClick() { comecarEdicao(true); }

void TFtemplate::btAlterarClick() { comecarEdicao(false); }

// The grid is disabled before the record set is asked; if insert or edit is refused, the method
// stops there.
void TFtemplate::comecarEdicao(bool inserir)
{
    if (!m_records)
        return;
    setStatusText(QString());
    DBGrid->setEnabled(false);
    if (!(inserir ? m_records->insert() : m_records->edit()))
        return;
    // The user always types in the detail view.
    modoEdicao();
    // Consultar is shown but disabled, so the view cannot change while typing.
    mostrarConsultaGrid(false);
    if (pagina1->isHidden()) {
        pagina1->show();
        DBGrid->hide();
    }
    LabelConDet->setText(QStringLiteral("Consultar -"));
}

// Returns true only when the record was stored. The code page check runs before post, so a refused
// character never reaches the record set.
bool TFtemplate::btGravarClick()
{
    if (!m_records || !m_records->isEditing())
        return false;
    if (const RuleResult before = verificarAntesDeGravar()) {
        mostrarRecusa(*before);
        return false;
    }
    const RuleResult refused = m_records->post();
    // Still editing means the post was refused. Fields are reloaded because the rules may have
    // changed values, then the refusal is shown and its field focused.
    if (refused && m_records->isEditing()) {
        // The user's input stays as typed (with any zeros the rules put in front of a number).
        atualizarCampos();
        mostrarRecusa(*refused);
        return false;
    }
    modoNavegacao();
    mostrarConsultaGrid(true);
    statusMensagem91();
    ScrollBox1->setFocus();
    if (refused) // stored, but the list could not be read again
        mostrarRecusa(*refused);
    return true;
}

// After cancelling, the grid button is enabled again, and an empty register turns off what needs a
// record.
void TFtemplate::btCancelarClick()
{
    if (!m_records)
        return;
    m_records->cancel();
    DBGrid->setEnabled(false);
    modoNavegacao();
    mostrarConsultaGrid(true);
    if (m_records->isEmpty())
        regraVazia();
    statusMensagem91();
}

// Deleting is not allowed while editing, and asks for confirmation with catalogue message 92
// unless the register is empty.
void TFtemplate::btExcluirClick()
{
    setStatusText(QString());
    if (!m_records || m_records->isEditing())
        return;
    if (!m_records->isEmpty() && m_dialogs.MsgSimNaoBD(92) == Dialogs::mrYes) {
        if (const RuleResult refused = m_records->remove())
            mostrarRecusa(*refused);
    }
    btConsultaGrid->raise();
    // A register emptied by this deletion has nothing left to change, delete or move through.
    if (m_records->isEmpty())
        regraVazia();
}

// Only the buttons at the edge reached are switched: at the first record, Primeiro and Anterior go
// off and the other two come on.
void TFtemplate::btPrimeiroClick()
{
    statusMensagem91();
    if (m_records)
        m_records->first();
    btPrimeiro->setEnabled(false);
    btAnterior->setEnabled(false);
    btUltimo->setEnabled(true);
    btProximo->setEnabled(true);
}

void TFtemplate::btAnteriorClick()
{
    statusMensagem91();
    if (m_records)
        m_records->prior();
    btUltimo->setEnabled(true);
    btPrimeiro->setEnabled(true);
    btProximo->setEnabled(true);
}

void TFtemplate::btProximoClick()
{
    statusMensagem91();
    if (m_records)
        m_records->next();
    btPrimeiro->setEnabled(true);
    btAnterior->setEnabled(true);
    btUltimo->setEnabled(true);
}

// The mirror of btPrimeiroClick for the last record.
void TFtemplate::btUltimoClick()
{
    statusMensagem91();
    if (m_records)
        m_records->last();
    btUltimo->setEnabled(false);
    btProximo->setEnabled(false);
    btPrimeiro->setEnabled(true);
    btAnterior->setEnabled(true);
}

// For a QDialog, close() goes through reject(), so Retornar gets the same checks as Escape.
void TFtemplate::btSairClick() { close(); }

void TFtemplate::BtSairGeralClick()
{
    // Message 440 is asked when the application has a record being edited, 86 otherwise; anything
    // but mrYes keeps the screen open.
    const int answer = AplicacaoEstaEditando() ? m_dialogs.MsgSimNaoBD(440) : m_dialogs.MsgSimNaoBD(86);
    if (answer != Dialogs::mrYes)
        return;
    // Signals the caller and ends exec() with kSairDoSistema, so the caller can tell this apart
    // from a plain Retornar.
    emit sairDoSistema();
    done(kSairDoSistema);
}

// Opens the detail view only when there are records and Detalhes is enabled.
void TFtemplate::DBGridDblClick()
{
    if (m_records && !m_records->isEmpty() && btConsultaSimples->isEnabled())
        btConsultaSimplesClick();
}

bool TFtemplate::DBGridKeyPress(QKeyEvent *event)
{
    // The base screen leaves printable keys to the grid by returning false.
    Q_UNUSED(event);
    return false;
}

void TFtemplate::closeEvent(QCloseEvent *event) { QDialog::closeEvent(event); }

void TFtemplate::reject()
{
    // While a record is being typed Retornar is off, and so is every other way out: the user
    // saves or cancels first, and nothing typed is thrown away by a stray Escape or close box.
    if (!btSair->isEnabled()) {
        setStatusText(QStringLiteral("Grave ou cancele o registro antes de fechar a tela."));
        return;
    }
    // A record still being edited is cancelled on the way out.
    if (m_records && m_records->isEditing())
        m_records->cancel();
    QDialog::reject();
}

// Either label of a pair stands for the same button. The Detalhes pair picks whichever view button
// is visible and enabled. A disabled target is not clicked, so the legend follows the current
// mode.
void TFtemplate::legendClicked(QLabel *label)
{
    QToolButton *target = nullptr;
    if (label == LabelConDet || label == Label2) {
        if (!btConsultaGrid->isHidden() && btConsultaGrid->isEnabled())
            target = btConsultaGrid;
        else if (!btConsultaSimples->isHidden() && btConsultaSimples->isEnabled())
            target = btConsultaSimples;
    } else if (label == Label23 || label == Label13) {
        target = btIncluir;
    } else if (label == Label24 || label == Label14) {
        target = btAlterar;
    } else if (label == Label25 || label == Label15) {
        target = btGravar;
    } else if (label == Label26 || label == Label17) {
        target = btCancelar;
    } else if (label == Label27 || label == Label16) {
        target = btSair;
    }
    if (target && target->isEnabled())
        target->click();
}

// Installed on the whole application, so it sees events of every window; each branch limits itself
// to this screen's widgets.
bool TFtemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release on a legend label is consumed; other releases pass through.
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->parent() == Panel3) {
            legendClicked(label);
            return true;
        }
        return false;
    }
    // Focus events are never consumed; they only set the status line.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGrid) {
            statusMensagem91();
        } else if (auto it = m_dicas.constFind(qobject_cast<QWidget *>(watched)); it != m_dicas.cend()) {
            const MessageCatalogue *catalogue = m_dialogs.catalogue();
            setStatusText(catalogue && it.value() ? catalogue->text(it.value()) : QString());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Only the focused widget in this window is handled. An unhandled key event also passes
    // through the widget's parents, so this makes each key press act once.
    if (w != QApplication::focusWidget() || w->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // In the grid, Enter chooses the row like a double click, printable characters go to
    // DBGridKeyPress, and arrow and page keys pass through to the grid.
    if (inside(w, DBGrid)) {
        if (isEnterKey(key->key())) {
            DBGridDblClick();
            return true;
        }
        // A character typed, not a move through the rows.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return DBGridKeyPress(key);
        return false;
    }
    // Enter with Ctrl or Alt is left to the widget.
    if (!isEnterKey(key->key()) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Enter on a push-style button clicks it if enabled and is consumed either way. Radio buttons
    // and check boxes are not toggled; like every other field, they move on to the next one.
    if (auto *button = qobject_cast<QAbstractButton *>(w);
        button && !qobject_cast<QRadioButton *>(w) && !qobject_cast<QCheckBox *>(w)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    focusNextChild();
    return true;
}

} // namespace zul
