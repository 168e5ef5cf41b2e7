#pragma once
// "Seleção de Tipo de Pessoa": the kinds of receiver of an issued invoice.

#include "declaration/ui/sections/sectionpicker.h"
#include "runtime/rule.h"

namespace zul {

class TSel_EmissaoPara : public SectionPicker
{
    Q_OBJECT
public:
    // `kinds`: rows with "TipoPessoa_Codigo" and "TipoPessoa_Descricao".
    explicit TSel_EmissaoPara(const QList<Row> &kinds, QWidget *parent = nullptr);
    QString code(int row) const { return m_codes.value(row); }

private:
    QStringList m_codes;
};

} // namespace zul
