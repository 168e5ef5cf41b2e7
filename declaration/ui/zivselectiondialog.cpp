/*
 * A base dialog for the selection screens. It builds a modal window with a heading, a ZivTickList
 * fed by the caller's loader and a row of five buttons, and it lets subclasses mark a run as busy.
 * While busy, the buttons and the list are disabled, and every way out of the window (Sair,
 * Escape, the close box) is ignored.
 */
#include "declaration/ui/zivselectiondialog.h"

#include "runtime/dialogs.h"
#include "runtime/ui/screenrules.h"
#include "runtime/ui/screenutil.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zul {

ZivSelectionDialog::ZivSelectionDialog(const QString &caption, const QString &heading, ZivTickList::Loader loader,
                                       Dialogs &dialogs, const QString &action, std::function<void()> onAction,
                                       QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
{
    setWindowTitle(caption);
    setModal(true);
    m_list = new ZivTickList(std::move(loader), dialogs, this);

    auto *actions = new QHBoxLayout;
    // Each button is kept in m_buttons in creation order for setBusy and button(). Auto-default is
    // off so that Enter in the search box does not click one.
    auto add = [&](const QString &text, auto &&slot) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        actions->addWidget(b);
        m_buttons << b;
    };
    add(action, std::move(onAction));
    add(QStringLiteral("Selecionar &Todas"), [this] { m_list->selecionarTodas(); });
    add(QStringLiteral("&Limpar Seleção"), [this] { m_list->limparSelecao(); });
    // Returns the plain Accepted result, which callers can tell apart from kSairDoSistema.
    add(QStringLiteral("&Retornar"), [this] { accept(); });
    add(QStringLiteral("&Sair"), [this] { sair(); });

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(new QLabel(heading, this));
    m_layout->addWidget(m_list, 1);
    m_layout->addLayout(actions);
    resize(820, 520); // each screen then gives itself its user's geometry (KeepGeometry)
    AplicarRegrasDeTela(this);
}

// An exact text match with the ampersand included: "&Retornar" finds the button, "Retornar" does
// not.
QPushButton *ZivSelectionDialog::button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

void ZivSelectionDialog::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(!busy);
    m_list->setEnabled(!busy);
}

void ZivSelectionDialog::sair()
{
    // Guards a direct call of the slot; the button itself is already disabled while busy.
    if (m_busy)
        return;
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(kSairDoSistema);
}

void ZivSelectionDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void ZivSelectionDialog::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace zul
