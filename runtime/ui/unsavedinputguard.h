#pragma once
// Closing a screen with unsaved input asks first. The guard watches what the user types or
// chooses in the fields of a form (changes made by the program do not count), and before the
// form closes, by Escape, the window's close button or a "Retornar" that calls confirmDiscard(),
// it asks whether to discard the input: a destructive question, so "Não" (stay) is the default.
//
//     m_guard = new UnsavedInputGuard(this, dialogs, [this] { return declarationTarget(key); });
//     connect(retornar, &QPushButton::clicked, this, [this] { if (m_guard->confirmDiscard()) accept(); });
//     ... after a successful save: m_guard->setClean();
//
// Fields inside a panel marked kSemVinculo (a search box) are not input.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace zul {

class Dialogs;

class UnsavedInputGuard : public QObject
{
    Q_OBJECT
public:
    // `alvo` names what would be lost ("ZIV de 28.100.002-0, ano 2004, ..."); without it the
    // window's title is named.
    UnsavedInputGuard(QWidget *form, Dialogs &dialogs, std::function<QString()> alvo = {});

    // Starts watching the form's fields; fields created later are watched by calling it again.
    void watchFields();

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty = true);
    void setClean() { setDirty(false); }

    // True when the form may close: nothing unsaved, or the user chose to discard it.
    bool confirmDiscard();

    // The question asked before discarding.
    static QString questionText();

Q_SIGNALS:
    void dirtyChanged(bool dirty);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_form;
    Dialogs &m_dialogs;
    std::function<QString()> m_alvo;
    bool m_dirty = false;
    bool m_asking = false;
};

} // namespace zul
