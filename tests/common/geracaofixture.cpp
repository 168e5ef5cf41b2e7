/*
 * Seed data for generation tests: a taxpayer with fixed contact and registration fields, an
 * accountant, and a validated declaration spread over the Ziv header and three section tables,
 * plus readers of a header column. All rows are written through insertRow, so no rule runs, and
 * the declaration rows share one key built by keyed.
 */
#include "geracaofixture.h"

#include "common/declfixture.h"

#include "declaration/store/zivstore.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace zultest {

bool insertGeneratableTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int regime,
                               int municipio, const QString &respCpf)
{
    QVariantMap m{{QStringLiteral("Con_IECNPJCPF"), ie},
                  {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
                  {QStringLiteral("Con_Nome"), nome},
                  {QStringLiteral("Con_FormaEntrega"), 1},
                  {QStringLiteral("Con_RegICMS"), regime},
                  {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("S")},
                  {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N")},
                  {QStringLiteral("Mun_Propriedade"), municipio},
                  {QStringLiteral("Con_DDDFone"), QStringLiteral("65")},
                  {QStringLiteral("Con_Fone"), QStringLiteral("653221234")},
                  {QStringLiteral("Con_EmailEstab"), QStringLiteral("loja@exemplo.com.br")},
                  {QStringLiteral("Con_NIRE"), QStringLiteral("42200012345")},
                  {QStringLiteral("End_CPF"), QStringLiteral("12345678000195")}};
    // Resp_CPF is written only when given; an empty string leaves the column out of the INSERT
    // entirely, so the taxpayer has no linked accountant.
    if (!respCpf.isEmpty())
        m.insert(QStringLiteral("Resp_CPF"), respCpf);
    return insertRow(db, QStringLiteral("Contribuinte"), m);
}

bool insertAccountant(const QSqlDatabase &db, const QString &cpf, const QString &nome)
{
    return insertRow(db, QStringLiteral("Responsavel"),
                        {{QStringLiteral("Resp_CPF"), cpf},
                         {QStringLiteral("Resp_CRC"), QStringLiteral("QV012345")},
                         {QStringLiteral("Resp_Nome"), nome},
                         {QStringLiteral("Resp_Fone"), QStringLiteral("33334444")},
                         {QStringLiteral("Resp_FAX"), QStringLiteral("33335555")},
                         {QStringLiteral("Resp_Email"), QStringLiteral("contador@exemplo.com.br")}});
}

// Adds the five key columns to `values`, overwriting any of the same name; a section of 0 or less
// marks the header row, which gets no Ziv_TipoNumero.
static QVariantMap keyed(const zul::DeclarationKey &k, int section, QVariantMap values)
{
    values.insert(QStringLiteral("Contrib_InscEstad"), k.inscricao);
    values.insert(QStringLiteral("Ziv_AnoRef"), k.ano);
    values.insert(QStringLiteral("Ziv_MesIRef"), k.mesI);
    values.insert(QStringLiteral("Ziv_MesFRef"), k.mesF);
    values.insert(QStringLiteral("TipoZiv_Codigo"), k.tipo);
    if (section > 0)
        values.insert(QStringLiteral("Ziv_TipoNumero"), section);
    return values;
}

bool insertValidatedDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &k, zul::Cents amount)
{
    // One tax value, from applyRate on the amount with 1700, is reused in the header, CFOP and
    // apuração rows so their totals agree; 1700 is also the value stored as CargaTribLiquida and
    // AliquotaX.
    const qlonglong tax = zul::money::applyRate(amount, 1700);
    // The && chain stops at the first failed insert and leaves the earlier rows in the database;
    // the section rows use numbers 1, 2 and 4.
    return insertRow(db, QStringLiteral("Ziv"),
                        keyed(k, 0,
                              {{QStringLiteral("Ziv_Gerada"), QStringLiteral("N")},
                               {QStringLiteral("Ziv_S_ValorContabil"), amount},
                               {QStringLiteral("Ziv_S_BaseCalculo"), amount},
                               {QStringLiteral("Ziv_S_ValorImposto"), tax},
                               {QStringLiteral("Ziv_E_ValorContabil"), 0},
                               {QStringLiteral("Ziv_E_QuantNF"), 1234},
                               {QStringLiteral("Ziv_E_TotalNF"), amount},
                               {QStringLiteral("Ziv_S_QuantNF"), 2},
                               {QStringLiteral("Ziv_S_TotalNF"), 99}}))
        && insertRow(db, QStringLiteral("Ziv_CFOP"),
                        keyed(k, 1,
                              {{QStringLiteral("Cfop_Codigo"), 5102},
                               {QStringLiteral("UF_Sigla"), QStringLiteral("QV")},
                               {QStringLiteral("CargaTribLiquida"), 1700},
                               {QStringLiteral("ValorContabil"), amount},
                               {QStringLiteral("BaseCalcIntegral"), amount},
                               {QStringLiteral("Imposto"), tax}}))
        && insertRow(db, QStringLiteral("Ziv_ApuraICMS"),
                        keyed(k, 2,
                              {{QStringLiteral("SaidPrestDebImposto"), tax},
                               {QStringLiteral("TotalDeb"), tax},
                               {QStringLiteral("SaldoDevedor"), tax},
                               {QStringLiteral("ImpostoRecolher"), tax},
                               {QStringLiteral("SaldoCredorTransferir"), -50000}}))
        && insertRow(db, QStringLiteral("Ziv_DiferAliquota"),
                        keyed(k, 4,
                              {{QStringLiteral("AliquotaX"), 1700},
                               {QStringLiteral("ICMSApuradoX"), 123456780},
                               {QStringLiteral("ICMSApuradoY"), 0}}));
}

// The column name is pasted into the SQL text while the key is bound; a failed query or a missing
// header yields an invalid QVariant.
QVariant columnOf(const QSqlDatabase &db, const zul::DeclarationKey &key, const QString &column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"%1\" FROM Ziv WHERE ").arg(column) + zul::keyCondition());
    for (const QVariant &v : key.values())
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

QString statusOf(const QSqlDatabase &db, const zul::DeclarationKey &key)
{
    // With no header row the invalid QVariant converts to an empty string, so an empty result
    // means "no declaration" rather than a status.
    return columnOf(db, key, QStringLiteral("Ziv_Gerada")).toString();
}

} // namespace zultest
