#pragma once
// One open connection to the data folder's database (dados/zul.db), with the folder's shared
// advisory lock held for as long as it is open.

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QSqlRecord>
#include <QVariantList>
#include <optional>

namespace zul {

class Database
{
public:
    enum class LockMode { Shared, Exclusive };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The database file of a data folder.
    static QString databaseFile(const QString &dirDados);
    // The lock file every program holds while it has the database open.
    static QString lockFile(const QString &dirDados);

    // Opens the data folder's database. With create=false a missing database file is an error
    // (nothing is created by opening). Exclusive mode fails at once when another program holds
    // the folder; shared mode fails at once when one holds it exclusively.
    bool open(const QString &dirDados, bool create = false, LockMode mode = LockMode::Shared);
    void close();
    bool isOpen() const;

    QSqlDatabase db() const;
    QString dirDados() const { return m_dirDados; }
    QString errorString() const { return m_error; }
    // True when the last open() failed because another program holds the folder.
    bool lockRefused() const { return m_lockRefused; }

    // Puts `newFile` in the place of the database file while the folder's lock stays held: the
    // connection is closed, the file renamed over the database (its journal files removed) and the
    // connection opened again. Only with the exclusive lock.
    bool replaceFile(const QString &newFile);

    // Runs one statement without bound values (schema work, pragmas).
    bool exec(const QString &sql);

private:
    bool openConnection(bool mustBeSuiteDatabase = false);

    QString m_connection;
    QString m_dirDados;
    QString m_error;
    int m_lockFd = -1;
    bool m_exclusive = false;
    bool m_lockRefused = false;
};

// Prepares and runs one statement with positional values bound in order. On failure returns
// false and sets *error (when given). *rowsAffected receives the count of changed rows.
bool execBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error,
               int *rowsAffected = nullptr);

// Runs one query with positional values and returns its rows; nothing (and *error) on failure,
// so a failed read is never taken for an empty result.
std::optional<QList<QSqlRecord>> selectBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                             QString *error);

// The LIKE pattern (used with ESCAPE '\') of "begins with text": the text's own wildcards
// stay literal.
QString likePrefixPattern(const QString &text);

// A write transaction that rolls back unless committed. BEGIN IMMEDIATE takes the write lock
// at once, so two writers never deadlock on an upgrade from a read lock.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};

} // namespace zul

namespace zul {

// A nestable unit of work: a SAVEPOINT that is rolled back unless released. Outside a transaction
// it starts one; inside one it nests. Used for "one saved row and its recomputed totals".
class Savepoint
{
public:
    explicit Savepoint(const QSqlDatabase &db);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    bool isActive() const { return m_active; }
    bool release();
    void rollback();
    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_active = false;
    QString m_error;
};

} // namespace zul
