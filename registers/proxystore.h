#pragma once
// Table "Proxy": the single row that tells the internet functions to go through an HTTP proxy.
// No row means a direct connection. Every statement on the table lives here.
//
// The password is kept sealed (runtime/secretbox.h) under a key outside the data folder, so the
// database, its backups and its exports never hold it readable; it is opened only for the
// network call that needs it. A port outside 0..65535 is refused both when written and when
// read, rather than wrapped into some other port.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

struct ProxySettings {
    QString Servidor;
    qint64 Porta = 0;
    QString Usuario;
    QString Senha; // readable text in memory only
    QString Autenticacao; // "httpoNoNTLMAuth" (basic only) or "httpoNoBasicAuth" (NTLM only)
};

class ProxyStore
{
public:
    static constexpr qint64 kPortaMaxima = 65535;
    // The field the sealed password is bound to.
    static constexpr const char *kContextoSenha = "Proxy.Senha";

    explicit ProxyStore(const QSqlDatabase &db);

    // The proxy row (qProxy), password opened; *row is left empty when the table has no row.
    // False when the table cannot be read or the row cannot be used (no port, a port out of
    // range, a password that does not open here), with errorString() saying why.
    bool qProxy(std::optional<ProxySettings> *row);

    // Writes the table's single row, replacing any other, with the password sealed.
    bool gravar(const ProxySettings &row);
    // Deletes the row: the internet functions connect directly again.
    bool excluir();

    // Whether a port can be used (0 is accepted, as the proxy screen always did).
    static bool portaValida(qint64 porta) { return porta >= 0 && porta <= kPortaMaxima; }

    QString errorString() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace zul
