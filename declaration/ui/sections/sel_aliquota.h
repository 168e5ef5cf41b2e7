#pragma once
// "Seleção de Alíquota": the rates a line may carry for its operation and place, ascending.

#include "declaration/ui/sections/sectionpicker.h"
#include "runtime/money.h"

namespace zul {

class TSel_Aliquota : public SectionPicker
{
    Q_OBJECT
public:
    TSel_Aliquota(const QList<RateHundredths> &rates, const QString &operation, const QString &place,
                  QWidget *parent = nullptr);
    RateHundredths rate(int row) const { return m_rates.value(row); }
    QString operation() const { return m_operation; }
    QString place() const { return m_place; }

private:
    QList<RateHundredths> m_rates;
    QString m_operation;
    QString m_place;
};

} // namespace zul
