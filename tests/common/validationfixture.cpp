/*
 * Builds declarations directly in the store with hand-written SQL and turns validation findings
 * into short texts. StoredDeclaration scopes every statement to its key through where(), which
 * adds the key condition and, for section tables, the section number. insert() writes those same
 * key fields into each row itself. A failed statement is not fatal: its SQL and error pile up in
 * `failure`, which a test checks once. kindTag() and describe() render a Finding as its tag,
 * message number and arguments.
 */
#include "validationfixture.h"

#include "declaration/store/zivstore.h"
#include "registers/schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zultest {

StoredDeclaration::StoredDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &k)
    : key(k)
    , m_db(db)
{
}

void StoredDeclaration::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // Appended rather than replaced, so every failed statement of a case shows in the one message.
    if (!q.exec())
        failure += sql + QStringLiteral(": ") + q.lastError().text() + QLatin1Char('\n');
}

QString StoredDeclaration::where(const QString &table) const
{
    QString w = QStringLiteral(" WHERE ") + zul::keyCondition();
    // A zero section number, as for tables that are not sections, leaves the condition out.
    if (const int s = zul::ZivStore::sectionNumber(table))
        w += QStringLiteral(" AND Ziv_TipoNumero = %1").arg(s);
    return w;
}

void StoredDeclaration::clearAll()
{
    // No WHERE: every taxpayer's rows go, table by table.
    for (const zul::schema::Table &t : zul::schema::declarationTables())
        exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t.name)), {});
}

void StoredDeclaration::insert(const QString &table, QVariantMap values)
{
    // The map is taken by value so the key fields can be added here. insert() replaces any value
    // the caller gave for them.
    values.insert(QStringLiteral("Contrib_InscEstad"), key.inscricao);
    values.insert(QStringLiteral("Ziv_AnoRef"), key.ano);
    values.insert(QStringLiteral("Ziv_MesIRef"), key.mesI);
    values.insert(QStringLiteral("Ziv_MesFRef"), key.mesF);
    values.insert(QStringLiteral("TipoZiv_Codigo"), key.tipo);
    if (const int s = zul::ZivStore::sectionNumber(table))
        values.insert(QStringLiteral("Ziv_TipoNumero"), s);
    QStringList cols, marks;
    // Columns follow the map's key order, and values() below follows the same order, so each "?"
    // lines up with its column.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')),
         values.values());
}

void StoredDeclaration::set(const QString &table, const QVariantMap &values, const QString &whereField,
                            const QVariant &whereValue)
{
    QStringList assign;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        assign << QStringLiteral("\"%1\" = ?").arg(it.key());
        binds << it.value();
    }
    // Bind order must match the placeholders: the SET values, then the key condition's values,
    // then the optional whereValue.
    binds << key.values();
    QString sql = QStringLiteral("UPDATE \"%1\" SET %2").arg(table, assign.join(',')) + where(table);
    if (!whereField.isEmpty()) {
        sql += QStringLiteral(" AND \"%1\" = ?").arg(whereField);
        binds << whereValue;
    }
    exec(sql, binds);
}

void StoredDeclaration::remove(const QString &table, const QString &whereField, const QVariant &whereValue)
{
    QVariantList binds = key.values();
    QString sql = QStringLiteral("DELETE FROM \"%1\"").arg(table) + where(table);
    if (!whereField.isEmpty()) {
        sql += QStringLiteral(" AND \"%1\" = ?").arg(whereField);
        binds << whereValue;
    }
    exec(sql, binds);
}

QVariant StoredDeclaration::stored(const QString &table, const QString &field, const QString &whereField,
                                   const QVariant &whereValue)
{
    QVariantList binds = key.values();
    QString sql = QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(field, table) + where(table);
    if (!whereField.isEmpty()) {
        sql += QStringLiteral(" AND \"%1\" = ?").arg(whereField);
        binds << whereValue;
    }
    QSqlQuery q(m_db);
    // "First row" means the lowest rowid.
    q.prepare(sql + QStringLiteral(" ORDER BY rowid"));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // A failed query and a missing row are both reported in `failure` and give an invalid value.
    if (!q.exec() || !q.next()) {
        failure += QStringLiteral("no stored %1.%2\n").arg(table, field);
        return QVariant();
    }
    const QVariant v = q.value(0);
    // A NULL field comes back as an invalid QVariant, so a case can compare it with QVariant().
    return v.isNull() ? QVariant() : v;
}

QString kindTag(zul::Finding::Kind kind)
{
    switch (kind) {
    case zul::Finding::Kind::Error: return QStringLiteral("E");
    case zul::Finding::Kind::Warning: return QStringLiteral("W");
    case zul::Finding::Kind::UncountedError: return QStringLiteral("UE");
    case zul::Finding::Kind::CountedWarning: return QStringLiteral("CW");
    case zul::Finding::Kind::UnflaggedError: return QStringLiteral("UF");
    }
    // A kind outside the switch shows its number, e.g. a kind of value 7 gives "?7".
    return QStringLiteral("?%1").arg(int(kind));
}

QString describe(const zul::Finding &f)
{
    // There is no space between tag and number: an Error with message 845 and argument 1102 gives
    // "E845 1102".
    QString s = kindTag(f.kind) + QString::number(f.message);
    for (const QVariant &a : f.args)
        s += QLatin1Char(' ') + a.toString();
    return s;
}

QStringList describe(const QList<zul::Finding> &findings)
{
    QStringList out;
    for (const zul::Finding &f : findings)
        out << describe(f);
    return out;
}

} // namespace zultest
