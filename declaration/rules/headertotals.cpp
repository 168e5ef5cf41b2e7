/*
 * Computes the header totals from the stored CFOP lines of one declaration and writes them back
 * through HeaderEditor::postTotals. readLines fetches the lines of one side, entries or exits,
 * each joined to its catalogue row for the reference year. compute folds those lines into the
 * side's tax totals and its seven column sums. refresh keeps only the requested fields of a full
 * computation. recompute writes every total of the chosen side and only then has the ICMS
 * assessment row recomputed, because that row is built from the header just saved.
 */
#include "declaration/rules/headertotals.h"

#include "declaration/rules/apuracaoeditor.h"
#include "declaration/store/cfopsets.h"
#include "declaration/rules/headereditor.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace zul {

namespace {

// The seven amount columns of a line, in the order of the header's column totals.
const std::array<const char *, 7> kLineColumns = {"ValorContabil", "BaseCalcIntegral", "Imposto",
                                                  "IsentaNaoTributada", "Outras", "BaseCalcSubstTrib",
                                                  "ImpostoRetidoSubstTrib"};
// Indexed like kLineColumns: column i of every entry line is summed into kEntryTotals[i].
const std::array<const char *, 7> kEntryTotals = {"Ziv_E_ValorContabil", "Ziv_E_BaseCalculo", "Ziv_E_ValorImposto",
                                                  "Ziv_E_IsentasNT",     "Ziv_E_Outras",      "Ziv_E_BaseCalculoST",
                                                  "Ziv_E_ImpostST"};
// Indexed like kLineColumns: column i of every exit line is summed into kExitTotals[i].
const std::array<const char *, 7> kExitTotals = {"Ziv_S_ValorContabil", "Ziv_S_BaseCalculo", "Ziv_S_ValorImposto",
                                                 "Ziv_S_IsentasNT",     "Ziv_S_Outras",      "Ziv_S_BaseCalculoST",
                                                 "Ziv_S_ImpostoST"};
// Positions in kLineColumns, and so in Line::amounts, of the tax, the substitution base and the
// withheld substitution tax.
constexpr int kImposto = 2;
constexpr int kBaseST = 5;
constexpr int kImpostoST = 6;

// One CFOP line as read. It holds the code, whether the join found a catalogue row, the catalogue
// type ("E" or "S"), and the seven amounts in kLineColumns order as integer cents.
struct Line {
    int code = 0;
    bool inCatalogue = false;
    QString tipo;
    std::array<Cents, 7> amounts{};
};

// Appends to *out the lines of one side under `key` (only Ziv_TipoNumero 1), in rowid order. It
// returns an engine error when the query cannot be prepared or run, and nullopt otherwise.
RuleResult readLines(const QSqlDatabase &db, const DeclarationKey &key, bool entries, QList<Line> *out)
{
    bool yearOk = false;
    // When ano is not a whole number, 0 goes to the catalogue condition as the year.
    const int year = key.ano.trimmed().toInt(&yearOk);
    QStringList cols;
    for (const char *c : kLineColumns)
        cols << QStringLiteral("l.\"%1\"").arg(QLatin1String(c));
    // The catalogue condition sits in the ON clause, so a line with no matching catalogue row is
    // still returned with a null c.Cfop_Codigo. Moving the condition to WHERE would drop such
    // lines instead of letting compute refuse them.
    const QString sql =
        QStringLiteral("SELECT l.Cfop_Codigo, c.Cfop_Codigo, c.Cfop_Tipo, %1 FROM Ziv_CFOP l "
                       "LEFT JOIN CFOP c ON c.Cfop_Codigo = l.Cfop_Codigo AND %2 "
                       "WHERE %3 AND l.Ziv_TipoNumero = 1 AND %4 ORDER BY l.rowid")
            .arg(cols.join(QLatin1Char(',')),
                 entries ? catalogueEntryCondition(yearOk ? year : 0, QStringLiteral("c."))
                         : catalogueExitCondition(yearOk ? year : 0, QStringLiteral("c.")),
                 keyCondition(QStringLiteral("l.")),
                 entries ? entryLineCondition(QStringLiteral("l.")) : exitLineCondition(QStringLiteral("l.")));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return rows::engineError(q.lastError().text());
    // The key values are bound positionally, in key.values() order.
    for (const QVariant &v : key.values())
        q.addBindValue(v);
    if (!q.exec())
        return rows::engineError(q.lastError().text());
    while (q.next()) {
        Line l;
        l.code = q.value(0).toInt();
        l.inCatalogue = !q.value(1).isNull();
        l.tipo = q.value(2).toString().trimmed();
        for (int i = 0; i < 7; ++i)
            l.amounts[size_t(i)] = q.value(3 + i).isNull() ? 0 : q.value(3 + i).toLongLong();
        out->append(l);
    }
    return std::nullopt;
}

} // namespace

// Each list is built on first use, and the same object is returned on every later call.
const QStringList &HeaderTotals::assessmentTaxFields()
{
    static const QStringList f = {QStringLiteral("Ziv_TotalImpostoEntr"), QStringLiteral("Ziv_TotalBaseCalcSTTransp"),
                                  QStringLiteral("Ziv_TotalImpostoSaid")};
    return f;
}

const QStringList &HeaderTotals::substitutionFields()
{
    static const QStringList f = {QStringLiteral("Ziv_TotalDevolucaoST"), QStringLiteral("Ziv_TotalBaseCalcST"),
                                  QStringLiteral("Ziv_TotalImpostoST")};
    return f;
}

// The three entry tax totals followed by the seven Ziv_E_* column totals: exactly the ten fields
// compute inserts for Entries.
const QStringList &HeaderTotals::entryFields()
{
    static const QStringList f = [] {
        QStringList l = {QStringLiteral("Ziv_TotalImpostoEntr"), QStringLiteral("Ziv_TotalBaseCalcSTTransp"),
                         QStringLiteral("Ziv_TotalDevolucaoST")};
        for (const char *c : kEntryTotals)
            l << QLatin1String(c);
        return l;
    }();
    return f;
}

// The three exit tax totals followed by the seven Ziv_S_* column totals: exactly the ten fields
// compute inserts for Exits.
const QStringList &HeaderTotals::exitFields()
{
    static const QStringList f = [] {
        QStringList l = {QStringLiteral("Ziv_TotalImpostoSaid"), QStringLiteral("Ziv_TotalBaseCalcST"),
                         QStringLiteral("Ziv_TotalImpostoST")};
        for (const char *c : kExitTotals)
            l << QLatin1String(c);
        return l;
    }();
    return f;
}

// The sides selected in `side` are computed independently, entries first. The fields are inserted
// into *fields, replacing any of the same name. A refusal or engine error on the exit side returns
// at once, and the entry totals are then already in *fields.
RuleResult HeaderTotals::compute(const QSqlDatabase &db, const DeclarationKey &key, Side side, Row *fields)
{
    if (side & Entries) {
        QList<Line> lines;
        if (RuleResult r = readLines(db, key, true, &lines))
            return r;
        Cents creditTransfer = 0; // A
        Cents operations = 0;     // B
        Cents returns = 0;
        std::array<Cents, 7> columns{};
        for (const Line &l : lines) {
            // One line whose code has no catalogue row stops the whole side with 1263 and that
            // code, before any field of the side is inserted.
            if (!l.inCatalogue)
                return Refusal::of(1263, QStringLiteral("Cfop_Codigo"), {l.code});
            // Example: an "E" line with tax 1500 whose code is a credit transfer adds 1500 to
            // creditTransfer (stored as Ziv_TotalBaseCalcSTTransp). With another carried code, the
            // same line adds 1500 to operations (Ziv_TotalImpostoEntr).
            if (l.tipo == QLatin1String("E") && !inSet(CfopSet::EntryNotCarried, l.code)) {
                if (inSet(CfopSet::CreditTransfer, l.code))
                    creditTransfer += l.amounts[kImposto];
                else
                    operations += l.amounts[kImposto];
            }
            // Substitution returns are counted whatever their catalogue type.
            if (inSet(CfopSet::SubstitutionReturn, l.code))
                returns += l.amounts[kImpostoST];
            // The column sums take every line of the side that has a catalogue row, whatever its
            // type or set.
            for (size_t i = 0; i < columns.size(); ++i)
                columns[i] += l.amounts[i];
        }
        fields->insert(QStringLiteral("Ziv_TotalImpostoEntr"), operations);
        fields->insert(QStringLiteral("Ziv_TotalBaseCalcSTTransp"), creditTransfer);
        fields->insert(QStringLiteral("Ziv_TotalDevolucaoST"), returns);
        for (size_t i = 0; i < columns.size(); ++i)
            fields->insert(QLatin1String(kEntryTotals[i]), columns[i]);
    }
    if (side & Exits) {
        QList<Line> lines;
        if (RuleResult r = readLines(db, key, false, &lines))
            return r;
        Cents tax = 0;
        Cents baseST = 0;
        Cents taxST = 0;
        std::array<Cents, 7> columns{};
        for (const Line &l : lines) {
            if (!l.inCatalogue)
                return Refusal::of(1263, QStringLiteral("Cfop_Codigo"), {l.code});
            // Only "S" lines feed the exit tax totals. A credit-transfer code is left out of the
            // tax, but if it is also an internal substitution exit it still adds its substitution
            // base and tax.
            if (l.tipo == QLatin1String("S")) {
                if (!inSet(CfopSet::CreditTransfer, l.code))
                    tax += l.amounts[kImposto];
                if (inSet(CfopSet::InternalSubstitutionExit, l.code)) {
                    baseST += l.amounts[kBaseST];
                    taxST += l.amounts[kImpostoST];
                }
            }
            for (size_t i = 0; i < columns.size(); ++i)
                columns[i] += l.amounts[i];
        }
        fields->insert(QStringLiteral("Ziv_TotalImpostoSaid"), tax);
        fields->insert(QStringLiteral("Ziv_TotalBaseCalcST"), baseST);
        fields->insert(QStringLiteral("Ziv_TotalImpostoST"), taxST);
        for (size_t i = 0; i < columns.size(); ++i)
            fields->insert(QLatin1String(kExitTotals[i]), columns[i]);
    }
    return std::nullopt;
}

// Both sides are computed in full even when `fields` names only one of them, and then only the
// named fields are posted. A name that compute does not produce is posted as an empty QVariant.
// The assessment row is not recomputed here.
RuleResult HeaderTotals::refresh(const RuleContext &ctx, const DeclarationKey &key, const QStringList &fields)
{
    Row totals;
    if (RuleResult r = compute(ctx.db, key, Both, &totals))
        return r;
    Row chosen;
    for (const QString &f : fields)
        chosen.insert(f, totals.value(f));
    return HeaderEditor(ctx, key).postTotals(chosen);
}

// The order matters: the assessment is recomputed from the header, so postTotals has to succeed
// first. A failure of either call is returned as it is, and nothing here undoes the header write.
RuleResult HeaderTotals::recompute(const RuleContext &ctx, const DeclarationKey &key, Side side)
{
    Row fields;
    if (RuleResult r = compute(ctx.db, key, side, &fields))
        return r;
    HeaderEditor header(ctx, key);
    if (RuleResult r = header.postTotals(fields))
        return r;
    ApuraICMSEditor apuracao(ctx, key);
    return apuracao.recompute(true);
}

} // namespace zul
