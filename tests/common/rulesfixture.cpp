/*
 * Seeds the reference tables the rule tests read. The RulesWorld constructor inserts catalogue
 * codes, numbered rates, one code-specific rate, credit and debit codes and one municipality. It
 * returns at the first failed insert with m_error set, so ok() is true only when everything was
 * stored. The remaining helpers build rows: a taxpayer that addTaxpayer completes with its key,
 * declaration headers, and CFOP lines whose kBlank amounts become NULL.
 */
#include "rulesfixture.h"

#include "declaration/store/sectionrows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zultest {

using zul::Row;

namespace {

// One CFOP row: `tipo` goes to Cfop_Tipo and `local` to Cfop_Local.
struct CatalogueCode {
    int code;
    const char *tipo;
    const char *local;
};

// The catalogue codes the tests use: four-digit codes for 2004, two three-digit ones for 2002.
const CatalogueCode kCatalogue[] = {
    {1101, "E", "QV"}, {1102, "E", "QV"}, {1253, "E", "QV"}, {1403, "E", "QV"}, {1410, "E", "QV"},
    {1551, "E", "QV"}, {1556, "E", "QV"}, {1602, "E", "QV"}, {1603, "E", "QV"}, {1604, "E", "QV"},
    {1949, "E", "QV"}, {2102, "E", "OU"}, {2505, "E", "OU"}, {2603, "E", "OU"}, {3102, "E", "EX"},
    {5102, "S", "QV"}, {5403, "S", "QV"}, {5405, "S", "QV"}, {5605, "S", "QV"}, {5667, "S", "QV"},
    {6102, "S", "OU"}, {6504, "S", "OU"}, {7102, "S", "EX"}, {112, "E", "QV"},  {512, "S", "QV"}};

// Admissible rates by operation and place, in hundredths.
struct Rate {
    const char *operacao;
    const char *local;
    qint64 rate;
};
const Rate kRates[] = {{"E", "QV", 0},    {"E", "QV", 700}, {"E", "QV", 1200}, {"E", "QV", 1700}, {"E", "QV", 2500},
                       {"E", "OU", 700},  {"E", "OU", 1200}, {"E", "EX", 0},   {"E", "EX", 1700}, {"S", "QV", 0},
                       {"S", "QV", 700},  {"S", "QV", 1200}, {"S", "QV", 1700}, {"S", "QV", 2500}, {"S", "OU", 700},
                       {"S", "OU", 1200}, {"S", "EX", 0}};

// Thin wrapper over zul::rows::insert, filling the caller's error text on failure.
bool insert(const QSqlDatabase &db, const QString &table, const Row &row, QString *error)
{
    return zul::rows::insert(db, table, row, error);
}

} // namespace

RulesWorld::RulesWorld()
{
    if (!m_install.ok()) {
        m_error = m_install.error();
        return;
    }
    const QSqlDatabase d = db();
    // A failed insert returns early with m_ok still false.
    for (const CatalogueCode &c : kCatalogue)
        if (!insert(d, QStringLiteral("CFOP"),
                    {{QStringLiteral("Cfop_Codigo"), c.code},
                     {QStringLiteral("Cfop_Descricao"), QStringLiteral("Operação %1").arg(c.code)},
                     {QStringLiteral("Cfop_Tipo"), QLatin1String(c.tipo)},
                     {QStringLiteral("Cfop_Local"), QLatin1String(c.local)}},
                    &m_error))
            return;
    // Rates are numbered in array order, so the first entry gets Aliquota_Codigo 1 and the
    // seventeenth gets 17.
    int n = 0;
    for (const Rate &r : kRates)
        if (!insert(d, QStringLiteral("Aliquota"),
                    {{QStringLiteral("Aliquota_Codigo"), ++n},
                     {QStringLiteral("Aliquota_Percentual"), r.rate},
                     {QStringLiteral("Aliquota_Local"), QLatin1String(r.local)},
                     {QStringLiteral("Aliquota_Operacao"), QLatin1String(r.operacao)}},
                    &m_error))
            return;
    // A rate the places do not list, admitted for one code only.
    if (!insert(d, QStringLiteral("Aliquota_CFOP"),
                {{QStringLiteral("CFOP_Codigo"), 6102}, {QStringLiteral("Aliquota_Percentual"), qint64(400)}}, &m_error))
        return;
    for (int code : {1, 2})
        if (!insert(d, QStringLiteral("Credito"),
                    {{QStringLiteral("Credito_Codigo"), code}, {QStringLiteral("Credito_Descricao"), QStringLiteral("Crédito %1").arg(code)}},
                    &m_error))
            return;
    for (int code : {1, 53, 54})
        if (!insert(d, QStringLiteral("Debito"),
                    {{QStringLiteral("Debito_Codigo"), code}, {QStringLiteral("Debito_Descricao"), QStringLiteral("Dedução %1").arg(code)}},
                    &m_error))
            return;
    // This municipality's postal range holds validTaxpayer's Con_CEPEstab 78005000, and its code
    // matches that row's Mun_Propriedade.
    if (!insert(d, QStringLiteral("Municipio"),
                {{QStringLiteral("Mun_Codigo"), 1},
                 {QStringLiteral("Mun_Descricao"), QStringLiteral("Cidade")},
                 {QStringLiteral("Mun_CEPInicial"), QStringLiteral("78000000")},
                 {QStringLiteral("Mun_CEPFinal"), QStringLiteral("78099999")},
                 {QStringLiteral("Mun_UF"), QStringLiteral("QV")}},
                &m_error))
        return;
    // Reached only when every insert above succeeded.
    m_ok = true;
}

Row RulesWorld::validTaxpayer()
{
    // Carries no key columns (Con_IECNPJCPF, Con_Tipo), so the row is insertable only after
    // addTaxpayer or a test adds them.
    return {{QStringLiteral("Con_Nome"), QStringLiteral("COMERCIO DE TESTE LTDA")},
            {QStringLiteral("End_CPF"), QString::fromLatin1(kCNPJ)},
            {QStringLiteral("Con_FormaEntrega"), 1},
            {QStringLiteral("Con_RegICMS"), 1},
            {QStringLiteral("Con_DDDFone"), QStringLiteral("65")},
            {QStringLiteral("Con_Fone"), QStringLiteral("33221100")},
            {QStringLiteral("TipLog_CodigoEstab"), QStringLiteral("RUA")},
            {QStringLiteral("Con_LogradouroEstab"), QStringLiteral("DAS FLORES")},
            {QStringLiteral("Con_NumeroEstab"), QStringLiteral("10")},
            {QStringLiteral("Tip_Bai_CodigoEstab"), QStringLiteral("BAI")},
            {QStringLiteral("Con_BairroEstab"), QStringLiteral("CENTRO")},
            {QStringLiteral("Mun_Propriedade"), 1},
            {QStringLiteral("Con_UFEstab"), QStringLiteral("QV")},
            {QStringLiteral("Con_CEPEstab"), QStringLiteral("78005000")},
            {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("S")},
            {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N")},
            {QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")}};
}

bool RulesWorld::addTaxpayer(int formaEntrega, int regime, bool compensates)
{
    Row t = validTaxpayer();
    t.insert(QStringLiteral("Con_IECNPJCPF"), QString::fromLatin1(kIE));
    t.insert(QStringLiteral("Con_Tipo"), QStringLiteral("IE"));
    t.insert(QStringLiteral("Con_FormaEntrega"), formaEntrega);
    t.insert(QStringLiteral("Con_RegICMS"), regime);
    // The compensating taxpayer names its own inscription, kIE, as the other company.
    if (compensates) {
        t.insert(QStringLiteral("Con_OutraEmpresa"), QStringLiteral("S"));
        t.insert(QStringLiteral("Con_InscOutra"), QString::fromLatin1(kIE));
    }
    return insert(db(), QStringLiteral("Contribuinte"), t, &m_error);
}

bool RulesWorld::addHeader(const zul::DeclarationKey &key, const QString &gerada)
{
    // keyRow supplies the key columns, and only Ziv_Gerada is added, so the header's other columns
    // are left to their defaults.
    Row h = zul::rows::keyRow(key);
    h.insert(QStringLiteral("Ziv_Gerada"), gerada);
    return insert(db(), QStringLiteral("Ziv"), h, &m_error);
}

std::optional<Row> RulesWorld::header(const zul::DeclarationKey &key) { return zul::rows::header(db(), key); }

QList<Row> RulesWorld::all(const QString &table)
{
    // Ordered by rowid, so rows come back in insertion order.
    return zul::rows::query(db(), table, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {});
}

QVariantMap fields(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    // A repeated field name keeps the last value given.
    for (const auto &[f, v] : values)
        m.insert(QLatin1String(f), v);
    return m;
}

Row cfopLine(int code, const QString &uf, qint64 rate, qint64 vc, qint64 base, qint64 tax, qint64 isenta,
             qint64 outras, qint64 baseST, qint64 taxST)
{
    // kBlank stands for an amount left empty and becomes NULL, as does an empty `uf`. Example:
    // cfopLine(5102, "", kBlank, ...) stores NULL in both UF_Sigla and CargaTribLiquida.
    auto amount = [](qint64 v) { return v == kBlank ? QVariant() : QVariant(v); };
    return {{QStringLiteral("Cfop_Codigo"), code},
            {QStringLiteral("UF_Sigla"), uf.isEmpty() ? QVariant() : QVariant(uf)},
            {QStringLiteral("CargaTribLiquida"), amount(rate)},
            {QStringLiteral("ValorContabil"), amount(vc)},
            {QStringLiteral("BaseCalcIntegral"), amount(base)},
            {QStringLiteral("Imposto"), amount(tax)},
            {QStringLiteral("IsentaNaoTributada"), amount(isenta)},
            {QStringLiteral("Outras"), amount(outras)},
            {QStringLiteral("BaseCalcSubstTrib"), amount(baseST)},
            {QStringLiteral("ImpostoRetidoSubstTrib"), amount(taxST)}};
}

} // namespace zultest
