#pragma once
// The row changes of the upgrade steps, kept apart from the structure changes so that their
// statements sit in one store with bound values.

#include <QSqlDatabase>
#include <QString>

namespace zul {

class UpgradeStore
{
public:
    explicit UpgradeStore(const QSqlDatabase &db);

    // Taxpayers of state `uf` without a property municipality take the mailing address's
    // municipality, state and postal code as their establishment's.
    bool completarEstabelecimento(const QString &uf);
    // The kind of registration once written "IO" is "OI" (other registration).
    bool corrigirConTipo();

    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
