/*
 * Adapts ProxyStore's single proxy row to the record screen. rows() reads the row with qProxy and
 * returns at most one Row, with the bullet text as Senha. post() checks the fields in order and
 * then writes with gravar, and remove() empties the table. When an existing row is saved with the
 * bullet text still in Senha, the password read back from the store is the one that gets written.
 */
#include "registers/proxyeditor.h"

namespace zul {

ProxyEditor::ProxyEditor(const QSqlDatabase &db)
    : m_store(db)
{
}

QString ProxyEditor::senhaGuardada()
{
    // Eight bullets: not a password anyone types, and the same length whatever is stored.
    return QString(8, QChar(0x2022));
}

// Only a failed read is an error: an empty table gives an empty list. The port goes in as text,
// which is the form post() parses back.
std::optional<QList<Row>> ProxyEditor::rows(QString *error)
{
    std::optional<ProxySettings> p;
    if (!m_store.qProxy(&p)) {
        *error = m_store.errorString();
        return std::nullopt;
    }
    QList<Row> out;
    if (p) {
        Row r;
        r.insert(QStringLiteral("Servidor"), p->Servidor);
        r.insert(QStringLiteral("Porta"), QString::number(p->Porta));
        r.insert(QStringLiteral("Usuario"), p->Usuario);
        r.insert(QStringLiteral("Senha"), senhaGuardada());
        r.insert(QStringLiteral("Autenticacao"), p->Autenticacao);
        out << r;
    }
    return out;
}

RuleResult ProxyEditor::post(Row &row, const std::optional<Row> &original)
{
    // A field missing from the row reads as empty text, so it fails the same checks as a blank
    // one.
    auto texto = [&row](const char *campo) { return row.value(QLatin1String(campo)).toString(); };
    auto falta = [](const char *campo, const char *rotulo) {
        return Refusal::of(1724, QLatin1String(campo), {QString::fromUtf8(rotulo)});
    };
    if (texto("Servidor").trimmed().isEmpty())
        return falta("Servidor", kRotuloServidor);
    const QString porta = texto("Porta").trimmed();
    if (porta.isEmpty())
        return falta("Porta", kRotuloPorta);
    if (texto("Usuario").trimmed().isEmpty())
        return falta("Usuario", kRotuloUsuario);
    if (texto("Senha").trimmed().isEmpty())
        return falta("Senha", kRotuloSenha);
    if (texto("Autenticacao").isEmpty())
        return falta("Autenticacao", kRotuloAutenticacao);
    bool numero = false;
    // The trimmed port must parse as an integer and then pass portaValida. For example, "8080"
    // passes, "80a" fails the parse and "70000" fails the range, and both failures are refused on
    // Porta.
    const qint64 valor = porta.toLongLong(&numero);
    if (!numero || !ProxyStore::portaValida(valor)) {
        Refusal r;
        r.field = QStringLiteral("Porta");
        r.text = QStringLiteral("A porta do servidor proxy deve ser um número de 0 a %1.").arg(ProxyStore::kPortaMaxima);
        return r;
    }
    ProxySettings p;
    p.Servidor = texto("Servidor");
    p.Porta = valor;
    p.Usuario = texto("Usuario");
    p.Senha = texto("Senha");
    p.Autenticacao = texto("Autenticacao");
    // When an existing row is edited, unchanged bullet text means the password was not retyped, so
    // the stored password is read back and reused.
    if (original && p.Senha == senhaGuardada()) {
        std::optional<ProxySettings> guardado;
        // If the read fails, or the row was deleted since loading, the save is refused on Senha
        // rather than storing the bullet text as the password.
        if (!m_store.qProxy(&guardado) || !guardado) {
            Refusal r;
            r.field = QStringLiteral("Senha");
            r.text = QStringLiteral("A senha guardada não pôde ser lida (%1). Digite a senha de novo.")
                         .arg(m_store.errorString());
            return r;
        }
        p.Senha = guardado->Senha;
    }
    if (!m_store.gravar(p)) {
        Refusal r;
        r.text = QStringLiteral("A configuração do proxy não pôde ser gravada: %1").arg(m_store.errorString());
        return r;
    }
    // After a successful write, the record shows the bullet text again instead of the typed
    // password.
    row.insert(QStringLiteral("Senha"), senhaGuardada());
    return std::nullopt;
}

// The row is not consulted, because excluir deletes every row of Proxy.
RuleResult ProxyEditor::remove(const Row &)
{
    if (m_store.excluir())
        return std::nullopt;
    Refusal r;
    r.text = QStringLiteral("A configuração do proxy não pôde ser excluída: %1").arg(m_store.errorString());
    return r;
}

} // namespace zul
