/*
 * Builds the inputs of the import tests and reads back what an import stored. recordLine encodes
 * one fixed-width record field by field from the delivery file's own layout. deliveryFile wraps
 * such records in the header block, and writeFile puts the bytes on disk. On the reading side,
 * rowsText turns each table row into one "Table col=value|col=value" line. dumpImportTables
 * applies it to every table an import writes, and sectionRowsText to one declaration key's rows
 * with NULLs normalised. Problems are reported with qWarning, not returned, so callers always get
 * a line, a path or a list.
 */
#include "common/importfixture.h"

#include "declaration/file/fixedwidth.h"
#include "declaration/store/zivstore.h"
#include "registers/schema.h"

#include <QDebug>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zultest {

using zul::zivlayout::Field;
using zul::zivlayout::Source;

QByteArray recordLine(zul::zivlayout::Record record, const zul::DeclarationKey &key, const QVariantMap &values)
{
    const zul::zivlayout::Layout &l = zul::zivlayout::layout(record);
    QByteArray line;
    for (const Field &f : l.fields) {
        QVariant v;
        const QString name = QLatin1String(f.name);
        // A literal field's text is its own name. A field starting at position 18 or earlier
        // belongs to the key prefix and is taken from `key` by name, whatever `values` holds, and
        // any other prefix field gets the declaration type text. Example: "Ziv_AnoRef" always
        // carries key.ano.
        if (f.source == Source::Literal)
            v = name;
        else if (f.start <= 18)
            v = name == QLatin1String("Contrib_InscEstad") ? key.inscricao
                : name == QLatin1String("Ziv_AnoRef")      ? key.ano
                : name == QLatin1String("Ziv_MesIRef")     ? key.mesI
                : name == QLatin1String("Ziv_MesFRef")     ? key.mesF
                                                           : key.tipoText();
        else
            v = values.value(name);
        // A missing entry in `values` reaches encode as an invalid QVariant. If encoding fails,
        // the warning does not stop the line: `bytes` is appended as encode left it.
        QByteArray bytes;
        QString error;
        if (!zul::fixedwidth::encode(f.kind, f.width, v, &bytes, &error))
            qWarning() << "field" << name << "cannot be written:" << error;
        line += bytes;
    }
    return line;
}

QByteArray deliveryFile(const QList<QByteArray> &records)
{
    // The header block is fixed text, and every record, the last one included, ends with CRLF.
    QByteArray out = "<CABECALHO>\r\n00000000ZUL211\r\n1\r\n\r\n</CABECALHO>\r\n";
    for (const QByteArray &r : records)
        out += r + "\r\n";
    return out;
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    // A failed open or short write only warns, and the path is returned either way.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning() << "cannot write" << path;
    return path;
}

// `where` is appended verbatim after the table name, and `values` are bound in order to its "?"
// placeholders.
static QStringList rowsText(const QSqlDatabase &db, const QString &table, const QString &where,
                            const QVariantList &values, bool normalise)
{
    QStringList out;
    // A table the schema does not know gives a null `t`, so every NULL in it normalises to 0.
    const zul::schema::Table *t = zul::schema::findTable(table);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table) + where);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A failed query yields an empty list, so an unreadable table reads like an empty one.
    if (!q.exec()) {
        qWarning() << "cannot read" << table;
        return out;
    }
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QStringList cells;
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = rec.value(i);
            // With normalise, a NULL in a Text, Char or Date column prints as "col=" and any other
            // NULL as "col=0". Without it, both print "col=NULL".
            if (normalise && v.isNull()) {
                const zul::schema::Column *c = t ? zul::schema::findColumn(*t, rec.fieldName(i)) : nullptr;
                const bool text = c
                    && (c->type == zul::schema::ColType::Text || c->type == zul::schema::ColType::Char
                        || c->type == zul::schema::ColType::Date);
                v = text ? QVariant(QString()) : QVariant(0);
            }
            cells << rec.fieldName(i) + QLatin1Char('=') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out << table + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
    }
    // Sorting makes the result independent of row order, so two dumps compare equal whenever the
    // same rows exist.
    out.sort();
    return out;
}

QStringList dumpImportTables(const QSqlDatabase &db)
{
    QStringList out;
    QStringList tables = zul::ZivStore::sectionTables();
    tables << QStringLiteral("Ziv") << QStringLiteral("Contribuinte") << QStringLiteral("Responsavel")
           << QStringLiteral("RespEmpresa");
    for (const QString &t : tables)
        out += rowsText(db, t, QString(), {}, false);
    return out;
}

QStringList sectionRowsText(const QSqlDatabase &db, const QString &table, const zul::DeclarationKey &key)
{
    // An empty `table` means every section table.
    const QStringList tables = table.isEmpty() ? zul::ZivStore::sectionTables() : QStringList{table};
    QStringList out;
    for (const QString &t : tables)
        out += rowsText(db, t, QStringLiteral(" WHERE ") + zul::keyCondition(), key.values(), true);
    return out;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Invalid result both when the statement fails and when it returns no row.
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

} // namespace zultest
