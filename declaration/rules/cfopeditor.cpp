/*
 * Validates and stores the CFOP lines of the entry and exit grids and keeps the header's entry or
 * exit totals in step with them. fieldChanged reacts to a typed code by setting the state and
 * zeroing, locking or unlocking amount columns. post normalises the row, runs the ordered checks
 * of beforePost, some of which ask the user, then stores the line and recomputes the totals of its
 * kind in one step. A line is identified by key, code, state and rate, and that identity locates
 * it for update and delete. Rates are checked against the Aliquota table by operation and place,
 * falling back to the code's own rates in Aliquota_CFOP.
 */
#include "declaration/rules/cfopeditor.h"

#include "declaration/store/cfopsets.h"
#include "declaration/rules/headertotals.h"
#include "declaration/store/sectionrows.h"
#include "declaration/rules/rowwriter.h"
#include "runtime/validators.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

// Column names shared by fieldChanged, beforePost, the duplicate lookup and the identity of a
// line.
const QString kCfop = QStringLiteral("Cfop_Codigo");
const QString kUF = QStringLiteral("UF_Sigla");
const QString kRate = QStringLiteral("CargaTribLiquida");
const QString kVC = QStringLiteral("ValorContabil");
const QString kBase = QStringLiteral("BaseCalcIntegral");
const QString kTax = QStringLiteral("Imposto");
const QString kIsenta = QStringLiteral("IsentaNaoTributada");
const QString kOutras = QStringLiteral("Outras");
const QString kBaseST = QStringLiteral("BaseCalcSubstTrib");
const QString kTaxST = QStringLiteral("ImpostoRetidoSubstTrib");

// Inclusive at both ends: between(199, 101, 199) is true.
bool between(int code, int first, int last) { return code >= first && code <= last; }

// Products of amounts and rates need more than 64 bits only for absurd amounts; compute them
// in 128 bits so no typed value can overflow.

// The amounts and rate of a line, read once; blank ones count as zero.
struct Amounts {
    // Filled in beforePost before any rule runs; an unreadable value stops the save with
    // invalidValue.
    Cents rate = 0, vc = 0, base = 0, tax = 0, isenta = 0, outras = 0, baseST = 0, taxST = 0;
};

} // namespace

CfopEditor::CfopEditor(const RuleContext &ctx, const DeclarationKey &key, Kind kind)
    : SectionEditor(ctx, key)
    , m_kind(kind)
{
}

// A new line holds only the declaration key.
Row CfopEditor::newRecord() { return withKey({}); }

// Joins a CFOP's place and description with " - ": "A" and "B" give "A - B".
QString CfopEditor::descTotal(const QString &cfopLocal, const QString &cfopDescricao)
{
    return cfopLocal + QStringLiteral(" - ") + cfopDescricao;
}

QString CfopEditor::fixedAssetInformation()
{
    return QStringLiteral("Crédito de ativo imobilizado deverá ser lançado em\noutros créditos do quadro de "
                          "apuração do ICMS.");
}

FieldChange CfopEditor::fieldChanged(Row &row, const QString &field)
{
    FieldChange change;
    // Only a change of Cfop_Codigo, in any letter case, that parses as an integer produces a
    // change; otherwise the empty change leaves the row as it is.
    if (field.compare(kCfop, Qt::CaseInsensitive) != 0)
        return change;
    bool ok = false;
    const int code = int(rows::integer(row.value(kCfop), &ok));
    if (!ok)
        return change;

    // With readOnly the fields are set to 0 and locked; without it they are only unlocked and keep
    // their values.
    auto zero = [&](const QStringList &fields, bool readOnly) {
        for (const QString &f : fields) {
            if (readOnly)
                row.insert(f, Cents(0));
        }
        (readOnly ? change.readOnly : change.editable) << fields;
    };

    // Entry codes 101-199 or 1001-1999 set QV, 201-299 or 2001-2999 clear the state for the user
    // to pick, 301-399 or 3001-3999 set EX; other codes keep the typed state.
    if (m_kind == Kind::Entry) {
        // 1. The state that goes with the code.
        if (between(code, 101, 199) || between(code, 1001, 1999))
            row.insert(kUF, QStringLiteral("QV"));
        else if (between(code, 201, 299) || between(code, 2001, 2999))
            row.insert(kUF, QVariant());
        else if (between(code, 301, 399) || between(code, 3001, 3999))
            row.insert(kUF, QStringLiteral("EX"));
        // 2. No base, rate and tax; the base column stays editable.
        if (inSet(CfopSet::EntryWithoutBaseRateTax, code)) {
            // The base is zeroed but stays editable, while rate and tax are zeroed and locked.
            row.insert(kBase, Cents(0));
            zero({kRate, kTax}, true);
            change.editable << kBase;
        } else {
            // Otherwise base, rate and tax are unlocked without changing their values.
            zero({kBase, kRate, kTax}, false);
        }
        // 3. No values at all.
        zero({kVC, kIsenta, kOutras}, inSet(CfopSet::EntryWithoutValues, code));
        // 4. Substitution only where the code carries it.
        zero({kBaseST, kTaxST}, !inSet(CfopSet::EntryWithSubstitution, code));
        // 5. Information.
        if (inSet(CfopSet::FixedAssetCredit, code))
            change.information = fixedAssetInformation();
        if (inSet(CfopSet::EntryNote699, code))
            change.informationMessage = 699;
    } else {
        // Exit code 5667 is left out of the home range, so its state is not set; stateCoherence
        // likewise requires nothing of it.
        if ((between(code, 501, 599) || between(code, 5001, 5999)) && code != 5667)
            row.insert(kUF, QStringLiteral("QV"));
        else if (between(code, 601, 699) || between(code, 6001, 6999))
            row.insert(kUF, QVariant());
        else if (between(code, 701, 799) || between(code, 7001, 7999))
            row.insert(kUF, QStringLiteral("EX"));
        // Exits only lock or unlock the substitution columns.
        zero({kBaseST, kTaxST}, !inSet(CfopSet::ExitWithSubstitution, code));
    }
    return change;
}

QString CfopEditor::local(const QString &uf) const
{
    // Any state other than QV or EX, including an empty one, looks up rates under OU.
    if (uf == QLatin1String("QV") || uf == QLatin1String("EX"))
        return uf;
    return QStringLiteral("OU");
}

// Rates offered for the operation (E for entries, S for exits) and the place, ascending; on a
// query failure the list is empty and error holds the text.
QList<RateHundredths> CfopEditor::rateChoices(const QString &uf, QString *error) const
{
    QList<RateHundredths> out;
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT Aliquota_Percentual FROM Aliquota WHERE Aliquota_Operacao = ? AND "
                             "Aliquota_Local = ? ORDER BY Aliquota_Percentual"));
    q.addBindValue(m_kind == Kind::Entry ? QStringLiteral("E") : QStringLiteral("S"));
    q.addBindValue(local(uf));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return out;
    }
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// True when the place lists the rate for this operation, or else when Aliquota_CFOP lists it for
// the code; a query failure returns false with error set.
bool CfopEditor::rateAdmissible(int cfop, const QString &uf, RateHundredths rate, QString *error) const
{
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT 1 FROM Aliquota WHERE Aliquota_Operacao = ? AND Aliquota_Local = ? AND "
                             "Aliquota_Percentual = ?"));
    q.addBindValue(m_kind == Kind::Entry ? QStringLiteral("E") : QStringLiteral("S"));
    q.addBindValue(local(uf));
    q.addBindValue(rate);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    if (q.next())
        return true;
    // A rate the place does not list may still be one of the code's own.
    q.prepare(QStringLiteral("SELECT 1 FROM Aliquota_CFOP WHERE CFOP_Codigo = ? AND Aliquota_Percentual = ?"));
    q.addBindValue(cfop);
    q.addBindValue(rate);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return q.next();
}

// Returns 676 when the tax is too high, 677 when too low, 0 within tolerance. A deviation triggers
// the question when it passes either bound: the tax the rate moved by 30 units would give, or 2000
// cents. Example: base 10000, rate 1800, tax 1800 gives expected and actual 18,000,000, so 0; tax
// 1900 gives 19,000,000, above 10000 × 1830 = 18,300,000, so 676.
int CfopEditor::toleranceQuestion(Cents base, RateHundredths rate, Cents tax)
{
    // In units of 1/10000 of a cent: the expected tax is base × rate exactly, without rounding.
    const WideCents expected = WideCents(base) * rate;
    const WideCents actual = WideCents(tax) * 10000;
    const WideCents twenty = WideCents(2000) * 10000;
    if (actual > expected) {
        if (actual > WideCents(base) * (rate + 30) || actual - expected > twenty)
            return 676;
    } else if (actual < expected) {
        if (actual < WideCents(base) * (rate - 30) || expected - actual > twenty)
            return 677;
    }
    return 0;
}

// Derives the place the code needs and refuses 678 on a mismatch. Entry codes up to 199 and
// 1001-1999 need QV, 201-299 and 2001-2999 another state, 301-399 and 3001-3999 EX; exits 5xx/5xxx
// need QV, 6xx/6xxx another state, 7xx/7xxx EX. Codes 2505-2506, 6504-6505, 5667 and those outside
// these ranges need nothing.
RuleResult CfopEditor::stateCoherence(int code, const QString &uf)
{
    enum class Need { None, Home, OtherState, Abroad } need = Need::None;
    if (m_kind == Kind::Entry) {
        if (code <= 199 || between(code, 1001, 1999))
            need = Need::Home;
        else if (between(code, 201, 299) || between(code, 2001, 2504) || between(code, 2507, 2999))
            need = Need::OtherState;
        else if (between(code, 301, 399) || between(code, 3001, 3999))
            need = Need::Abroad;
    } else if (code != 5667) {
        if (between(code, 501, 599) || between(code, 5001, 5999))
            need = Need::Home;
        else if (between(code, 601, 699) || between(code, 6001, 6503) || between(code, 6506, 6999))
            need = Need::OtherState;
        else if (between(code, 701, 799) || between(code, 7001, 7999))
            need = Need::Abroad;
    }
    const bool home = uf == QLatin1String("QV");
    const bool abroad = uf == QLatin1String("EX");
    // Another state means any state that is neither QV nor EX; an empty state is refused earlier
    // in beforePost.
    const bool fits = need == Need::None || (need == Need::Home && home) || (need == Need::Abroad && abroad)
        || (need == Need::OtherState && !home && !abroad);
    if (!fits)
        return Refusal::of(678, kUF);
    return std::nullopt;
}

RuleResult CfopEditor::beforePost(Row &row, const std::optional<Row> &original)
{
    const bool entry = m_kind == Kind::Entry;

    // Every value must be readable before any rule looks at it.
    bool ok = false;
    // A blank code passes this parse; the duplicate lookup is skipped for it and it is refused
    // afterwards with 661.
    const int code = int(rows::integer(row.value(kCfop), &ok));
    if (!ok && !rows::isBlank(row.value(kCfop)))
        return rows::invalidValue(kCfop);
    Amounts a;
    const std::pair<const QString *, Cents *> amountFields[] = {{&kRate, &a.rate},     {&kVC, &a.vc},
                                                                {&kBase, &a.base},     {&kTax, &a.tax},
                                                                {&kIsenta, &a.isenta}, {&kOutras, &a.outras},
                                                                {&kBaseST, &a.baseST}, {&kTaxST, &a.taxST}};
    // Every amount field is parsed into a; the first unreadable one stops the save with
    // invalidValue.
    for (const auto &[field, value] : amountFields) {
        *value = rows::cents(row.value(*field), &ok);
        if (!ok)
            return rows::invalidValue(*field);
    }
    const QString uf = rows::text(row.value(kUF));
    // A blank state is stored as null, which the duplicate lookup matches with IS.
    row.insert(kUF, uf.isEmpty() ? QVariant() : QVariant(uf));
    auto blank = [&](const QString &f) { return rows::isBlank(row.value(f)); };
    QString error;

    // 1. One line per code, state and rate (also when a stored line is changed into another's).
    const bool sameIdentity = original && rows::integer(original->value(kCfop)) == code
        && rows::text(original->value(kUF)) == uf && rows::cents(original->value(kRate)) == a.rate
        && !blank(kRate) && !rows::isBlank(original->value(kRate));
    // The duplicate lookup is skipped only when editing a line whose code, state and non-blank
    // rate are all unchanged; a blank rate always triggers it, and IS makes a null state or rate
    // match a null one.
    if (!sameIdentity && !blank(kCfop)) {
        const QList<Row> found =
            rows::select(m_ctx.db, table(), m_key, 1,
                         QStringLiteral("Cfop_Codigo = ? AND UF_Sigla IS ? AND CargaTribLiquida IS ?"),
                         {code, uf.isEmpty() ? QVariant() : QVariant(uf), blank(kRate) ? QVariant() : QVariant(a.rate)},
                         QString(), &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (!found.isEmpty())
            return Refusal::of(entry ? 689 : 660, kCfop);
    }

    // 2. The code, in the catalogue of the reference year's range.
    if (blank(kCfop))
        return Refusal::of(661, kCfop);
    {
        bool yearOk = false;
        // An unreadable reference year selects the catalogue condition for year 0.
        const int year = m_key.ano.trimmed().toInt(&yearOk);
        QSqlQuery q(m_ctx.db);
        q.prepare(QStringLiteral("SELECT 1 FROM CFOP WHERE Cfop_Codigo = ? AND ")
                  + (entry ? catalogueEntryCondition(yearOk ? year : 0) : catalogueExitCondition(yearOk ? year : 0)));
        q.addBindValue(code);
        if (!q.exec())
            return rows::engineError(q.lastError().text());
        if (!q.next())
            return Refusal::of(entry ? 690 : 662, kCfop);
    }

    // 3. The state.
    if (uf.isEmpty())
        return Refusal::of(663, kUF);
    // EX is accepted without ChkUF; any other non-empty state must pass it.
    if (uf != QLatin1String("EX") && !ChkUF(uf))
        return Refusal::of(664, kUF);

    // The refusal depends on the place, entry/exit: QV gives 691/668, EX 693/670, any other state
    // 692/669.
    auto admissible = [&]() -> RuleResult {
        const bool good = rateAdmissible(code, uf, a.rate, &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (good)
            return std::nullopt;
        if (uf == QLatin1String("QV"))
            return Refusal::of(entry ? 691 : 668, kRate);
        if (uf == QLatin1String("EX"))
            return Refusal::of(entry ? 693 : 670, kRate);
        return Refusal::of(entry ? 692 : 669, kRate);
    };
    // A yes answer lets the save continue; a no declines it on the given field.
    auto ask = [&](int question, const QString &field) -> RuleResult {
        if (askYes(question))
            return std::nullopt;
        return declined(question, field);
    };

    // 4.-5. Required amounts and the admissible rate (entries of 172-174 need only the rate,
    // checked further on).
    if (blank(kVC))
        return Refusal::of(665, kVC);
    // Entries 172-174 skip the base, rate and tax requirements here; only their rate is checked,
    // after state coherence.
    const bool rateLater = entry && between(code, 172, 174);
    if (!rateLater) {
        if (blank(kBase))
            return Refusal::of(666, kBase);
        if (blank(kRate))
            return Refusal::of(667, kRate);
        if (RuleResult r = admissible())
            return r;
        if (blank(kTax))
            return Refusal::of(671, kTax);
    }

    // 6.-8. Amounts above the accounting value or the base.
    if (a.base > a.vc)
        if (RuleResult r = ask(672, kBase))
            return r;
    // Entry code 1604 is exempt from the tax-above-base question and from the tolerance check.
    if ((!entry || code != 1604) && a.tax > a.base)
        if (RuleResult r = ask(673, kTax))
            return r;
    if (a.isenta > a.vc)
        if (RuleResult r = ask(entry ? 694 : 674, kIsenta))
            return r;
    if (a.outras > a.vc)
        if (RuleResult r = ask(entry ? 695 : 675, kOutras))
            return r;

    // 9. The tax against base × rate.
    if (!entry || code != 1604) {
        if (const int question = toleranceQuestion(a.base, a.rate, a.tax))
            if (RuleResult r = ask(question, kTax))
                return r;
    }

    // 10. State coherence; the marker stays up until the rule passes.
    m_saveMarker = true;
    if (RuleResult r = stateCoherence(code, uf))
        return r;
    m_saveMarker = false;

    // Entry codes must lie in 100-400 or 1000-4000, else 696; 279 and 2603 are refused with 697
    // even so.
    if (entry) {
        // 11. The rate of 172-174.
        if (rateLater) {
            if (blank(kRate))
                return Refusal::of(667, kRate);
            if (RuleResult r = admissible())
                return r;
        }
        // 12. Codes outside the entry ranges.
        if (code <= 99 || between(code, 401, 999) || code >= 4001)
            return Refusal::of(696, kCfop);
        // 13. Codes not accepted here, and codes that need a note.
        if (code == 279 || code == 2603)
            return Refusal::of(697, kCfop);
        // Codes 179 and 1603 pass, but show message 698 when dialogs are available.
        if ((code == 179 || code == 1603) && m_ctx.dialogs)
            m_ctx.dialogs->MsgInfoBD(698);
    } else if (code <= 399 || between(code, 801, 4999) || code >= 8001) {
        // Exit codes must lie in 400-800 or 5000-8000, else 679.
        return Refusal::of(679, kCfop);
    }

    // 14. A substitution base needs its tax.
    if (a.baseST != 0 && a.taxST == 0)
        return Refusal::of(680, kBaseST);

    // 15. Negative values.
    const std::pair<Cents, std::pair<int, const QString *>> negatives[] = {
        {a.rate, {681, &kRate}},     {a.vc, {682, &kVC}},         {a.base, {683, &kBase}},
        {a.tax, {684, &kTax}},       {a.isenta, {685, &kIsenta}}, {a.outras, {686, &kOutras}},
        {a.baseST, {687, &kBaseST}}, {a.taxST, {688, &kTaxST}}};
    // The first negative amount in column order refuses with its own code, the rate being checked
    // first.
    for (const auto &[value, refusal] : negatives)
        if (value < 0)
            return Refusal::of(refusal.first, *refusal.second);

    // The parsed code replaces the typed value, so the stored column holds an integer.
    row.insert(kCfop, qint64(code));
    return std::nullopt;
}

// The lookup row for update and delete: key, code, state and rate as the given row holds them.
Row CfopEditor::identity(const Row &row) const
{
    return withKey({{kCfop, row.value(kCfop)}, {kUF, row.value(kUF)}, {kRate, row.value(kRate)}});
}

RuleResult CfopEditor::recomputeTotals()
{
    // The grid's kind selects whether the header's entry or exit totals are recomputed.
    return HeaderTotals::recompute(m_ctx, m_key, m_kind == Kind::Entry ? HeaderTotals::Entries : HeaderTotals::Exits);
}

RuleResult CfopEditor::post(Row &row, const std::optional<Row> &original)
{
    Row work = withKey(row);
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    if (RuleResult r = beforePost(work, original))
        return r;
    // The questions are behind us: the write and the totals are one short step.
    const std::optional<Row> where = original ? std::optional<Row>(identity(*original)) : std::nullopt;
    // Runs only after every question has been answered; the store and the totals recompute are one
    // step, and the caller's row gets the normalised values only on success.
    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            if (RuleResult w = rows::store(m_ctx.db, table(), work, where))
                return w;
            return recomputeTotals();
        }))
        return r;
    row = work;
    return std::nullopt;
}

QList<Row> CfopEditor::lines(QString *error) const
{
    // Lines of this grid's kind, ordered by code, state and rate.
    return rows::select(m_ctx.db, table(), m_key, 1, m_kind == Kind::Entry ? entryLineCondition() : exitLineCondition(),
                        {}, QStringLiteral("Cfop_Codigo, UF_Sigla, CargaTribLiquida"), error);
}

RuleResult CfopEditor::remove(const Row &row)
{
    // Lines of this grid's own kind: an exit grid is not satisfied by entry lines.
    QString error;
    const QList<Row> stored = lines(&error);
    if (!error.isEmpty())
        return rows::engineError(error);
    // With no lines of this kind, message 533 is shown and the removal is declined before any
    // question.
    if (stored.isEmpty()) {
        inform(533);
        return declined(533, QString());
    }
    if (RuleResult r = confirmDelete())
        return r;
    return runInStep(m_ctx.db, [&]() -> RuleResult {
        int changed = 0;
        if (RuleResult d = deleteRows(identity(row), &changed))
            return d;
        // A delete that matched no line declines with 533 and leaves the totals untouched.
        if (changed == 0) {
            inform(533);
            return declined(533, QString());
        }
        return recomputeTotals();
    });
}

} // namespace zul
