/*
 * Splits the update service's "§"-ended list into TUpdate entries and checks whether an entry's
 * third field can serve as a file name. lerListaUpdates cuts the text at each "§" and walks each
 * entry with proximoCampo. The position is shared between proximoCampo calls, so fields are
 * assigned in the order of those calls.
 */
#include "shell/update/tupdate.h"

namespace zul {

namespace {

const QChar kFimEntrada(0x00A7); // "§"

// The next ";"-ended field of `entrada` from `*pos`; empty (and `*pos` at the end) when no ";"
// follows.
QString proximoCampo(const QString &entrada, qsizetype *pos)
{
    // Example: for entrada "a;b" at pos 0, fim is 1, so the field is "a" and pos becomes 2. The
    // next call finds no ";", returns empty and sets pos to 3. Every later call then returns empty
    // as well.
    const qsizetype fim = entrada.indexOf(QLatin1Char(';'), *pos);
    if (fim < 0) {
        *pos = entrada.size();
        return QString();
    }
    const QString campo = entrada.mid(*pos, fim - *pos);
    *pos = fim + 1;
    return campo;
}

} // namespace

QString TUpdate::problemaArquivo() const
{
    if (Arquivo.isEmpty())
        return QStringLiteral("a atualização \"%1\" não informa o nome do arquivo").arg(Descricao);
    if (Arquivo == QLatin1String(".") || Arquivo == QLatin1String(".."))
        return QStringLiteral("o nome \"%1\" não é o de um arquivo").arg(Arquivo);
    for (const QChar c : Arquivo) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("o nome \"%1\" aponta para outra pasta; só um nome de arquivo é aceito").arg(Arquivo);
        // U+2028 and U+2029 are not in the Other_Control category, so they are tested by value.
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return QStringLiteral("o nome \"%1\" contém caracteres de controle").arg(Arquivo);
    }
    return QString();
}

QList<TUpdate> lerListaUpdates(const QString &lista)
{
    QList<TUpdate> updates;
    qsizetype inicio = 0;
    for (;;) {
        // A text with no "§" gives an empty list. Two "§" in a row give an entry whose four fields
        // are all empty.
        const qsizetype fim = lista.indexOf(kFimEntrada, inicio);
        if (fim < 0)
            break; // what follows the last "§" is not an entry
        const QString entrada = lista.mid(inicio, fim - inicio);
        inicio = fim + 1;
        qsizetype pos = 0;
        TUpdate u;
        // Only the first field is trimmed. A file name with leading or trailing spaces reaches
        // problemaArquivo as it came.
        u.Identificacao = proximoCampo(entrada, &pos).trimmed();
        u.Descricao = proximoCampo(entrada, &pos);
        u.Arquivo = proximoCampo(entrada, &pos);
        u.Complemento = proximoCampo(entrada, &pos);
        updates.append(u);
    }
    return updates;
}

} // namespace zul
