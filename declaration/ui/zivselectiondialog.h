#pragma once
// What the validation and generation selection screens have in common: a heading, the tick-box
// list of declarations with its search and navigation, and the buttons: the screen's own action,
// "Selecionar &Todas", "&Limpar Seleção", "&Retornar" and "&Sair" (question 86; Yes ends the
// module, which the caller learns from exec() returning kSairDoSistema).

#include "declaration/ui/zivticklist.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace zul {

class Dialogs;

class ZivSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;

    ZivTickList *list() const { return m_list; }
    QPushButton *button(const QString &text) const;

public Q_SLOTS:
    void sair();

protected:
    // `action` is the screen's own button (its text and what it does), placed first.
    ZivSelectionDialog(const QString &caption, const QString &heading, ZivTickList::Loader loader, Dialogs &dialogs,
                       const QString &action, std::function<void()> onAction, QWidget *parent);
    // The screen's vertical layout, for what a screen adds below the buttons.
    QVBoxLayout *mainLayout() const { return m_layout; }
    // While a run goes on the buttons and the list do not respond, and the window stays open.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

    Dialogs &m_dialogs;

private:
    ZivTickList *m_list = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_busy = false;
};

} // namespace zul
