/*
 * Checks and writes the rows of a declaration import. checkHeader refuses in a fixed order
 * (registration, year, months, type) and only then rewrites months and type and looks for the same
 * key in Ziv. storeHeader and storeSection insert only after their check passes. Taxpayer,
 * accountant and representative rows go through upsert, which updates a row found by its key
 * column compared without case and inserts otherwise.
 */
#include "declaration/import/tdm_importaziv.h"

#include "declaration/import/importchecks.h"
#include "declaration/store/declarationkey.h"
#include "declaration/store/sectionrows.h"
#include "registers/database.h"
#include "runtime/clock.h"
#include "runtime/validators.h"

namespace zul {

const QString kZivJaImportada = QStringLiteral("Este contribuinte já possui ZIV deste tipo neste período!");

TDM_ImportaZIV::TDM_ImportaZIV(const QSqlDatabase &db, const Clock *clock)
    : m_db(db)
    , m_clock(&importchecks::clockOr(clock))
{
}

std::optional<ImportStop> TDM_ImportaZIV::checkHeader(Row &h)
{
    using importchecks::wholeNumber;
    const QString ie = rows::text(h.value(QStringLiteral("Contrib_InscEstad")));
    if (ie.isEmpty())
        return ImportStop::of(806);
    // A registration of any length but nine gives 54; a nine-character one must start with "28"
    // (53) and pass ChkINSC on its last seven characters (54).
    if (ie.size() != 9)
        return ImportStop::of(54);
    if (!ie.startsWith(QLatin1String("28")))
        return ImportStop::of(53);
    if (!ChkINSC(ie.mid(2)))
        return ImportStop::of(54);

    const QVariant ano = h.value(QStringLiteral("Ziv_AnoRef"));
    qint64 year = 0;
    if (rows::isBlank(ano))
        return ImportStop::of(537);
    if (!wholeNumber(ano, &year) || year < 1990 || year > m_clock->today().year())
        return ImportStop::of(538);

    qint64 first = 0, last = 0;
    const QString mesI = rows::text(h.value(QStringLiteral("Ziv_MesIRef")));
    // The one-character test runs before the empty test, so "3" gives 807 instead of being padded;
    // a month needs at least two characters here.
    if (mesI.size() == 1)
        return ImportStop::of(807);
    if (mesI.isEmpty())
        return ImportStop::of(786);
    if (!wholeNumber(mesI, &first))
        return ImportStop::of(787);
    const QString mesF = rows::text(h.value(QStringLiteral("Ziv_MesFRef")));
    if (mesF.size() == 1)
        return ImportStop::of(808);
    if (mesF.isEmpty())
        return ImportStop::of(788);
    if (!wholeNumber(mesF, &last))
        return ImportStop::of(789);
    if (last < first)
        return ImportStop::of(544);
    // Example: "05" to "03" gives 544 and "03" to "03" gives 809, so a header must span more than
    // one month.
    if (last == first)
        return ImportStop::of(809);

    const QVariant tipo = h.value(QStringLiteral("TipoZiv_Codigo"));
    qint64 type = 0;
    if (rows::isBlank(tipo))
        return ImportStop::of(545);
    // Only types 1 to 4 pass here.
    if (!wholeNumber(tipo, &type) || type < 1 || type > 4)
        return ImportStop::of(810);

    // Rewritten only after every check has passed, and before keyOf, so the lookup key is built
    // from the two-digit months and the integer type.
    h.insert(QStringLiteral("Ziv_MesIRef"), importchecks::twoDigits(mesI));
    h.insert(QStringLiteral("Ziv_MesFRef"), importchecks::twoDigits(mesF));
    h.insert(QStringLiteral("TipoZiv_Codigo"), type);
    QString error;
    const auto found = rows::header(m_db, rows::keyOf(h), &error);
    if (!error.isEmpty())
        return ImportStop::storeFailure(error);
    if (found)
        return ImportStop::of(550, {}, kZivJaImportada);
    return std::nullopt;
}

std::optional<ImportStop> TDM_ImportaZIV::checkSection(const QString &table, Row &row)
{
    // The duplicate check runs for every table, the item tables included; only the month check is
    // skipped for them.
    if (auto stop = importchecks::duplicate(m_db, table, row, true))
        return stop;
    if (table == QLatin1String("Ziv_ApuraICMS_Cred") || table == QLatin1String("Ziv_ApuraICMS_Deb"))
        return std::nullopt;
    return importchecks::months(row);
}

std::optional<ImportStop> TDM_ImportaZIV::storeHeader(Row header)
{
    if (auto stop = checkHeader(header))
        return stop;
    return importchecks::insert(m_db, QStringLiteral("Ziv"), header);
}

std::optional<ImportStop> TDM_ImportaZIV::storeSection(const QString &table, Row row)
{
    if (auto stop = checkSection(table, row))
        return stop;
    return importchecks::insert(m_db, table, row);
}

std::optional<ImportStop> TDM_ImportaZIV::upsert(const QString &table, const QString &keyColumn, const Row &row,
                                                 const Row &onInsert)
{
    const QVariant key = row.value(keyColumn);
    if (rows::isBlank(key))
        return std::nullopt;
    QString error;
    // Table and column names are put into the statement text; only the key value is bound. The
    // match ignores case, so "abc" finds a stored "ABC".
    const auto found = selectBound(m_db,
                                   QStringLiteral("SELECT \"%2\" FROM \"%1\" WHERE UPPER(\"%2\") = UPPER(?)")
                                       .arg(table, keyColumn),
                                   {key.toString()}, &error);
    if (!found)
        return ImportStop::storeFailure(error);
    if (!found->isEmpty()) {
        // Updates by the stored key value, so the stored spelling of the key is kept; the key
        // column is not rewritten, and a row holding only its key updates nothing.
        Row values = row;
        values.remove(keyColumn);
        if (!values.isEmpty()
            && !rows::update(m_db, table, values, Row{{keyColumn, found->first().value(0)}}, &error))
            return ImportStop::storeFailure(error);
        return std::nullopt;
    }
    Row values = row;
    // onInsert columns are added only for a new row and take the place of the same columns of the
    // row.
    for (auto it = onInsert.begin(); it != onInsert.end(); ++it)
        values.insert(it.key(), it.value());
    if (!rows::insert(m_db, table, values, &error))
        return ImportStop::storeFailure(error);
    return std::nullopt;
}

std::optional<ImportStop> TDM_ImportaZIV::storeTaxpayer(Row taxpayer)
{
    QString error;
    QVariant uf;
    // The state comes from the municipality register; a blank or unknown municipality code stores
    // Con_UFEstab as null, replacing any state the row carried.
    const QVariant municipio = taxpayer.value(QStringLiteral("Mun_Propriedade"));
    if (!rows::isBlank(municipio)) {
        const auto found =
            selectBound(m_db, QStringLiteral("SELECT Mun_UF FROM Municipio WHERE Mun_Codigo = ?"), {municipio}, &error);
        if (!found)
            return ImportStop::storeFailure(error);
        if (!found->isEmpty())
            uf = found->first().value(0);
    }
    taxpayer.insert(QStringLiteral("Con_UFEstab"), uf.isNull() ? QVariant() : QVariant(uf.toString()));
    return upsert(QStringLiteral("Contribuinte"), QStringLiteral("Con_IECNPJCPF"), taxpayer,
                  Row{{QStringLiteral("Con_Tipo"), QStringLiteral("IE")}});
}

std::optional<ImportStop> TDM_ImportaZIV::storeAccountant(const Row &accountant)
{
    return upsert(QStringLiteral("Responsavel"), QStringLiteral("Resp_CPF"), accountant);
}

std::optional<ImportStop> TDM_ImportaZIV::storeRepresentative(const Row &representative)
{
    return upsert(QStringLiteral("RespEmpresa"), QStringLiteral("ResEmp_CPF"), representative);
}

std::optional<int> TDM_ImportaZIV::taxpayerRegime(const QString &inscricao, QString *error)
{
    error->clear();
    const auto found = selectBound(m_db, QStringLiteral("SELECT Con_RegICMS FROM Contribuinte WHERE Con_IECNPJCPF = ?"),
                                   {inscricao}, error);
    // A failed read and a missing taxpayer both give nullopt, and only *error tells them apart; a
    // null Con_RegICMS reads as 0.
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->first().value(0).toInt();
}

} // namespace zul
