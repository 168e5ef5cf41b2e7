/*
 * Implements the shared-register store, which either works on a connection the caller keeps or
 * opens its own through m_own after loading the suite's globals. Every query passes through
 * rows(), which clears m_error and runs a bound statement. row() narrows that list to its first
 * record and exists() to a yes/no, so a failed query and a missing row both give nullopt from
 * row(), but only a failure does so from exists(). Taxpayer rows get a computed field appended
 * before they are returned. Visibility lookups check the column name against a fixed list before
 * it is placed into SQL.
 */
#include "registers/commonstore.h"

#include "runtime/folders.h"
#include "runtime/masks.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace zul {

// m_db stays a default, unconnected handle until conectar() assigns one.
TDM_Comuns::TDM_Comuns(QObject *parent)
    : QObject(parent)
{
}

// conectar() is not needed here; calling it would drop this connection and replace it with one
// opened on DirDados.
TDM_Comuns::TDM_Comuns(const QSqlDatabase &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

// Disconnecting here means a connection the store opened itself is closed along with the store.
TDM_Comuns::~TDM_Comuns() { desconectar(); }

bool TDM_Comuns::conectar()
{
    // The previous connection is dropped before anything can fail, so a failed reconnect leaves
    // the store with no connection rather than the old one.
    desconectar();
    m_error.clear();
    // This must run before the open below, which reads DirDados.
    if (!InicializarVariaveisGlobais(&m_error))
        return false;
    if (!m_own.open(DirDados)) {
        m_error = m_own.errorString();
        return false;
    }
    // m_db is only a handle to m_own's connection; m_own keeps it and closes it in desconectar().
    m_db = m_own.db();
    return true;
}

void TDM_Comuns::desconectar()
{
    // The handle is released before m_own closes, so this store keeps no reference to a connection
    // that is being closed.
    m_db = QSqlDatabase();
    m_own.close();
}

// --- Query helpers ---------------------------------------------------------------------------

std::optional<QList<QSqlRecord>> TDM_Comuns::rows(const QString &sql, const QVariantList &values)
{
    // Clearing the error first is what makes an empty errorString() after nullopt mean "no row"
    // rather than a failure.
    m_error.clear();
    return selectBound(m_db, sql, values, &m_error);
}

std::optional<QSqlRecord> TDM_Comuns::row(const QString &sql, const QVariantList &values)
{
    // A failed query and an empty result both become nullopt here; callers tell them apart by
    // errorString().
    auto found = rows(sql, values);
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->first();
}

std::optional<bool> TDM_Comuns::exists(const QString &sql, const QVariantList &values)
{
    // Only a failed query gives nullopt; a query that finds nothing gives false.
    auto found = rows(sql, values);
    if (!found)
        return std::nullopt;
    return !found->isEmpty();
}

// --- Taxpayers -------------------------------------------------------------------------------

QString TDM_Comuns::Calc_IECNPJCPF(const QString &numero, const QString &conTipo)
{
    // The kind is trimmed and uppercased, so " cpf" still gets the CPF mask. The number is trimmed
    // only when a mask applies; any other kind returns it unchanged, spaces included.
    const QString tipo = conTipo.trimmed().toUpper();
    if (tipo == QLatin1String("IE") || tipo == QLatin1String("CNPJ") || tipo == QLatin1String("CPF"))
        return FormatarComMascara(numero.trimmed(), MascaraDesteConTipo(tipo));
    return numero;
}

QSqlRecord TDM_Comuns::comCalculado(QSqlRecord record)
{
    // The computed column is added after the table's own columns as a string field. The record is
    // taken by value, so the caller's copy is not changed.
    QSqlField calc(QStringLiteral("Calc_IECNPJCPF"), QMetaType(QMetaType::QString));
    calc.setValue(Calc_IECNPJCPF(record.value(QStringLiteral("Con_IECNPJCPF")).toString(),
                                 record.value(QStringLiteral("Con_Tipo")).toString()));
    record.append(calc);
    return record;
}

std::optional<QList<QSqlRecord>> TDM_Comuns::contribuintes()
{
    auto list = rows(QStringLiteral("SELECT * FROM Contribuinte ORDER BY Con_IECNPJCPF"));
    // On failure the nullopt passes through untouched; otherwise each record is replaced by its
    // copy with the computed field.
    if (list)
        for (QSqlRecord &r : *list)
            r = comCalculado(r);
    return list;
}

std::optional<QSqlRecord> TDM_Comuns::contribuinte(const QString &iecnpjcpf)
{
    auto r = row(QStringLiteral("SELECT * FROM Contribuinte WHERE Con_IECNPJCPF = ?"), {iecnpjcpf});
    // Only a found row gains the field; nullopt, whether from no row or a failure, is returned as
    // it is.
    if (r)
        return comCalculado(*r);
    return r;
}

std::optional<bool> TDM_Comuns::existeContribuinte(const QString &iecnpjcpf)
{
    // SELECT 1 with LIMIT 1 means the check reads at most one row and no columns of the table.
    return exists(QStringLiteral("SELECT 1 FROM Contribuinte WHERE Con_IECNPJCPF = ? LIMIT 1"), {iecnpjcpf});
}

// --- Accountants, legal representatives, addresses ---------------------------------------------

std::optional<QList<QSqlRecord>> TDM_Comuns::responsaveis()
{
    return rows(QStringLiteral("SELECT * FROM Responsavel ORDER BY Resp_Nome, Resp_CPF"));
}

std::optional<QSqlRecord> TDM_Comuns::responsavel(const QString &cpf)
{
    return row(QStringLiteral("SELECT * FROM Responsavel WHERE Resp_CPF = ?"), {cpf});
}

std::optional<bool> TDM_Comuns::existeResponsavel(const QString &cpf)
{
    return exists(QStringLiteral("SELECT 1 FROM Responsavel WHERE Resp_CPF = ? LIMIT 1"), {cpf});
}

std::optional<QList<QSqlRecord>> TDM_Comuns::representantes()
{
    return rows(QStringLiteral("SELECT * FROM RespEmpresa ORDER BY ResEmp_Nome, ResEmp_CPF"));
}

std::optional<QSqlRecord> TDM_Comuns::representante(const QString &cpf)
{
    return row(QStringLiteral("SELECT * FROM RespEmpresa WHERE ResEmp_CPF = ?"), {cpf});
}

std::optional<bool> TDM_Comuns::existeRepresentante(const QString &cpf)
{
    return exists(QStringLiteral("SELECT 1 FROM RespEmpresa WHERE ResEmp_CPF = ? LIMIT 1"), {cpf});
}

std::optional<QSqlRecord> TDM_Comuns::endereco(const QString &cpfCnpj)
{
    return row(QStringLiteral("SELECT * FROM Endereco WHERE End_CPF = ?"), {cpfCnpj});
}

std::optional<bool> TDM_Comuns::existeEndereco(const QString &cpfCnpj)
{
    return exists(QStringLiteral("SELECT 1 FROM Endereco WHERE End_CPF = ? LIMIT 1"), {cpfCnpj});
}

// --- Municipalities --------------------------------------------------------------------------

std::optional<QList<QSqlRecord>> TDM_Comuns::municipios()
{
    return rows(QStringLiteral("SELECT * FROM Municipio ORDER BY Mun_Descricao, Mun_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::municipiosDaUF()
{
    // The state code is bound as a value rather than written into the statement.
    return rows(QStringLiteral("SELECT * FROM Municipio WHERE Mun_UF = ? ORDER BY Mun_Descricao, Mun_Codigo"),
                {QString::fromLatin1(kUFLocal)});
}

std::optional<QSqlRecord> TDM_Comuns::municipio(int codigo)
{
    return row(QStringLiteral("SELECT * FROM Municipio WHERE Mun_Codigo = ?"), {codigo});
}

std::optional<bool> TDM_Comuns::existeMunicipio(int codigo)
{
    return exists(QStringLiteral("SELECT 1 FROM Municipio WHERE Mun_Codigo = ? LIMIT 1"), {codigo});
}

// --- Natures of operation and CFOP -------------------------------------------------------------

std::optional<QList<QSqlRecord>> TDM_Comuns::naturezasOperacao()
{
    // Status "A" keeps only active natures.
    return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Status = ? ORDER BY NatOpe_Codigo"),
                {QStringLiteral("A")});
}

std::optional<QList<QSqlRecord>> TDM_Comuns::naturezasEntrada()
{
    // The bounds are strict, so code 50 falls in neither the entry nor the exit list: 49 is entry,
    // 51 is exit, and 50 appears only in naturezasOperacao().
    return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Codigo < ? AND NatOpe_Status = ? "
                               "ORDER BY NatOpe_Codigo"),
                {50, QStringLiteral("A")});
}

std::optional<QList<QSqlRecord>> TDM_Comuns::naturezasSaida()
{
    return rows(QStringLiteral("SELECT * FROM NaturezaOperacao WHERE NatOpe_Codigo > ? AND NatOpe_Status = ? "
                               "ORDER BY NatOpe_Codigo"),
                {50, QStringLiteral("A")});
}

std::optional<QList<QSqlRecord>> TDM_Comuns::cfops()
{
    return rows(QStringLiteral("SELECT * FROM CFOP ORDER BY Cfop_Codigo"));
}

std::optional<QSqlRecord> TDM_Comuns::cfop(int codigo)
{
    return row(QStringLiteral("SELECT * FROM CFOP WHERE Cfop_Codigo = ?"), {codigo});
}

// --- Reference lists -------------------------------------------------------------------------

std::optional<QList<QSqlRecord>> TDM_Comuns::regimesICMS()
{
    return rows(QStringLiteral("SELECT * FROM RegICMS ORDER BY RegICMS_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::formasEntrega()
{
    return rows(QStringLiteral("SELECT * FROM FormaEntr ORDER BY FormaEntr_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::tiposResponsavel()
{
    return rows(QStringLiteral("SELECT * FROM TipoResp ORDER BY TipoResp_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::logradouros()
{
    return rows(QStringLiteral("SELECT * FROM Logradouro ORDER BY TipLog_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::bairros()
{
    return rows(QStringLiteral("SELECT * FROM Bairro ORDER BY TipBai_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::agenfas()
{
    return rows(QStringLiteral("SELECT * FROM Agenfa ORDER BY Age_Nome, Age_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::produtos()
{
    return rows(QStringLiteral("SELECT * FROM Produto ORDER BY Pro_Descricao, Pro_Codigo"));
}

std::optional<QList<QSqlRecord>> TDM_Comuns::grupos()
{
    return rows(QStringLiteral("SELECT * FROM Grupo ORDER BY Gru_Codigo"));
}

// --- Field visibility ------------------------------------------------------------------------

const QStringList &TDM_Comuns::colunasParametros()
{
    // Built once on first use; the order here is the order callers see.
    static const QStringList columns = {
        QStringLiteral("DUQ"),        QStringLiteral("SEB"),         QStringLiteral("ZIV"),
        QStringLiteral("HUR"),        QStringLiteral("DISTRIBUIDORA"), QStringLiteral("TRR"),
        QStringLiteral("POSTO"),      QStringLiteral("Fornecedor"),  QStringLiteral("DestRem"),
        QStringLiteral("ZUL_MOD"),    QStringLiteral("IE_Menor500"), QStringLiteral("IE_Maior500"),
        QStringLiteral("CPF"),        QStringLiteral("CNPJ"),        QStringLiteral("OutrasInscricoes"),
        QStringLiteral("Nox")};
    return columns;
}

QString TDM_Comuns::colunaParametros(const QString &coluna)
{
    // This is a case-insensitive linear scan that returns the stored spelling. An unknown or empty
    // name matches nothing and gives an empty string.
    for (const QString &c : colunasParametros())
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

// The column of the matrix goes into the statement as an identifier, so only one of the known
// names is ever placed there; anything else is refused before any SQL is built.
TDM_Comuns::Visibilidade TDM_Comuns::campoVisivel(const QString &campo, const QString &tabela,
                                                   const QString &coluna)
{
    const QString column = colunaParametros(coluna);
    if (column.isEmpty()) {
        m_error = QStringLiteral("Coluna de parâmetros desconhecida: \"%1\".").arg(coluna);
        return Visibilidade::Erro;
    }
    // Only the column name is spliced in, double-quoted; campo and tabela are bound.
    auto found = rows(QStringLiteral("SELECT \"%1\" FROM Parametros WHERE Campo = ? AND Tabelas = ?").arg(column),
                      {campo, tabela});
    if (!found)
        return Visibilidade::Erro;
    // No matching row means the matrix has no rule, which is kept apart from a rule that hides the
    // field.
    if (found->isEmpty())
        return Visibilidade::SemRegra;
    // When several rows match, the first one decides. Any nonzero integer counts as shown, while
    // NULL or non-numeric text converts to 0 and reads as hidden.
    return found->first().value(0).toInt() != 0 ? Visibilidade::Visivel : Visibilidade::Oculto;
}

std::optional<QHash<QString, bool>> TDM_Comuns::camposVisiveis(const QString &tabela, const QString &coluna)
{
    const QString column = colunaParametros(coluna);
    if (column.isEmpty()) {
        m_error = QStringLiteral("Coluna de parâmetros desconhecida: \"%1\".").arg(coluna);
        return std::nullopt;
    }
    // One query covers every field of the table, using the same column check as campoVisivel().
    auto found = rows(QStringLiteral("SELECT Campo, \"%1\" FROM Parametros WHERE Tabelas = ?").arg(column), {tabela});
    if (!found)
        return std::nullopt;
    QHash<QString, bool> out;
    // If a Campo appears twice, the later row overwrites the earlier one, because QHash::insert
    // replaces the existing value.
    for (const QSqlRecord &r : *found)
        out.insert(r.value(0).toString(), r.value(1).toInt() != 0);
    return out;
}

} // namespace zul
