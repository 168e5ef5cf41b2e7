/*
 * Turns one ticked declaration into a stored retifying declaration. informar resets a draft and
 * fills it from the ticked key and its taxpayer's Con_FormaEntrega. retificar then checks the
 * draft in a fixed order, pads its months, drops justification fields the period does not require,
 * and refuses a key already stored. It builds a header that records the replaced declaration and
 * sends it, with every row of the sectionsCopied tables, through one TDM_Importa on the same
 * database and clock inside one Transaction. retificar needs a draft from informar, since an empty
 * amended key gives 1081.
 */
#include "declaration/import/retificadora.h"

#include "declaration/import/importchecks.h"
#include "declaration/import/tdm_importa.h"
#include "declaration/store/sectionrows.h"
#include "registers/database.h"
#include "runtime/clock.h"

#include <QSqlRecord>

namespace zul {

namespace {

// Builds the stop for a message number and attaches the name of the column it refers to, as every
// field check of retificar does.
ImportStop at(int message, const char *field)
{
    ImportStop s = ImportStop::of(message);
    s.field = QLatin1String(field);
    return s;
}

// "1" to "9" become "01" to "09"; anything else stays as typed.
QString padMonth(const QString &m)
{
    // Trims first, so " 3 " becomes "03"; "0", "10" or "ab" come back trimmed but otherwise
    // unchanged.
    const QString t = m.trimmed();
    if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9'))
        return QLatin1Char('0') + t;
    return t;
}

bool monthIn(const QString &m, int low, int high)
{
    // A month that is not a whole number is out of range whatever the bounds, so "ab" gives false.
    qint64 n = 0;
    return importchecks::wholeNumber(m, &n) && n >= low && n <= high;
}

} // namespace

Retificadora::Retificadora(const QSqlDatabase &db, const Clock *clock)
    : m_db(db)
    , m_clock(&importchecks::clockOr(clock))
{
}

const QList<QPair<QString, int>> &Retificadora::sectionsCopied()
{
    // Built once on first call and shared by every caller; one section number may serve several
    // tables, as 2 does for Ziv_ApuraICMS and its _Cred and _Deb tables.
    static const QList<QPair<QString, int>> s = {
        {QStringLiteral("Ziv_CFOP"), 1},          {QStringLiteral("Ziv_ApuraICMS"), 2},
        {QStringLiteral("Ziv_ApuraICMS_Cred"), 2}, {QStringLiteral("Ziv_ApuraICMS_Deb"), 2},
        {QStringLiteral("Ziv_ApuraSubsTrib"), 3},  {QStringLiteral("Ziv_DiferAliquota"), 4},
        {QStringLiteral("Ziv_GeraEmprego"), 8},    {QStringLiteral("Ziv_ApuraICMSCompens"), 13},
        {QStringLiteral("Ziv_ICMSSubst"), 15},     {QStringLiteral("Ziv_ApuraSaldoEstimativa"), 14},
        {QStringLiteral("Ziv_Estoque"), 5},        {QStringLiteral("Ziv_BP_Ativo"), 9},
        {QStringLiteral("Ziv_BP_Passivo"), 10},    {QStringLiteral("Ziv_ResultExercicio"), 11},
        {QStringLiteral("Ziv_MovFinanceira"), 12}, {QStringLiteral("Nfe"), 21},
        {QStringLiteral("Nfs"), 22},
    };
    return s;
}

bool Retificadora::justificativas(QList<QPair<int, QString>> *out, QString *error)
{
    // Cleared before the read, so a failed read leaves *out empty with *error set.
    out->clear();
    const auto found =
        selectBound(m_db, QStringLiteral("SELECT Justif_Codigo, Justif_Descricao FROM Justif ORDER BY Justif_Codigo"), {},
                    error);
    if (!found)
        return false;
    for (const QSqlRecord &r : *found)
        out->append({r.value(0).toInt(), r.value(1).toString()});
    return true;
}

std::optional<ImportStop> Retificadora::informar(const QList<DeclarationKey> &ticked, RetificadoraDados *draft)
{
    *draft = RetificadoraDados();
    if (ticked.isEmpty())
        return ImportStop::of(1081);
    if (ticked.size() > 1)
        return ImportStop::of(1082);
    DeclarationKey amended = ticked.first();
    // Amending a retifying declaration records the one it stands for as normal, so tipoSubstituta
    // also becomes normal.
    if (amended.tipo == ZivRetificadora)
        amended.tipo = ZivNormal;
    QString error;
    const auto taxpayer = rows::taxpayer(m_db, amended.inscricao, &error);
    // The error is checked before the result, since an empty optional alone does not tell a failed
    // read from a missing taxpayer.
    if (!error.isEmpty())
        return ImportStop::storeFailure(error);
    if (!taxpayer)
        return std::nullopt;
    draft->amended = amended;
    draft->formaEntrega = int(rows::integer(taxpayer->value(QStringLiteral("Con_FormaEntrega"))));
    draft->tipo = ZivRetificadora;
    draft->tipoSubstituta = amended.tipo;
    draft->ano = amended.ano;
    draft->mesI = amended.mesI;
    draft->mesF = amended.mesF;
    return std::nullopt;
}

bool Retificadora::justificativaNecessaria(const RetificadoraDados &d)
{
    // Example: formaEntrega 2 with months "1" and "12" pads to "01" and "12" and needs no
    // justification; "01" to "06" needs one.
    return d.tipo == ZivRetificadora && d.formaEntrega == 2
        && !(padMonth(d.mesI) == QLatin1String("01") && padMonth(d.mesF) == QLatin1String("12"));
}

std::optional<ImportStop> Retificadora::retificar(RetificadoraDados &d, DeclarationKey *created, int *copied)
{
    if (d.amended.isEmpty())
        return ImportStop::of(1081);
    if (d.tipo != ZivRetificadora)
        return at(1083, "TipoZiv_Codigo");
    qint64 year = 0;
    if (d.ano.trimmed().isEmpty())
        return at(1084, "Ziv_AnoRef");
    // The year must be a whole number from 1990 to the clock's current year; 1989 or next year
    // gives 1085.
    if (!importchecks::wholeNumber(d.ano, &year) || year < 1990 || year > m_clock->today().year())
        return at(1085, "Ziv_AnoRef");
    if (d.mesI.trimmed().isEmpty())
        return at(1086, "Ziv_MesIRef");
    if (d.mesF.trimmed().isEmpty())
        return at(1087, "Ziv_MesFRef");
    // Padding is written back into d before the range checks, so a refused draft also keeps the
    // two-digit months.
    d.mesI = padMonth(d.mesI);
    d.mesF = padMonth(d.mesF);
    // The start month is range-checked only for formaEntrega 2; the end month always is.
    if (d.formaEntrega == 2 && !monthIn(d.mesI, 1, 12))
        return at(1088, "Ziv_MesIRef");
    if (!monthIn(d.mesF, 1, 12))
        return at(1089, "Ziv_MesFRef");
    qint64 first = 0, last = 0;
    // Results are not checked here; a start month that wholeNumber rejects leaves first at 0, so
    // the order check then passes for any valid end month.
    importchecks::wholeNumber(d.mesI, &first);
    importchecks::wholeNumber(d.mesF, &last);
    if (last < first)
        return at(544, "Ziv_MesFRef");
    if (justificativaNecessaria(d)) {
        if (rows::isBlank(d.justificativa))
            return at(546, "Justif_Codigo");
        // Justification code 3 is the only one that requires the year and month of the change; any
        // other code drops them.
        if (rows::integer(d.justificativa) == 3) {
            if (d.anoMudanca.trimmed().isEmpty())
                return at(547, "Ziv_AnoMudanca");
            if (d.mesMudanca.trimmed().isEmpty())
                return at(548, "Ziv_MesMudanca");
        } else {
            d.anoMudanca.clear();
            d.mesMudanca.clear();
        }
    } else {
        // Without a required justification, whatever justification and change period were entered
        // are discarded before the header is built.
        d.justificativa = QVariant();
        d.anoMudanca.clear();
        d.mesMudanca.clear();
    }

    // The new key keeps the amended registration but takes the entered period, trimmed year and
    // padded months, with the retifying type.
    const DeclarationKey key{d.amended.inscricao, d.ano.trimmed(), d.mesI, d.mesF, ZivRetificadora};
    QString error;
    const auto existing = rows::header(m_db, key, &error);
    if (!error.isEmpty())
        return ImportStop::storeFailure(error);
    if (existing)
        return ImportStop::of(550);

    // Blank text becomes a null column; other text is stored trimmed.
    auto text = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };
    Row header = rows::keyRow(key);
    header.insert(QStringLiteral("Ziv_TipoZivSubstituta"), qint64(d.tipoSubstituta));
    header.insert(QStringLiteral("Justif_Codigo"),
                  rows::isBlank(d.justificativa) ? QVariant() : QVariant(rows::integer(d.justificativa)));
    header.insert(QStringLiteral("Ziv_AnoMudanca"), text(d.anoMudanca));
    header.insert(QStringLiteral("Ziv_MesMudanca"), text(d.mesMudanca));
    header.insert(QStringLiteral("Ziv_AnoSubstituida"), d.amended.ano);
    header.insert(QStringLiteral("Ziv_MesISubstituida"), d.amended.mesI);
    header.insert(QStringLiteral("Ziv_MesFSubstituida"), d.amended.mesF);
    header.insert(QStringLiteral("Ziv_TipoZivSubstituida"), qint64(d.amended.tipo));
    header.insert(QStringLiteral("Ziv_FormaEntrSubstituida"), qint64(d.formaEntrega));

    Transaction tx(m_db);
    if (!tx.isActive())
        return ImportStop::storeFailure(tx.errorString());
    TDM_Importa importa(m_db, m_clock);
    if (auto stop = importa.storeHeader(header))
        return stop;
    int count = 0;
    for (const auto &[table, section] : sectionsCopied()) {
        const QList<Row> rowsOfAmended = rows::select(m_db, table, d.amended, section, QString(), {}, QString(), &error);
        if (!error.isEmpty())
            return ImportStop::storeFailure(error);
        for (Row row : rowsOfAmended) {
            // The new key's columns are put over the copied row's key columns so the row belongs
            // to the new declaration; other columns copy as they were.
            const Row newKey = rows::keyRow(key);
            for (auto it = newKey.begin(); it != newKey.end(); ++it)
                row.insert(it.key(), it.value());
            if (auto stop = importa.storeSection(table, row))
                return stop;
            ++count;
        }
    }
    if (!tx.commit())
        return ImportStop::storeFailure(tx.errorString());
    if (created)
        *created = key;
    if (copied)
        *copied = count;
    return std::nullopt;
}

} // namespace zul
