/*
 * Builds the rows of the shared validation scenario. company() gives a taxpayer row with the
 * scenario's identification fields filled in, and header() gives a declaration header with the key
 * fields from keyRow and the given Ziv_Gerada. populate() derives the other two taxpayers from
 * company() by editing fields. It then inserts the taxpayers, the two accountants and the four
 * headers. The chain of && stops at the first failed insert, so populate returns false without
 * trying the rest.
 */
#include "common/validationscenario.h"

#include "common/declfixture.h"
#include "declaration/store/sectionrows.h"

using zul::DeclarationKey;
using zul::Row;

namespace zultest::scenario {

Row company(const QString &ie, const QString &nome)
{
    return {{QStringLiteral("Con_IECNPJCPF"), ie},
            {QStringLiteral("Con_Nome"), nome},
            {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
            {QStringLiteral("End_CPF"), QStringLiteral("11222333000181")},
            {QStringLiteral("Con_FormaEntrega"), 1},
            // "Regime Especial": no section of the declaration is checked, only its identification
            // and its taxpayer.
            {QStringLiteral("Con_RegICMS"), 5},
            {QStringLiteral("Con_EmailEstab"), QStringLiteral("loja@teste.com.br")},
            {QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")},
            {QStringLiteral("TipLog_CodigoEstab"), QStringLiteral("R")},
            {QStringLiteral("Con_LogradouroEstab"), QStringLiteral("DAS FLORES")},
            {QStringLiteral("Tip_Bai_CodigoEstab"), QStringLiteral("CTO")},
            {QStringLiteral("Mun_Propriedade"), 500010},
            {QStringLiteral("Con_CEPEstab"), QStringLiteral("79150100")},
            {QStringLiteral("Con_Fone"), QStringLiteral("33221100")},
            {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("S")},
            {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N")}};
}

Row header(const DeclarationKey &key, const QString &gerada)
{
    Row h = zul::rows::keyRow(key);
    h.insert(QStringLiteral("Ziv_Gerada"), gerada);
    h.insert(QStringLiteral("Ziv_TipoZivSubstituta"), 1);
    return h;
}

// A thin forward to the declaration fixture's insertRow.
bool insert(const QSqlDatabase &db, const QString &table, const Row &row) { return insertRow(db, table, row); }

bool populate(const QSqlDatabase &db)
{
    // The faulty taxpayer: another regime value, a four-digit telephone and Con_EscritaFiscal
    // absent.
    Row faulty = company(QStringLiteral("281234566"), QStringLiteral("ABC"));
    faulty.insert(QStringLiteral("Con_RegICMS"), 4);
    faulty.insert(QStringLiteral("Con_Fone"), QStringLiteral("3322"));
    faulty.remove(QStringLiteral("Con_EscritaFiscal"));
    // No taxpayer e-mail, and the accountant is switched to the second Responsavel row, which has
    // no Resp_Email either.
    Row noEmail = company(QStringLiteral("282222227"), QStringLiteral("DISTRIBUIDORA SEM CONTATO S/A"));
    noEmail.remove(QStringLiteral("Con_EmailEstab"));
    noEmail.insert(QStringLiteral("Resp_CPF"), QStringLiteral("98765432100"));
    const QString contribuinte = QStringLiteral("Contribuinte");
    const QString responsavel = QStringLiteral("Responsavel");
    const QString ziv = QStringLiteral("Ziv");
    // Taxpayers and accountants go in before the headers. kClean and kRetifying share taxpayer
    // 283456787 and differ only in their declaration type.
    return insert(db, contribuinte, company(QStringLiteral("283456787"), QStringLiteral("COMERCIO DE TESTE LTDA")))
           && insert(db, contribuinte, faulty) && insert(db, contribuinte, noEmail)
           && insert(db, responsavel,
                     {{QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")},
                      {QStringLiteral("Resp_CRC"), QStringLiteral("QV123456O4")},
                      {QStringLiteral("Resp_Nome"), QStringLiteral("JOSE DA SILVA")},
                      {QStringLiteral("Resp_Email"), QStringLiteral("jose@contab.com.br")}})
           && insert(db, responsavel,
                     {{QStringLiteral("Resp_CPF"), QStringLiteral("98765432100")},
                      {QStringLiteral("Resp_CRC"), QStringLiteral("QV123456O4")},
                      {QStringLiteral("Resp_Nome"), QStringLiteral("MARIA SOUZA")}})
           && insert(db, ziv, header(kClean)) && insert(db, ziv, header(kFaulty)) && insert(db, ziv, header(kRetifying))
           && insert(db, ziv, header(kNoEmail));
}

} // namespace zultest::scenario
