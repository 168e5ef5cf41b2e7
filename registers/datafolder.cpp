/*
 * Creates or completes a data folder: it makes the directory, opens the database with creation
 * allowed and refuses a folder whose upgrade level differs from these programs. Then, in one
 * transaction, it creates each missing schema table, stamps its version and seeds it from a
 * tab-separated reference file. Reference rows are read line by line; each field is unescaped and
 * converted to its column's stored type, then bound to one prepared INSERT. prepararInstalacao()
 * runs this only on a first start or when the database file is absent.
 */
#include "registers/datafolder.h"

#include "registers/database.h"
#include "registers/schema.h"
#include "registers/schemaversion.h"
#include "runtime/clock.h"
#include "runtime/folders.h"
#include "runtime/money.h"
#include "runtime/settings.h"
#include "runtime/shippedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

namespace zul {

// Lookup order is the ZUL_DATA_DIR environment variable, then the shipped data folder, then the
// path fixed at build time; the first non-empty one wins.
QString DataFolder::referenceDataDir()
{
    const QString env = qEnvironmentVariable("ZUL_DATA_DIR");
    if (!env.isEmpty())
        return env;
    const QString shipped = shippedFilesDir(QStringLiteral("data"));
    if (!shipped.isEmpty())
        return shipped;
    return QStringLiteral(ZUL_SOURCE_DATA_DIR);
}

// Backslash-n and backslash-t become newline and tab, and a backslash before any other character
// yields that character, so two backslashes give one; a backslash at the very end is kept as is.
static QString unescape(const QString &field)
{
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar n = field[++i];
            if (n == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (n == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// Converts one field of a reference file to the stored value of its column.
static bool convertField(const schema::Column &col, const QString &text, QVariant *out)
{
    using schema::ColType;
    // An empty field is stored as NULL for every column type, so a reference file cannot hold an
    // empty string.
    if (text.isEmpty()) {
        *out = QVariant(); // NULL
        return true;
    }
    bool ok = true;
    switch (col.type) {
    // Integer and small columns both parse as 64-bit; text such as 12a sets ok to false and fails
    // the line.
    case ColType::Integer:
    case ColType::Small:
        *out = text.toLongLong(&ok);
        break;
    case ColType::Bool:
        // Accepts 1, S or true and 0, N or false, the letters and words in any case; anything else
        // fails the line.
        if (text == QLatin1String("1") || text.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            *out = 1;
        else if (text == QLatin1String("0") || text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0
                 || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            *out = 0;
        else
            ok = false;
        break;
    case ColType::Money:
        *out = money::parsePlain(text, &ok);
        break;
    case ColType::Rate:
        *out = money::parseRate(text, &ok);
        break;
    case ColType::Real:
        *out = text.toDouble(&ok);
        break;
    default:
        *out = text;
    }
    return ok;
}

int DataFolder::loadReferenceFile(const QSqlDatabase &db, const QString &tableName, const QString &file,
                                  QString *error)
{
    const schema::Table *table = schema::findTable(tableName);
    if (!table) {
        *error = QStringLiteral("Tabela desconhecida: %1").arg(tableName);
        return -1;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Não foi possível ler %1: %2").arg(file, f.errorString());
        return -1;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    // The first line names the columns in file order; each must exist in the schema table, with
    // surrounding spaces ignored, and this order fixes the bind positions for every row.
    const QStringList header = in.readLine().split(QLatin1Char('\t'));
    std::vector<const schema::Column *> cols;
    for (const QString &h : header) {
        const schema::Column *c = schema::findColumn(*table, h.trimmed());
        if (!c) {
            *error = QStringLiteral("%1: a coluna %2 não existe na tabela %3").arg(file, h, tableName);
            return -1;
        }
        cols.push_back(c);
    }
    QStringList names, marks;
    for (const schema::Column *c : cols) {
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c->name));
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    // One statement is prepared for the whole file and re-executed per row; for example, a header
    // of columns A and B in table T gives INSERT INTO "T" ("A","B") VALUES (?,?).
    if (!q.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                       .arg(QLatin1String(table->name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
        *error = q.lastError().text();
        return -1;
    }
    int rows = 0;
    // Starts at 1 for the header so messages give the file's own line number, counting skipped
    // blank and # lines too.
    int lineNo = 1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Each data line must have exactly as many fields as the header; split keeps empty fields,
        // so a trailing tab adds one.
        if (fields.size() != int(cols.size())) {
            *error = QStringLiteral("%1, linha %2: %3 campos, esperados %4")
                         .arg(file)
                         .arg(lineNo)
                         .arg(fields.size())
                         .arg(cols.size());
            return -1;
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            QVariant v;
            if (!convertField(*cols[i], unescape(fields[int(i)]), &v)) {
                *error = QStringLiteral("%1, linha %2: valor inválido \"%3\" na coluna %4")
                             .arg(file)
                             .arg(lineNo)
                             .arg(fields[int(i)], QLatin1String(cols[i]->name));
                return -1;
            }
            q.bindValue(int(i), v);
        }
        if (!q.exec()) {
            *error = QStringLiteral("%1, linha %2: %3").arg(file).arg(lineNo).arg(q.lastError().text());
            return -1;
        }
        ++rows;
    }
    // Returns the inserted row count, or -1 after setting *error; rows already inserted are left
    // to the caller's transaction.
    return rows;
}

bool DataFolder::initialize(const QString &dirDados, const QString &dataDir, DataFolderReport *report,
                            QString *error)
{
    DataFolderReport local;
    // The report may be null; counts then go to a local that is discarded.
    DataFolderReport &r = report ? *report : local;
    if (!QDir().mkpath(dirDados)) {
        *error = QStringLiteral("Não foi possível criar a pasta %1.").arg(dirDados);
        return false;
    }
    // Recorded before open(), which would create the file.
    r.createdDatabase = !QFile::exists(Database::databaseFile(dirDados));
    // Every table of a new database is seeded from the reference folder. Without it (an
    // installation that lost its shipped files) they would stay empty, and the programs would
    // fail later with no message catalogue to explain why. Checked before the file is made, so
    // the next start tries again instead of finding an empty database.
    const auto noReferenceData = [&dataDir, error] {
        *error = QStringLiteral("Os dados de referência não foram encontrados em %1; reinstale o sistema.")
                     .arg(dataDir.isEmpty() ? QStringLiteral("(nenhuma pasta)") : dataDir);
        return false;
    };
    // Only a new database needs the reference folder at this point; an existing one is checked
    // once its tables are known.
    if (r.createdDatabase && !QFileInfo(dataDir).isDir())
        return noReferenceData();

    Database database;
    if (!database.open(dirDados, true)) {
        *error = database.errorString();
        return false;
    }
    QSqlDatabase db = database.db();
    const QStringList existing = db.tables();
    SchemaVersionStore versions(db);

    // A folder that already holds tables must have received every upgrade step of these
    // programs; adding today's tables beside an older structure would only fail later.
    if (!existing.isEmpty()) {
        const std::optional<FolderLevel> level = versions.level();
        // A failed level read stops here with the store's error; Older and Newer are refused, and
        // any other level continues.
        if (!level) {
            *error = versions.errorString();
            return false;
        }
        if (*level == FolderLevel::Older) {
            *error = QStringLiteral("A pasta de dados %1 foi criada por uma versão anterior do sistema e precisa "
                                    "ser atualizada pelo MoveBase (ou por \"zulctl upgrade\") antes de ser usada.")
                         .arg(dirDados);
            return false;
        }
        if (*level == FolderLevel::Newer) {
            *error = QStringLiteral("A pasta de dados %1 foi atualizada por uma versão mais nova do sistema; "
                                    "use os programas dessa versão.")
                         .arg(dirDados);
            return false;
        }
    }

    // Tables missing from an existing database are seeded from the same folder.
    const std::vector<const schema::Table *> tables = schema::allTables();
    // Names are compared case-insensitively, as SQLite does.
    const bool creates = std::any_of(tables.begin(), tables.end(), [&existing](const schema::Table *t) {
        return !existing.contains(QLatin1String(t->name), Qt::CaseInsensitive);
    });
    if (creates && !QFileInfo(dataDir).isDir())
        return noReferenceData();

    // Every write below runs in one write transaction; an early return destroys tx and rolls back,
    // leaving no half-built tables.
    Transaction tx(db);
    if (!tx.isActive()) {
        *error = tx.errorString();
        return false;
    }
    QSqlQuery q(db);
    if (!versions.createTables()) {
        *error = versions.errorString();
        return false;
    }
    // A new folder is made with the current structure: it has every step already.
    if (existing.isEmpty()) {
        // A brand-new folder records steps 1 through kUpgradeStep, each with the current time, so
        // later upgrades see it as current.
        for (int step = 1; step <= schema::kUpgradeStep; ++step) {
            if (!versions.recordStep(step, QStringLiteral("Pasta de dados criada com a estrutura atual"),
                                     Clock().now())) {
                *error = versions.errorString();
                return false;
            }
        }
    }
    for (const schema::Table *t : tables) {
        const QString name = QLatin1String(t->name);
        // Existing tables are never recreated or reseeded, even when their reference file has
        // changed.
        if (existing.contains(name, Qt::CaseInsensitive))
            continue;
        for (const QString &sql : schema::createStatements(*t)) {
            if (!q.exec(sql)) {
                *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
                return false;
            }
        }
        if (!versions.stamp(name, {schema::kVersionMajor, schema::kVersionMinor})) {
            *error = versions.errorString();
            return false;
        }
        r.createdTables << name;
        const QString file = QDir(dataDir).filePath(name + QStringLiteral(".tsv"));
        // A table without a reference file is created empty and listed only in createdTables.
        if (QFileInfo::exists(file)) {
            const int n = loadReferenceFile(db, name, file, error);
            if (n < 0)
                return false;
            r.seededTables << name;
            r.seededRows += n;
        }
    }
    // Only the commit makes the tables, version rows and seeded data visible, all together.
    if (!tx.commit()) {
        *error = tx.errorString();
        return false;
    }
    return true;
}

bool prepararInstalacao(QString *error)
{
    bool created = false;
    // created tells whether the settings file was just written, which marks a first start.
    if (!ensureSettingsFile(&created, error))
        return false;
    if (!InicializarVariaveisGlobais(error))
        return false;
    // A first start (or a data folder that was never made) gets the installation "zulctl init"
    // makes: the folders and a seeded database.
    if (!created && QFileInfo::exists(Database::databaseFile(DirDados)))
        return true;
    if (!criarPastas(nullptr, error))
        return false;
    DataFolderReport report;
    return DataFolder::initialize(DirDados, DataFolder::referenceDataDir(), &report, error);
}

} // namespace zul
