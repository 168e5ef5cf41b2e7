/*
 * Lists the given states by code and description and keeps the codes in a parallel list, so
 * state(row) returns the code of the row taken.
 */
#include "declaration/ui/sections/sel_uf.h"

namespace zul {

TSel_UF::TSel_UF(const QList<Row> &states, QWidget *parent)
    : SectionPicker(QStringLiteral("Seleção de UF"), {QStringLiteral("UF"), QStringLiteral("Descrição")}, parent)
{
    setObjectName(QStringLiteral("TSel_UF"));
    QList<QStringList> rows;
    for (const Row &r : states) {
        m_codes << r.value(QStringLiteral("UF_Codigo")).toString();
        rows << QStringList{m_codes.last(), r.value(QStringLiteral("UF_Descricao")).toString()};
    }
    setRows(rows);
}

// An out-of-range row, such as -1, gives an empty string.
QString TSel_UF::state(int row) const { return m_codes.value(row); }

} // namespace zul
