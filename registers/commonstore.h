#pragma once
// The common data store: the taxpayers, accountants, legal representatives, municipalities,
// natures of operation, CFOP catalogue, reference lists and field-visibility matrix that every
// module of the suite shares. All SQL on these tables lives here, always with bound values.
//
// Each list comes back as rows (QSqlRecord) in the order its screen shows them. A list or lookup
// that fails returns std::nullopt and leaves the reason in errorString(); a lookup that finds no
// row also returns std::nullopt, with errorString() empty.

#include "registers/database.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace zul {

class TDM_Comuns : public QObject
{
    Q_OBJECT
public:
    // The state the suite serves: its municipalities are the ones a property may lie in.
    static constexpr const char *kUFLocal = "QV";

    // A store that opens the data folder itself with conectar().
    explicit TDM_Comuns(QObject *parent = nullptr);
    // A store over a connection the caller keeps open.
    explicit TDM_Comuns(const QSqlDatabase &db, QObject *parent = nullptr);
    ~TDM_Comuns() override;

    // Re-reads the suite folders and opens DirDados (closing a previous connection of its own).
    bool conectar();
    void desconectar();
    bool isOpen() const { return m_db.isOpen(); }

    QSqlDatabase db() const { return m_db; }
    QString errorString() const { return m_error; }

    // The string a caller hands to the taxpayer register as the number of its next new row.
    QString CadastroInsc;
    bool Con_TipoModificado = false;

    // --- Taxpayers ("Contribuinte") ------------------------------------------------------------
    // Every taxpayer ordered by number (index "id_Ordenacao"); each row carries the calculated
    // field "Calc_IECNPJCPF".
    std::optional<QList<QSqlRecord>> contribuintes();
    // The taxpayer with this number (digits only), with "Calc_IECNPJCPF".
    std::optional<QSqlRecord> contribuinte(const QString &iecnpjcpf);
    std::optional<bool> existeContribuinte(const QString &iecnpjcpf);

    // The number formatted with the display mask of its kind: "IE" 99.999.999-9,
    // "CNPJ" 99.999.999/9999-99, "CPF" 999.999.999-99; other kinds are shown as they are.
    static QString Calc_IECNPJCPF(const QString &numero, const QString &conTipo);

    // --- Accountants, legal representatives, addresses -----------------------------------------
    std::optional<QList<QSqlRecord>> responsaveis();                 // by name
    std::optional<QSqlRecord> responsavel(const QString &cpf);
    std::optional<bool> existeResponsavel(const QString &cpf);
    std::optional<QList<QSqlRecord>> representantes();               // "RespEmpresa", by name
    std::optional<QSqlRecord> representante(const QString &cpf);
    std::optional<bool> existeRepresentante(const QString &cpf);
    std::optional<QSqlRecord> endereco(const QString &cpfCnpj);
    std::optional<bool> existeEndereco(const QString &cpfCnpj);

    // --- Municipalities ------------------------------------------------------------------------
    std::optional<QList<QSqlRecord>> municipios();                   // all, by name
    std::optional<QList<QSqlRecord>> municipiosDaUF();               // Mun_UF = 'QV', by name
    std::optional<QSqlRecord> municipio(int codigo);
    std::optional<bool> existeMunicipio(int codigo);

    // --- Natures of operation and CFOP ---------------------------------------------------------
    std::optional<QList<QSqlRecord>> naturezasOperacao();            // active, by code
    std::optional<QList<QSqlRecord>> naturezasEntrada();             // active, code < 50
    std::optional<QList<QSqlRecord>> naturezasSaida();               // active, code > 50
    std::optional<QList<QSqlRecord>> cfops();                        // by code
    std::optional<QSqlRecord> cfop(int codigo);

    // --- Reference lists -----------------------------------------------------------------------
    std::optional<QList<QSqlRecord>> regimesICMS();                  // "RegICMS", by code
    std::optional<QList<QSqlRecord>> formasEntrega();                // "FormaEntr", by code
    std::optional<QList<QSqlRecord>> tiposResponsavel();             // "TipoResp", by code
    std::optional<QList<QSqlRecord>> logradouros();                  // street types, by code
    std::optional<QList<QSqlRecord>> bairros();                      // district types, by code
    std::optional<QList<QSqlRecord>> agenfas();                      // tax offices, by name
    std::optional<QList<QSqlRecord>> produtos();                     // by description
    std::optional<QList<QSqlRecord>> grupos();                       // by code

    // --- Field visibility ("Parametros") -------------------------------------------------------
    // The program and register-variant columns of the matrix.
    static const QStringList &colunasParametros();
    // The column's name as stored, matched without regard to case ("ZUL_Mod" -> "ZUL_MOD");
    // empty when it is not one of the columns.
    static QString colunaParametros(const QString &coluna);

    enum class Visibilidade { Visivel, Oculto, SemRegra, Erro };
    // Whether field `campo` of table `tabela` is shown by the program or variant `coluna`.
    // SemRegra when the matrix has no row for the field (the screen leaves the control as it is);
    // Erro when `coluna` is not a column of the matrix or the query fails.
    Visibilidade campoVisivel(const QString &campo, const QString &tabela, const QString &coluna);
    // The same for every field of a table at once: field name -> shown.
    std::optional<QHash<QString, bool>> camposVisiveis(const QString &tabela, const QString &coluna);

private:
    std::optional<QList<QSqlRecord>> rows(const QString &sql, const QVariantList &values = {});
    std::optional<QSqlRecord> row(const QString &sql, const QVariantList &values);
    std::optional<bool> exists(const QString &sql, const QVariantList &values);
    static QSqlRecord comCalculado(QSqlRecord record);

    QSqlDatabase m_db;
    Database m_own; // used when the store opened the folder itself
    QString m_error;
};

} // namespace zul
