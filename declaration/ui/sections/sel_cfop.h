#pragma once
// "Seleção de CFOP": the catalogue codes a line of the tab's kind may use in the declaration's
// year, in code order.

#include "declaration/ui/sections/sectionpicker.h"
#include "runtime/rule.h"

namespace zul {

class TSel_CFOP : public SectionPicker
{
    Q_OBJECT
public:
    // `catalogue`: rows with "Cfop_Codigo" and "Cfop_Descricao".
    explicit TSel_CFOP(const QList<Row> &catalogue, QWidget *parent = nullptr);
    // The code of the row taken (after choose() returned a row).
    int code(int row) const;

private:
    QList<int> m_codes;
};

} // namespace zul
