#include "declaration/store/editvisit.h"

#include "declaration/store/entregalookup.h"
#include "declaration/store/zivstatus.h"
#include "declaration/store/zivstore.h"
#include "runtime/folders.h"
#include "registers/schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace zul {

static QAtomicInt s_visitCounter;

EditVisit::EditVisit() = default;

EditVisit::~EditVisit() { end(); }

QSqlDatabase EditVisit::db() const { return QSqlDatabase::database(m_connection, false); }

bool EditVisit::exec(const QString &sql, const QVariantList &values)
{
    return execBound(db(), sql, values, &m_error);
}

bool EditVisit::begin(const QString &dirDados, const std::optional<DeclarationKey> &key)
{
    end();
    m_error.clear();
    if (!m_lock.open(dirDados)) {
        m_error = m_lock.errorString();
        return false;
    }
    m_connection = QStringLiteral("visit-%1").arg(s_visitCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            m_error = db.lastError().text();
            end();
            return false;
        }
    }
    if (!exec(QStringLiteral("ATTACH DATABASE ? AS base"), {Database::databaseFile(dirDados)})) {
        end();
        return false;
    }
    for (const schema::Table &t : schema::declarationTables()) {
        for (const QString &sql : schema::createStatements(t)) {
            if (!exec(sql)) {
                end();
                return false;
            }
        }
    }
    m_original = key;
    if (key) {
        ZivStore base(m_lock.db());
        if (!base.exists(*key)) {
            m_error = QStringLiteral("A declaração %1 não existe.").arg(key->display());
            end();
            return false;
        }
        // One read transaction so the copy is a consistent snapshot of the declaration.
        if (!exec(QStringLiteral("BEGIN"))) {
            end();
            return false;
        }
        if (!copyRows(QStringLiteral("base"), QStringLiteral("main"), *key)) {
            exec(QStringLiteral("ROLLBACK"));
            end();
            return false;
        }
        if (!exec(QStringLiteral("COMMIT"))) {
            end();
            return false;
        }
        m_beginStatus = statusIn(QStringLiteral("main"), *key);
    }
    m_withdrawnGeneration = false;
    m_active = true;
    return true;
}

bool EditVisit::copyRows(const QString &from, const QString &to, const DeclarationKey &key)
{
    // The columns are named: an upgraded data folder keeps its added columns at the end of a
    // table, so its column order need not be the private copy's.
    for (const schema::Table &t : schema::declarationTables()) {
        const QString columns = schema::columnList(t);
        const QString sql = QStringLiteral("INSERT INTO %1.\"%3\" (%4) SELECT %4 FROM %2.\"%3\" WHERE ")
                                .arg(to, from, QLatin1String(t.name), columns)
            + keyCondition();
        if (!exec(sql, key.values()))
            return false;
    }
    return true;
}

std::optional<DeclarationKey> EditVisit::currentKey() const
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo "
                               "FROM main.Ziv LIMIT 1"))
        || !q.next())
        return std::nullopt;
    return DeclarationKey{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toInt()};
}

static bool deleteKey(QSqlDatabase db, const QString &schemaName, const DeclarationKey &key,
                      QString *error)
{
    for (const schema::Table &t : schema::declarationTables()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1.\"%2\" WHERE ").arg(schemaName, QLatin1String(t.name)) + keyCondition());
        for (const QVariant &v : key.values())
            q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool EditVisit::commit()
{
    if (!m_active) {
        m_error = QStringLiteral("Nenhuma declaração está sendo editada.");
        return false;
    }
    const std::optional<DeclarationKey> current = currentKey();
    QSqlDatabase d = db();
    // Write lock on the data folder for just this step.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    auto fail = [&]() {
        exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    if (current && current != m_original) {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM base.Ziv WHERE ") + keyCondition());
        for (const QVariant &v : current->values())
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            m_error = q.lastError().text();
            return fail();
        }
        if (q.value(0).toInt() > 0) {
            m_error = QStringLiteral("Já existe uma declaração %1.").arg(current->display());
            return fail();
        }
    }
    // A generation run may have turned the declaration into a queued file while the screen was
    // open (it was "N" then). Writing the copy back would leave a queued file that no longer
    // matches the declaration: the generation is withdrawn in this same transaction, or, once
    // the file has left (copied or delivered), the changes are refused.
    bool withdraw = false;
    if (m_original && m_beginStatus != QLatin1String(ZivStatus::Gerada)
        && statusIn(QStringLiteral("base"), *m_original) == QLatin1String(ZivStatus::Gerada)) {
        EntregaLookup queue(d);
        const QueueState state = queue.state(*m_original);
        if (!queue.errorString().isEmpty()) {
            m_error = queue.errorString();
            return fail();
        }
        if (state.copied || state.delivered) {
            m_error = QStringLiteral("A declaração %1 foi gerada e %2 por outro programa enquanto estava aberta; "
                                     "as alterações desta edição não podem ser gravadas.")
                          .arg(m_original->display(), state.delivered ? QStringLiteral("entregue")
                                                                      : QStringLiteral("copiada para entrega"));
            return fail();
        }
        if (state.exists && !queue.remove(*m_original)) {
            m_error = queue.errorString();
            return fail();
        }
        withdraw = true;
    }
    if (m_original && !deleteKey(d, QStringLiteral("base"), *m_original, &m_error))
        return fail();
    if (current) {
        if (!deleteKey(d, QStringLiteral("base"), *current, &m_error))
            return fail();
        // Every row of the copy belongs to the visit's declaration; copy them all.
        for (const schema::Table &t : schema::declarationTables()) {
            if (!exec(QStringLiteral("INSERT INTO base.\"%1\" (%2) SELECT %2 FROM main.\"%1\"")
                          .arg(QLatin1String(t.name), schema::columnList(t))))
                return fail();
        }
    }
    if (!exec(QStringLiteral("COMMIT")))
        return fail();
    if (withdraw) {
        // The withdrawn files go after the commit; one that cannot be removed is not queued and
        // is cleared by the next generation run.
        for (const QString &name : {deliveryFileName(*m_original), receiptFileName(*m_original)})
            if (!name.isEmpty() && !DirArquivos.isEmpty())
                QFile::remove(QDir(DirArquivos).filePath(name));
        m_withdrawnGeneration = true;
    }
    d = QSqlDatabase(); // release the handle so the connection can be removed
    end();
    return true;
}

void EditVisit::rollback() { end(); }

QString EditVisit::statusIn(const QString &schemaName, const DeclarationKey &key)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT Ziv_Gerada FROM %1.Ziv WHERE ").arg(schemaName) + keyCondition());
    for (const QVariant &v : key.values())
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

void EditVisit::end()
{
    if (!m_connection.isEmpty()) {
        {
            QSqlDatabase d = QSqlDatabase::database(m_connection, false);
            if (d.isOpen())
                d.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
    m_lock.close();
    m_active = false;
}

} // namespace zul
