/*
 * Lists catalogue rows as code and description and keeps the codes in a parallel list, so
 * code(row) turns the row taken into its CFOP code.
 */
#include "declaration/ui/sections/sel_cfop.h"

namespace zul {

TSel_CFOP::TSel_CFOP(const QList<Row> &catalogue, QWidget *parent)
    : SectionPicker(QStringLiteral("Seleção de CFOP"), {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, parent)
{
    setObjectName(QStringLiteral("TSel_CFOP"));
    QList<QStringList> rows;
    for (const Row &r : catalogue) {
        const int code = r.value(QStringLiteral("Cfop_Codigo")).toInt();
        m_codes << code;
        rows << QStringList{QString::number(code), r.value(QStringLiteral("Cfop_Descricao")).toString()};
    }
    setRows(rows);
}

// Rows outside the list, such as the -1 of a window closed without a choice, give 0.
int TSel_CFOP::code(int row) const { return row >= 0 && row < m_codes.size() ? m_codes.at(row) : 0; }

} // namespace zul
