/*
 * Watches a form's fields for the user's own edits and asks before the form closes with them
 * unsaved. watchFields connects signals that only user actions emit to setDirty(true); the form's
 * event filter calls confirmDiscard on a Close event or a plain Escape, and a Retornar handler can
 * call it too. A yes clears the dirty flag; a no keeps the form open.
 */
#include "runtime/ui/unsavedinputguard.h"

#include "runtime/dialogs.h"
#include "runtime/ui/screenutil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace zul {

namespace {

constexpr const char *kWatched = "zulCampoVigiado";

bool isUnbound(QWidget *w, QWidget *form)
{
    // Only ancestors below the form are checked; a kSemVinculo mark on the form itself is not
    // looked at.
    for (QWidget *p = w; p && p != form; p = p->parentWidget())
        if (p->property(kSemVinculo).toBool())
            return true;
    return false;
}

} // namespace

UnsavedInputGuard::UnsavedInputGuard(QWidget *form, Dialogs &dialogs, std::function<QString()> alvo)
    : QObject(form)
    , m_form(form)
    , m_dialogs(dialogs)
    , m_alvo(std::move(alvo))
{
    form->installEventFilter(this);
    watchFields();
}

QString UnsavedInputGuard::questionText()
{
    return QStringLiteral("Os dados digitados nesta tela não foram gravados. Deseja descartá-los e fechar a tela?");
}

void UnsavedInputGuard::watchFields()
{
    if (!m_form)
        return;
    auto watch = [this](QWidget *w) {
        // The kWatched property keeps repeated calls from connecting the same field twice.
        if (w->property(kWatched).toBool() || isUnbound(w, m_form))
            return false;
        w->setProperty(kWatched, true);
        return true;
    };
    auto mark = [this] { setDirty(true); };
    // Only the signals of the user's own edits: a program filling the form is not input.
    const QList<QLineEdit *> edits = m_form->findChildren<QLineEdit *>();
    for (QLineEdit *e : edits)
        if (watch(e))
            connect(e, &QLineEdit::textEdited, this, mark);
    const QList<QComboBox *> combos = m_form->findChildren<QComboBox *>();
    for (QComboBox *c : combos)
        if (watch(c))
            connect(c, &QComboBox::activated, this, mark);
    const QList<QAbstractButton *> buttons = m_form->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if ((qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) && watch(b))
            connect(b, &QAbstractButton::clicked, this, mark);
    const QList<QPlainTextEdit *> plains = m_form->findChildren<QPlainTextEdit *>();
    for (QPlainTextEdit *p : plains)
        if (!p->isReadOnly() && watch(p))
            connect(p->document(), &QTextDocument::contentsChange, this, [this, p](int, int removed, int added) {
                // The document also changes when the program sets the text, so only changes made
                // while the editor has the focus count; read-only editors are not watched.
                if ((removed || added) && p->hasFocus())
                    setDirty(true);
            });
    const QList<QTextEdit *> texts = m_form->findChildren<QTextEdit *>();
    for (QTextEdit *t : texts)
        if (!t->isReadOnly() && watch(t))
            connect(t->document(), &QTextDocument::contentsChange, this, [this, t](int, int removed, int added) {
                if ((removed || added) && t->hasFocus())
                    setDirty(true);
            });
}

void UnsavedInputGuard::setDirty(bool dirty)
{
    // dirtyChanged is emitted only on a real change.
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

bool UnsavedInputGuard::confirmDiscard()
{
    if (!m_dirty)
        return true;
    // While the question is open, a second Close or Escape is refused rather than asking twice.
    if (m_asking)
        return false;
    m_asking = true;
    // The target named is the caller's function result, else the window title, else an empty
    // string.
    const QString alvo = m_alvo ? m_alvo() : (m_form ? m_form->window()->windowTitle() : QString());
    const bool discard = m_dialogs.MsgSimNaoDestrutiva(questionText(), alvo) == Dialogs::mrYes;
    m_asking = false;
    // Cleared so a later call passes without asking again.
    if (discard)
        setDirty(false);
    return discard;
}

bool UnsavedInputGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // Ignoring the event and filtering it keeps the window open.
        if (!confirmDiscard()) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Swallowing Escape keeps a QDialog from rejecting; Escape with any modifier is not
        // checked here.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !confirmDiscard())
            return true;
        return false;
    }
    default:
        return false;
    }
}

} // namespace zul
