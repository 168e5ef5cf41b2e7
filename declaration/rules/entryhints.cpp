/*
 * Maps each field of the identification tab to the catalogue number of its status-bar hint.
 */
#include "declaration/rules/entryhints.h"

#include <QHash>

namespace zul {

int identificationHint(const QString &field)
{
    // The table is built once, on the first call. The area-code fields `Con_DDDFone` and
    // `Con_DDDFax` share hint 18. The retifying question reuses `kHintRetificadora` (638), so this
    // table and the panel show the same hint.
    static const QHash<QString, int> hints = {
        {QStringLiteral("Contrib_InscEstad"), 34},     {QStringLiteral("Con_Nome"), 37},
        {QStringLiteral("End_CPF"), 35},               {QStringLiteral("Con_NIRE"), 583},
        {QStringLiteral("Con_DDDFone"), 18},           {QStringLiteral("Con_Fone"), 19},
        {QStringLiteral("Con_DDD2"), 582},             {QStringLiteral("Con_DDDFax"), 18},
        {QStringLiteral("Con_FAX"), 47},               {QStringLiteral("Con_EscritaFiscal"), 594},
        {QStringLiteral("Con_OutraEmpresa"), 595},     {QStringLiteral("Con_FormaEntrega"), 592},
        {QStringLiteral("Con_RegICMS"), 593},          {QStringLiteral("Con_InscOutra"), 596},
        {QStringLiteral("TipLog_CodigoEstab"), 585},   {QStringLiteral("Con_LogradouroEstab"), 586},
        {QStringLiteral("Con_NumeroEstab"), 587},      {QStringLiteral("Con_ComplementoEstab"), 588},
        {QStringLiteral("Tip_Bai_CodigoEstab"), 589},  {QStringLiteral("Con_BairroEstab"), 590},
        {QStringLiteral("Con_CEPEstab"), 67},          {QStringLiteral("Con_EmailEstab"), 20},
        {QStringLiteral("Resp_CPF"), 50},              {QStringLiteral("ResEmp_CPF"), 598},
        {QStringLiteral("Ziv_TipoZivSubstituta"), kHintRetificadora},
    };
    // A field missing from the table gets `QHash`'s default value, 0, which means no hint.
    return hints.value(field);
}

} // namespace zul
