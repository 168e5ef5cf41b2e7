// The validation groups of section 1, the entry and exit lines of a declaration ("Ziv_CFOP"):
// every line is checked and each failing check adds its finding; then the CFOP totals of the
// header are recomputed from the stored lines, written back and range-checked, and the four sums
// the run and the assessment group read are left in the context.
//
// Amounts are cents and rates hundredths of a percent, read as the integers they are stored as.
// Every "is empty" is a test for a missing value, every "is zero" and every comparison is on
// integers, and the expected tax is rounded to the cent in integer arithmetic: the findings are the
// same under every locale and wherever a half cent falls. Nothing here can end the run: an
// unreadable value reads as empty or zero, and a reference table that cannot be read gives a
// finding of its own.

#include "declaration/store/cfopsets.h"
#include "declaration/validation/validacao.h"
#include "declaration/store/zivstore.h"
#include "runtime/validators.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <array>
#include <limits>
#include <optional>
#include <span>

namespace zul {

namespace {

// Products of an amount and a rate can pass 64 bits for absurd stored values; they are computed
// in 128 bits so no stored value can overflow them.

const QString kCodigo = QStringLiteral("Cfop_Codigo");
const QString kUF = QStringLiteral("UF_Sigla");
const QString kRate = QStringLiteral("CargaTribLiquida");
const QString kVC = QStringLiteral("ValorContabil");
const QString kBase = QStringLiteral("BaseCalcIntegral");
const QString kTax = QStringLiteral("Imposto");
const QString kIsenta = QStringLiteral("IsentaNaoTributada");
const QString kOutras = QStringLiteral("Outras");
const QString kBaseST = QStringLiteral("BaseCalcSubstTrib");
const QString kTaxST = QStringLiteral("ImpostoRetidoSubstTrib");

constexpr qint64 kMaxCode = 9999;
constexpr qint64 kMaxRate = 99'999;                // 999,99 %
constexpr Cents kMaxAmount = 999'999'999'999'999;  // 9.999.999.999.999,99
constexpr Cents kMaxTaxTotal = 99'999'999'999;     // 999.999.999,99
constexpr WideCents kTwentyReais = 2000;                // the absolute tax tolerance, in cents
constexpr qint64 kToleranceRate = 30;              // 0,3 percentage point, in hundredths

enum class Side { Entry, Exit };

// Range checks of a line, in the order they run; the label is followed by the line's code
// except for the code's own check.
struct LineRange {
    const char *field;
    bool integer;
    qint64 max;
    const char *entryLabel;
    const char *exitLabel;
};

constexpr LineRange kLineRanges[] = {
    {"Cfop_Codigo", true, kMaxCode, "0 a 9999", "0 a 9999"},
    {"CargaTribLiquida", false, kMaxRate,
     "0 a 999,99 Em alíquota legal no quadro Operações de Entrada - CFOP: ",
     "0 a 999,99 Em alíquota legal no quadro Operações de Saída - CFOP: "},
    {"ValorContabil", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em valor contábil no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em valor contábil no quadro Operações de Saída - CFOP: "},
    {"BaseCalcIntegral", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em base de cálculo no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em base de cálculo no quadro Operações de Saída - CFOP: "},
    {"Imposto", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em valor do imposto no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em valor do imposto no quadro Operações de Saída - CFOP: "},
    {"IsentaNaoTributada", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em isentas/não trib. no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em isentas/não trib. no quadro Operações de Saída - CFOP: "},
    {"Outras", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em outras no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em outras no quadro Operações de Saída - CFOP: "},
    {"BaseCalcSubstTrib", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em base calc. subst. trib. no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em base calc. subst. trib. no quadro Operações de Saída - CFOP: "},
    {"ImpostoRetidoSubstTrib", false, kMaxAmount,
     "0 a 9.999.999.999.999,99 Em imposto retido subst. trib. no quadro Operações de Entrada - CFOP: ",
     "0 a 9.999.999.999.999,99 Em imposto devido subst. trib. no quadro Operações de Saída - CFOP: "},
};

// Codes a declaration may only use from a reference year on.
struct YearBound {
    CfopSet set;
    int from;
    int message;
};

constexpr YearBound kYearBound[] = {
    {CfopSet::AdmittedFrom2004, 2004, 1274},
    {CfopSet::AdmittedFrom2005, 2005, 1569},
    {CfopSet::AdmittedFrom2006, 2006, 1663},
};

// The state a code requires; codes in no row have no state rule.
enum class Place { Home, OtherState, Abroad };

struct StateRule {
    int first;
    int last;
    Place need;
};

constexpr StateRule kEntryStates[] = {
    {std::numeric_limits<int>::min(), 199, Place::Home}, {1001, 1999, Place::Home},
    {201, 299, Place::OtherState},  {2001, 2504, Place::OtherState}, {2507, 2999, Place::OtherState},
    {301, 399, Place::Abroad},      {3001, 3999, Place::Abroad},
};

constexpr StateRule kExitStates[] = {
    {501, 599, Place::Home},        {5001, 5666, Place::Home},       {5668, 5999, Place::Home},
    {601, 699, Place::OtherState},  {6001, 6503, Place::OtherState}, {6506, 6999, Place::OtherState},
    {701, 799, Place::Abroad},      {7001, 7999, Place::Abroad},
};

// A column total of the header: the line column it sums and the label of its range check.
struct ColumnTotal {
    const char *header;
    const char *line;
    const char *label;
};

constexpr std::array<ColumnTotal, 7> kEntryColumns{{
    {"Ziv_E_ValorContabil", "ValorContabil", "contábil no quadro Operações de Entrada"},
    {"Ziv_E_BaseCalculo", "BaseCalcIntegral", "da base calculo no quadro Operações de Entrada"},
    {"Ziv_E_ValorImposto", "Imposto", "do imposto no quadro Operações de Entrada"},
    {"Ziv_E_IsentasNT", "IsentaNaoTributada", "de isentas/não trib. no quadro Operações de Entrada"},
    {"Ziv_E_Outras", "Outras", "de outras no quadro Operações de Entrada"},
    {"Ziv_E_BaseCalculoST", "BaseCalcSubstTrib", "da base calculo. subst. trib. no quadro Operações de Entrada"},
    {"Ziv_E_ImpostST", "ImpostoRetidoSubstTrib", "do imposto retido subst. trib. no quadro Operações de Entrada"},
}};

constexpr std::array<ColumnTotal, 7> kExitColumns{{
    {"Ziv_S_ValorContabil", "ValorContabil", "contábil no quadro Operações de Saída"},
    {"Ziv_S_BaseCalculo", "BaseCalcIntegral", "da base de cálculo no quadro Operações de Saída"},
    {"Ziv_S_ValorImposto", "Imposto", "do imposto no quadro Operações de Saída"},
    {"Ziv_S_IsentasNT", "IsentaNaoTributada", "de isentas/não trib. no quadro Operações de Saída"},
    {"Ziv_S_Outras", "Outras", "de outras no quadro Operações de Saída"},
    {"Ziv_S_BaseCalculoST", "BaseCalcSubstTrib", "da base calc. subst. trib. no quadro Operações de Saída"},
    {"Ziv_S_ImpostoST", "ImpostoRetidoSubstTrib", "imposto devido subst. trib. no quadro Operações de Saída"},
}};

// What differs between the two groups besides the tables above.
struct SideTexts {
    const char *section;
    const char *catalogueType;  // Cfop_Tipo of the catalogue view, and Aliquota_Operacao
    int codeEmpty;
    int notInCatalogue;
    int valueEmpty;
    int rateHome, rateOtherState, rateAbroad;
    int noLines;
    std::span<const StateRule> states;
    const std::array<ColumnTotal, 7> *columns;
};

const SideTexts kEntry{"Operações de Entrada...", "E", 830, 831, 834, 837, 838, 839, 863,
                       kEntryStates, &kEntryColumns};
const SideTexts kExit{"Operações de Saída...", "S", 864, 865, 866, 867, 868, 870, 873,
                      kExitStates, &kExitColumns};

const SideTexts &textsOf(Side side) { return side == Side::Entry ? kEntry : kExit; }

QString u8(const char *text) { return QString::fromUtf8(text); }

// A stored value counts as empty when it is missing or holds only blanks.
bool isEmpty(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// One stored line, read once.
struct Line {
    qint64 id = 0; // rowid, to know the line the code-range probe named
    StoredRow rec;
    QString codeText; // the argument of the line's findings
    bool codeEmpty = true;
    bool codeNumeric = false;
    int code = 0;
    QString uf;

    Cents amount(const QString &field) const { return centsOf(rec.value(field)); }
    bool empty(const QString &field) const { return isEmpty(rec.value(field)); }
    bool codeIn(int first, int last) const { return codeNumeric && code >= first && code <= last; }
    bool codeIs(int a) const { return codeNumeric && code == a; }
};

// Which group walks a line. A line without a code reads as code 0, an entry code, and the entry
// group reports it as empty; a code that neither range takes would otherwise reach the delivery
// file unchecked.
enum class Walk { Entry, Exit, Neither };

Walk walkOf(const Line &l)
{
    if (l.codeEmpty)
        return Walk::Entry;
    if (!l.codeNumeric)
        return Walk::Neither;
    if (isEntryLineCode(l.code))
        return Walk::Entry;
    if (isExitLineCode(l.code))
        return Walk::Exit;
    return Walk::Neither;
}

// Every line of section 1 of the current declaration, in stored order; nullopt when the table
// cannot be read.
std::optional<QList<Line>> readLinesFromStore(ValidationContext &c)
{
    QSqlQuery &q = c.prepared(QStringLiteral("SELECT rowid, * FROM Ziv_CFOP WHERE ") + keyCondition()
                              + QStringLiteral(" AND Ziv_TipoNumero = 1 ORDER BY rowid"));
    const QVariantList key = c.keyValues();
    for (int i = 0; i < key.size(); ++i)
        q.bindValue(i, key[i]);
    if (!q.exec())
        return std::nullopt;
    QList<Line> out;
    std::shared_ptr<const QStringList> names;
    while (q.next()) {
        if (!names)
            names = StoredRow::columnNames(q);
        Line l;
        l.id = q.value(0).toLongLong();
        l.rec = StoredRow::fromQuery(q, names);
        const QVariant code = l.rec.value(kCodigo);
        l.codeEmpty = isEmpty(code);
        l.codeText = l.codeEmpty ? QString() : code.toString().trimmed();
        l.code = intOf(code, &l.codeNumeric);
        l.uf = l.rec.value(kUF).toString().trimmed();
        out.append(l);
    }
    q.finish();
    return out;
}

// The lines, read once per declaration for both groups (the groups write only the header).
std::optional<QList<Line>> readLines(ValidationContext &c)
{
    std::any &kept = c.perDeclaration(QStringLiteral("cfop-lines"));
    if (const auto *lines = std::any_cast<QList<Line>>(&kept))
        return *lines;
    std::optional<QList<Line>> read = readLinesFromStore(c);
    if (read)
        kept = *read;
    return read;
}

// The catalogue views and the admissible rates. A lookup that fails answers nullopt and the
// group ends with message 11 rather than judge a line against a table it could not read.
class References
{
public:
    explicit References(ValidationContext &c)
        : m_catalogue(c.prepared(QStringLiteral("SELECT 1 FROM CFOP WHERE Cfop_Codigo = ? AND TRIM(Cfop_Tipo) = ?")))
        , m_rate(c.prepared(QStringLiteral(
              "SELECT 1 FROM Aliquota WHERE Aliquota_Operacao = ? AND Aliquota_Local = ? AND Aliquota_Percentual = ? "
              "UNION ALL SELECT 1 FROM Aliquota_CFOP WHERE CFOP_Codigo = ? AND Aliquota_Percentual = ?")))
        , m_known(c.referenceAnswers())
    {
    }

    // Whether `code` is in the catalogue view of `type` ("E" or "S").
    std::optional<bool> inCatalogue(int code, const char *type)
    {
        const QString key = QLatin1String(type) + QString::number(code);
        if (const auto it = m_known.constFind(key); it != m_known.constEnd())
            return *it;
        m_catalogue.bindValue(0, code);
        m_catalogue.bindValue(1, QLatin1String(type));
        const std::optional<bool> in = found(m_catalogue);
        if (in)
            m_known.insert(key, *in);
        return in;
    }

    // Whether `rate` is one of the place's rates for the operation, or one of the code's own.
    std::optional<bool> rateAdmissible(const char *operation, const QString &uf, const Line &l, qint64 rate)
    {
        const QString place = uf == QLatin1String("QV") || uf == QLatin1String("EX") ? uf : QStringLiteral("OU");
        const QString key = QStringLiteral("R%1|%2|%3|%4")
                                .arg(QLatin1String(operation), place)
                                .arg(rate)
                                .arg(l.codeNumeric ? QString::number(l.code) : QStringLiteral("-"));
        if (const auto it = m_known.constFind(key); it != m_known.constEnd())
            return *it;
        m_rate.bindValue(0, QLatin1String(operation));
        m_rate.bindValue(1, place);
        m_rate.bindValue(2, rate);
        m_rate.bindValue(3, l.codeNumeric ? QVariant(l.code) : QVariant());
        m_rate.bindValue(4, rate);
        const std::optional<bool> in = found(m_rate);
        if (in)
            m_known.insert(key, *in);
        return in;
    }

private:
    static std::optional<bool> found(QSqlQuery &q)
    {
        if (!q.exec())
            return std::nullopt;
        const bool any = q.next();
        q.finish();
        return any;
    }

    QSqlQuery &m_catalogue;
    QSqlQuery &m_rate;
    QHash<QString, bool> &m_known; // the walks, the totals and every declaration ask about the same codes
};

// `amount` × `rate` ÷ 100 in cents, rounded half away from zero (the rate in hundredths).
WideCents percentOf(Cents amount, WideCents rate)
{
    const WideCents n = WideCents(amount) * rate;
    const WideCents magnitude = ((n < 0 ? -n : n) + 5000) / 10000;
    return n < 0 ? -magnitude : magnitude;
}

// 845 when the tax is above its tolerance, 846 when below, 0 within it: more than 0,3 of a
// percentage point of the base away from base × rate, or more than 20,00 away, each side
// rounded to the cent.
int toleranceWarning(Cents base, qint64 rate, Cents tax)
{
    const WideCents t = tax;
    const WideCents expected = percentOf(base, rate);
    if (t > expected) {
        if (t > percentOf(base, WideCents(rate) + kToleranceRate) || t - expected > kTwentyReais)
            return 845;
    } else if (t < expected) {
        if (t < percentOf(base, WideCents(rate) - kToleranceRate) || t - expected < -kTwentyReais)
            return 846;
    }
    return 0;
}

bool stateFits(const SideTexts &texts, const Line &l)
{
    if (!l.codeNumeric)
        return true;
    for (const StateRule &r : texts.states) {
        if (l.code < r.first || l.code > r.last)
            continue;
        const bool home = l.uf == QLatin1String("QV");
        const bool abroad = l.uf == QLatin1String("EX");
        switch (r.need) {
        case Place::Home:
            return home;
        case Place::Abroad:
            return abroad;
        case Place::OtherState:
            return !home && !abroad;
        }
    }
    return true;
}

// The rate check of a line: `homeMsg`, `otherMsg` or `abroadMsg` by the line's state when the
// rate is not admissible. False when the rate tables could not be read.
bool checkRate(ValidationContext &c, References &ref, Side side, const Line &l, int homeMsg, int otherMsg,
               int abroadMsg)
{
    const std::optional<bool> ok = ref.rateAdmissible(textsOf(side).catalogueType, l.uf, l, l.amount(kRate));
    if (!ok)
        return false;
    if (!*ok) {
        const int message = l.uf == QLatin1String("QV") ? homeMsg
            : l.uf == QLatin1String("EX")               ? abroadMsg
                                                        : otherMsg;
        c.error(message, {l.codeText});
    }
    return true;
}

// The checks of one line in their order (25 for entries, 21 for exits). False when a reference
// table could not be read; the findings made until then stand.
bool checkLine(ValidationContext &c, References &ref, Side side, const Line &l)
{
    const bool entry = side == Side::Entry;
    const SideTexts &texts = textsOf(side);
    const QVariantList arg{l.codeText};

    // 1. The ranges of the delivery file's fields.
    for (const LineRange &r : kLineRanges) {
        const QVariant v = l.rec.value(QLatin1String(r.field));
        const bool ofCode = QLatin1String(r.field) == kCodigo;
        const QString label = u8(entry ? r.entryLabel : r.exitLabel) + (ofCode ? QString() : l.codeText);
        if (r.integer)
            c.TamanhoCampoInteger(v, label, 0, r.max);
        else
            c.TamanhoCampoFloat(v, label, 0, r.max);
    }

    // 2.-6. The code: present, in the catalogue of its kind, admitted in the reference year.
    if (l.codeEmpty) {
        c.error(texts.codeEmpty);
    } else {
        const std::optional<bool> known = ref.inCatalogue(l.code, texts.catalogueType);
        if (!known)
            return false;
        if (!*known) {
            c.error(texts.notInCatalogue, arg);
        } else {
            const int year = intOf(l.rec.value(QStringLiteral("Ziv_AnoRef")));
            for (const YearBound &b : kYearBound)
                if (year < b.from && inSet(b.set, l.code))
                    c.error(b.message, arg);
        }
    }

    // 7.-8. The state of the other party.
    if (l.uf.isEmpty())
        c.error(832, arg);
    else if (l.uf != QLatin1String("EX") && !ChkUF(l.uf))
        c.error(833, arg);

    // 9. The accounting value.
    if (l.empty(kVC))
        c.error(texts.valueEmpty, arg);

    // 10.-13. Base, rate and tax; entries of 172 to 174 need only the rate, checked at 21.
    if (!entry || !l.codeIn(172, 174)) {
        if (l.empty(kBase))
            c.error(835, arg);
        if (l.empty(kRate)) {
            c.error(836, arg);
        } else if (!checkRate(c, ref, side, l, texts.rateHome, texts.rateOtherState, texts.rateAbroad)) {
            return false;
        }
        if (l.empty(kTax))
            c.error(840, arg);
    }

    const Cents vc = l.amount(kVC);
    const Cents base = l.amount(kBase);
    const Cents tax = l.amount(kTax);
    const bool creditOnly = entry && l.codeIs(1604); // its tax is a credit, not base × rate

    // 14.-17. Amounts above the accounting value (and, for entries, a tax above the base).
    if (base > vc)
        c.warning(841, arg);
    if (entry ? (!creditOnly && tax > base) : tax > vc)
        c.warning(841, arg);
    if (l.amount(kIsenta) > vc)
        c.warning(842, arg);
    if (l.amount(kOutras) > vc)
        c.warning(844, arg);

    // 18.-19. The tax against base × rate.
    if (!creditOnly)
        if (const int w = toleranceWarning(base, l.amount(kRate), tax))
            c.warning(w, arg);

    // 20. The state the code requires.
    if (!stateFits(texts, l))
        c.error(847, arg);

    if (entry) {
        // 21.-22. The legal rate, for every code.
        if (l.empty(kRate))
            c.error(848, arg);
        else if (!checkRate(c, ref, side, l, 849, 850, 851))
            return false;
        // 23.-24. Codes validation does not accept on entries.
        if (l.codeIs(279) || l.codeIs(2603))
            c.error(852);
        if (l.codeIs(179) || l.codeIs(1603))
            c.error(853, arg);
    }

    // 25. (exits 21.) A substitution base needs its tax.
    if (l.amount(kBaseST) != 0 && (l.empty(kTaxST) || l.amount(kTaxST) == 0))
        c.error(854, arg);
    return true;
}

// Writes `fields` into the header of the current declaration as they are: none of the entry
// screen's header rules run, so the status stays. A failed write is a counted error (33), so a
// declaration whose stored totals disagree with its lines never passes.
void writeHeader(ValidationContext &c, const QList<std::pair<QString, Cents>> &fields)
{
    QStringList sets;
    for (const auto &f : fields)
        sets << QStringLiteral("\"%1\" = ?").arg(f.first);
    QVariantList values;
    for (const auto &f : fields)
        values << QVariant(qint64(f.second));
    values << c.keyValues();
    bool ok = false;
    c.run(QStringLiteral("UPDATE Ziv SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + keyCondition(),
          values, &ok);
    if (!ok) {
        c.error(33);
        return;
    }
    QList<std::pair<QString, QVariant>> stored;
    for (const auto &f : fields)
        stored.append({f.first, QVariant(qint64(f.second))});
    c.written(QStringLiteral("Ziv"), stored);
}

// The header fields a side writes, with every value zero (a declaration without such lines).
QList<std::pair<QString, Cents>> zeroTotals(Side side)
{
    const QStringList taxes = side == Side::Entry
        ? QStringList{QStringLiteral("Ziv_TotalImpostoEntr"), QStringLiteral("Ziv_TotalBaseCalcSTTransp"),
                      QStringLiteral("Ziv_TotalDevolucaoST")}
        : QStringList{QStringLiteral("Ziv_TotalImpostoSaid"), QStringLiteral("Ziv_TotalBaseCalcST"),
                      QStringLiteral("Ziv_TotalImpostoST")};
    QList<std::pair<QString, Cents>> out;
    for (const QString &f : taxes)
        out.append({f, 0});
    for (const ColumnTotal &col : *textsOf(side).columns)
        out.append({QLatin1String(col.header), 0});
    return out;
}

// The seven column totals of a side, summed over its lines, range-checked in order, and
// appended to `fields`.
void columnTotals(ValidationContext &c, Side side, const QList<Line> &lines,
                  QList<std::pair<QString, Cents>> *fields)
{
    for (const ColumnTotal &col : *textsOf(side).columns) {
        Cents sum = 0;
        for (const Line &l : lines)
            sum += l.amount(QLatin1String(col.line));
        c.ValidaCampoFloat(sum, u8(col.label), 0, kMaxAmount);
        fields->append({QLatin1String(col.header), sum});
    }
}

// The checks of a group's lines, their accounting values summed into `*total`. False when a
// reference table could not be read (message 11 made).
bool walkLines(ValidationContext &c, References &ref, Side side, const QList<Line> &lines, Cents *total)
{
    for (const Line &l : lines) {
        if (!checkLine(c, ref, side, l)) {
            c.error(11);
            return false;
        }
        *total += l.amount(kVC);
    }
    return true;
}

// The lines one group walks.
QList<Line> linesOf(const QList<Line> &all, Walk walk)
{
    QList<Line> out;
    for (const Line &l : all)
        if (walkOf(l) == walk)
            out.append(l);
    return out;
}

// Whether a line is in the catalogue view of its side; nullopt when the catalogue cannot be read.
std::optional<bool> catalogued(References &ref, Side side, const Line &l)
{
    if (!l.codeNumeric)
        return false;
    return ref.inCatalogue(l.code, textsOf(side).catalogueType);
}

} // namespace

void CamposCFOPEntrada(ValidationContext &c)
{
    c.setSection(u8(kEntry.section));
    c.entryTotal = 0;
    c.entryTaxTotal = 0;

    const std::optional<QList<Line>> all = readLines(c);
    if (!all) {
        c.error(11);
        return;
    }

    // The code-range probe over every line: the first whose code the reference year does not
    // admit (the year compared as text; a code that is not a number is out of every range).
    const bool threeDigitEra = c.key().ano < QLatin1String("2003");
    qint64 probed = -1;
    for (const Line &l : *all) {
        if (l.codeEmpty)
            continue;
        const bool out = !l.codeNumeric || (threeDigitEra ? l.code > 799 : (l.code < 1000 || l.code > 7999));
        if (out) {
            c.error(1263, {l.codeText});
            probed = l.id;
            break;
        }
    }
    // Lines that neither group walks (codes 400, 4000, from 8000 on, or not numbers) would reach
    // the delivery file unchecked: each gets the probe's message, unless the probe named it.
    for (const Line &l : *all)
        if (walkOf(l) == Walk::Neither && l.id != probed)
            c.error(1263, {l.codeText});

    const QList<Line> lines = linesOf(*all, Walk::Entry);
    if (lines.isEmpty()) {
        writeHeader(c, zeroTotals(Side::Entry));
        if (c.key().tipo != ZivSemMovimento)
            c.warning(kEntry.noLines);
        return;
    }

    References ref(c);
    if (!walkLines(c, ref, Side::Entry, lines, &c.entryTotal))
        return;

    // The tax carried to the assessment: of credit transfers (A) apart from the others (B); lines
    // outside the catalogue and codes not carried contribute nothing.
    Cents creditTransfer = 0; // A
    Cents operations = 0;     // B
    Cents returns = 0;
    for (const Line &l : lines) {
        if (l.codeNumeric && inSet(CfopSet::SubstitutionReturn, l.code))
            returns += l.amount(kTaxST);
        const std::optional<bool> known = catalogued(ref, Side::Entry, l);
        if (!known) {
            c.error(11);
            return;
        }
        if (!*known || inSet(CfopSet::EntryNotCarried, l.code))
            continue;
        (inSet(CfopSet::CreditTransfer, l.code) ? creditTransfer : operations) += l.amount(kTax);
    }
    c.entryTaxTotal = operations;

    QList<std::pair<QString, Cents>> fields{{QStringLiteral("Ziv_TotalImpostoEntr"), operations}};
    c.ValidaCampoFloat(operations, QStringLiteral("do imposto no quadro Operações de Entrada"), 0, kMaxTaxTotal);
    fields.append({QStringLiteral("Ziv_TotalBaseCalcSTTransp"), creditTransfer});
    c.ValidaCampoFloat(creditTransfer, QStringLiteral("da base calc. subst. trib. no quadro Operações de Entrada"), 0,
                       kMaxTaxTotal);
    fields.append({QStringLiteral("Ziv_TotalDevolucaoST"), returns});
    columnTotals(c, Side::Entry, lines, &fields);
    writeHeader(c, fields);
}

void CamposCFOPSaida(ValidationContext &c)
{
    c.setSection(u8(kExit.section));
    c.exitTotal = 0;
    c.exitTaxTotal = 0;

    const std::optional<QList<Line>> all = readLines(c);
    if (!all) {
        c.error(11);
        return;
    }
    const QList<Line> lines = linesOf(*all, Walk::Exit);
    if (lines.isEmpty()) {
        writeHeader(c, zeroTotals(Side::Exit));
        if (c.key().tipo != ZivSemMovimento)
            c.warning(kExit.noLines);
        return;
    }

    References ref(c);
    if (!walkLines(c, ref, Side::Exit, lines, &c.exitTotal))
        return;

    // The tax of the exits that are not credit transfers, and the substitution base and tax of
    // the internal substitution exits; lines outside the catalogue contribute nothing.
    Cents tax = 0;
    Cents baseST = 0;
    Cents taxST = 0;
    for (const Line &l : lines) {
        const std::optional<bool> known = catalogued(ref, Side::Exit, l);
        if (!known) {
            c.error(11);
            return;
        }
        if (!*known)
            continue;
        if (!inSet(CfopSet::CreditTransfer, l.code))
            tax += l.amount(kTax);
        if (inSet(CfopSet::InternalSubstitutionExit, l.code)) {
            baseST += l.amount(kBaseST);
            taxST += l.amount(kTaxST);
        }
    }
    c.exitTaxTotal = tax;

    QList<std::pair<QString, Cents>> fields{{QStringLiteral("Ziv_TotalImpostoSaid"), tax}};
    c.ValidaCampoFloat(tax, QStringLiteral("do imposto no quadro Operações de Saída"), 0, kMaxTaxTotal);
    fields.append({QStringLiteral("Ziv_TotalBaseCalcST"), baseST});
    fields.append({QStringLiteral("Ziv_TotalImpostoST"), taxST});
    c.ValidaCampoFloat(taxST, QStringLiteral("do imposto ST. no quadro Operações de Saída"), 0, kMaxTaxTotal);
    columnTotals(c, Side::Exit, lines, &fields);
    writeHeader(c, fields);
}

} // namespace zul
