/*
 * A modal dialog for the credit items or the deduction items of the ICMS assessment. A
 * SectionGridPage driven by an AssessmentItemEditor does the editing. The constructor picks the
 * object name, title and columns from the kind, and the code column shows each code with its
 * description from the matching kind list. Leaving runs through three paths: retornar cancels a
 * pending item and accepts, while closeEvent and reject refuse while the page is editing and show
 * message 1566. Once the dialog is accepted, closeEvent no longer blocks the close.
 */
#include "declaration/ui/sections/cad_apuraicms_item.h"

#include "declaration/store/editvisit.h"
#include "declaration/store/sectionlists.h"
#include "declaration/store/sectionrows.h"
#include "declaration/ui/sections/sectiongridpage.h"
#include "runtime/dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zul {

namespace {

// The kind's description shown in place of its code.
std::function<QString(const Row &)> describe(const QList<Row> &kinds, const QString &codeField,
                                             const QString &textField)
{
    // The lambda keeps its own copies of the list and field names, so it stays usable after this
    // call returns. A code with a match shows as "code - description", for example 12 with text
    // "X" gives "12 - X".
    return [kinds, codeField, textField](const Row &row) {
        const qint64 code = rows::integer(row.value(codeField));
        for (const Row &k : kinds)
            if (rows::integer(k.value(codeField)) == code)
                return QStringLiteral("%1 - %2").arg(code).arg(rows::text(k.value(textField)));
        // A blank code shows as an empty cell, while a code missing from the list shows as its
        // bare number.
        return rows::isBlank(row.value(codeField)) ? QString() : QString::number(code);
    };
}

} // namespace

TCad_ApuraICMS_Item::TCad_ApuraICMS_Item(AssessmentItemEditor::Kind kind, const RuleContext &ctx, EditVisit &visit,
                                         Dialogs &dialogs, const DeclarationKey &key, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
{
    // Every kind other than Credit is treated as a deduction.
    const bool credit = kind == AssessmentItemEditor::Kind::Credit;
    setObjectName(credit ? QStringLiteral("TCad_ApuraICMS_Credito") : QStringLiteral("TCad_ApuraICMS_Debito"));
    setWindowTitle(credit ? QStringLiteral("Créditos - Quadro de Apuração de ICMS")
                          : QStringLiteral("Deduções - Quadro de Apuração de ICMS"));
    setModal(true);
    using K = GridColumn::Kind;
    QList<GridColumn> columns;
    if (credit) {
        columns << GridColumn{QStringLiteral("Credito_Codigo"), QStringLiteral("Crédito"), K::Integer, 4,
                              describe(lists::creditKinds(visit.db()), QStringLiteral("Credito_Codigo"),
                                       QStringLiteral("Credito_Descricao"))};
        columns << GridColumn{QStringLiteral("Valor"), QStringLiteral("Valor"), K::Money, 0, {}};
    } else {
        columns << GridColumn{QStringLiteral("Debito_Codigo"), QStringLiteral("Dedução"), K::Integer, 4,
                              describe(lists::deductionKinds(visit.db()), QStringLiteral("Debito_Codigo"),
                                       QStringLiteral("Debito_Descricao"))};
        columns << GridColumn{QStringLiteral("Valor"), QStringLiteral("Valor"), K::Money, 0, {}};
        columns << GridColumn{QStringLiteral("Num_Certificado"), QStringLiteral("Número do Certificado"), K::Upper, 40,
                              {}};
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("&Retornar"), this);
    // Neither default nor auto-default, so pressing Enter inside the grid does not trigger
    // "&Retornar".
    back->setAutoDefault(false);
    back->setDefault(false);
    connect(back, &QPushButton::clicked, this, &TCad_ApuraICMS_Item::retornar);
    top->addWidget(back);
    top->addStretch(1);
    layout->addLayout(top);
    // The page is given its editor and the column list; the columns differ by kind, since
    // deductions add the certificate number.
    m_page = new SectionGridPage(ZivSection::ApuraIcms, std::make_unique<AssessmentItemEditor>(ctx, key, kind), visit,
                                 dialogs, key, columns, this);
    layout->addWidget(m_page, 1);
    // The note about the certificate number appears only on the deduction screen, matching its
    // extra column.
    if (!credit)
        layout->addWidget(new QLabel(QStringLiteral("O número do certificado deverá ser informado para  as deduções "
                                                    "dos programas de Incentivo à Cultura e Incentivo ao Desporto"),
                                     this));
    // Rows are loaded only once the page sits in its layout.
    m_page->reload();
    resize(640, 360);
}

void TCad_ApuraICMS_Item::retornar()
{
    // A pending item is cancelled rather than saved before the dialog is accepted.
    if (m_page->isEditing())
        m_page->press(SectionButton::Cancelar);
    accept();
}

bool TCad_ApuraICMS_Item::mayClose()
{
    if (!m_page->isEditing())
        return true;
    m_dialogs.MsgInfoBD(1566);
    return false;
}

void TCad_ApuraICMS_Item::closeEvent(QCloseEvent *event)
{
    // An accepted dialog always closes; any other close is allowed only when no item is being
    // typed.
    if (result() == QDialog::Accepted || mayClose())
        event->accept();
    else
        event->ignore();
}

void TCad_ApuraICMS_Item::reject()
{
    // Escape and the window's cancel path come through here, so they are refused while an item is
    // being typed.
    if (mayClose())
        QDialog::reject();
}

} // namespace zul
