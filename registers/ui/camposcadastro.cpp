/*
 * Helpers the registers use to lay out and wire fields on a QGridLayout. Each control gets a buddy
 * label in column `col` and sits from `col + 1`, spanning `colSpan` columns; the label is
 * remembered in a dynamic property so legendaDe can find it later. preencherLista refills a combo
 * while keeping its choice, aoSairDoCampo runs an action when focus leaves a field, and
 * somenteDigitos restricts a line edit to digits.
 */
#include "registers/ui/camposcadastro.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVariant>

namespace zul {

namespace {
// The dynamic property that links a control to its label.
constexpr const char *kLegenda = "zulLegenda";

QLabel *legenda(QGridLayout *grid, int row, int col, const QString &caption, QWidget *control)
{
    // Created on the grid's parent widget, so it is deleted with that widget.
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, col);
    control->setProperty(kLegenda, QVariant::fromValue<QObject *>(label));
    return label;
}
} // namespace

QLineEdit *novoCampo(QGridLayout *grid, int row, int col, const QString &caption, int maxLength, int colSpan)
{
    auto *edit = new QLineEdit(grid->parentWidget());
    // A maxLength of zero or less keeps the line edit's default limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    legenda(grid, row, col, caption, edit);
    grid->addWidget(edit, row, col + 1, 1, colSpan);
    return edit;
}

void preencherLista(QComboBox *combo, const QList<QSqlRecord> &rows, const QString &codigo,
                    const QString &descricao, bool mostrarCodigo)
{
    // The chosen code is read before clearing; afterwards it is looked up by data, and a code no
    // longer in the rows, or a blank choice, leaves the index at -1 with nothing selected.
    const QVariant chosen = combo->currentData();
    combo->clear();
    combo->addItem(QString(), QVariant());
    for (const QSqlRecord &r : rows) {
        // With codes shown, an item reads like "12 - Centro"; the code itself is always the item's
        // data.
        const QString text = mostrarCodigo
                                 ? QStringLiteral("%1 - %2").arg(r.value(codigo).toString(), r.value(descricao).toString())
                                 : r.value(descricao).toString();
        combo->addItem(text, r.value(codigo));
    }
    const int at = chosen.isValid() ? combo->findData(chosen) : -1;
    combo->setCurrentIndex(at);
}

QComboBox *novaLista(QGridLayout *grid, int row, int col, const QString &caption, const QList<QSqlRecord> &rows,
                     const QString &codigo, const QString &descricao, bool mostrarCodigo, int colSpan)
{
    auto *combo = new QComboBox(grid->parentWidget());
    // Keeps each list at least 12 characters wide even when empty.
    combo->setMinimumContentsLength(12);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    preencherLista(combo, rows, codigo, descricao, mostrarCodigo);
    legenda(grid, row, col, caption, combo);
    grid->addWidget(combo, row, col + 1, 1, colSpan);
    return combo;
}

QLabel *legendaDe(QWidget *control)
{
    // A null control, or one with no label recorded, gives null.
    return control ? qobject_cast<QLabel *>(control->property(kLegenda).value<QObject *>()) : nullptr;
}

namespace {
class SaidaDoCampo : public QObject
{
public:
    // Parented to the field, so the filter is deleted with it.
    SaidaDoCampo(QWidget *campo, std::function<void()> acao) : QObject(campo), m_acao(std::move(acao))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        // m_rodando stops re-entry when the action itself moves focus out of the field again;
        // losing focus to another window or to a popup does not count as leaving.
        if (event->type() == QEvent::FocusOut && !m_rodando) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_rodando = true;
                m_acao();
                m_rodando = false;
            }
        }
        // Never consumes the event; the field still sees its focus-out.
        return false;
    }

private:
    std::function<void()> m_acao;
    bool m_rodando = false;
};
} // namespace

void aoSairDoCampo(QWidget *campo, std::function<void()> acao) { new SaidaDoCampo(campo, std::move(acao)); }

void somenteDigitos(QLineEdit *edit, int max)
{
    // Accepts 0 to `max` digits; the validator is parented to the edit.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(max)), edit));
    edit->setMaxLength(max);
}

} // namespace zul
