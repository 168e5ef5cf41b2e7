/*
 * Builds and parses the fixed-width 18-character key, formats a key for references and messages,
 * derives the delivery and receipt file names, and decides whether a date belongs to a
 * declaration's period. chave and fromChave invert each other only when every field has its width
 * and the type is one digit. deliveryFileName checks the key itself, and receiptFileName is built
 * on it.
 */
#include "declaration/store/declarationkey.h"

#include <QDate>

namespace zul {

QString DeclarationKey::chave() const
{
    const QString t = QString::number(tipo);
    // A type of 10 or more gives two characters, and a negative type gives a sign, so both produce
    // the empty key.
    if (inscricao.size() != 9 || ano.size() != 4 || mesI.size() != 2 || mesF.size() != 2 || t.size() != 1)
        return QString();
    return inscricao + ano + mesI + mesF + t;
}

bool DeclarationKey::fromChave(const QString &chave, DeclarationKey *out)
{
    // 18 is 9 + 4 + 2 + 2 + 1. QChar::isDigit also accepts non-ASCII digits, hence the second
    // test; `out` is untouched when false is returned.
    if (chave.size() != 18)
        return false;
    for (QChar c : chave)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    out->inscricao = chave.left(9);
    out->ano = chave.mid(9, 4);
    out->mesI = chave.mid(13, 2);
    out->mesF = chave.mid(15, 2);
    out->tipo = chave.mid(17, 1).toInt();
    return true;
}

QString DeclarationKey::referencia() const { return ano + QStringLiteral(" - ") + mesI + QLatin1Char('/') + mesF; }

QVariantList DeclarationKey::values() const { return {inscricao, ano, mesI, mesF, tipo}; }

QString DeclarationKey::display() const
{
    QString ie = inscricao;
    // Only a 9-character registration gets the dots and dash; any other length is shown as stored.
    if (ie.size() == 9)
        ie = ie.left(2) + QLatin1Char('.') + ie.mid(2, 3) + QLatin1Char('.') + ie.mid(5, 3) + QLatin1Char('-') + ie.mid(8);
    return QStringLiteral("%1 %2 %3/%4 tipo %5").arg(ie, ano, mesI, mesF).arg(tipo);
}

QString deliveryFileName(const DeclarationKey &key)
{
    bool ok = false;
    const int month = key.mesF.toInt(&ok);
    const QString tipo = QString::number(key.tipo);
    auto digits = [](const QString &t, int size) {
        if (t.size() != size)
            return false;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    // Only a sound key names a file: a malformed one could name another declaration's file.
    if (!ok || month < 1 || month > 12 || !digits(key.inscricao, 9) || !digits(key.ano, 4) || key.tipo < 1
        || key.tipo > 9)
        return QString();
    // Registration 283456789, type 1, last month 12, year 2004: "G" + "345678" + "1" + "." + "C" +
    // "04" gives G3456781.C04.
    return QStringLiteral("G") + key.inscricao.mid(2, 6) + tipo.left(1) + QLatin1Char('.')
        + QString::number(month, 16).toUpper() + key.ano.right(2);
}

QString receiptFileName(const DeclarationKey &key)
{
    const QString g = deliveryFileName(key);
    // An empty name stays empty; otherwise only the leading "G" becomes "P".
    return g.isEmpty() ? g : QStringLiteral("P") + g.mid(1);
}

bool dateInPeriod(const DeclarationKey &key, const QDate &date)
{
    bool okAno = false, okI = false, okF = false;
    const int ano = key.ano.trimmed().toInt(&okAno);
    const int mesI = key.mesI.trimmed().toInt(&okI);
    const int mesF = key.mesF.trimmed().toInt(&okF);
    if (!okAno || !okI || !okF || !date.isValid())
        return false;
    const int y = date.year();
    const int m = date.month();
    // For 2004, months 01 to 03: January to March 2004 and December 2003 belong to the period.
    if (mesI != 0)
        return (y == ano && m >= mesI && m <= mesF) || (y == ano - 1 && m == 12);
    // For a monthly key of 2004, "00"/"01", the previous month is December 2003, so January 2004
    // and December 2003 are accepted. A last month of 0 or 13 gives an invalid date and nothing
    // matches.
    const QDate previous = QDate(ano, mesF, 1).addMonths(-1);
    return (y == ano && m == mesF) || (previous.isValid() && y == previous.year() && m == previous.month());
}

} // namespace zul
