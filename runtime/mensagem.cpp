/*
 * Holds numbered message texts in a hash keyed by code, either read from the mensagem table or
 * given directly, and composes them printf-style. format scans the pattern with nextSpec and
 * copies the text between placeholders. render turns each argument into text by conversion,
 * precision and width. placeholderCount runs the same scan but only counts, and GetErrorMessage
 * puts the code in front of the formatted text.
 */
#include "runtime/mensagem.h"

#include "runtime/money.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

// The result of load is ignored, so a failed read leaves an empty catalogue.
MessageCatalogue::MessageCatalogue(const QSqlDatabase &db) { load(db); }

MessageCatalogue::MessageCatalogue(QHash<int, QString> texts)
    : m_texts(std::move(texts))
{
}

bool MessageCatalogue::load(const QSqlDatabase &db, QString *error)
{
    // The hash is cleared first, so a failed query leaves nothing behind. A later row with the
    // same code replaces an earlier one.
    m_texts.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Men_Codigo, Men_Descricao FROM mensagem"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next())
        m_texts.insert(q.value(0).toInt(), q.value(1).toString());
    return true;
}

QString MessageCatalogue::GetErrorMessage(int id, const QVariantList &args) const
{
    const auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return QStringLiteral(" - ");
    return QString::number(id) + QStringLiteral(" - ") + format(*it, args);
}

namespace {

struct Placeholder {
    int start = 0;
    int end = 0; // one past the conversion character
    QChar conv;
    int precision = -1;
    int width = -1;
    bool left = false;
};

// Finds the next placeholder at or after `from`. "%%" is returned with conv '%'.
bool nextSpec(const QString &p, int from, Placeholder *s)
{
    for (int i = from; i < p.size(); ++i) {
        if (p[i] != QLatin1Char('%'))
            continue;
        Placeholder sp;
        sp.start = i;
        int j = i + 1;
        if (j < p.size() && p[j] == QLatin1Char('%')) {
            sp.conv = QLatin1Char('%');
            sp.end = j + 1;
            *s = sp;
            return true;
        }
        if (j < p.size() && p[j] == QLatin1Char('-')) {
            sp.left = true;
            ++j;
        }
        int w = 0;
        bool hasW = false;
        while (j < p.size() && p[j].isDigit()) {
            w = w * 10 + p[j].digitValue();
            hasW = true;
            ++j;
        }
        if (hasW)
            sp.width = w;
        if (j < p.size() && p[j] == QLatin1Char('.')) {
            ++j;
            int pr = 0;
            while (j < p.size() && p[j].isDigit()) {
                pr = pr * 10 + p[j].digitValue();
                ++j;
            }
            sp.precision = pr;
        }
        if (j < p.size() && QStringLiteral("sdufnxSDUFNX").contains(p[j])) {
            sp.conv = p[j].toLower();
            sp.end = j + 1;
            *s = sp;
            return true;
        }
        // A lone "%" that starts no placeholder is literal text.
    }
    return false;
}

QString render(const Placeholder &s, const QVariant &v)
{
    QString out;
    switch (s.conv.unicode()) {
    case 'd':
    case 'u':
        out = QString::number(v.toLongLong());
        break;
    case 'x':
        out = QString::number(v.toLongLong(), 16).toUpper();
        break;
    case 'f':
    case 'n': {
        const int prec = s.precision < 0 ? 2 : s.precision;
        // Only Int and LongLong arguments count as cents: 123456 gives "1.234,56" with %n and
        // "1234,56" with %f. A double such as 1.5 with "%.1f" gives "1,5".
        if (prec == 2 && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) {
            // An integer argument to an amount placeholder is taken as cents.
            out = s.conv == QLatin1Char('n') ? money::formatBR(v.toLongLong()) : money::formatEdit(v.toLongLong());
        } else {
            out = QString::number(v.toDouble(), 'f', prec).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        break;
    }
    default:
        out = v.toString();
        // For %s and the other conversions, precision cuts the text to that many characters.
        if (s.precision >= 0)
            out.truncate(s.precision);
    }
    // Width only pads with spaces and never shortens the text. With "-" the padding goes on the
    // right.
    if (s.width > out.size())
        out = s.left ? out.leftJustified(s.width) : out.rightJustified(s.width);
    return out;
}

} // namespace

int MessageCatalogue::placeholderCount(const QString &pattern)
{
    int n = 0;
    Placeholder s;
    int from = 0;
    while (nextSpec(pattern, from, &s)) {
        // "%%" is printed but not counted.
        if (s.conv != QLatin1Char('%'))
            ++n;
        from = s.end;
    }
    return n;
}

QString MessageCatalogue::format(const QString &pattern, const QVariantList &args, bool *ok)
{
    QString out;
    int from = 0;
    int used = 0;
    Placeholder s;
    while (nextSpec(pattern, from, &s)) {
        out += QStringView(pattern).mid(from, s.start - from);
        if (s.conv == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else {
            // A placeholder without an argument prints nothing but still counts. So "%s de %d"
            // with one argument gives "x de " and *ok false.
            if (used < args.size())
                out += render(s, args[used]);
            ++used;
        }
        from = s.end;
    }
    out += QStringView(pattern).mid(from);
    if (ok)
        *ok = used == args.size();
    return out;
}

} // namespace zul
