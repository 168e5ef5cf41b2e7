/*
 * Copies chosen taxpayers' rows from the live database into a separately created archive database.
 * createTables builds every exported table from the schema and stamps each with the version
 * recorded in the live database, so it must run before any copy. copyTaxpayer then copies the
 * taxpayer, its two people and every "Ziv"/"Nf" table by Contrib_InscEstad; copyQueueRow adds the
 * "Entrega" rows one file at a time. All copies go through copyRows, whose SELECT and INSERT use
 * the same schema column list. Errors are kept in m_error and reported as false, nullopt or -1.
 */
#include "declaration/export/exportstore.h"

#include "registers/database.h"
#include "registers/schema.h"
#include "registers/schemaversion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zul {

// The "Ziv" and "Nf" tables are copied per taxpayer by copyTaxpayer's prefix filter. The other
// four tables are copied by their own keys.
const QStringList &ExportStore::exportedTables()
{
    static const QStringList t{
        QStringLiteral("Ziv"),                   QStringLiteral("Nfs"),
        QStringLiteral("Nfe"),                   QStringLiteral("Ziv_CFOP"),
        QStringLiteral("Ziv_ApuraICMS"),         QStringLiteral("Ziv_ApuraICMS_Cred"),
        QStringLiteral("Ziv_ApuraICMS_Deb"),     QStringLiteral("Ziv_ApuraSubsTrib"),
        QStringLiteral("Ziv_DiferAliquota"),     QStringLiteral("Ziv_GeraEmprego"),
        QStringLiteral("Ziv_ICMSSubst"),         QStringLiteral("Ziv_ApuraSaldoEstimativa"),
        QStringLiteral("Ziv_ApuraICMSCompens"),  QStringLiteral("Ziv_Estoque"),
        QStringLiteral("Ziv_BP_Ativo"),          QStringLiteral("Ziv_BP_Passivo"),
        QStringLiteral("Ziv_ResultExercicio"),   QStringLiteral("Ziv_MovFinanceira"),
        QStringLiteral("Contribuinte"),          QStringLiteral("Responsavel"),
        QStringLiteral("RespEmpresa"),           QStringLiteral("Entrega"),
    };
    return t;
}

ExportStore::ExportStore(const QSqlDatabase &live, const QSqlDatabase &archive)
    : m_live(live)
    , m_archive(archive)
{
}

std::optional<QList<ExportTaxpayer>> ExportStore::taxpayers(const QSqlDatabase &live, QString *error)
{
    // The join with Ziv produces one row per declaration, and DISTINCT folds those back into one
    // row per taxpayer. The LEFT JOIN keeps a taxpayer whose delivery form is not in FormaEntr;
    // its description then comes out empty.
    const auto rows = selectBound(
        live,
        QStringLiteral("SELECT DISTINCT c.Con_IECNPJCPF, c.Con_Nome, c.Con_FormaEntrega, f.FormaEntr_Descricao "
                       "FROM Contribuinte c JOIN Ziv z ON z.Contrib_InscEstad = c.Con_IECNPJCPF "
                       "LEFT JOIN FormaEntr f ON f.FormaEntr_Codigo = c.Con_FormaEntrega "
                       "WHERE c.Con_RegICMS IS NOT NULL ORDER BY c.Con_IECNPJCPF"),
        {}, error);
    if (!rows)
        return std::nullopt;
    QList<ExportTaxpayer> out;
    for (const QSqlRecord &r : *rows)
        out.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toString()});
    return out;
}

bool ExportStore::createTables()
{
    // The live stamps are read first, so a failure here stops before the archive is touched.
    SchemaVersionStore liveStamps(m_live);
    const auto versions = liveStamps.versions();
    if (!versions) {
        m_error = liveStamps.errorString();
        return false;
    }
    SchemaVersionStore stamps(m_archive);
    if (!stamps.createTables()) {
        m_error = stamps.errorString();
        return false;
    }
    for (const QString &name : exportedTables()) {
        const schema::Table *table = schema::findTable(name);
        if (!table) {
            m_error = QStringLiteral("A tabela %1 não existe.").arg(name);
            return false;
        }
        for (const QString &sql : schema::createStatements(*table))
            if (!execBound(m_archive, sql, {}, &m_error))
                return false;
        TableVersion v;
        // Stamps are matched to the table name ignoring case, and the last match wins. With no
        // match, v keeps its default TableVersion.
        for (auto it = versions->cbegin(); it != versions->cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                v = it.value();
        // The stamp is written under the schema's spelling of the table name.
        if (!stamps.stamp(QLatin1String(table->name), v)) {
            m_error = stamps.errorString();
            return false;
        }
    }
    return true;
}

std::optional<QList<ExportDeclaration>> ExportStore::declarations(const QString &inscricao)
{
    // Sorted by year, months and type, so the order of the list does not depend on how rows are
    // stored.
    const auto rows = selectBound(m_live,
                                  QStringLiteral("SELECT Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada "
                                                 "FROM Ziv WHERE Contrib_InscEstad = ? ORDER BY Ziv_AnoRef, Ziv_MesIRef, "
                                                 "Ziv_MesFRef, TipoZiv_Codigo"),
                                  {inscricao}, &m_error);
    if (!rows)
        return std::nullopt;
    QList<ExportDeclaration> out;
    for (const QSqlRecord &r : *rows)
        out.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toInt(),
                    r.value(4).toString()});
    return out;
}

qint64 ExportStore::copyRows(const QString &tableName, const QString &column, const QString &value)
{
    const schema::Table *table = schema::findTable(tableName);
    if (!table) {
        m_error = QStringLiteral("A tabela %1 não existe.").arg(tableName);
        return -1;
    }
    // The SELECT and the INSERT share this column list, so read.value(i) binds to the matching
    // column. For example, 3 columns give "?, ?, ?".
    const QString cols = schema::columnList(*table);
    QStringList marks;
    for (size_t i = 0; i < table->columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery read(m_live);
    read.setForwardOnly(true);
    // The table and column names are placed into the SQL text; only the value is bound.
    if (!read.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?").arg(cols, tableName, column))) {
        m_error = read.lastError().text();
        return -1;
    }
    read.addBindValue(value);
    if (!read.exec()) {
        m_error = read.lastError().text();
        return -1;
    }
    // A row already copied (an accountant shared by two taxpayers) is written again, not twice.
    QSqlQuery write(m_archive);
    if (!write.prepare(QStringLiteral("INSERT OR REPLACE INTO \"%1\" (%2) VALUES (%3)")
                           .arg(tableName, cols, marks.join(QStringLiteral(", "))))) {
        m_error = write.lastError().text();
        return -1;
    }
    qint64 n = 0;
    // Each row is written as soon as it is read. The first failed insert ends the copy and returns
    // -1.
    while (read.next()) {
        for (size_t i = 0; i < table->columns.size(); ++i)
            write.addBindValue(read.value(int(i)));
        if (!write.exec()) {
            m_error = write.lastError().text();
            return -1;
        }
        ++n;
    }
    // next() also returns false when a read error occurs, so lastError tells a real end of data
    // from a failed read.
    if (read.lastError().isValid()) {
        m_error = read.lastError().text();
        return -1;
    }
    return n;
}

qint64 ExportStore::copyTaxpayer(const QString &inscricao)
{
    // The accountant and representative CPFs are read before anything is copied, so a failed read
    // copies nothing.
    const auto people = selectBound(m_live,
                                    QStringLiteral("SELECT Resp_CPF, ResEmp_CPF FROM Contribuinte WHERE Con_IECNPJCPF = ?"),
                                    {inscricao}, &m_error);
    if (!people)
        return -1;
    qint64 total = 0;
    // add stops the copy at the first negative count and otherwise adds the count to the total.
    auto add = [&total](qint64 n) {
        if (n < 0)
            return false;
        total += n;
        return true;
    };
    if (!add(copyRows(QStringLiteral("Contribuinte"), QStringLiteral("Con_IECNPJCPF"), inscricao)))
        return -1;
    for (const QSqlRecord &p : *people) {
        // Blank or space-only CPFs are skipped rather than copied by an empty key.
        const QString resp = p.value(0).toString().trimmed();
        const QString resEmp = p.value(1).toString().trimmed();
        if (!resp.isEmpty() && !add(copyRows(QStringLiteral("Responsavel"), QStringLiteral("Resp_CPF"), resp)))
            return -1;
        if (!resEmp.isEmpty() && !add(copyRows(QStringLiteral("RespEmpresa"), QStringLiteral("ResEmp_CPF"), resEmp)))
            return -1;
    }
    for (const QString &table : exportedTables()) {
        // The prefix filter selects the declaration tables. "Contribuinte", "Responsavel",
        // "RespEmpresa" and "Entrega" are skipped here because they are copied by their own keys.
        if (!table.startsWith(QLatin1String("Ziv")) && !table.startsWith(QLatin1String("Nf")))
            continue;
        if (!add(copyRows(table, QStringLiteral("Contrib_InscEstad"), inscricao)))
            return -1;
    }
    return total;
}

int ExportStore::copyQueueRow(const QString &arquivo)
{
    // The queue keeps no key of its own: a row stands for its file.
    if (!execBound(m_archive, QStringLiteral("DELETE FROM Entrega WHERE Arquivo = ?"), {arquivo}, &m_error))
        return -1;
    // Deleting before copying means a file name queued twice ends up with its rows once. The
    // qint64 count is narrowed to int.
    return int(copyRows(QStringLiteral("Entrega"), QStringLiteral("Arquivo"), arquivo));
}

} // namespace zul
