/*
 * Runs the fixed SELECT statements behind the register listings and returns their rows, or
 * std::nullopt when a query fails. Every public method builds one statement with '?' placeholders
 * and its values, then passes both to rows(). rows() clears m_error and hands the statement to
 * selectBound, which leaves any failure text in m_error. contribuintes() also appends a computed
 * Calc_IECNPJCPF field to each record after the query. produtosPorGrupo() builds one placeholder
 * for each selected group.
 */
#include "registers/listagemstore.h"

#include "registers/commonstore.h"
#include "registers/database.h"

#include <QSqlField>

namespace zul {

// Runs through selectBound on m_db and stores its error text in m_error, so errorString()
// describes the most recent failed call on this store.
std::optional<QList<QSqlRecord>> ListagemStore::rows(const QString &sql, const QVariantList &values)
{
    // Cleared first so a message left by an earlier list does not carry over into a call that
    // succeeds.
    m_error.clear();
    return selectBound(m_db, sql, values, &m_error);
}

std::optional<QList<QSqlRecord>> ListagemStore::contribuintes(FiltroContribuinte filtro)
{
    // A blank text and a missing one are the same to these filters (the register stores either).
    QString where;
    QVariantList values;
    switch (filtro) {
    case FiltroContribuinte::Produtor:
        // The registration range and the property name belong together; a tax office alone is
        // enough: (A and B and C) or D.
        where = QStringLiteral("WHERE (c.Con_IECNPJCPF > ? AND c.Con_IECNPJCPF < ? "
                               "AND COALESCE(c.Con_NomePropr, '') <> '') OR COALESCE(c.Age_Codigo, '') <> '' ");
        values = {QStringLiteral("2850000000"), QStringLiteral("2899999999")};
        break;
    case FiltroContribuinte::DestRemet:
        where = QStringLiteral("WHERE COALESCE(c.Con_NomePropr, '') = '' AND COALESCE(c.Age_Codigo, '') = '' ");
        break;
    case FiltroContribuinte::PessoaFisica:
        where = QStringLiteral("WHERE c.Con_Tipo = ? ");
        values = {QStringLiteral("CPF")};
        break;
    case FiltroContribuinte::Todos:
        break;
    }
    auto list = rows(QStringLiteral("SELECT c.*, l.TipLog_Descricao AS Lk_Logradouro, b.TipBai_Descricao AS Lk_Bairro, "
                                    "me.Mun_Descricao AS Lk_MunEndereco, me.Mun_UF AS Lk_UFEndereco, "
                                    "mp.Mun_Descricao AS Lk_MunPropriedade, a.Age_Nome AS Lk_Agenfa, "
                                    "r.Resp_CRC AS Lk_RespCRC, r.Resp_Nome AS Lk_Responsavel, "
                                    "r.Resp_DDDFone AS Lk_RespDDDFone, r.Resp_Fone AS Lk_RespFone "
                                    "FROM Contribuinte c "
                                    "LEFT JOIN Logradouro l ON l.TipLog_Codigo = c.TipLog_Codigo "
                                    "LEFT JOIN Bairro b ON b.TipBai_Codigo = c.TipBai_Codigo "
                                    "LEFT JOIN Municipio me ON me.Mun_Codigo = c.Mun_Endereco "
                                    "LEFT JOIN Municipio mp ON mp.Mun_Codigo = c.Mun_Propriedade "
                                    "LEFT JOIN Agenfa a ON a.Age_Codigo = c.Age_Codigo "
                                    "LEFT JOIN Responsavel r ON r.Resp_CPF = c.Resp_CPF ")
                         + where + QStringLiteral("ORDER BY c.Con_Nome, c.Con_IECNPJCPF"),
                     values);
    // On a failed query the nullopt passes straight through, and m_error, set by rows(), keeps the
    // reason.
    if (list) {
        for (QSqlRecord &r : *list) {
            // Calc_IECNPJCPF is added as a string field at the end of each record. Its value comes
            // from TDM_Comuns::Calc_IECNPJCPF, which takes the registration number and its kind.
            // comercioIndustria() in the listings reads this field by name.
            QSqlField calc(QStringLiteral("Calc_IECNPJCPF"), QMetaType(QMetaType::QString));
            calc.setValue(TDM_Comuns::Calc_IECNPJCPF(r.value(QStringLiteral("Con_IECNPJCPF")).toString(),
                                                     r.value(QStringLiteral("Con_Tipo")).toString()));
            r.append(calc);
        }
    }
    return list;
}

std::optional<QList<QSqlRecord>> ListagemStore::agenfas()
{
    return rows(QStringLiteral("SELECT * FROM Agenfa ORDER BY Age_Nome, Age_Codigo"));
}

std::optional<QList<QSqlRecord>> ListagemStore::contabilistas()
{
    return rows(QStringLiteral("SELECT * FROM Responsavel ORDER BY Resp_Nome, Resp_CPF"));
}

std::optional<QList<QSqlRecord>> ListagemStore::municipios()
{
    return rows(QStringLiteral("SELECT * FROM Municipio ORDER BY Mun_Descricao, Mun_Codigo"));
}

std::optional<QList<QSqlRecord>> ListagemStore::tiposBairro()
{
    return rows(QStringLiteral("SELECT * FROM Bairro ORDER BY TipBai_Descricao, TipBai_Codigo"));
}

std::optional<QList<QSqlRecord>> ListagemStore::tiposLogradouro()
{
    return rows(QStringLiteral("SELECT * FROM Logradouro ORDER BY TipLog_Descricao, TipLog_Codigo"));
}

// Both bounds are strict, so a code equal to acimaDe or abaixoDe is left out. Passing INT_MIN as
// acimaDe in effect removes the lower bound.
std::optional<QList<QSqlRecord>> ListagemStore::cfops(int acimaDe, int abaixoDe)
{
    return rows(QStringLiteral("SELECT * FROM CFOP WHERE Cfop_Codigo > ? AND Cfop_Codigo < ? ORDER BY Cfop_Codigo"),
                {acimaDe, abaixoDe});
}

// Only status 'A' rows are taken. Code 50 itself fails both "< 50" and "> 50", so it appears only
// in the Todas list.
std::optional<QList<QSqlRecord>> ListagemStore::naturezas(Natureza n)
{
    switch (n) {
    case Natureza::Entrada:
        return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Codigo < ? AND NatOpe_Status = ? "
                                   "ORDER BY NatOpe_Codigo"),
                    {50, QStringLiteral("A")});
    case Natureza::Saida:
        return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Codigo > ? AND NatOpe_Status = ? "
                                   "ORDER BY NatOpe_Codigo"),
                    {50, QStringLiteral("A")});
    // Todas breaks out to the statement after the switch, which drops the code condition and keeps
    // only the status filter.
    case Natureza::Todas:
        break;
    }
    return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Status = ? ORDER BY NatOpe_Codigo"),
                {QStringLiteral("A")});
}

// Both flags are bound as 0. With porCodigo the numeric code orders the rows and the text code
// breaks ties; otherwise the description orders them.
std::optional<QList<QSqlRecord>> ListagemStore::produtos(bool porCodigo)
{
    // A flag never set counts as false: such a product is neither hidden nor inactive.
    return rows(QStringLiteral("SELECT * FROM Produto WHERE COALESCE(Inibir, 0) = ? AND COALESCE(Pro_Status, 0) = ? "
                               "ORDER BY ")
                    + (porCodigo ? QStringLiteral("Pro_CodigoInteger, Pro_Codigo")
                                 : QStringLiteral("Pro_Descricao, Pro_Codigo")),
                {0, 0});
}

// The grouped rows come out ordered by group description and then group code, which keeps each
// group's products together. prepararProdutos relies on that when it starts a new heading each
// time Gru_Codigo changes.
std::optional<QList<QSqlRecord>> ListagemStore::produtosPorGrupo(const QList<int> &grupos, bool porCodigo)
{
    QString sql = QStringLiteral("SELECT Grupo.Gru_Descricao, Produto.Pro_Descricao, Produto.Pro_Codigo, "
                                 "Produto.Pro_Unidade, Grupo.Gru_Codigo, Produto.Pro_CodigoInteger "
                                 "FROM Grupo, Produto "
                                 "WHERE Produto.Gru_Codigo = Grupo.Gru_Codigo "
                                 "AND COALESCE(Produto.Inibir, 0) = ? AND COALESCE(Produto.Pro_Status, 0) = ? ");
    QVariantList values{0, 0};
    // One '?' is built per group, and the values follow the two flag zeros in placeholder order.
    // For example, grupos {3, 7} gives "IN (?,?)" with values {0, 0, 3, 7}. An empty list adds no
    // IN clause, so every group is taken.
    if (!grupos.isEmpty()) {
        QStringList marks;
        for (int g : grupos) {
            marks << QStringLiteral("?");
            values << g;
        }
        sql += QStringLiteral("AND Grupo.Gru_Codigo IN (%1) ").arg(marks.join(QLatin1Char(',')));
    }
    // Group code follows group description in the order so that two groups with the same
    // description do not interleave their products.
    sql += porCodigo ? QStringLiteral("ORDER BY Grupo.Gru_Descricao, Grupo.Gru_Codigo, Produto.Pro_CodigoInteger")
                     : QStringLiteral("ORDER BY Grupo.Gru_Descricao, Grupo.Gru_Codigo, Produto.Pro_Descricao");
    return rows(sql, values);
}

std::optional<QList<QSqlRecord>> ListagemStore::grupos()
{
    return rows(QStringLiteral("SELECT * FROM Grupo ORDER BY Gru_Descricao, Gru_Codigo"));
}

} // namespace zul
