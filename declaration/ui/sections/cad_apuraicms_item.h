#pragma once
// The item screens of the ICMS assessment: "Créditos - Quadro de Apuração de ICMS"
// (TCad_ApuraICMS_Credito) and "Deduções - Quadro de Apuração de ICMS" (TCad_ApuraICMS_Debito).
// A grid of the declaration's items with the five section buttons and "&Retornar"; every saved
// or deleted item carries the sum into the assessment row. "&Retornar" drops an item being
// typed and closes; closing any other way while an item is being typed is refused (1566).

#include "declaration/rules/apuracaoeditor.h"

#include <QDialog>

namespace zul {

class Dialogs;
class EditVisit;
class SectionGridPage;

class TCad_ApuraICMS_Item : public QDialog
{
    Q_OBJECT
public:
    TCad_ApuraICMS_Item(AssessmentItemEditor::Kind kind, const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs,
                        const DeclarationKey &key, QWidget *parent = nullptr);

    SectionGridPage *page() const { return m_page; }
    // "&Retornar": a pending item is dropped, the screen closes.
    void retornar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool mayClose();

    Dialogs &m_dialogs;
    SectionGridPage *m_page = nullptr;
};

} // namespace zul
