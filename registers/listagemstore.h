#pragma once
// The data sets of the register listings: each list in its listing's order and filter, with the
// names its report looks up (municipalities, tax office, accountant). Every value is bound.
//
// A list that fails returns std::nullopt and leaves the reason in errorString().

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <optional>

namespace zul {

class ListagemStore
{
public:
    explicit ListagemStore(const QSqlDatabase &db) : m_db(db) {}
    QString errorString() const { return m_error; }

    // Which taxpayers a taxpayer listing takes.
    enum class FiltroContribuinte {
        Produtor,     // registrations between 2850000000 and 2899999999 with a property name, or any with a tax office
        DestRemet,    // neither a property name nor a tax office
        Todos,
        PessoaFisica, // Con_Tipo "CPF"
    };
    // Taxpayers by name, each with Lk_Logradouro, Lk_Bairro, Lk_MunEndereco, Lk_UFEndereco,
    // Lk_MunPropriedade, Lk_Agenfa, Lk_RespCRC, Lk_Responsavel, Lk_RespDDDFone, Lk_RespFone and
    // Calc_IECNPJCPF. A missing municipality, tax office or accountant leaves its names empty.
    std::optional<QList<QSqlRecord>> contribuintes(FiltroContribuinte filtro);

    std::optional<QList<QSqlRecord>> agenfas();         // by name
    std::optional<QList<QSqlRecord>> contabilistas();   // by name
    std::optional<QList<QSqlRecord>> municipios();      // by name
    std::optional<QList<QSqlRecord>> tiposBairro();     // by description
    std::optional<QList<QSqlRecord>> tiposLogradouro(); // by description

    // The CFOP catalogue by code, codes strictly between `acimaDe` and `abaixoDe`.
    std::optional<QList<QSqlRecord>> cfops(int acimaDe, int abaixoDe);

    enum class Natureza { Entrada, Saida, Todas };
    // Active natures of operation by code: entries below 50, exits above 50, or all.
    std::optional<QList<QSqlRecord>> naturezas(Natureza n);

    // Products neither hidden nor inactive, by numeric code or by description.
    std::optional<QList<QSqlRecord>> produtos(bool porCodigo);
    // The same with their group (Gru_Codigo, Gru_Descricao), by group description and then by
    // numeric code or description; only the groups listed, or every group when none is.
    std::optional<QList<QSqlRecord>> produtosPorGrupo(const QList<int> &grupos, bool porCodigo);
    std::optional<QList<QSqlRecord>> grupos(); // by description

private:
    std::optional<QList<QSqlRecord>> rows(const QString &sql, const QVariantList &values = {});

    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
