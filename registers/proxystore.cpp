/*
 * Reads and writes the Proxy table's one row, sealing the password with selarSegredo on write and
 * opening it with abrirSegredo on read, both under kContextoSenha. qProxy turns the first row into
 * ProxySettings and fails on a missing, non-numeric or out-of-range port. gravar replaces the
 * table's contents in one transaction, and excluir deletes every row. Each call clears m_error
 * first, so errorString() speaks only of the latest call.
 */
#include "registers/proxystore.h"

#include "registers/database.h"
#include "runtime/secretbox.h"

#include <QSqlRecord>

namespace zul {

namespace {

// The read and write paths both use this, so a bad port is reported in the same words with its
// value and the upper bound.
QString portaForaDaFaixa(qint64 porta)
{
    return QStringLiteral("A porta do servidor proxy (%1) não é válida: informe um número de 0 a %2.")
        .arg(porta)
        .arg(ProxyStore::kPortaMaxima);
}

} // namespace

ProxyStore::ProxyStore(const QSqlDatabase &db)
    : m_db(db)
{
}

bool ProxyStore::qProxy(std::optional<ProxySettings> *row)
{
    m_error.clear();
    // The result is emptied first, so a failure never leaves an earlier value in *row.
    row->reset();
    const auto records = selectBound(
        m_db, QStringLiteral("SELECT Servidor, Porta, Usuario, Senha, Autenticacao FROM Proxy ORDER BY rowid LIMIT 1"),
        {}, &m_error);
    if (!records) {
        m_error = QStringLiteral("A configuração do proxy não pôde ser lida: %1").arg(m_error);
        return false;
    }
    if (records->isEmpty())
        return true;
    const QSqlRecord &r = records->first();
    ProxySettings p;
    p.Servidor = r.value(QStringLiteral("Servidor")).toString();
    p.Usuario = r.value(QStringLiteral("Usuario")).toString();
    p.Autenticacao = r.value(QStringLiteral("Autenticacao")).toString();
    const QVariant porta = r.value(QStringLiteral("Porta"));
    bool numeric = false;
    // The port is parsed from its text form, so an integer column and a column of digit text both
    // work. A NULL column gives empty text and is refused along with a non-numeric one.
    p.Porta = porta.toString().trimmed().toLongLong(&numeric);
    if (porta.isNull() || !numeric) {
        m_error = QStringLiteral("A porta do servidor proxy não está informada; corrija a configuração do proxy.");
        return false;
    }
    if (!portaValida(p.Porta)) {
        m_error = portaForaDaFaixa(p.Porta);
        return false;
    }
    QString error;
    const std::optional<QString> senha =
        abrirSegredo(r.value(QStringLiteral("Senha")).toString(), QLatin1String(kContextoSenha), &error);
    // A password that does not open fails the whole read, so no settings are returned without it.
    if (!senha) {
        m_error = QStringLiteral("Configuração do proxy: %1").arg(error);
        return false;
    }
    p.Senha = *senha;
    *row = p;
    return true;
}

bool ProxyStore::gravar(const ProxySettings &row)
{
    m_error.clear();
    if (!portaValida(row.Porta)) {
        m_error = portaForaDaFaixa(row.Porta);
        return false;
    }
    QString error;
    // The password is sealed before the transaction opens, so a sealing failure touches no row.
    const std::optional<QString> sealed = selarSegredo(row.Senha, QLatin1String(kContextoSenha), &error);
    if (!sealed) {
        m_error = error;
        return false;
    }
    Transaction t(m_db);
    if (!t.isActive()) {
        m_error = t.errorString();
        return false;
    }
    // Running DELETE and then INSERT in one transaction leaves at most one row. If either
    // statement fails, the function returns before commit().
    if (!execBound(m_db, QStringLiteral("DELETE FROM Proxy"), {}, &m_error)
        || !execBound(m_db,
                      QStringLiteral("INSERT INTO Proxy (Servidor, Porta, Usuario, Senha, Autenticacao) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {row.Servidor, row.Porta, row.Usuario, *sealed, row.Autenticacao}, &m_error))
        return false;
    if (!t.commit()) {
        m_error = t.errorString();
        return false;
    }
    return true;
}

bool ProxyStore::excluir()
{
    m_error.clear();
    return execBound(m_db, QStringLiteral("DELETE FROM Proxy"), {}, &m_error);
}

} // namespace zul
