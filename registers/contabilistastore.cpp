/*
 * Binds the accountant register to table Responsavel, keyed and browsed by CPF and name, and tells
 * whether any taxpayer still names an accountant.
 */
#include "registers/contabilistastore.h"

#include "registers/registerrows.h"

namespace zul {

ContabilistaStore::ContabilistaStore(const QSqlDatabase &db)
    : RegisterTable(db, QStringLiteral("Responsavel"), QStringLiteral("Resp_CPF"), QStringLiteral("Resp_Nome"))
{
}

std::optional<bool> ContabilistaStore::emUso(const QString &cpf)
{
    m_error.clear();
    return registerrows::any(m_db, QStringLiteral("SELECT 1 FROM Contribuinte WHERE Resp_CPF = ?"), {cpf}, &m_error);
}

} // namespace zul
