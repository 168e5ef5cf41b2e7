/*
 * Edits the header of one declaration: taxpayer, type, year, months and, for a rectifying
 * declaration, the type it replaces. The screen has three modes. New starts on the given taxpayer
 * with every field open. Edit and ReadOnly show the draft's stored header and lock its
 * identification. `gravar` inserts through `HeaderDraft` on the first save and afterwards only
 * updates the replaced type, showing any refusal and focusing the field it names.
 * `UnsavedInputGuard` asks before "&Retornar" drops unsaved input. The chosen taxpayer's
 * periodicity shapes the month fields, and periodicity 1 hides the first month.
 */
#include "declaration/ui/zivheaderscreen.h"

#include "declaration/store/editvisit.h"
#include "declaration/store/lifecycle.h"
#include "runtime/dialogs.h"
#include "runtime/masks.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/unsavedinputguard.h"
#include "runtime/ui/windowgeometry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zul {

// `m_draft` works on the same visit and dialogs; the taxpayer rows are kept for the lookups in
// `taxpayerChanged`.
ZivHeaderScreen::ZivHeaderScreen(EditVisit &visit, Dialogs &dialogs, Mode mode,
                                 const QList<ZivStore::TaxpayerRow> &taxpayers, const QString &inscricao,
                                 QWidget *parent)
    : QDialog(parent)
    , m_visit(visit)
    , m_dialogs(dialogs)
    , m_draft(visit, dialogs)
    , m_mode(mode)
    , m_taxpayers(taxpayers)
{
    setWindowTitle(QStringLiteral("Movimentação de ZIV"));
    setModal(true);

    auto *top = new QHBoxLayout;
    m_gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    m_retornar = new QPushButton(QStringLiteral("&Retornar"), this);
    top->addWidget(m_gravar);
    top->addWidget(m_retornar);
    top->addStretch();

    auto *taxpayer = new QGroupBox(QStringLiteral("Contribuinte"), this);
    auto *tf = new QFormLayout(taxpayer);
    m_inscricao = new QComboBox(taxpayer);
    // Each item shows the masked registration and name, while its data holds the raw registration
    // that `selectData` and `gravar` use.
    for (const ZivStore::TaxpayerRow &t : m_taxpayers)
        m_inscricao->addItem(FormatarComMascara(t.inscricao, QString::fromLatin1(kMascaraIE)) + QStringLiteral("  ")
                                 + t.nome,
                             t.inscricao);
    m_formaEntrega = new QLabel(taxpayer);
    tf->addRow(QStringLiteral("Inscrição Estadual"), m_inscricao);
    tf->addRow(QStringLiteral("Forma de entrega"), m_formaEntrega);

    auto *ziv = new QGroupBox(QStringLiteral("Informações Relativas à ZIV : "), this);
    auto *zf = new QFormLayout(ziv);
    m_tipo = new QComboBox(ziv);
    // Each type's code is the item data, which `tipoChanged` and `gravar` compare against
    // `ZivRetificadora`.
    for (const auto &[code, text] : m_draft.tipos())
        m_tipo->addItem(QStringLiteral("%1 - %2").arg(code).arg(text), code);
    m_ano = new QLineEdit(ziv);
    // The validator lets through zero to four digits, so a partial year such as "20" can be typed.
    m_ano->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_ano));
    m_ano->setMaxLength(4);
    m_mesI = new QComboBox(ziv);
    m_mesF = new QComboBox(ziv);
    for (int m = 1; m <= 12; ++m) {
        // Two digits, e.g. 3 gives "03", used as both text and data.
        const QString t = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        m_mesI->addItem(t, t);
        m_mesF->addItem(t, t);
    }
    m_mesILabel = new QLabel(QStringLiteral("Mês Inicial"), ziv);
    m_mesFLabel = new QLabel(QStringLiteral("Mês Final"), ziv);
    m_retificadoraLabel = new QLabel(QStringLiteral("Qual o tipo da ZIV retificadora ?"), ziv);
    m_retificadora = new QComboBox(ziv);
    // The enum values are stored as int item data and read back by `currentData` in `gravar`.
    m_retificadora->addItem(QStringLiteral("Normal"), int(ZivNormal));
    m_retificadora->addItem(QStringLiteral("Encerramento"), int(ZivEncerramento));
    m_retificadora->addItem(QStringLiteral("Sem Movimento"), int(ZivSemMovimento));
    zf->addRow(QStringLiteral("Tipo"), m_tipo);
    zf->addRow(QStringLiteral("Ano"), m_ano);
    zf->addRow(m_mesILabel, m_mesI);
    zf->addRow(m_mesFLabel, m_mesF);
    zf->addRow(m_retificadoraLabel, m_retificadora);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(taxpayer);
    layout->addWidget(ziv);
    layout->addStretch();
    layout->addWidget(m_status);
    resize(560, 360);

    // Tab as the eye reads: the buttons at the top, then the fields from top to bottom.
    setTabOrder(m_gravar, m_retornar);
    setTabOrder(m_retornar, m_inscricao);
    setTabOrder(m_inscricao, m_tipo);
    setTabOrder(m_tipo, m_ano);
    setTabOrder(m_ano, m_mesI);
    setTabOrder(m_mesI, m_mesF);
    setTabOrder(m_mesF, m_retificadora);
    AplicarRegrasDeTela(this);
    KeepGeometry(this, QStringLiteral("ZivHeaderScreen"), QSizeF());
    // The guard names the stored declaration when a header exists, otherwise "Nova ZIV".
    m_guard = new UnsavedInputGuard(this, m_dialogs, [this] {
        if (const std::optional<HeaderDraft::Header> h = m_draft.current())
            return declarationTarget(h->key);
        return QStringLiteral("Nova ZIV");
    });

    connect(m_gravar, &QPushButton::clicked, this, &ZivHeaderScreen::gravar);
    connect(m_retornar, &QPushButton::clicked, this, &ZivHeaderScreen::retornar);
    // Connected after the combos are filled, so filling them triggers no handler; New mode calls
    // both handlers explicitly below.
    connect(m_inscricao, &QComboBox::currentIndexChanged, this, &ZivHeaderScreen::taxpayerChanged);
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &ZivHeaderScreen::tipoChanged);

    if (m_mode == Mode::New) {
        // When the given registration is not in the list, the combo stays on its first item.
        selectData(m_inscricao, inscricao);
        // Called directly because selecting an index that is already current emits no signal.
        taxpayerChanged();
        tipoChanged();
        m_status->showMessage(QStringLiteral("Incluir nova ZIV"));
        m_ano->setFocus();
        return;
    }
    // With no stored header, the fields keep their defaults but are still locked.
    if (const std::optional<HeaderDraft::Header> h = m_draft.current())
        showHeader(*h);
    lockIdentification();
    if (m_mode == Mode::ReadOnly) {
        // Nothing can be saved from a declaration opened for reading.
        m_gravar->setEnabled(false);
        m_retificadora->setEnabled(false);
        m_status->showMessage(QStringLiteral("ZIV aberta somente para consulta"));
    } else {
        m_status->showMessage(QStringLiteral("Alterar a ZIV"));
    }
    m_retornar->setFocus();
}

void ZivHeaderScreen::selectData(QComboBox *box, const QVariant &value)
{
    // A value that is not found leaves the selection unchanged.
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void ZivHeaderScreen::taxpayerChanged()
{
    const QString ie = m_inscricao->currentData().toString();
    for (const ZivStore::TaxpayerRow &t : std::as_const(m_taxpayers)) {
        if (t.inscricao == ie) {
            m_formaEntrega->setText(t.formaEntregaDescricao.isEmpty() ? t.formaEntrega.toString()
                                                                       : t.formaEntregaDescricao);
            arrangeMonths(t.formaEntrega);
            // Only in New mode does a non-monthly taxpayer get the period preset to 01 through 12;
            // Edit keeps the stored months.
            if (m_mode == Mode::New && t.formaEntrega.toInt() != 1) {
                selectData(m_mesI, QStringLiteral("01"));
                selectData(m_mesF, QStringLiteral("12"));
            }
            // The first matching row wins. An unknown registration leaves the delivery label and
            // month fields as they were.
            return;
        }
    }
}

// A monthly taxpayer (periodicity 1) declares one month: the first month is not asked.
void ZivHeaderScreen::arrangeMonths(const QVariant &formaEntrega)
{
    // `toInt` gives 0 for a non-numeric value, which counts as not monthly.
    const bool monthly = formaEntrega.toInt() == 1;
    m_monthly = monthly;
    m_mesILabel->setVisible(!monthly);
    m_mesI->setVisible(!monthly);
    m_mesFLabel->setText(monthly ? QStringLiteral("Mês de Referência") : QStringLiteral("Mês Final"));
    m_mesILabel->setText(QStringLiteral("Mês Inicial"));
}

void ZivHeaderScreen::tipoChanged()
{
    // The substitute-type question appears only for a rectifying type.
    const bool retifying = m_tipo->currentData().toInt() == ZivRetificadora;
    m_retificadoraLabel->setVisible(retifying);
    m_retificadora->setVisible(retifying);
}

void ZivHeaderScreen::showHeader(const HeaderDraft::Header &h)
{
    // A stored registration missing from the list gets a masked-only item, so the header can still
    // be shown.
    if (m_inscricao->findData(h.key.inscricao) < 0)
        m_inscricao->addItem(FormatarComMascara(h.key.inscricao, QString::fromLatin1(kMascaraIE)), h.key.inscricao);
    selectData(m_inscricao, h.key.inscricao);
    taxpayerChanged();
    m_ano->setText(h.key.ano);
    selectData(m_mesI, h.key.mesI);
    selectData(m_mesF, h.key.mesF);
    // The type is set after the months, and `tipoChanged` then shows or hides the substitute
    // question.
    selectData(m_tipo, h.key.tipo);
    tipoChanged();
    // A null substitute type leaves that combo on its first entry, "Normal".
    if (!h.tipoZivSubstituta.isNull())
        selectData(m_retificadora, h.tipoZivSubstituta.toInt());
}

// The key is fixed once the header is stored: registration, type and period can no longer change.
void ZivHeaderScreen::lockIdentification()
{
    for (QWidget *w : {static_cast<QWidget *>(m_inscricao), static_cast<QWidget *>(m_ano),
                       static_cast<QWidget *>(m_mesI), static_cast<QWidget *>(m_mesF),
                       static_cast<QWidget *>(m_tipo)})
        w->setEnabled(false);
}

void ZivHeaderScreen::gravar()
{
    if (m_mode == Mode::ReadOnly)
        return;
    // Once the header exists (Edit, or after a first save), only the substitute type is written
    // again.
    if (m_mode == Mode::Edit || m_saved) {
        // A non-empty `RuleResult` is a refusal; an empty one means the update was stored.
        if (const RuleResult r = m_draft.update(m_retificadora->currentData()))
            showRefusal(*r);
        else {
            m_guard->setClean();
            m_status->showMessage(QStringLiteral("ZIV gravada; ela deverá ser validada e gerada novamente."));
        }
        return;
    }
    HeaderDraft::Header h;
    // A monthly taxpayer stores "00" as the first month, e.g. March gives first "00" and final
    // "03".
    h.key = {m_inscricao->currentData().toString(), m_ano->text(),
             m_monthly ? QStringLiteral("00") : m_mesI->currentData().toString(), m_mesF->currentData().toString(),
             m_tipo->currentData().toInt()};
    // The substitute type is set only for a rectifying declaration; otherwise it stays a default
    // `QVariant`.
    if (h.key.tipo == ZivRetificadora)
        h.tipoZivSubstituta = m_retificadora->currentData();
    if (const RuleResult r = m_draft.insert(h)) {
        showRefusal(*r);
        return;
    }
    // `m_saved` turns the next `gravar` into an update.
    m_saved = true;
    m_guard->setClean();
    lockIdentification();
    m_status->showMessage(QStringLiteral("ZIV gravada"));
    m_retornar->setFocus();
}

// "&Retornar" closes the screen; what was typed and not saved is dropped only if the user says so.
void ZivHeaderScreen::retornar()
{
    if (m_guard->confirmDiscard())
        accept();
}

// The rules' refusal is shown (unless a question already said it) and the field it names focused.
void ZivHeaderScreen::showRefusal(const Refusal &r)
{
    // A refusal already asked as a question is not shown again. A positive message number comes
    // from the catalogue with its arguments; otherwise the plain text is shown.
    if (!r.shown) {
        if (r.message > 0)
            m_dialogs.MsgErroBD(r.message, r.args);
        else
            m_dialogs.MsgErro(r.text);
    }
    const QHash<QString, QWidget *> fields{{QStringLiteral("Contrib_InscEstad"), m_inscricao},
                                           {QStringLiteral("Ziv_AnoRef"), m_ano},
                                           {QStringLiteral("Ziv_MesIRef"), m_mesI},
                                           {QStringLiteral("Ziv_MesFRef"), m_mesF},
                                           {QStringLiteral("TipoZiv_Codigo"), m_tipo},
                                           {QStringLiteral("Ziv_TipoZivSubstituta"), m_retificadora}};
    // Focus moves only to a known field that is enabled, so the fields locked after a save are
    // skipped.
    if (QWidget *w = fields.value(r.field); w && w->isEnabled())
        w->setFocus();
}

} // namespace zul
