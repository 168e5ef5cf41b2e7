/*
 * Shows only each kind's description and keeps the code of the same row in a parallel list, which
 * code(row) reads. An out-of-range row gives an empty string.
 */
#include "declaration/ui/sections/sel_emissaopara.h"

namespace zul {

TSel_EmissaoPara::TSel_EmissaoPara(const QList<Row> &kinds, QWidget *parent)
    : SectionPicker(QStringLiteral("Seleção de Tipo de Pessoa"), {QStringLiteral("Tipo de Pessoa")}, parent)
{
    setObjectName(QStringLiteral("TSel_EmissaoPara"));
    QList<QStringList> rows;
    for (const Row &r : kinds) {
        m_codes << r.value(QStringLiteral("TipoPessoa_Codigo")).toString();
        rows << QStringList{r.value(QStringLiteral("TipoPessoa_Descricao")).toString()};
    }
    setRows(rows);
}

} // namespace zul
