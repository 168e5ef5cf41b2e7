/*
 * Checks a section row before the import stores it. duplicate() picks, per table, the key columns
 * plus that table's own extra columns and asks the store through exists() whether a matching row
 * is already there; a hit becomes that table's message number. months() checks the key's month
 * columns and rewrites them, and insert() wraps the store's insert. A read or insert that fails
 * becomes ImportStop::storeFailure with the store's error text, so it stays apart from a duplicate
 * that was found.
 */
#include "declaration/import/importchecks.h"

#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/clock.h"

#include <QHash>

namespace zul::importchecks {

namespace {

// Attached only to message 804, and only when duplicate() is called with plain804 set.
const QString kPlain804 =
    QStringLiteral("Operação já existente para o estado no ICMS Cobrado por ST nas Operações Interestaduais!");

// Tables that may hold one row per declaration key: their probe uses the key columns alone, and a
// hit stops with the mapped number. Built once, on first call.
const QHash<QString, int> &singleRowMessages()
{
    static const QHash<QString, int> m = {
        {QStringLiteral("Ziv_ApuraICMS"), 793},        {QStringLiteral("Ziv_ApuraSubsTrib"), 794},
        {QStringLiteral("Ziv_DiferAliquota"), 795},    {QStringLiteral("Ziv_Estoque"), 796},
        {QStringLiteral("Ziv_GeraEmprego"), 797},      {QStringLiteral("Ziv_BP_Ativo"), 798},
        {QStringLiteral("Ziv_BP_Passivo"), 799},       {QStringLiteral("Ziv_ResultExercicio"), 800},
        {QStringLiteral("Ziv_MovFinanceira"), 801},    {QStringLiteral("Ziv_ApuraICMSCompens"), 802},
        {QStringLiteral("Ziv_ApuraSaldoEstimativa"), 803},
    };
    return m;
}

// Whether a row of `table` matches every column given, a NULL matching a NULL.
std::optional<bool> exists(const QSqlDatabase &db, const QString &table, const Row &row, const QStringList &columns,
                           const Row &overrides, QString *error)
{
    // Each column adds one AND term; a blank value matches a stored NULL or empty string alike, a
    // non-blank one is bound as a parameter. An override given for a column replaces the row's
    // value.
    QStringList parts;
    QVariantList values;
    for (const QString &c : columns) {
        const QVariant v = overrides.contains(c) ? overrides.value(c) : row.value(c);
        if (rows::isBlank(v)) {
            parts << QStringLiteral("(\"%1\" IS NULL OR \"%1\" = '')").arg(c);
        } else {
            parts << QStringLiteral("\"%1\" = ?").arg(c);
            values << (v.typeId() == QMetaType::QString ? QVariant(v.toString()) : v);
        }
    }
    // Only existence matters, so the query stops at the first row; an empty result is false.
    const auto found = selectBound(db,
                                   QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2 LIMIT 1")
                                       .arg(table, parts.join(QStringLiteral(" AND "))),
                                   values, error);
    // No result at all means the read failed; *error has already been filled.
    if (!found)
        return std::nullopt;
    return !found->isEmpty();
}

// The six key columns every probe starts with; their order does not matter since all terms are
// joined by AND.
const QStringList kKey = {QStringLiteral("Contrib_InscEstad"), QStringLiteral("Ziv_AnoRef"),
                          QStringLiteral("Ziv_MesIRef"), QStringLiteral("Ziv_MesFRef"),
                          QStringLiteral("TipoZiv_Codigo"), QStringLiteral("Ziv_TipoNumero")};

} // namespace

std::optional<ImportStop> insert(const QSqlDatabase &db, const QString &table, const Row &row)
{
    QString error;
    if (!rows::insert(db, table, row, &error))
        return ImportStop::storeFailure(error);
    return std::nullopt;
}

// The system clock is a function-local static, so the returned reference stays valid for the
// program's lifetime.
const Clock &clockOr(const Clock *clock)
{
    static const Clock system;
    return clock ? *clock : system;
}

// Non-text values go through toLongLong; text is trimmed and must be digits, with one minus
// allowed only first and only before more characters: " 12 " gives 12, "-" and "1-2" fail, and an
// empty string fails in toLongLong.
bool wholeNumber(const QVariant &v, qint64 *out)
{
    if (rows::isBlank(v))
        return false;
    if (v.typeId() != QMetaType::QString) {
        bool ok = false;
        *out = v.toLongLong(&ok);
        return ok;
    }
    const QString t = v.toString().trimmed();
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && t[i] == QLatin1Char('-') && t.size() > 1))
            return false;
    bool ok = false;
    *out = t.toLongLong(&ok);
    return ok;
}

// The width is a minimum, so 3 gives "03", 12 gives "12", and text that is not a whole number
// comes back unchanged.
QString twoDigits(const QVariant &month)
{
    qint64 n = 0;
    if (!wholeNumber(month, &n))
        return month.toString();
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The first month is checked fully before the last, so a row with both wrong stops at 786 or 787.
// The row is rewritten only after both pass, so a stopped row keeps its original text.
std::optional<ImportStop> months(Row &row, int lastNotNumber)
{
    qint64 n = 0;
    const QVariant first = row.value(QStringLiteral("Ziv_MesIRef"));
    if (rows::isBlank(first))
        return ImportStop::of(786);
    if (!wholeNumber(first, &n))
        return ImportStop::of(787);
    const QVariant last = row.value(QStringLiteral("Ziv_MesFRef"));
    if (rows::isBlank(last))
        return ImportStop::of(788);
    if (!wholeNumber(last, &n))
        return ImportStop::of(lastNotNumber);
    row.insert(QStringLiteral("Ziv_MesIRef"), twoDigits(first));
    row.insert(QStringLiteral("Ziv_MesFRef"), twoDigits(last));
    return std::nullopt;
}

std::optional<ImportStop> duplicate(const QSqlDatabase &db, const QString &table, const Row &row, bool plain804)
{
    QString error;
    auto probe = [&](const QStringList &extra, const Row &overrides = {}) -> std::optional<bool> {
        return exists(db, table, row, kKey + extra, overrides, &error);
    };
    // Starts as not found; nullopt later means a read failed.
    std::optional<bool> found = false;
    int message = 0;
    QString plain;
    if (table == QLatin1String("Ziv_CFOP")) {
        found = probe({QStringLiteral("Cfop_Codigo"), QStringLiteral("UF_Sigla"), QStringLiteral("CargaTribLiquida")});
        message = 792;
    } else if (singleRowMessages().contains(table)) {
        found = probe({});
        message = singleRowMessages().value(table);
    } else if (table == QLatin1String("Ziv_ICMSSubst")) {
        found = probe({QStringLiteral("TipoMov_Codigo"), QStringLiteral("UF_Codigo")});
        message = 804;
        if (plain804)
            plain = kPlain804;
    } else if (table == QLatin1String("Nfs")) {
        found = probe({QStringLiteral("NFS_Numero"), QStringLiteral("NFS_Serie")});
        message = 700;
    } else if (table == QLatin1String("Nfe")) {
        const QStringList invoice = {QStringLiteral("NFE_Numero"), QStringLiteral("NFE_Serie")};
        found = probe(invoice + QStringList{QStringLiteral("NFE_Sequencia")});
        if (found && *found && rows::isBlank(row.value(QStringLiteral("UF_Codigo"))))
            return ImportStop::of(663);
        // The same invoice of the same sender: by its CNPJ from another state, by its state
        // registration from this one.
        const bool home = row.value(QStringLiteral("UF_Codigo")).toString() == QLatin1String("QV");
        found = probe(invoice + QStringList{QStringLiteral("UF_Codigo"),
                                            home ? QStringLiteral("NFE_InscEstRemetente") : QStringLiteral("NFE_CNPJ")});
        message = 700;
    } else {
        return std::nullopt; // the credit and deduction items have no checks of their own
    }
    if (!found)
        return ImportStop::storeFailure(error);
    // plain is empty except for 804 with plain804 set.
    if (*found)
        return ImportStop::of(message, {}, plain);
    return std::nullopt;
}

} // namespace zul::importchecks
