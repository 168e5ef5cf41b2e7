/*
 * Turns stored values into the exact cents, dates and blank tests that the rule groups compare,
 * reads and writes a declaration's section rows through the validation context, and runs the
 * table-driven range and sum checks. amountOf feeds both checkRanges and checkSums (through
 * centsIn), so its Empty/Cents/Odd state decides whether a value is reported or only summed. Store
 * failures go to the context through setFailure instead of being thrown, and the caller learns of
 * them from a nullopt or a false return.
 */
#include "declaration/validation/validacaovalores.h"

#include "declaration/store/zivstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <limits>

namespace zul::vvalues {

// Integer types count as cents as they are, a double counts only when it is whole, and every other
// type goes through its trimmed text.
Amount amountOf(const QVariant &v)
{
    Amount a;
    if (isBlank(v))
        return a;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        a.state = Amount::State::Cents;
        a.cents = v.toLongLong();
        return a;
    case QMetaType::ULongLong:
        // Only a value beyond the signed range arrives unsigned.
        a.state = Amount::State::Odd;
        a.cents = std::numeric_limits<Cents>::max();
        return a;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            a.state = Amount::State::Odd;
            return a;
        }
        // Beyond ±2^62 cents no stored total can match; clamping keeps the conversion defined.
        constexpr double kLimit = 4611686018427387904.0;
        // Example: 12.5 rounds to 13 and differs from d, so it is Odd with 13 cents, while 1200.0
        // is Cents 1200. Exactly 2^62 is clamped and is Odd because it is not below the limit.
        const double r = std::round(d); // halves away from zero
        a.cents = r >= kLimit ? Cents(kLimit) : r <= -kLimit ? -Cents(kLimit) : Cents(r);
        a.state = (r == d && std::fabs(d) < kLimit) ? Amount::State::Cents : Amount::State::Odd;
        return a;
    }
    // Text such as " 1500 " reads as 1500 cents. Text that is no whole number, such as "15.00" or
    // "abc", fails toLongLong and is Odd with zero cents.
    default: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        a.state = ok ? Amount::State::Cents : Amount::State::Odd;
        a.cents = ok ? n : 0;
        return a;
    }
    }
}

// Whitespace-only text is blank just like NULL, so it never reaches the range checks.
bool isBlank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

QDate dateOf(const QVariant &v)
{
    if (isBlank(v))
        return QDate();
    // Only the first ten characters are read, so a value with a time part after the date still
    // gives that date. Any other layout gives an invalid date.
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

std::optional<QList<StoredRow>> readSection(ValidationContext &c, const QString &table)
{
    const QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE %2 AND Ziv_TipoNumero = ? ORDER BY rowid")
                            .arg(table, keyCondition());
    bool ok = false;
    // The key values are bound first and the section number last, in the order of the placeholders
    // in the SQL.
    QSqlQuery &q = c.run(sql, c.keyValues() << ZivStore::sectionNumber(table), &ok);
    if (!ok) {
        c.setFailure(q.lastError().text());
        return std::nullopt;
    }
    return c.readAll(sql, q);
}

bool writeFields(ValidationContext &c, const QString &table, int section, const QList<std::pair<QString, QVariant>> &fields)
{
    // An empty field list writes nothing and counts as success.
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (const auto &f : fields)
        sets << QStringLiteral("\"%1\" = ?").arg(f.first);
    QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), keyCondition());
    // Section 0 updates the header table, so no section condition is added.
    if (section > 0)
        sql += QStringLiteral(" AND Ziv_TipoNumero = ?");
    // Values follow the placeholder order: the field values, then the key values, then the section
    // when one is given.
    QVariantList values;
    for (const auto &f : fields)
        values << f.second;
    values << c.keyValues();
    if (section > 0)
        values << section;
    bool ok = false;
    QSqlQuery &q = c.run(sql, values, &ok);
    if (ok) {
        c.written(table, fields);
        return true;
    }
    c.setFailure(q.lastError().text());
    return false;
}

bool closingInSecondHalf(const DeclarationKey &key)
{
    bool ok = false;
    const int mesF = intOf(key.mesF, &ok);
    // An unreadable closing month fails ok and gives false. A month of 7 or more counts only for
    // the closing and rectifying types.
    return (key.tipo == ZivEncerramento || key.tipo == ZivRetificadora) && ok && mesF > 6;
}

QString rangeLabel(const RangeBlock &block, const RangeField &field)
{
    return QString::fromUtf8(block.bounds) + QStringLiteral(" Em ") + QString::fromUtf8(field.label)
        + QStringLiteral(" no quadro ") + QString::fromUtf8(block.title) + QLatin1Char('!');
}

void checkRanges(ValidationContext &c, const StoredRow &row, const RangeBlock &block)
{
    for (const RangeField &f : block.fields) {
        const QVariant v = row.value(QLatin1String(f.field));
        const Amount a = amountOf(v);
        const QString label = rangeLabel(block, f);
        // An Empty amount matches none of the branches, so a blank field passes.
        if (a.state == Amount::State::Odd)
            c.error(869, {label});
        else if (a.state == Amount::State::Cents && block.integer)
            c.TamanhoCampoInteger(a.cents, label, block.min, block.max);
        else if (a.state == Amount::State::Cents)
            c.TamanhoCampoFloat(a.cents, label, block.min, block.max);
    }
}

void checkSums(ValidationContext &c, const StoredRow &row, std::span<const SumCheck> checks)
{
    for (const SumCheck &s : checks) {
        WideCents sum = 0;
        // A null entry ends the list of up to 16 parts early.
        for (const char *part : s.parts) {
            if (!part)
                break;
            if (part[0] == '-')
                sum -= centsIn(row, part + 1);
            else
                sum += centsIn(row, part);
        }
        // The total is widened to WideCents so that it compares with the 128-bit sum exactly.
        if (WideCents(centsIn(row, s.total)) != sum)
            c.error(s.message);
    }
}

} // namespace zul::vvalues
