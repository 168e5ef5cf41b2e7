#include "movebase/upgradestore.h"

#include "registers/database.h"

namespace zul {

UpgradeStore::UpgradeStore(const QSqlDatabase &db)
    : m_db(db)
{
}

bool UpgradeStore::completarEstabelecimento(const QString &uf)
{
    // An empty integer is NULL; an empty text written by hand counts as empty too.
    return execBound(m_db,
                     QStringLiteral("UPDATE Contribuinte SET Mun_Propriedade = Mun_Endereco, Con_UFEstab = Con_UF, "
                                    "Con_CEPEstab = Con_CEP WHERE (Mun_Propriedade IS NULL OR Mun_Propriedade = '') "
                                    "AND Con_UF = ?"),
                     {uf}, &m_error);
}

bool UpgradeStore::corrigirConTipo()
{
    return execBound(m_db, QStringLiteral("UPDATE Contribuinte SET Con_Tipo = ? WHERE Con_Tipo = ?"),
                     {QStringLiteral("OI"), QStringLiteral("IO")}, &m_error);
}

} // namespace zul
