#include "registers/database.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zul {

// Qt registers connections process-wide by name, so each Database takes a distinct number from
// this atomic counter, giving zul-0, zul-1 and so on.
static QAtomicInt s_connectionCounter;

Database::Database() = default;

Database::~Database() { close(); }

QString Database::databaseFile(const QString &dirDados) { return dirDados + QStringLiteral("zul.db"); }
QString Database::lockFile(const QString &dirDados) { return dirDados + QStringLiteral("zul.lock"); }

bool Database::open(const QString &dirDados, bool create, LockMode mode)
{
    close();
    m_error.clear();
    m_lockRefused = false;
    m_dirDados = dirDados;
    const QString file = databaseFile(dirDados);
    if (!create && !QFile::exists(file)) {
        m_error = QStringLiteral("O banco de dados %1 não existe.").arg(file);
        return false;
    }
    // What SQLite would take in silence: it turns an empty file into a new database (writing a
    // header into it), and a folder or another program's file fails later with an obscure text.
    if (QFile::exists(file)) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            m_error = QStringLiteral("%1 não é um arquivo de banco de dados.").arg(file);
            return false;
        }
        if (!create) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                m_error = QStringLiteral("O banco de dados %1 não pôde ser lido: %2").arg(file, f.errorString());
                return false;
            }
            // Every SQLite database begins with the text "SQLite format 3" and a NUL byte; the
            // 16-byte QByteArray includes that terminator, so an empty or foreign file fails here.
            if (f.read(16) != QByteArray("SQLite format 3", 16)) {
                m_error = QStringLiteral("%1 não é um banco de dados da suíte ZUL (arquivo vazio ou de outro "
                                         "programa). Use \"zulctl init\" para preparar a pasta de dados.")
                              .arg(file);
                return false;
            }
            f.close();
            // WAL needs to write beside the file even to read; a read-only folder or file would
            // otherwise fail once per statement, far from here.
            if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()) {
                m_error = QStringLiteral("O banco de dados %1 (ou a sua pasta) está protegido contra gravação.")
                              .arg(file);
                return false;
            }
        }
    }

    const QByteArray lockPath = QFile::encodeName(lockFile(dirDados));
    // The lock file is created if missing and kept open, because the flock lasts as long as this
    // descriptor; O_CLOEXEC keeps child processes from inheriting it.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        m_error = QStringLiteral("Não foi possível abrir %1: %2")
                      .arg(QString::fromLocal8Bit(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting: shared locks coexist, and an
    // exclusive one excludes every other.
    const int op = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(m_lockFd, op) != 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
        m_lockRefused = true;
        m_error = QStringLiteral("A pasta de dados está em uso por outro programa.");
        return false;
    }

    m_exclusive = mode == LockMode::Exclusive;
    if (!openConnection(!create)) {
        // The text is kept across close() so the caller still sees why the connection failed.
        const QString err = m_error;
        close();
        m_error = err;
        return false;
    }
    return true;
}

bool Database::openConnection(bool mustBeSuiteDatabase)
{
    m_connection = QStringLiteral("zul-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1));
    {
        // The handle lives only in this block, so no copy of it outlives the connection when
        // removeDatabase() later runs for this name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(databaseFile(m_dirDados));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            m_error = db.lastError().text();
            return false;
        }
    }
    // Another SQLite database that is not a data folder of the suite: say so before writing to it.
    if (mustBeSuiteDatabase) {
        QSqlQuery probe(db());
        if (!probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'VersaoTabela'"))
            || !probe.next()) {
            const QString file = databaseFile(m_dirDados);
            // A query error means the file could not be read; a query that runs but finds no
            // VersaoTabela table means another SQLite file.
            m_error = probe.lastError().isValid()
                ? QStringLiteral("O banco de dados %1 não pôde ser lido: %2").arg(file, probe.lastError().text())
                : QStringLiteral("%1 não é um banco de dados da suíte ZUL. Use \"zulctl init\" para preparar a "
                                 "pasta de dados.")
                      .arg(file);
            return false;
        }
    }
    // WAL lets readers go on while another program writes; the busy time-out makes a writer
    // wait briefly instead of failing. The store keeps its own referential rules.
    return exec(QStringLiteral("PRAGMA journal_mode=WAL")) && exec(QStringLiteral("PRAGMA foreign_keys=OFF"))
           && exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

bool Database::replaceFile(const QString &newFile)
{
    if (!isOpen() || !m_exclusive) {
        m_error = QStringLiteral("O banco de dados só pode ser substituído com a pasta de dados reservada.");
        return false;
    }
    {
        // The local handle is destroyed before removeDatabase(), which Qt otherwise reports as a
        // connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    const QString file = databaseFile(m_dirDados);
    // The journal files belong to the old file; left beside the new one they would be replayed
    // into it.
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(file + QStringLiteral("-journal"));
    // rename() replaces the database in one step when both paths are on the same file system;
    // otherwise it fails and errno gives the reason.
    if (::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(file).constData()) != 0) {
        m_error = QStringLiteral("Não foi possível substituir %1: %2")
                      .arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        // The old file is still in place, so the connection is reopened on it and the Database
        // stays usable after the error is returned.
        openConnection();
        return false;
    }
    return openConnection();
}

void Database::close()
{
    if (!m_connection.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
    // The descriptor is reset to -1 so a later close() does nothing; unlocking releases the folder
    // for other programs.
    if (m_lockFd >= 0) {
        ::flock(m_lockFd, LOCK_UN);
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool Database::isOpen() const { return !m_connection.isEmpty(); }

// open=false returns the registered handle without reopening it; after close() the name is empty
// and the handle is invalid.
QSqlDatabase Database::db() const { return QSqlDatabase::database(m_connection, false); }

bool Database::exec(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        m_error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
        return false;
    }
    return true;
}

bool execBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error,
               int *rowsAffected)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return true;
}

std::optional<QList<QSqlRecord>> selectBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                             QString *error)
{
    // A closed connection fails without a text of its own; the caller still gets a reason.
    const auto reason = [&db](const QSqlQuery &q) {
        const QString text = q.lastError().text();
        if (!text.trimmed().isEmpty())
            return text;
        return db.isOpen() ? QStringLiteral("a consulta ao banco de dados falhou")
                           : QStringLiteral("o banco de dados não está aberto");
    };
    QSqlQuery q(db);
    // Forward-only lets the driver step through rows without caching them for backward scrolling.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = reason(q);
        return std::nullopt;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = reason(q);
        return std::nullopt;
    }
    QList<QSqlRecord> out;
    while (q.next())
        out.append(q.record());
    // An error while stepping ends next() just like the end of data, so lastError is checked to
    // keep a broken read from passing as a short result.
    if (q.lastError().isValid()) {
        if (error)
            *error = reason(q);
        return std::nullopt;
    }
    return out;
}

QString likePrefixPattern(const QString &text)
{
    QString t = text;
    // The backslash is doubled first so that the escapes added next are not escaped again; for
    // example, 5%_a becomes 5\%\_a%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t + QLatin1Char('%');
}

Transaction::Transaction(const QSqlDatabase &db)
    : m_db(db)
{
    QSqlQuery q(m_db);
    // Through a Database connection, a writer that finds the write lock taken waits up to the
    // 10000 ms busy time-out before failing.
    m_active = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_active)
        m_error = q.lastError().text();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        m_error = q.lastError().text();
        // A failed COMMIT can leave the transaction open in SQLite, so it is rolled back here and
        // the guard ends inactive.
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    // The ROLLBACK result is ignored; the guard is marked done either way, so the destructor never
    // retries.
    q.exec(QStringLiteral("ROLLBACK"));
    m_active = false;
}

} // namespace zul

namespace zul {

// Nested savepoints need distinct names, so each takes a process-wide number, for example sp0 and
// then sp1 for one opened inside it.
static QAtomicInt s_savepointCounter;

Savepoint::Savepoint(const QSqlDatabase &db)
    : m_db(db)
    , m_name(QStringLiteral("sp%1").arg(s_savepointCounter.fetchAndAddRelaxed(1)))
{
    QSqlQuery q(m_db);
    m_active = q.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_active)
        m_error = q.lastError().text();
}

Savepoint::~Savepoint()
{
    if (m_active)
        rollback();
}

bool Savepoint::release()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("RELEASE ") + m_name)) {
        m_error = q.lastError().text();
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Savepoint::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack; the RELEASE after it
    // removes it, which also ends a transaction this savepoint began.
    q.exec(QStringLiteral("ROLLBACK TO ") + m_name);
    q.exec(QStringLiteral("RELEASE ") + m_name);
    m_active = false;
}

} // namespace zul
