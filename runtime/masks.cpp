#include "runtime/masks.h"

namespace zul {

QString MascaraDesteConTipo(const QString &ConTipo)
{
    if (ConTipo == QLatin1String("IE"))
        return QString::fromLatin1(kMascaraIE);
    if (ConTipo == QLatin1String("CNPJ"))
        return QString::fromLatin1(kMascaraCNPJ);
    if (ConTipo == QLatin1String("CPF"))
        return QString::fromLatin1(kMascaraCPF);
    return QString::fromLatin1(kMascaraOutra);
}

QString MascaraCPFCNPJ(const QString &Tipo)
{
    if (Tipo == QLatin1String("CNPJ"))
        return QString::fromLatin1(kMascaraCNPJ);
    if (Tipo == QLatin1String("CPF"))
        return QString::fromLatin1(kMascaraCPF);
    return QString();
}

QString FormatarComMascara(const QString &valor, const QString &mascara)
{
    if (valor.isEmpty())
        return QString();
    // The last two fields are counted from the end, so a ";" escaped in the pattern stays there.
    QString pattern = mascara;
    bool keepsLiterals = false;
    QChar blank = QLatin1Char(' ');
    const qsizetype lastSep = mascara.lastIndexOf(QLatin1Char(';'));
    const qsizetype midSep = lastSep > 0 ? mascara.lastIndexOf(QLatin1Char(';'), lastSep - 1) : -1;
    if (midSep >= 0) {
        pattern = mascara.left(midSep);
        keepsLiterals = mascara.mid(midSep + 1, lastSep - midSep - 1) == QLatin1String("1");
        if (lastSep + 1 < mascara.size())
            blank = mascara[lastSep + 1];
    }

    enum class Case { Keep, Upper, Lower } letterCase = Case::Keep;
    static const QString kPlaceholders = QStringLiteral("90aAlLcC#");
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar p = pattern[i];
        if (p == QLatin1Char('!'))
            continue;
        if (p == QLatin1Char('>')) {
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('<')) {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Upper;
            }
            continue;
        }
        if (p == QLatin1Char('<')) {
            letterCase = Case::Lower;
            continue;
        }
        bool literal = !kPlaceholders.contains(p);
        if (p == QLatin1Char('\\') && i + 1 < pattern.size()) {
            p = pattern[++i];
            literal = true;
        }
        if (literal) {
            out += p;
            if (keepsLiterals && next < valor.size())
                ++next;
            continue;
        }
        if (next >= valor.size()) {
            out += blank;
            continue;
        }
        QChar c = valor[next++];
        if (letterCase == Case::Upper)
            c = c.toUpper();
        else if (letterCase == Case::Lower)
            c = c.toLower();
        out += c;
    }
    return out;
}

} // namespace zul
