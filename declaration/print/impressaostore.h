#pragma once
// The reads of the declaration print: the taxpayers and declarations of its selection screen,
// the identification of a declaration, and the rows of every section its pages print. Every
// value is bound; the names looked up in other tables (municipality, accountant, credit and
// deduction codes, movement types, person types) come through left joins, so a missing one
// leaves its text empty and never hides the row.

#include "declaration/store/declarationkey.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <optional>

namespace zul {

class ImpressaoStore
{
public:
    explicit ImpressaoStore(const QSqlDatabase &db) : m_db(db) {}
    QString errorString() const { return m_error; }

    // The search typed on the selection screen: taxpayers whose registration (or name) begins
    // with `texto`, as typed (case counts). An empty text finds every taxpayer.
    struct Busca {
        bool porInscricao = false;
        QString texto;
    };
    // Taxpayers with a regime, by registration: Con_IECNPJCPF, Con_Nome, Con_RegICMS,
    // Con_FormaEntrega, Con_EscritaFiscal, Con_IEMatriz.
    std::optional<QList<QSqlRecord>> contribuintes(const Busca &busca);
    std::optional<QList<QSqlRecord>> contribuintes();
    // The declarations of a taxpayer with their type's description, by year, months and type.
    std::optional<QList<QSqlRecord>> declaracoes(const QString &inscricao);

    // The declaration's header with its taxpayer (Con_*), the taxpayer's municipality
    // (Mun_Descricao), accountant (Resp_*), delivery form (FormaEntr_Descricao) and type
    // (TipoZiv_Descricao). Empty record when the declaration does not exist.
    std::optional<QSqlRecord> identificacao(const DeclarationKey &key);

    // The rows of a section table of the declaration, in the page's order, with the names the
    // page prints: Ziv_CFOP, Ziv_ApuraICMS_Cred (Credito_Descricao), Ziv_ApuraICMS_Deb
    // (Debito_Descricao), Ziv_ICMSSubst (TipoMov_Descricao), Nfe, Nfs (TipoPessoa_Descricao),
    // or any single-row section. Unknown tables are refused.
    std::optional<QList<QSqlRecord>> secao(const QString &table, const DeclarationKey &key);

private:
    std::optional<QList<QSqlRecord>> rows(const QString &sql, const QVariantList &values);

    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
