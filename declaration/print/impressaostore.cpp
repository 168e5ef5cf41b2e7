/*
 * Read-only queries behind the printouts: the taxpayer list with an optional prefix search, a
 * taxpayer's declarations, a declaration's identification joined with its registers, and the rows
 * of one section table. Every query passes through rows(), which clears m_error and runs
 * selectBound, so a nullopt result comes with m_error describing the failure.
 */
#include "declaration/print/impressaostore.h"

#include "declaration/store/zivstore.h"
#include "registers/database.h"

namespace zul {

std::optional<QList<QSqlRecord>> ImpressaoStore::rows(const QString &sql, const QVariantList &values)
{
    // m_error is cleared on each call, so it describes only the last query.
    m_error.clear();
    return selectBound(m_db, sql, values, &m_error);
}

std::optional<QList<QSqlRecord>> ImpressaoStore::contribuintes(const Busca &busca)
{
    // Taxpayers without a regime are left out whatever the search.
    QString sql = QStringLiteral("SELECT Con_IECNPJCPF, Con_Nome, Con_RegICMS, Con_FormaEntrega, Con_EscritaFiscal, "
                                 "Con_IEMatriz FROM Contribuinte WHERE Con_RegICMS IS NOT NULL ");
    QVariantList values;
    if (!busca.texto.isEmpty()) {
        // A prefix compared as typed; the text is a value, never part of the statement.
        sql += busca.porInscricao ? QStringLiteral("AND substr(Con_IECNPJCPF, 1, length(?)) = ? ")
                                  : QStringLiteral("AND substr(Con_Nome, 1, length(?)) = ? ");
        // The text is bound twice, once for length(?) and once for the comparison: "12" by
        // registration keeps those whose registration starts with "12". Empty text lists every
        // taxpayer with a regime.
        values << busca.texto << busca.texto;
    }
    sql += QStringLiteral("ORDER BY Con_IECNPJCPF");
    return rows(sql, values);
}

std::optional<QList<QSqlRecord>> ImpressaoStore::contribuintes()
{
    return contribuintes(Busca{false, QString()});
}

std::optional<QList<QSqlRecord>> ImpressaoStore::declaracoes(const QString &inscricao)
{
    // Left joins keep a declaration whose type has no description; rows come by period, then type.
    return rows(QStringLiteral("SELECT z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, "
                               "t.TipoZiv_Descricao, z.TipoZiv_Codigo, z.Ziv_DataGeracao, z.Ziv_TipoZivSubstituta "
                               "FROM Ziv z LEFT JOIN TipoZiv t ON t.TipoZiv_Codigo = z.TipoZiv_Codigo "
                               "WHERE z.Contrib_InscEstad = ? "
                               "ORDER BY z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo"),
                {inscricao});
}

std::optional<QSqlRecord> ImpressaoStore::identificacao(const DeclarationKey &key)
{
    // The accountant register's Resp_CPF is renamed Resp_CPFCadastro so it does not clash with the
    // taxpayer's Resp_CPF in the record.
    auto found = rows(QStringLiteral("SELECT z.*, c.Con_Nome, c.Con_Tipo, c.Con_DDDFone, c.Con_Fone, c.Con_DDDFax, "
                                     "c.Con_FAX, c.Con_Email, c.Con_RegICMS, c.Con_FormaEntrega, c.Con_EscritaFiscal, "
                                     "c.Con_IECNPJCPF, c.Con_IEMatriz, c.Con_NIRE, c.Resp_CPF, m.Mun_Descricao, "
                                     "r.Resp_CRC, r.Resp_CPF AS Resp_CPFCadastro, r.Resp_Nome, r.Resp_DDDFone, "
                                     "r.Resp_Fone, r.Resp_DDDFAX, r.Resp_FAX, r.Resp_Email, f.FormaEntr_Descricao, "
                                     "t.TipoZiv_Descricao "
                                     "FROM Ziv z "
                                     "LEFT JOIN Contribuinte c ON c.Con_IECNPJCPF = z.Contrib_InscEstad "
                                     "LEFT JOIN Municipio m ON m.Mun_Codigo = c.Mun_Endereco "
                                     "LEFT JOIN Responsavel r ON r.Resp_CPF = c.Resp_CPF "
                                     "LEFT JOIN FormaEntr f ON f.FormaEntr_Codigo = c.Con_FormaEntrega "
                                     "LEFT JOIN TipoZiv t ON t.TipoZiv_Codigo = z.TipoZiv_Codigo "
                                     "WHERE ")
                          + keyCondition(QStringLiteral("z.")),
                      key.values());
    if (!found)
        return std::nullopt;
    // Three outcomes: nullopt for a failed read, an empty record when no declaration has this key,
    // and otherwise the first row.
    return found->isEmpty() ? QSqlRecord() : found->first();
}

std::optional<QList<QSqlRecord>> ImpressaoStore::secao(const QString &table, const DeclarationKey &key)
{
    // The table name goes into the statement, so only the declaration's own tables are taken.
    if (!ZivStore::sectionTables().contains(table)) {
        // An unknown table returns nullopt with the message in m_error, just as a failed read
        // does.
        m_error = QStringLiteral("tabela desconhecida: %1").arg(table);
        return std::nullopt;
    }
    // Tables without a branch below get no join and no ORDER BY.
    QString select = QStringLiteral("SELECT s.* FROM \"%1\" s ").arg(table);
    QString order;
    if (table == QLatin1String("Ziv_CFOP")) {
        order = QStringLiteral(" ORDER BY s.Cfop_Codigo, s.UF_Sigla, s.CargaTribLiquida");
    } else if (table == QLatin1String("Ziv_ApuraICMS_Cred")) {
        // The credit, debit, movement and person-type descriptions come by left join, so a row
        // with an unknown code still appears.
        select = QStringLiteral("SELECT s.*, d.Credito_Descricao FROM Ziv_ApuraICMS_Cred s "
                                "LEFT JOIN Credito d ON d.Credito_Codigo = s.Credito_Codigo ");
        order = QStringLiteral(" ORDER BY s.Credito_Codigo");
    } else if (table == QLatin1String("Ziv_ApuraICMS_Deb")) {
        select = QStringLiteral("SELECT s.*, d.Debito_Descricao FROM Ziv_ApuraICMS_Deb s "
                                "LEFT JOIN Debito d ON d.Debito_Codigo = s.Debito_Codigo ");
        order = QStringLiteral(" ORDER BY s.Debito_Codigo");
    } else if (table == QLatin1String("Ziv_ICMSSubst")) {
        select = QStringLiteral("SELECT s.*, d.TipoMov_Descricao FROM Ziv_ICMSSubst s "
                                "LEFT JOIN TipoMov d ON d.TipoMov_Codigo = s.TipoMov_Codigo ");
        order = QStringLiteral(" ORDER BY s.TipoMov_Codigo, s.UF_Codigo");
    } else if (table == QLatin1String("Nfe")) {
        order = QStringLiteral(" ORDER BY s.NFE_Sequencia, s.NFE_Numero");
    } else if (table == QLatin1String("Nfs")) {
        select = QStringLiteral("SELECT s.*, d.TipoPessoa_Descricao FROM Nfs s "
                                "LEFT JOIN TipoPessoa d ON d.TipoPessoa_Codigo = s.TipoPessoa_Codigo ");
        order = QStringLiteral(" ORDER BY s.NFS_Numero, s.NFS_Serie");
    }
    QVariantList values = key.values();
    // The section number is appended last because its placeholder follows the key condition in the
    // statement.
    values << ZivStore::sectionNumber(table);
    return rows(select + QStringLiteral("WHERE ") + keyCondition(QStringLiteral("s.")) +
                    QStringLiteral(" AND s.Ziv_TipoNumero = ?") + order,
                values);
}

} // namespace zul
