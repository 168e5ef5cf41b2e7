/*
 * Reads and changes the declaration header table Ziv and its section tables through one
 * connection, binding the five key values in keyCondition's order. On failure, methods return
 * nullopt, -1, false or an empty record and leave the driver's text in m_error for errorString();
 * the list readers clear it first. Section tables are the schema's declaration tables with a
 * positive section number, and that number is written into the SQL as a literal. Status writers
 * require exactly one changed row, and the conditional ones also require the current status, so a
 * concurrent change fails instead of being overwritten.
 */
#include "declaration/store/zivstore.h"
#include "declaration/store/sectionrows.h"

#include "runtime/masks.h"

#include "registers/database.h"
#include "registers/schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

// Each placeholder is qualified by the prefix: keyCondition("z.") gives "z.Contrib_InscEstad = ?
// AND z.Ziv_AnoRef = ? ...". Every caller here fills the five placeholders from key.values(), so
// that list's order must match this one.
QString keyCondition(const QString &p)
{
    return QStringLiteral("%1Contrib_InscEstad = ? AND %1Ziv_AnoRef = ? AND %1Ziv_MesIRef = ? AND "
                          "%1Ziv_MesFRef = ? AND %1TipoZiv_Codigo = ?")
        .arg(p);
}

ZivStore::ZivStore(const QSqlDatabase &db)
    : m_db(db)
{
}

const QStringList &ZivStore::sectionTables()
{
    // Built once, on the first call, and kept; tables with section 0 are left out.
    static const QStringList tables = [] {
        QStringList t;
        for (const schema::Table &tb : schema::declarationTables())
            if (tb.section > 0)
                t << QString::fromLatin1(tb.name);
        return t;
    }();
    return tables;
}

int ZivStore::sectionNumber(const QString &table)
{
    // The first schema table whose name matches, ignoring case, decides; a name not found gives 0,
    // which sectionRowCount treats as unknown.
    for (const schema::Table &tb : schema::declarationTables())
        if (table.compare(QLatin1String(tb.name), Qt::CaseInsensitive) == 0)
            return tb.section;
    return 0;
}

bool ZivStore::isSingleRowSection(const QString &table)
{
    static const QStringList single = {
        QStringLiteral("Ziv_ApuraICMS"),        QStringLiteral("Ziv_ApuraSubsTrib"),
        QStringLiteral("Ziv_DiferAliquota"),    QStringLiteral("Ziv_Estoque"),
        QStringLiteral("Ziv_GeraEmprego"),      QStringLiteral("Ziv_BP_Ativo"),
        QStringLiteral("Ziv_BP_Passivo"),       QStringLiteral("Ziv_ResultExercicio"),
        QStringLiteral("Ziv_MovFinanceira"),    QStringLiteral("Ziv_ApuraICMSCompens"),
        QStringLiteral("Ziv_ApuraSaldoEstimativa")};
    // Matched ignoring case, so "ziv_estoque" counts too.
    return single.contains(table, Qt::CaseInsensitive);
}

std::optional<QList<ZivStore::TaxpayerRow>> ZivStore::taxpayers(SearchMode mode, const QString &prefix, bool *filtered)
{
    // "IS NOT NULL" is what the regime test means; "= null" would never be true in SQL.
    const QString base = QStringLiteral(
        "SELECT c.Con_IECNPJCPF, c.Con_Nome, c.Con_FormaEntrega, f.FormaEntr_Descricao "
        "FROM Contribuinte c LEFT JOIN FormaEntr f ON f.FormaEntr_Codigo = c.Con_FormaEntrega "
        "WHERE c.Con_IECNPJCPF > '280000000' AND c.Con_IECNPJCPF < '290000000' "
        "AND length(c.Con_IECNPJCPF) = 9 AND c.Con_RegICMS IS NOT NULL ");
    const QString order = QStringLiteral(" ORDER BY c.Con_IECNPJCPF");
    m_error.clear();
    // run appends the prefix condition before ORDER BY when asked and binds it as one LIKE pattern
    // whose escape character is a backslash.
    auto run = [&](bool withFilter) -> std::optional<QList<TaxpayerRow>> {
        QList<TaxpayerRow> rows;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        QString sql = base;
        if (withFilter)
            sql += mode == SearchMode::Inscricao ? QStringLiteral("AND c.Con_IECNPJCPF LIKE ? ESCAPE '\\'")
                                                 : QStringLiteral("AND c.Con_Nome LIKE ? ESCAPE '\\'");
        q.prepare(sql + order);
        if (withFilter)
            q.addBindValue(likePrefixPattern(mode == SearchMode::Inscricao ? InscricaoDigitada(prefix) : prefix.trimmed()));
        if (!q.exec()) {
            m_error = q.lastError().text();
            return std::nullopt;
        }
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3).toString()});
        return rows;
    };
    // *filtered stays false for a blank prefix and for a failed filtered query, so it is true only
    // when a search was applied.
    if (filtered)
        *filtered = false;
    // A prefix of blanks alone counts as no search and lists everyone.
    if (!prefix.trimmed().isEmpty()) {
        std::optional<QList<TaxpayerRow>> rows = run(true);
        if (filtered)
            *filtered = rows.has_value();
        return rows;
    }
    return run(false);
}

std::optional<QList<QVariantMap>> ZivStore::registrationTaxpayers()
{
    m_error.clear();
    QString error;
    const QList<QVariantMap> rows = rows::query(
        m_db, QStringLiteral("Contribuinte"),
        QStringLiteral("SELECT * FROM Contribuinte WHERE Con_Tipo = ? ORDER BY Con_IECNPJCPF"), {QStringLiteral("IE")},
        &error);
    // rows::query reports failure only through the error text, since an empty list is a valid
    // answer.
    if (!error.isEmpty()) {
        m_error = error;
        return std::nullopt;
    }
    return rows;
}

std::optional<QList<QPair<int, QString>>> ZivStore::justificativas()
{
    m_error.clear();
    QList<QPair<int, QString>> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Justif_Codigo, Justif_Descricao FROM Justif ORDER BY Justif_Codigo"))) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    // A NULL code reads as 0 through toInt().
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::optional<QList<ZivStore::DeclarationRow>> ZivStore::declarations(const QString &inscricao)
{
    m_error.clear();
    QList<DeclarationRow> rows;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The LEFT JOINs keep declarations whose type or substitute type has no TipoZiv row; those
    // descriptions then read as empty text.
    q.prepare(QStringLiteral(
        "SELECT z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo, "
        "t.TipoZiv_Descricao, z.Ziv_Gerada, z.Ziv_TipoZivSubstituta, s.TipoZiv_Descricao "
        "FROM Ziv z LEFT JOIN TipoZiv t ON t.TipoZiv_Codigo = z.TipoZiv_Codigo "
        "LEFT JOIN TipoZiv s ON s.TipoZiv_Codigo = z.Ziv_TipoZivSubstituta "
        "WHERE z.Contrib_InscEstad = ? "
        "ORDER BY z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo"));
    q.addBindValue(inscricao);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    while (q.next()) {
        DeclarationRow r;
        // The first five columns fill the key in keyCondition's order, with the type code
        // converted to int.
        r.key = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toInt()};
        r.tipoDescricao = q.value(5).toString();
        r.gerada = q.value(6).toString();
        // Kept as a QVariant so that a NULL substitute type stays distinct from a code.
        r.tipoZivSubstituta = q.value(7);
        r.tipoRetificadaDescricao = q.value(8).toString();
        rows.append(r);
    }
    return rows;
}

static void bindKey(QSqlQuery &q, const DeclarationKey &key)
{
    for (const QVariant &v : key.values())
        q.addBindValue(v);
}

// A failed query also gives an empty record, so exists() is false then as well, with m_error set.
bool ZivStore::exists(const DeclarationKey &key) { return !header(key).isEmpty(); }

QSqlRecord ZivStore::header(const DeclarationKey &key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM Ziv WHERE ") + keyCondition());
    bindKey(q, key);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return {};
    }
    // Only the first matching row is returned; any others are ignored.
    if (!q.next())
        return {};
    return q.record();
}

QString ZivStore::status(const DeclarationKey &key)
{
    const QSqlRecord r = header(key);
    // An empty text for a missing or unreadable header.
    return r.isEmpty() ? QString() : r.value(QStringLiteral("Ziv_Gerada")).toString();
}

int ZivStore::sectionRowCount(const DeclarationKey &key, const QString &table)
{
    // The table name goes into the SQL text, so it is checked against the schema first; an unknown
    // table sets m_error and returns -1 before any SQL runs.
    const int section = sectionNumber(table);
    if (section == 0) {
        m_error = QStringLiteral("Tabela de seção desconhecida: %1").arg(table);
        return -1;
    }
    QSqlQuery q(m_db);
    // Counts only the rows carrying this table's own section number; with section 5 the condition
    // ends "AND Ziv_TipoNumero = 5".
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2 AND Ziv_TipoNumero = %3")
                  .arg(table, keyCondition())
                  .arg(section));
    bindKey(q, key);
    // A failed exec and a missing result row both give -1.
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool ZivStore::execBound(const QString &sql, const QVariantList &values)
{
    return zul::execBound(m_db, sql, values, &m_error);
}

bool ZivStore::cascadeDelete(const DeclarationKey &key)
{
    // The section deletes and the header delete run inside one savepoint; any failure returns
    // before release(), leaving m_error from the failing statement.
    Savepoint sp(m_db);
    if (!sp.isActive()) {
        m_error = sp.errorString();
        return false;
    }
    // Section tables go first, in sectionTables() order, and the header row of Ziv goes last; each
    // statement binds the same five key values.
    for (const QString &table : sectionTables()) {
        QString sql = QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(table, keyCondition());
        // The itemised credits and deductions are removed only under the assessment's section.
        if (table == QLatin1String("Ziv_ApuraICMS_Cred") || table == QLatin1String("Ziv_ApuraICMS_Deb"))
            sql += QStringLiteral(" AND Ziv_TipoNumero = 2");
        if (!execBound(sql, key.values()))
            return false;
    }
    if (!execBound(QStringLiteral("DELETE FROM Ziv WHERE ") + keyCondition(), key.values()))
        return false;
    if (!sp.release()) {
        m_error = sp.errorString();
        return false;
    }
    return true;
}

bool ZivStore::setStatus(const DeclarationKey &key, const QString &zivGerada)
{
    // Bind order follows the SQL: the new status, then the five key values.
    QVariantList v{zivGerada};
    v += key.values();
    int changed = 0;
    if (!zul::execBound(m_db, QStringLiteral("UPDATE Ziv SET Ziv_Gerada = ? WHERE ") + keyCondition(), v, &m_error,
                        &changed))
        return false;
    // A declaration deleted meanwhile has no status to take: not a success.
    if (changed != 1) {
        m_error = QStringLiteral("A declaração %1 não existe.").arg(key.display());
        return false;
    }
    return true;
}

bool ZivStore::setGenerated(const DeclarationKey &key, const QDateTime &when, const QString &version,
                            const QString &requiredStatus)
{
    // Nine values in placeholder order: status "G", the generation time as text, the version, the
    // five key values, and then requiredStatus for the final condition.
    QVariantList v{QString(ZivStatus::Gerada), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), version};
    v += key.values();
    v << requiredStatus;
    int changed = 0;
    if (!zul::execBound(m_db,
                        QStringLiteral("UPDATE Ziv SET Ziv_Gerada = ?, Ziv_DataGeracao = ?, Ziv_VersaoGeracao = ? WHERE ")
                            + keyCondition() + QStringLiteral(" AND Ziv_Gerada = ?"),
                        v, &m_error, &changed))
        return false;
    // Exactly the declaration read a moment ago, still in the status it was read in.
    if (changed != 1) {
        m_error = QStringLiteral("a declaração %1 mudou de situação durante a geração e não foi gerada.")
                      .arg(key.display());
        return false;
    }
    return true;
}

bool ZivStore::setStatusIf(const DeclarationKey &key, const QString &zivGerada, const QString &requiredStatus)
{
    QVariantList v{zivGerada};
    v += key.values();
    v << requiredStatus;
    int changed = 0;
    // "IS ?" instead of "= ?" lets a NULL bound value match a NULL Ziv_Gerada, which "=" never
    // does.
    if (!zul::execBound(m_db,
                        QStringLiteral("UPDATE Ziv SET Ziv_Gerada = ? WHERE ") + keyCondition()
                            + QStringLiteral(" AND Ziv_Gerada IS ?"),
                        v, &m_error, &changed))
        return false;
    if (changed != 1) {
        m_error = QStringLiteral("A declaração %1 mudou de situação durante a validação; a nova situação não foi "
                                 "gravada.")
                      .arg(key.display());
        return false;
    }
    return true;
}

} // namespace zul
