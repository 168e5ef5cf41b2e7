#pragma once
// The declaration store: the header table "Ziv" and its section tables. Every statement binds
// its values; the section number of a table is repeated as a literal condition.

#include "declaration/store/declarationkey.h"
#include "declaration/store/zivstatus.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariantMap>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

namespace zul {

class ZivStore
{
public:
    explicit ZivStore(const QSqlDatabase &db);

    // The section tables in the order the cascade deletes them (the header "Ziv" comes after).
    static const QStringList &sectionTables();
    // The fixed section number of a section table (Ziv_TipoNumero); 0 for any other table.
    static int sectionNumber(const QString &table);
    // Tables that hold at most one row per declaration.
    static bool isSingleRowSection(const QString &table);

    struct TaxpayerRow {
        QString inscricao;
        QString nome;
        QVariant formaEntrega;
        QString formaEntregaDescricao;
    };
    enum class SearchMode { Inscricao, RazaoSocial };
    // The taxpayers of the state that have an ICMS regime, by registration. With a search text,
    // only those whose registration (typed masked or bare) or name begins with it, which may be
    // none: a search that finds nothing says so instead of showing everyone (*filtered tells
    // whether a search was applied). Nothing (and errorString()) when the list cannot be read,
    // so a failed read is never shown as an empty list.
    std::optional<QList<TaxpayerRow>> taxpayers(SearchMode mode = SearchMode::RazaoSocial,
                                                const QString &prefix = QString(), bool *filtered = nullptr);

    // Every taxpayer identified by a state registration (kind "IE"), whole rows by registration,
    // with or without a regime: the taxpayers a new declaration may be typed for. Nothing (and
    // errorString()) when they cannot be read.
    std::optional<QList<QVariantMap>> registrationTaxpayers();
    // The justifications of a partial period (table "Justif"): code and description, by code.
    std::optional<QList<QPair<int, QString>>> justificativas();

    struct DeclarationRow {
        DeclarationKey key;
        QString tipoDescricao;
        QString gerada;
        QVariant tipoZivSubstituta;
        QString tipoRetificadaDescricao;
        QString status() const { return ZivStatus::text(gerada); }
    };
    // The declarations of one taxpayer in list order (year, months, type); nothing (and
    // errorString()) when they cannot be read.
    std::optional<QList<DeclarationRow>> declarations(const QString &inscricao);

    bool exists(const DeclarationKey &key);
    // The header row; an empty record when there is none.
    QSqlRecord header(const DeclarationKey &key);
    QString status(const DeclarationKey &key);

    // The rows of one section of a declaration.
    int sectionRowCount(const DeclarationKey &key, const QString &table);
    // Whether a single-row section already has its row (a new one must be refused with 551).
    bool sectionFilled(const DeclarationKey &key, const QString &table) { return sectionRowCount(key, table) >= 1; }

    // Removes the declaration and every row of its sections, as one unit: all or nothing.
    // Other declarations of the taxpayer (a retifying one of the same period) are untouched.
    bool cascadeDelete(const DeclarationKey &key);

    bool setStatus(const DeclarationKey &key, const QString &zivGerada);
    // Marks the declaration "G" only while it is still in `requiredStatus`; any other outcome
    // (changed meanwhile, deleted) fails with a message.
    bool setGenerated(const DeclarationKey &key, const QDateTime &when, const QString &version,
                      const QString &requiredStatus);
    // Sets the status only while it is still `requiredStatus` (NULL matches a NULL status).
    bool setStatusIf(const DeclarationKey &key, const QString &zivGerada, const QString &requiredStatus);

    QString errorString() const { return m_error; }

private:
    bool execBound(const QString &sql, const QVariantList &values);

    QSqlDatabase m_db;
    QString m_error;
};

// The WHERE clause on the five key fields, with positional placeholders.
QString keyCondition(const QString &tablePrefix = QString());

} // namespace zul
