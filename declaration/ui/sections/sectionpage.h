#pragma once
// One section tab of the declaration entry screen. The entry screen owns the tabs and the edit
// visit; a page owns the rows of its section: its five buttons ("Incluir", "Alterar", "Excluir",
// "Gravar", "Cancelar") with their legends, its fields or grid, its pickers and the record rules
// it calls through its section editor. Pages talk to the screen only through this interface.

#include "declaration/rules/zivsections.h"
#include "declaration/store/declarationkey.h"

#include <QWidget>

namespace zul {

class Dialogs;
class EditVisit;

class SectionPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~SectionPage() override;

    virtual ZivSection section() const = 0;
    // A row is being inserted or edited and has been neither saved nor cancelled.
    virtual bool isEditing() const = 0;
    // Called before the tab is left or the screen closes: while a row is being edited the page
    // asks whether to save it ("Gravar") or drop it ("Cancelar"), and does so. False keeps the
    // user on the page (the save was refused, or the user chose to stay).
    virtual bool mayLeave() = 0;
    // Rereads the section's rows from the visit (another tab's save may have changed totals).
    virtual void reload() = 0;

Q_SIGNALS:
    // The composed status-bar hint of the field or column just entered.
    void hintChanged(const QString &text);
    // A row was saved or deleted: other tabs may show stale totals.
    void rowsChanged();
};

// The page of `section` for the declaration `key`, editing through `visit`'s connection.
SectionPage *makeSectionPage(ZivSection section, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                             QWidget *parent = nullptr);

} // namespace zul
