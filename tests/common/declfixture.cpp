/*
 * Helpers that write rows straight into the test database and count them back. insertRow builds a
 * quoted-column INSERT with positional binds, and the header and full-declaration inserts reuse
 * the five key columns from keyMap. rowsOf counts a key's rows in one table, and the taxpayer
 * helpers fill the Contribuinte table, the complete one borrowing a seeded municipality.
 */
#include "declfixture.h"
#include "rulesfixture.h"

#include "declaration/store/zivstore.h"
#include "registers/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QDebug>

namespace zultest {

bool insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    QStringList cols, marks;
    // Column names and bind values come from two walks of the same map, so the placeholders and
    // values line up in the map's key order.
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << QStringLiteral("\"%1\"").arg(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << "insert into" << table << "failed:" << q.lastError().text();
        return false;
    }
    return true;
}

// The five key columns that identify a declaration, shared by the header row and every section
// row.
static QVariantMap keyMap(const zul::DeclarationKey &key)
{
    return {{QStringLiteral("Contrib_InscEstad"), key.inscricao},
            {QStringLiteral("Ziv_AnoRef"), key.ano},
            {QStringLiteral("Ziv_MesIRef"), key.mesI},
            {QStringLiteral("Ziv_MesFRef"), key.mesF},
            {QStringLiteral("TipoZiv_Codigo"), key.tipo}};
}

bool insertHeader(const QSqlDatabase &db, const zul::DeclarationKey &key, const QString &gerada)
{
    QVariantMap m = keyMap(key);
    m.insert(QStringLiteral("Ziv_Gerada"), gerada);
    return insertRow(db, QStringLiteral("Ziv"), m);
}

bool insertFullDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &key)
{
    if (!insertHeader(db, key))
        return false;
    // Each section row carries its section number in Ziv_TipoNumero; the loop stops at the first
    // failing table and leaves the rows already inserted in place.
    for (const QString &table : zul::ZivStore::sectionTables()) {
        QVariantMap m = keyMap(key);
        m.insert(QStringLiteral("Ziv_TipoNumero"), zul::ZivStore::sectionNumber(table));
        if (!insertRow(db, table, m))
            return false;
    }
    return true;
}

int rowsOf(const QSqlDatabase &db, const QString &table, const zul::DeclarationKey &key)
{
    QSqlQuery q(db);
    // key.values() is bound once per placeholder of keyCondition, so the two must list the key
    // parts in the same order; -1 means the query failed or returned no row.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE ").arg(table) + zul::keyCondition());
    for (const QVariant &v : key.values())
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool insertTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int formaEntrega, int regime)
{
    return insertRow(db, QStringLiteral("Contribuinte"),
                     {{QStringLiteral("Con_IECNPJCPF"), ie},
                      {QStringLiteral("Con_Nome"), nome},
                      {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
                      {QStringLiteral("Con_FormaEntrega"), formaEntrega},
                      {QStringLiteral("Con_RegICMS"), regime}});
}

bool insertCompleteTaxpayer(const QSqlDatabase &db, const QString &ie, const QString &nome, int formaEntrega, int regime)
{
    QSqlQuery q(db);
    // Takes the lowest-coded municipality of state QV that has a starting CEP; with no such row
    // nothing is inserted and false is returned.
    if (!q.exec(QStringLiteral("SELECT Mun_Codigo, Mun_CEPInicial FROM Municipio WHERE Mun_UF = 'QV' "
                               "AND Mun_CEPInicial IS NOT NULL ORDER BY Mun_Codigo LIMIT 1"))
        || !q.next())
        return false;
    // Starts from the valid taxpayer's columns and overwrites only the identity, delivery, regime
    // and location fields; the CEP is trimmed because the stored value may carry padding.
    QVariantMap t = RulesWorld::validTaxpayer();
    t.insert(QStringLiteral("Con_IECNPJCPF"), ie);
    t.insert(QStringLiteral("Con_Nome"), nome);
    t.insert(QStringLiteral("Con_Tipo"), QStringLiteral("IE"));
    t.insert(QStringLiteral("Con_FormaEntrega"), formaEntrega);
    t.insert(QStringLiteral("Con_RegICMS"), regime);
    t.insert(QStringLiteral("Mun_Propriedade"), q.value(0));
    t.insert(QStringLiteral("Con_CEPEstab"), q.value(1).toString().trimmed());
    return insertRow(db, QStringLiteral("Contribuinte"), t);
}

} // namespace zultest
