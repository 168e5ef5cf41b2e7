/*
 * Keeps the Entrega table, the queue of files to deliver. Every read goes through kSelect and
 * rowFrom into EntregaRow, and every write through exec with bound values. Each call clears
 * m_error, which is how a caller tells "no row" from "query failed". A row moves from pending to
 * copied (Data_Copia) to delivered (Data_Entrega). IncluirEntrega and gravarPorArquivo each do
 * their reads and writes inside one Savepoint. Dates are written as text in one fixed format and
 * read back leniently.
 */
#include "queue/entregastore.h"

#include "registers/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zul {

namespace {

// Second precision with no zone; the pattern produces 19 characters, the length dataDoBanco cuts
// to.
const char *const kDateFormat = "yyyy-MM-ddTHH:mm:ss";

// Every column, with the row's identity first.
const QString kSelect = QStringLiteral("SELECT rowid AS EntregaRowId, * FROM Entrega ");

// A date counts as empty when NULL; an empty text left by older tools counts the same.
QString empty(const char *column) { return QStringLiteral("NULLIF(%1, '') IS NULL").arg(QLatin1String(column)); }
// NULLIF turns '' into NULL, so one test covers both an SQL NULL and an empty text.
QString set(const char *column) { return QStringLiteral("NULLIF(%1, '') IS NOT NULL").arg(QLatin1String(column)); }

// A column the record lacks gives an invalid value and so an empty string.
QString text(const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)).toString(); }

// Fields are read by column name, so the table's column order does not matter. rowid comes from
// the EntregaRowId alias in kSelect.
EntregaRow rowFrom(const QSqlRecord &r)
{
    EntregaRow e;
    e.rowId = r.value(QStringLiteral("EntregaRowId")).toLongLong();
    e.Sistema = text(r, "Sistema");
    e.Versao = text(r, "Versao");
    e.Arquivo = text(r, "Arquivo");
    e.CRC = text(r, "CRC");
    e.Data_Geracao = TDMEntrega::dataDoBanco(r.value(QStringLiteral("Data_Geracao")));
    e.Data_Copia = TDMEntrega::dataDoBanco(r.value(QStringLiteral("Data_Copia")));
    e.Data_Entrega = TDMEntrega::dataDoBanco(r.value(QStringLiteral("Data_Entrega")));
    e.Dados_Entrega = text(r, "Dados_Entrega");
    e.Chave = text(r, "Chave");
    e.Protocolo = text(r, "Protocolo");
    e.Inscricao = text(r, "Inscricao");
    e.Referencia = text(r, "Referencia");
    e.Motivo = text(r, "Motivo");
    e.Nome = text(r, "Nome");
    e.ResultadoProcessamento = text(r, "ResultadoProcessamento");
    e.ResultadoTipo = text(r, "ResultadoTipo");
    return e;
}

// A null QString becomes a typed SQL NULL, while an empty but non-null string is stored as ''.
// QString() gives NULL; QString("") gives ''.
QVariant orNull(const QString &s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

} // namespace

// A delivery date decides first, so a row with Data_Entrega but no Data_Copia still counts as
// delivered.
EntregaRow::State EntregaRow::state() const
{
    if (Data_Entrega.isValid())
        return State::Entregue;
    return Data_Copia.isValid() ? State::Copiado : State::Pendente;
}

TDMEntrega::TDMEntrega(const QSqlDatabase &db, const Clock *clock)
    : m_db(db)
    , m_clock(clock)
{
}

// The clock is optional, so queue times can be fixed; without one, the local current time is used.
QDateTime TDMEntrega::now() const { return m_clock ? m_clock->now() : QDateTime::currentDateTime(); }

QVariant TDMEntrega::dataParaBanco(const QDateTime &dt)
{
    // An invalid date is stored as NULL, never as an empty text.
    return dt.isValid() ? QVariant(dt.toString(QLatin1String(kDateFormat))) : QVariant(QMetaType(QMetaType::QString));
}

// Accepts a stored QDateTime, ISO text, or text in kDateFormat followed by extra characters such
// as fractions of a second, which left(19) cuts off. An empty or unparsable value gives an invalid
// QDateTime.
QDateTime TDMEntrega::dataDoBanco(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return QDateTime();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QLatin1String(kDateFormat));
    return dt;
}

bool TDMEntrega::exec(const QString &sql, const QVariantList &values, int *afetadas)
{
    m_error.clear();
    return execBound(m_db, sql, values, &m_error, afetadas);
}

std::optional<QList<EntregaRow>> TDMEntrega::select(const QString &sql, const QVariantList &values)
{
    m_error.clear();
    const std::optional<QList<QSqlRecord>> records = selectBound(m_db, sql, values, &m_error);
    if (!records)
        return std::nullopt;
    QList<EntregaRow> rows;
    for (const QSqlRecord &r : *records)
        rows << rowFrom(r);
    return rows;
}

// LIMIT 1 is appended after the caller's ORDER BY, so that ordering decides which row comes back.
// No row and a failed query both give nothing; only errorString tells them apart.
std::optional<EntregaRow> TDMEntrega::selectOne(const QString &sql, const QVariantList &values)
{
    const auto rows = select(sql + QStringLiteral(" LIMIT 1"), values);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first();
}

// m_inclusao starts as Falhou, so every early return reports failure. A row already delivered is
// refused with JaEntregue. A row still pending or copied keeps its rowid, but its copy and
// delivery marks are cleared so it is sent again. Either way, Data_Geracao becomes now(), not
// row.Data_Geracao.
bool TDMEntrega::IncluirEntrega(const EntregaRow &row)
{
    m_inclusao = Inclusao::Falhou;
    m_error.clear();
    if (row.Chave.isEmpty()) {
        m_error = QStringLiteral("A chave da entrega está vazia.");
        return false;
    }
    // Locate and write in one unit, so the shell never sees (or sends) a half-reset row.
    Savepoint unit(m_db);
    if (!unit.isActive()) {
        m_error = unit.errorString();
        return false;
    }
    const auto found = localizar(row.Sistema, row.Versao, row.Chave);
    // localizar returns nothing both when no row exists and when the query fails, so the error
    // text is what decides.
    if (!m_error.isEmpty())
        return false;
    const QVariant queued = dataParaBanco(now());
    if (found) {
        if (found->state() == EntregaRow::State::Entregue) {
            m_inclusao = Inclusao::JaEntregue;
            m_error = QStringLiteral("O arquivo %1 já foi entregue; a fila de entrega não foi alterada.")
                          .arg(found->Arquivo);
            return false;
        }
        if (!exec(QStringLiteral("UPDATE Entrega SET Data_Copia = NULL, Data_Entrega = NULL, Dados_Entrega = NULL, "
                                 "Protocolo = NULL, Arquivo = ?, CRC = ?, Data_Geracao = ?, Nome = ?, "
                                 "Referencia = ?, Motivo = ?, Inscricao = ? WHERE rowid = ?"),
                  {orNull(row.Arquivo), orNull(row.CRC), queued, orNull(row.Nome), orNull(row.Referencia),
                   orNull(row.Motivo), orNull(row.Inscricao), found->rowId},
                  nullptr))
            return false;
        m_inclusao = Inclusao::Reiniciada;
    } else {
        if (!exec(QStringLiteral("INSERT INTO Entrega (Sistema, Versao, Arquivo, Chave, CRC, Inscricao, Referencia, "
                                 "Motivo, Nome, Data_Geracao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {orNull(row.Sistema), orNull(row.Versao), orNull(row.Arquivo), row.Chave, orNull(row.CRC),
                   orNull(row.Inscricao), orNull(row.Referencia), orNull(row.Motivo), orNull(row.Nome), queued},
                  nullptr))
            return false;
        m_inclusao = Inclusao::Inserida;
    }
    // If the unit cannot be released, the outcome is reported as Falhou even though the statement
    // itself succeeded.
    if (!unit.release()) {
        m_error = unit.errorString();
        m_inclusao = Inclusao::Falhou;
        return false;
    }
    return true;
}

// Neither copied nor delivered, grouped by taxpayer.
QString TDMEntrega::sqlPendente()
{
    return kSelect + QStringLiteral("WHERE (%1) AND (%2) ORDER BY Inscricao, Referencia")
                         .arg(empty("Data_Entrega"), empty("Data_Copia"));
}

// Copied but not yet delivered, with the most recent copy first within each taxpayer.
QString TDMEntrega::sqlDisquete()
{
    return kSelect + QStringLiteral("WHERE (%1) AND (%2) ORDER BY Inscricao, Data_Copia DESC, Referencia")
                         .arg(set("Data_Copia"), empty("Data_Entrega"));
}

// Delivered rows only, newest delivery first within each taxpayer.
QString TDMEntrega::sqlEntregue()
{
    return kSelect + QStringLiteral("WHERE %1 ORDER BY Inscricao, Data_Entrega DESC, Referencia").arg(set("Data_Entrega"));
}

std::optional<QList<EntregaRow>> TDMEntrega::Q_Pendente() { return select(sqlPendente(), {}); }
std::optional<QList<EntregaRow>> TDMEntrega::Q_Disquete() { return select(sqlDisquete(), {}); }
std::optional<QList<EntregaRow>> TDMEntrega::Q_Entregue() { return select(sqlEntregue(), {}); }
std::optional<QList<EntregaRow>> TDMEntrega::todas() { return select(kSelect + QStringLiteral("ORDER BY rowid"), {}); }

// Matches on system, version, key and file together. afetadas receives the count of changed rows,
// so a caller can tell a row that no longer matches from an update.
bool TDMEntrega::MarcarCopia(const QString &Sist, const QString &Ver, const QString &Chav, const QString &Arqui,
                             const QDateTime &dataCOPIA, int *afetadas)
{
    return exec(QStringLiteral("UPDATE Entrega SET Data_Copia = ? "
                               "WHERE Sistema = ? AND Versao = ? AND Chave = ? AND Arquivo = ?"),
                {dataParaBanco(dataCOPIA), Sist, Ver, Chav, Arqui}, afetadas);
}

bool TDMEntrega::MarcarEntrega(const QString &Sist, const QString &Ver, const QString &Chav, const QString &Arqui,
                               const QDateTime &dataEntrega, const QString &dadosEntrega,
                               const QString &ProtocoloEntrega, int *afetadas)
{
    return exec(QStringLiteral("UPDATE Entrega SET Data_Entrega = ?, Dados_Entrega = ?, Protocolo = ? "
                               "WHERE Sistema = ? AND Versao = ? AND Chave = ? AND Arquivo = ?"),
                {dataParaBanco(dataEntrega), orNull(dadosEntrega), orNull(ProtocoloEntrega), Sist, Ver, Chav, Arqui},
                afetadas);
}

// Matches on the key alone, so every row sharing Chave gets the result, across systems and
// versions.
bool TDMEntrega::RegistrarProcessamento(const QString &Chav, const QString &ResultadoProcessamento,
                                        const QString &ResultadoTipo, int *afetadas)
{
    return exec(QStringLiteral("UPDATE Entrega SET ResultadoProcessamento = ?, ResultadoTipo = ? WHERE Chave = ?"),
                {orNull(ResultadoProcessamento), orNull(ResultadoTipo), Chav}, afetadas);
}

// When several rows match, the oldest one by rowid is returned.
std::optional<EntregaRow> TDMEntrega::localizar(const QString &Sistema, const QString &Versao, const QString &Chave)
{
    return selectOne(kSelect + QStringLiteral("WHERE Sistema = ? AND Versao = ? AND Chave = ? ORDER BY rowid"),
                     {Sistema, Versao, Chave});
}

std::optional<EntregaRow> TDMEntrega::localizar(const QString &Sistema, const QString &Versao, const QString &Chave,
                                                const QString &Arquivo)
{
    return selectOne(kSelect
                         + QStringLiteral("WHERE Sistema = ? AND Versao = ? AND Chave = ? AND Arquivo = ? ORDER BY rowid"),
                     {Sistema, Versao, Chave, Arquivo});
}

std::optional<QList<EntregaRow>> TDMEntrega::porChave(const QString &Chave)
{
    return select(kSelect + QStringLiteral("WHERE Chave = ? ORDER BY rowid"), {Chave});
}

std::optional<EntregaRow> TDMEntrega::porArquivo(const QString &Arquivo)
{
    return selectOne(kSelect + QStringLiteral("WHERE Arquivo = ? ORDER BY rowid"), {Arquivo});
}

std::optional<EntregaRow> TDMEntrega::localizarDeclaracao(const QString &Inscricao, const QString &Referencia,
                                                          const QString &Motivo)
{
    // COLLATE NOCASE applies to each of the three comparisons.
    return selectOne(kSelect
                         + QStringLiteral("WHERE Inscricao = ? COLLATE NOCASE AND Referencia = ? COLLATE NOCASE "
                                          "AND Motivo = ? COLLATE NOCASE ORDER BY rowid"),
                     {Inscricao, Referencia, Motivo});
}

std::optional<EntregaRow> TDMEntrega::primeiraDoContribuinte(const QString &Inscricao)
{
    return selectOne(kSelect + QStringLiteral("WHERE Inscricao = ? COLLATE NOCASE ORDER BY rowid"), {Inscricao});
}

std::optional<QList<EntregaRow>> TDMEntrega::outrasDoArquivo(const QString &Sistema, const QString &Arquivo,
                                                             const QString &Chave)
{
    // File names are compared without regard to case: on the authority's side, and on a copy to
    // a FAT diskette, G1234561.c08 and G1234561.C08 are the same file.
    return select(kSelect
                      + QStringLiteral("WHERE Sistema = ? AND Arquivo = ? COLLATE NOCASE AND Chave <> ? ORDER BY rowid"),
                  {Sistema, Arquivo, Chave});
}

// Deletes by rowid only, so the row must come from a read of this table.
bool TDMEntrega::excluir(const EntregaRow &row)
{
    return exec(QStringLiteral("DELETE FROM Entrega WHERE rowid = ?"), {row.rowId}, nullptr);
}

// Replaces every row whose Arquivo matches exactly (case counts here) with a single new row
// holding all of row's fields; the new row gets a new rowid. The delete and the insert happen
// inside one Savepoint.
bool TDMEntrega::gravarPorArquivo(const EntregaRow &row)
{
    m_error.clear();
    Savepoint unit(m_db);
    if (!unit.isActive()) {
        m_error = unit.errorString();
        return false;
    }
    const QVariantList values = {orNull(row.Sistema),          orNull(row.Versao),
                                 orNull(row.Arquivo),          orNull(row.CRC),
                                 dataParaBanco(row.Data_Geracao), dataParaBanco(row.Data_Copia),
                                 dataParaBanco(row.Data_Entrega), orNull(row.Dados_Entrega),
                                 row.Chave,                    orNull(row.Protocolo),
                                 orNull(row.Inscricao),        orNull(row.Referencia),
                                 orNull(row.Motivo),           orNull(row.Nome),
                                 orNull(row.ResultadoProcessamento), orNull(row.ResultadoTipo)};
    const QString columns = QStringLiteral("Sistema, Versao, Arquivo, CRC, Data_Geracao, Data_Copia, Data_Entrega, "
                                           "Dados_Entrega, Chave, Protocolo, Inscricao, Referencia, Motivo, Nome, "
                                           "ResultadoProcessamento, ResultadoTipo");
    if (!exec(QStringLiteral("DELETE FROM Entrega WHERE Arquivo = ?"), {row.Arquivo}, nullptr))
        return false;
    if (!exec(QStringLiteral("INSERT INTO Entrega (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(columns),
              values, nullptr))
        return false;
    if (!unit.release()) {
        m_error = unit.errorString();
        return false;
    }
    return true;
}

// Gives 0, 1 or 2 for the three known result types. Any other text, empty included, gives -1.
int TDMEntrega::iconeResultado(const QString &ResultadoTipo)
{
    if (ResultadoTipo == QLatin1String("Processado"))
        return 0;
    if (ResultadoTipo == QLatin1String("Recusado"))
        return 1;
    if (ResultadoTipo == QLatin1String("Sem Processamento"))
        return 2;
    return -1;
}

} // namespace zul
