#pragma once
// "Seleção de UF": the states, from the first one.

#include "declaration/ui/sections/sectionpicker.h"
#include "runtime/rule.h"

namespace zul {

class TSel_UF : public SectionPicker
{
    Q_OBJECT
public:
    // `states`: rows with "UF_Codigo" and "UF_Descricao".
    explicit TSel_UF(const QList<Row> &states, QWidget *parent = nullptr);
    QString state(int row) const;

private:
    QStringList m_codes;
};

} // namespace zul
