#pragma once
// The proxy row as the proxy screen edits it: the table's single row through ProxyStore, with
// the screen's checks before a save. The stored password never comes back to the screen: the
// record carries a stand-in (senhaGuardada()) for it, and saving the stand-in unchanged keeps
// the stored password.

#include "registers/proxystore.h"
#include "runtime/recordeditor.h"

namespace zul {

class ProxyEditor : public RecordEditor
{
public:
    // The captions of the fields, as the refusals name them.
    static constexpr const char *kRotuloServidor = "Servidor Proxy (URL ou IP):";
    static constexpr const char *kRotuloPorta = "Porta do Servidor Proxy:";
    static constexpr const char *kRotuloUsuario = "Nome de Usuário:";
    static constexpr const char *kRotuloSenha = "Senha:";
    static constexpr const char *kRotuloAutenticacao = "Autenticação";
    // The stored values of the two choices of authentication: each names the scheme the HTTP
    // client switches off.
    static constexpr const char *kBasica = "httpoNoNTLMAuth";
    static constexpr const char *kNtlm = "httpoNoBasicAuth";

    explicit ProxyEditor(const QSqlDatabase &db);

    // What the record shows in place of a stored password.
    static QString senhaGuardada();

    QString table() const override { return QStringLiteral("Proxy"); }
    QStringList keyFields() const override { return {QStringLiteral("Servidor")}; }
    std::optional<QList<Row>> rows(QString *error) override;
    // In order: Servidor, Porta, Usuario, Senha (trimmed) and Autenticacao must be filled
    // (1724 naming the field); a port that is not a number from 0 to 65535 is refused.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    RuleResult remove(const Row &row) override;

private:
    ProxyStore m_store;
};

} // namespace zul
