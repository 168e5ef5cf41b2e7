/*
 * Sets up RegistersWorld on a TestInstall member that is built before the constructor body runs.
 * If the installation failed, its error is copied and ok() stays false. Otherwise three
 * municipalities are inserted, and ok() is true only if all three succeed. exec and scalar run
 * prepared statements with positional bindings.
 */
#include "common/registersfixture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zultest {

zul::Row withValues(zul::Row row, const Overrides &overrides)
{
    // Overrides apply in order, so a later entry for the same column wins.
    for (const auto &[k, v] : overrides)
        row.insert(k, v);
    return row;
}

RegistersWorld::RegistersWorld()
{
    if (!m_install.ok()) {
        m_error = m_install.error();
        return;
    }
    const QString mun = QStringLiteral("INSERT INTO Municipio (Mun_Codigo, Mun_Descricao, Mun_CEPInicial, Mun_CEPFinal, "
                                       "Mun_UF) VALUES (?, ?, ?, ?, ?)");
    // The && chain stops at the first failing insert, leaving that statement's error in m_error.
    m_ok = exec(mun, {kMunicipio, "Vila Alta", "79000000", "79000999", "QV"})
           && exec(mun, {kMunicipioSemFaixa, "Sem Faixa", "", "", "QV"})
           && exec(mun, {kMunicipioUnico, QStringLiteral("Ponto Único"), "79100000", "79100000", "QV"});
}

bool RegistersWorld::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db());
    bool ok = q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        m_error = q.lastError().text();
    return ok;
}

QVariant RegistersWorld::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // Unlike exec, a failure here leaves m_error untouched.
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

} // namespace zultest
