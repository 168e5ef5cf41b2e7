#pragma once
// The delivery queue, table "Entrega": one row per generated file and module version. The
// declaration module queues its files here; the shell copies and sends them and records the
// authority's answers. Every statement on the table lives in this class, with bound values.
//
// A row's state is carried by its two dates alone: neither set is pending, Data_Copia alone is
// copied (to a diskette or folder), Data_Entrega is delivered whatever Data_Copia says. An
// empty date is NULL; date-times are stored "yyyy-MM-ddTHH:mm:ss".
//
// Lists and updates that fail return false or std::nullopt and leave the reason in
// errorString(); a lookup that finds no row returns std::nullopt with errorString() empty.

#include "runtime/clock.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlQuery;

namespace zul {

struct EntregaRow {
    enum class State { Pendente, Copiado, Entregue };

    qint64 rowId = 0; // the row's identity in the database (not a column of the table)
    QString Sistema;
    QString Versao;
    QString Arquivo;
    QString CRC;
    QDateTime Data_Geracao;
    QDateTime Data_Copia;
    QDateTime Data_Entrega;
    QString Dados_Entrega;
    QString Chave;
    QString Protocolo;
    QString Inscricao;
    QString Referencia;
    QString Motivo;
    QString Nome;
    QString ResultadoProcessamento;
    QString ResultadoTipo;

    State state() const;
};

class TDMEntrega
{
public:
    // The form kind of this module's rows.
    static constexpr const char *kSistemaZIV = "ZIV";

    // `clock` gives the queueing time (Data_Geracao); the system clock when null.
    explicit TDMEntrega(const QSqlDatabase &db, const Clock *clock = nullptr);

    // What the last IncluirEntrega did.
    enum class Inclusao { Inserida, Reiniciada, JaEntregue, Falhou };

    // Queues a generated file: `row` names its Sistema, Versao, Chave, Arquivo, CRC, Nome,
    // Referencia, Motivo and Inscricao (its dates and result are ignored). A row of the same
    // Sistema, Versao and Chave that is not delivered becomes pending again and takes the new
    // file's Arquivo, CRC, Nome, Referencia, Motivo and Inscricao, since the file it stands for was
    // just replaced; its processing result stays. A delivered row is left alone (false,
    // JaEntregue). Otherwise a new pending row is inserted. Either way Data_Geracao records when
    // the row was queued (now). True when a row was written or reset; false on any failure, with
    // errorString() set.
    bool IncluirEntrega(const EntregaRow &row);
    Inclusao ultimaInclusao() const { return m_inclusao; }

    // The three views, every column, in their screens' order. The statements are public so a
    // screen can feed them to a query model.
    static QString sqlPendente();
    static QString sqlDisquete();
    static QString sqlEntregue();
    std::optional<QList<EntregaRow>> Q_Pendente();
    std::optional<QList<EntregaRow>> Q_Disquete();
    std::optional<QList<EntregaRow>> Q_Entregue();
    // Every row, in the order they were queued.
    std::optional<QList<EntregaRow>> todas();

    // Marks the rows of this file copied at `dataCOPIA` (Q_Copia). *afetadas gets the number of
    // rows changed.
    bool MarcarCopia(const QString &Sist, const QString &Ver, const QString &Chav, const QString &Arqui,
                     const QDateTime &dataCOPIA, int *afetadas = nullptr);
    // Records the delivery of this file: reception time, the server's whole reply and the
    // protocol (Q_Entrega).
    bool MarcarEntrega(const QString &Sist, const QString &Ver, const QString &Chav, const QString &Arqui,
                       const QDateTime &dataEntrega, const QString &dadosEntrega, const QString &ProtocoloEntrega,
                       int *afetadas = nullptr);
    // Records the authority's processing result in every row with this Chave, whatever its form
    // kind and version (Q_Processamento).
    bool RegistrarProcessamento(const QString &Chav, const QString &ResultadoProcessamento,
                                const QString &ResultadoTipo, int *afetadas = nullptr);

    // Lookups. Sistema, Versao, Chave and Arquivo match exactly; the declaration list's and the
    // taxpayer register's lookups ignore case.
    std::optional<EntregaRow> localizar(const QString &Sistema, const QString &Versao, const QString &Chave);
    std::optional<EntregaRow> localizar(const QString &Sistema, const QString &Versao, const QString &Chave,
                                        const QString &Arquivo);
    std::optional<QList<EntregaRow>> porChave(const QString &Chave);
    std::optional<EntregaRow> porArquivo(const QString &Arquivo);
    std::optional<EntregaRow> localizarDeclaracao(const QString &Inscricao, const QString &Referencia,
                                                  const QString &Motivo);
    std::optional<EntregaRow> primeiraDoContribuinte(const QString &Inscricao);
    // Rows of `Sistema` that name the file `Arquivo` for another declaration than `Chave`: a
    // generation that would replace their file must be refused.
    std::optional<QList<EntregaRow>> outrasDoArquivo(const QString &Sistema, const QString &Arquivo,
                                                     const QString &Chave);

    // Deletes one row (by its rowId).
    bool excluir(const EntregaRow &row);
    // Writes `row` over the row with the same Arquivo, or inserts it (the export's own queue).
    bool gravarPorArquivo(const EntregaRow &row);

    // The icon of the result column: 0 "Processado", 1 "Recusado", 2 "Sem Processamento", -1 none.
    static int iconeResultado(const QString &ResultadoTipo);

    // Date-times as the table stores them.
    static QVariant dataParaBanco(const QDateTime &dt);
    static QDateTime dataDoBanco(const QVariant &v);

    QString errorString() const { return m_error; }

private:
    std::optional<QList<EntregaRow>> select(const QString &sql, const QVariantList &values);
    std::optional<EntregaRow> selectOne(const QString &sql, const QVariantList &values);
    bool exec(const QString &sql, const QVariantList &values, int *afetadas);
    QDateTime now() const;

    QSqlDatabase m_db;
    const Clock *m_clock;
    Inclusao m_inclusao = Inclusao::Falhou;
    QString m_error;
};

} // namespace zul
