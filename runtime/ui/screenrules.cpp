/*
 * Applies the suite's keyboard rules to a screen and checks its Alt letters. AplicarRegrasDeTela
 * clears default and auto-default on every push button, keeps Tab out of grids that cannot be
 * edited, and installs the Enter-as-Tab filter only once per form, remembered in a dynamic
 * property. mnemonicConflicts gathers the texts of one window level, passes each list to clashes,
 * which groups them by the letter mnemonicOf finds, and recurses into menus so that each menu's
 * items form a level of their own.
 */
#include "runtime/ui/screenrules.h"

#include "runtime/ui/screenutil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace zul {

namespace {

// Dynamic property on the form marking the Enter filter as installed, so a repeated call does not
// add a second filter while its button and grid rules still run again.
constexpr const char *kRegrasAplicadas = "zulRegrasDeTela";

// Collects the letters of `texts` and reports every letter used more than once.
void clashes(const QStringList &texts, QStringList *out)
{
    // The QMap keeps the letters sorted, so entries come out in letter order; "&Rotina" and
    // "Sai&r" both give 'r' and yield "r: &Rotina, Sai&r".
    QMap<QChar, QStringList> byLetter;
    for (const QString &t : texts) {
        const QChar c = mnemonicOf(t);
        if (!c.isNull())
            byLetter[c] << t;
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            *out << QStringLiteral("%1: %2").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
}

void menuClashes(QMenu *menu, QStringList *out)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        texts << a->text();
        // The submenu's title stays in this menu's list; its own items are checked separately as a
        // level of their own.
        if (QMenu *sub = a->menu())
            menuClashes(sub, out);
    }
    clashes(texts, out);
}

// The window's own buttons and group boxes, not those of another window inside it.
bool sameWindow(const QWidget *w, const QWidget *window) { return w->window() == window; }

} // namespace

void AplicarRegrasDeTela(QWidget *form)
{
    if (!form)
        return;
    const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        // In a QDialog push buttons are auto-default, so the one last focused would become the
        // default and take Enter.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    const QList<QAbstractItemView *> views = form->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *v : views)
        if (v->editTriggers() == QAbstractItemView::NoEditTriggers)
            v->setTabKeyNavigation(false);
    if (!form->property(kRegrasAplicadas).toBool()) {
        form->setProperty(kRegrasAplicadas, true);
        InstalarEnterComoTab(form);
    }
}

QChar mnemonicOf(const QString &text)
{
    // Finds the first '&' that has a character after it; "&&" is skipped as a literal ampersand,
    // and a trailing '&' is ignored because the loop stops one short of the end. "Sai&r" gives
    // 'r'; "A&&B" gives a null QChar.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

QStringList mnemonicConflicts(QWidget *window)
{
    QStringList out;
    if (!window)
        return out;
    QStringList topLevel;
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (sameWindow(b, window))
            topLevel << b->text();
    const QList<QGroupBox *> groups = window->findChildren<QGroupBox *>();
    for (QGroupBox *g : groups)
        if (sameWindow(g, window))
            topLevel << g->title();
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (QLabel *l : labels)
        if (sameWindow(l, window) && l->buddy())
            topLevel << l->text();
    const QList<QMenuBar *> bars = window->findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        if (!sameWindow(bar, window))
            continue;
        const QList<QAction *> actions = bar->actions();
        for (QAction *a : actions) {
            topLevel << a->text();
            if (QMenu *menu = a->menu())
                menuClashes(menu, &out);
        }
    }
    clashes(topLevel, &out);
    return out;
}

} // namespace zul
