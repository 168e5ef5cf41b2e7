#pragma once
// "Operações de Entrada" and "Operações de Saída": the CFOP lines of one kind in a grid. Entering
// a column the line's code or state makes pointless moves on; the code, state and rate of a
// stored line are its identity and stay as they are; an empty code, state or rate left behind
// opens its picker.

#include "declaration/rules/cfopeditor.h"
#include "declaration/ui/sections/sectiongridpage.h"

namespace zul {

class CfopGridPage : public SectionGridPage
{
    Q_OBJECT
public:
    CfopGridPage(CfopEditor::Kind kind, const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs,
                 const DeclarationKey &key, QWidget *parent = nullptr);

    CfopEditor::Kind kind() const { return m_kind; }

protected:
    QList<Row> loadRows(QString *error) override;
    Landing landing(int row, int column) const override;
    bool cellLocked(int row, int column) const override;
    void leftColumn(int row, int column) override;

private:
    CfopEditor::Kind m_kind;
    CfopEditor *m_cfop;
};

} // namespace zul
