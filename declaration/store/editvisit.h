#pragma once
// One visit of the entry screen to a declaration. The user's changes are kept or dropped
// together, yet no write lock is held while the screen is open: the visit works on a private
// copy of the declaration's rows and writes it back in one short transaction at the end.
//
// The visit's connection is an in-memory database holding the declaration tables, with the data
// folder's database attached as "base". Unqualified names resolve to the private copy for the
// declaration tables and to the data folder for everything else (taxpayers, catalogue, queue),
// so rules and stores run the same SQL on a visit as on the data folder itself.

#include "declaration/store/declarationkey.h"
#include "registers/database.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

class EditVisit
{
public:
    EditVisit();
    ~EditVisit();
    EditVisit(const EditVisit &) = delete;
    EditVisit &operator=(const EditVisit &) = delete;

    // Starts a visit. With a key, the declaration's rows are copied in (it must exist); without
    // one, the copy starts empty (a new declaration).
    bool begin(const QString &dirDados, const std::optional<DeclarationKey> &key);

    QSqlDatabase db() const;
    bool isActive() const { return m_active; }
    const std::optional<DeclarationKey> &originalKey() const { return m_original; }

    // The key of the header in the copy (the one the user typed for a new declaration), if any.
    std::optional<DeclarationKey> currentKey() const;

    // Writes the copy back: the original declaration's rows are replaced by the copy's, in one
    // transaction. A key changed to one that another declaration already has is refused.
    // Ends the visit on success.
    bool commit();
    // True after a commit that withdrew a generation made by another program while the visit
    // was open (queue row and files removed): the screen tells the user to generate again.
    bool withdrewGeneration() const { return m_withdrawnGeneration; }
    // Drops every change of the visit.
    void rollback();

    QString errorString() const { return m_error; }

private:
    bool exec(const QString &sql, const QVariantList &values = {});
    bool copyRows(const QString &from, const QString &to, const DeclarationKey &key);
    void end();
    QString statusIn(const QString &schemaName, const DeclarationKey &key);

    Database m_lock; // the folder's shared lock for the length of the visit
    QString m_connection;
    std::optional<DeclarationKey> m_original;
    bool m_active = false;
    bool m_withdrawnGeneration = false;
    QString m_beginStatus; // the declaration's status when the visit copied it
    QString m_error;
};

} // namespace zul
