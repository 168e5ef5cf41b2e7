/*
 * Turns stored identification numbers, postal codes and telephones into display text, and typed
 * registrations back into stored digits. FormatarComMascara does the masking: it splits a mask
 * into pattern, literal-keeping flag and blank character, then walks the pattern and takes one
 * value character for each placeholder. FormatarSeCompleto and FormatarCPFCNPJ call it only after
 * checking the value's length, and maskPositions counts placeholders with the same split.
 * FormatarCEP and FormatarTelefone build their text directly, and InscricaoDigitada strips the
 * separators again.
 */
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
    // The mask is split at its last two ";". For "99.999.999-9;0; " lastSep is 14 and midSep is
    // 12, so the pattern is the first 12 characters, the flag is "0" and the blank is the space at
    // 15.
    const qsizetype midSep = lastSep > 0 ? mascara.lastIndexOf(QLatin1Char(';'), lastSep - 1) : -1;
    // A mask with fewer than two ";" is used whole as the pattern, with the literals left out of
    // the value and a space as the blank.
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
            // ">" followed by "<" cancels any case change and uses up both characters.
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
        // A backslash is already a literal. When it is followed by a character, that character is
        // printed in its place. A backslash at the very end is printed itself.
        if (p == QLatin1Char('\\') && i + 1 < pattern.size()) {
            p = pattern[++i];
            literal = true;
        }
        if (literal) {
            out += p;
            // When the stored value keeps the literals, each literal skips one value character so
            // later placeholders stay aligned. The skipped character is not compared with the
            // literal.
            if (keepsLiterals && next < valor.size())
                ++next;
            continue;
        }
        // Past the end of the value every placeholder shows the blank, and the kind of placeholder
        // is never checked against the character.
        if (next >= valor.size()) {
            out += blank;
            continue;
        }
        // With the CNPJ mask, "12345678000195" fills "99" with "12" and prints ".". It goes on the
        // same way to "12.345.678/0001-95".
        QChar c = valor[next++];
        if (letterCase == Case::Upper)
            c = c.toUpper();
        else if (letterCase == Case::Lower)
            c = c.toLower();
        out += c;
    }
    return out;
}

QString InscricaoDigitada(const QString &texto)
{
    const QString trimmed = texto.trimmed();
    QString digits;
    for (QChar c : trimmed) {
        // Only ASCII digits are kept. Any other character except ". - /" and space, including
        // non-ASCII digits, returns the whole trimmed text unchanged.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            return trimmed;
    }
    // Text made only of separators and spaces gives an empty string.
    return digits;
}

namespace {

// Accepts only ASCII "0"–"9", and an empty string counts as not digits.
bool onlyDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// How many characters of a value the mask's pattern takes.
int maskPositions(const QString &mascara)
{
    // Uses the same split as FormatarComMascara. An escaped character and the "!", ">" and "<"
    // switches are not counted, so the CPF mask gives 11.
    const qsizetype lastSep = mascara.lastIndexOf(QLatin1Char(';'));
    const qsizetype midSep = lastSep > 0 ? mascara.lastIndexOf(QLatin1Char(';'), lastSep - 1) : -1;
    const QString pattern = midSep >= 0 ? mascara.left(midSep) : mascara;
    static const QString kPlaceholders = QStringLiteral("90aAlLcC#");
    int n = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (kPlaceholders.contains(pattern[i]))
            ++n;
    }
    return n;
}

} // namespace

QString FormatarSeCompleto(const QString &valor, const QString &mascara)
{
    const QString v = valor.trimmed();
    // A value shorter or longer than the placeholder count is returned trimmed, so no blank is
    // ever printed.
    if (v.size() != maskPositions(mascara))
        return v;
    return FormatarComMascara(v, mascara);
}

QString FormatarCPFCNPJ(const QString &valor)
{
    const QString v = valor.trimmed();
    if (!onlyDigits(v))
        return v;
    // Length alone picks the mask: 14 digits go to CNPJ and 11 to CPF. Any other length is
    // returned as it is.
    if (v.size() == 14)
        return FormatarComMascara(v, QString::fromLatin1(kMascaraCNPJ));
    if (v.size() == 11)
        return FormatarComMascara(v, QString::fromLatin1(kMascaraCPF));
    return v;
}

QString FormatarCEP(const QString &valor)
{
    const QString v = valor.trimmed();
    // "78000000" becomes "78000-000". A non-digit or any other length is returned trimmed.
    return v.size() == 8 && onlyDigits(v) ? v.left(5) + QLatin1Char('-') + v.mid(5) : v;
}

QString FormatarTelefone(const QString &ddd, const QString &numero)
{
    QString area = ddd.trimmed();
    QString n = numero.trimmed();
    if (n.isEmpty() || !onlyDigits(n))
        return n;
    // With no area code, "65998765432" splits into area "65" and number "998765432". The area code
    // itself is never checked for digits.
    if (area.isEmpty() && (n.size() == 10 || n.size() == 11)) {
        area = n.left(2);
        n = n.mid(2);
    }
    // A number outside 7–9 digits is not split, but it still gets the area prefix when there is
    // one.
    if (n.size() < 7 || n.size() > 9)
        return (area.isEmpty() ? QString() : QStringLiteral("(%1) ").arg(area)) + n;
    // The last four digits go after the hyphen, so "33221100" gives "3322-1100".
    const QString local = n.left(n.size() - 4) + QLatin1Char('-') + n.right(4);
    return area.isEmpty() ? local : QStringLiteral("(%1) %2").arg(area, local);
}

} // namespace zul
