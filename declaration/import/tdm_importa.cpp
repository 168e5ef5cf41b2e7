/*
 * Checks and writes header, section and taxpayer rows for the taxpayer import and the amending
 * screen. Each store method runs its check on its own copy of the row and inserts only when the
 * check gives nothing, so rewrites such as the integer type land in the stored row. checkHeader
 * looks for an existing declaration first, then checks the year, months and type.
 */
#include "declaration/import/tdm_importa.h"

#include "declaration/import/importchecks.h"
#include "declaration/store/sectionrows.h"
#include "registers/database.h"
#include "runtime/clock.h"

namespace zul {

namespace {

// The two item tables, which checkSection lets through with no check at all.
bool isItemTable(const QString &table)
{
    return table == QLatin1String("Ziv_ApuraICMS_Cred") || table == QLatin1String("Ziv_ApuraICMS_Deb");
}

} // namespace

TDM_Importa::TDM_Importa(const QSqlDatabase &db, const Clock *clock)
    : m_db(db)
    , m_clock(&importchecks::clockOr(clock))
{
}

std::optional<ImportStop> TDM_Importa::checkHeader(Row &h)
{
    using importchecks::wholeNumber;
    QString error;
    qint64 n = 0;
    // n is the header's type when typeKnown; it is reused for the range check and written back as
    // an integer at the end.
    const bool typeKnown = wholeNumber(h.value(QStringLiteral("TipoZiv_Codigo")), &n);
    if (typeKnown) {
        // The probe copies the header with two-digit months so the existing-declaration lookup
        // matches stored keys, without touching h before its own checks.
        Row probe = h;
        probe.insert(QStringLiteral("Ziv_MesIRef"), importchecks::twoDigits(h.value(QStringLiteral("Ziv_MesIRef"))));
        probe.insert(QStringLiteral("Ziv_MesFRef"), importchecks::twoDigits(h.value(QStringLiteral("Ziv_MesFRef"))));
        const auto found = rows::header(m_db, rows::keyOf(probe), &error);
        if (!error.isEmpty())
            return ImportStop::storeFailure(error);
        if (found)
            return ImportStop::of(550);
    }
    qint64 year = 0;
    if (!wholeNumber(h.value(QStringLiteral("Ziv_AnoRef")), &year) || year < 1990 || year > m_clock->today().year())
        return ImportStop::of(538);
    // The last month that is not a number gives 790 here, as this module always has.
    if (auto stop = importchecks::months(h, 790))
        return stop;
    const QVariant tipo = h.value(QStringLiteral("TipoZiv_Codigo"));
    // A blank type gives 790; a type that is not a whole number or lies outside 1 to 5 gives 791.
    if (rows::isBlank(tipo))
        return ImportStop::of(790);
    if (!typeKnown || n < 1 || n > 5)
        return ImportStop::of(791);
    h.insert(QStringLiteral("TipoZiv_Codigo"), n);
    return std::nullopt;
}

std::optional<ImportStop> TDM_Importa::checkSection(const QString &table, Row &row)
{
    if (isItemTable(table))
        return std::nullopt;
    if (auto stop = importchecks::duplicate(m_db, table, row, false))
        return stop;
    return importchecks::months(row);
}

std::optional<ImportStop> TDM_Importa::checkTaxpayer(const Row &taxpayer)
{
    QString error;
    const auto found = selectBound(m_db,
                                   QStringLiteral("SELECT 1 FROM Contribuinte WHERE Con_IECNPJCPF = ?"),
                                   {rows::text(taxpayer.value(QStringLiteral("Con_IECNPJCPF")))}, &error);
    if (!found)
        return ImportStop::storeFailure(error);
    // Any row found means the registration is already registered; a failed read becomes a store
    // failure.
    if (!found->isEmpty())
        return ImportStop::of(805);
    return std::nullopt;
}

std::optional<ImportStop> TDM_Importa::storeHeader(Row header)
{
    if (auto stop = checkHeader(header))
        return stop;
    return importchecks::insert(m_db, QStringLiteral("Ziv"), header);
}

std::optional<ImportStop> TDM_Importa::storeSection(const QString &table, Row row)
{
    if (auto stop = checkSection(table, row))
        return stop;
    return importchecks::insert(m_db, table, row);
}

std::optional<ImportStop> TDM_Importa::storeTaxpayer(const Row &taxpayer)
{
    if (auto stop = checkTaxpayer(taxpayer))
        return stop;
    return importchecks::insert(m_db, QStringLiteral("Contribuinte"), taxpayer);
}

} // namespace zul
