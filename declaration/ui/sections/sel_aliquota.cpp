/*
 * Lists the given rates, one formatted rate per row. The rates themselves are kept so that
 * rate(row) maps the row taken back to its value, or to a default value for -1. The operation and
 * place are only stored for the caller.
 */
#include "declaration/ui/sections/sel_aliquota.h"

namespace zul {

TSel_Aliquota::TSel_Aliquota(const QList<RateHundredths> &rates, const QString &operation, const QString &place,
                             QWidget *parent)
    : SectionPicker(QStringLiteral("Seleção de Alíquota"), {QStringLiteral("Alíquota (%)")}, parent)
    , m_rates(rates)
    , m_operation(operation)
    , m_place(place)
{
    setObjectName(QStringLiteral("TSel_Aliquota"));
    QList<QStringList> rows;
    for (RateHundredths r : rates)
        rows << QStringList{money::formatRate(r)};
    setRows(rows);
}

} // namespace zul
