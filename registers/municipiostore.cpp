/*
 * Adds to the RegisterTable for Municipio, keyed by Mun_Codigo and described by Mun_Descricao,
 * queries for the next code, references from taxpayers, duplicate names and one state. Each query
 * clears m_error first and returns std::nullopt on failure.
 */
#include "registers/municipiostore.h"

#include "registers/registerrows.h"

namespace zul {

MunicipioStore::MunicipioStore(const QSqlDatabase &db)
    : RegisterTable(db, QStringLiteral("Municipio"), QStringLiteral("Mun_Codigo"), QStringLiteral("Mun_Descricao"))
{
}

std::optional<int> MunicipioStore::proximoCodigo()
{
    m_error.clear();
    const std::optional<Row> r =
        registerrows::first(m_db, QStringLiteral("SELECT MAX(Mun_Codigo) AS max_seq FROM Municipio"), {}, &m_error);
    // first() gives no row both on failure and on an empty result, so the error text tells the two
    // apart. MAX over an empty table reads as 0.
    if (!r && !m_error.isEmpty())
        return std::nullopt;
    const qint64 max = r ? r->value(QStringLiteral("max_seq")).toLongLong() : 0;
    if (max > kPrimeiroCodigoUsuario)
        return int(max + 1);
    return kPrimeiroCodigoUsuario + 2;
}

std::optional<bool> MunicipioStore::emUso(int codigo)
{
    m_error.clear();
    // The same code is bound twice, once for each column.
    return registerrows::any(
        m_db, QStringLiteral("SELECT 1 FROM Contribuinte WHERE Mun_Endereco = ? OR Mun_Propriedade = ?"),
        {codigo, codigo}, &m_error);
}

std::optional<bool> MunicipioStore::existeNome(const QString &descricao, const QString &uf)
{
    m_error.clear();
    return registerrows::any(m_db, QStringLiteral("SELECT 1 FROM Municipio WHERE Mun_Descricao = ? AND Mun_UF = ?"),
                             {descricao, uf}, &m_error);
}

std::optional<QList<Row>> MunicipioStore::daUF()
{
    m_error.clear();
    return registerrows::all(m_db,
                             QStringLiteral("SELECT * FROM Municipio WHERE Mun_UF = ? ORDER BY Mun_Descricao, Mun_Codigo"),
                             {QStringLiteral("QV")}, &m_error);
}

} // namespace zul
