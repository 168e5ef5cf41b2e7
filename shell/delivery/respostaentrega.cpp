/*
 * Reads the delivery server's reply by position and derives each generated file's receipt file
 * name. An accepted reply is one starting with "200", and a refusal reason is taken after a
 * leading "-1". LerRecibo first picks, by kind, how far the reply must reach and where the
 * document and name fields end or start. It then cuts the fields into a local ReciboEntrega and
 * copies it to the caller only when every check passes, so *recibo is left untouched on failure.
 */
#include "shell/delivery/respostaentrega.h"

#include <QStringList>

namespace zul {

namespace {

// Characters `from` to `to` (1-based, inclusive), as the reply table counts them.
QString campo(const QString &text, int from, int to) { return text.mid(from - 1, to - from + 1); }
QString ateOFim(const QString &text, int from) { return text.mid(from - 1); }

} // namespace

bool respostaAceita(const QString &resposta) { return resposta.startsWith(QLatin1String("200")); }

QString motivoRecusa(const QString &resposta)
{
    // Trimming the first three characters lets "-1" be followed by a space or end the reply. For
    // example, "-1 Arquivo inválido" yields "Arquivo inválido".
    if (resposta.left(3).trimmed() != QLatin1String("-1"))
        return QString();
    return resposta.mid(2).trimmed();
}

bool LerRecibo(const QString &Sistema, const QString &resposta, ReciboEntrega *recibo)
{
    static const QStringList comCnpj = {QStringLiteral("PIW"), QStringLiteral("PIW/Com"), QStringLiteral("QEL"),
                                        QStringLiteral("XUF"), QStringLiteral("YOD")};
    // How far the reply must reach for the kind's fields, and where the name starts (0: none).
    int minimo = 0;
    int documentoAte = 0;
    int nomeDe = 0;
    // For each kind, minimo is the last position of its last fixed field, so the name may be empty
    // when the reply stops exactly there.
    if (Sistema == QLatin1String("ZIV")) {
        minimo = documentoAte = 41;
        nomeDe = 42;
    } else if (comCnpj.contains(Sistema)) {
        minimo = documentoAte = 44;
        nomeDe = 45;
    } else if (Sistema == QLatin1String("JUV")) {
        // "JUV" has no document field but must still reach 44, and its name starts at 45.
        minimo = 44;
        nomeDe = 45;
    } else if (Sistema == QLatin1String("DUQ")) {
        minimo = 31;
        nomeDe = 32;
    } else if (Sistema == QLatin1String("KIX")) {
        // "KIX" needs only the protocol and the time, which ends at 30.
        minimo = 30;
    } else {
        return false;
    }
    if (!respostaAceita(resposta) || resposta.size() < minimo)
        return false;
    ReciboEntrega r;
    r.protocolo = campo(resposta, 4, 11).trimmed();
    // Positions 12-30 are 19 characters, the exact length of the format. Any other text there
    // gives an invalid time and rejects the reply.
    r.recepcao = QDateTime::fromString(campo(resposta, 12, 30), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (r.protocolo.isEmpty() || !r.recepcao.isValid())
        return false;
    if (documentoAte)
        r.documento = campo(resposta, 31, documentoAte).trimmed();
    if (nomeDe)
        r.nome = ateOFim(resposta, nomeDe).trimmed();
    *recibo = r;
    return true;
}

QString NomeRecibo(const QString &Sistema, const QString &Arquivo)
{
    if (Sistema == QLatin1String("YOD") || Sistema == QLatin1String("XUF") || Sistema == QLatin1String("KIX"))
        return QLatin1Char('P') + Arquivo;
    if (Sistema == QLatin1String("JUV"))
        return QLatin1Char('P') + Arquivo.left(24);
    return QLatin1Char('P') + Arquivo.mid(1);
}

} // namespace zul
