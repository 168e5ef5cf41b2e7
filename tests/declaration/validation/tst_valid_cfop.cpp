// Validation of the entry and exit lines: a clean declaration of each code era, then one change
// per case with the complete list of findings both groups make; the tolerance and range
// boundaries to the cent; the codes admitted from a given year; lines without a code or outside
// both ranges; the header totals written back; reference tables that cannot be read or a header
// that cannot be written; and the same findings under the C and the Brazilian locales.

#include "common/catalogfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"
#include "common/validationfixture.h"
#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/store/zivstore.h"

#include <QLocale>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

using namespace zul;

namespace {

using Line = QVariantMap;
using Lines = QList<Line>;

// keyOf puts this registration in every declaration key, and initTestCase inserts the taxpayer
// with it once for the whole run.
const QString kIE = QStringLiteral("283456787");
// A null QVariant is bound as SQL NULL, which the cases use for a line with no code, state, rate
// or amount.
const QVariant kNull;

// Amounts in cents and rates in hundredths of a percent, as stored.
Line line(const QVariant &code, const QVariant &uf, const QVariant &rate, const QVariant &vc, const QVariant &base,
          const QVariant &tax, const QVariant &isenta = 0, const QVariant &outras = 0, const QVariant &baseST = 0,
          const QVariant &taxST = 0)
{
    // The map keys are the Ziv_CFOP column names, and store inserts each key as a column. Every
    // line therefore writes all ten columns, and the exempt, other and substitution fields default
    // to 0 rather than NULL.
    return {{QStringLiteral("Cfop_Codigo"), code},       {QStringLiteral("UF_Sigla"), uf},
            {QStringLiteral("CargaTribLiquida"), rate},  {QStringLiteral("ValorContabil"), vc},
            {QStringLiteral("BaseCalcIntegral"), base},  {QStringLiteral("Imposto"), tax},
            {QStringLiteral("IsentaNaoTributada"), isenta}, {QStringLiteral("Outras"), outras},
            {QStringLiteral("BaseCalcSubstTrib"), baseST}, {QStringLiteral("ImpostoRetidoSubstTrib"), taxST}};
}

// The clean lines of a year: two entries and two exits, home and interstate, with the codes of
// that year's era. Indexes of the lines a case changes:
enum { E0, E1, S0, S1 };
Lines baseline(int year)
{
    // Years after 2002 use four-digit codes: 2003 and later give 1102, 2102, 5102 and 6102, while
    // 2002 gives 112 to 612. Each tax is rate times base, so 17 % of 1.000,00 is 17000 cents and
    // 12 % of 500,00 is 6000.
    const bool four = year > 2002;
    return {line(four ? 1102 : 112, "QV", 1700, 100000, 100000, 17000),
            line(four ? 2102 : 212, "SP", 1200, 50000, 50000, 6000),
            line(four ? 5102 : 512, "QV", 1700, 200000, 200000, 34000),
            line(four ? 6102 : 612, "RJ", 1200, 80000, 80000, 9600)};
}

// The list is taken by value, so the caller's baseline stays unchanged. The insert overwrites just
// the one field, and the index must name an existing line.
Lines with(Lines lines, int index, const QString &field, const QVariant &value)
{
    lines[index].insert(field, value);
    return lines;
}

// Replaces the whole line, for cases that change several fields of it at once.
Lines with(Lines lines, int index, const Line &replacement)
{
    lines[index] = replacement;
    return lines;
}

// Appends after the baseline, so the extra line's findings follow any the baseline lines would
// give.
Lines plus(Lines lines, const Line &extra)
{
    lines.append(extra);
    return lines;
}

// The extras are appended in the order a, then b. Since expected findings compare as an ordered
// list, swapping them would change the expected order.
Lines plus(Lines lines, const Line &a, const Line &b) { return plus(plus(std::move(lines), a), b); }

// A finding as "E 845 1102": kind tag (see zultest::kindTag), number, arguments.
QString render(const Finding &f)
{
    // The kind tag comes first, then the message number, then each argument through toString, all
    // joined by spaces. A finding without arguments renders as the tag and number alone, as in "E
    // 830".
    QStringList parts{zultest::kindTag(f.kind), QString::number(f.message)};
    for (const QVariant &a : f.args)
        parts << a.toString();
    return parts.join(QLatin1Char(' '));
}

// The largest amount in cents that the value ranges accept. "exit values total at the maximum"
// sets S0 to kMaxAmount - 80000, so adding the other exit's 80000 reaches exactly this value.
const qint64 kMaxAmount = 999'999'999'999'999; // 9.999.999.999.999,99
// The largest tax total in cents, used for the recomputed tax and substitution tax totals, not for
// a single line.
const qint64 kMaxTaxTotal = 99'999'999'999;    // 999.999.999,99

// The header fields the two groups write.
const QStringList kTotals = {
    QStringLiteral("Ziv_TotalImpostoEntr"), QStringLiteral("Ziv_TotalBaseCalcSTTransp"),
    QStringLiteral("Ziv_TotalDevolucaoST"), QStringLiteral("Ziv_E_ValorContabil"),
    QStringLiteral("Ziv_E_BaseCalculo"),    QStringLiteral("Ziv_E_ValorImposto"),
    QStringLiteral("Ziv_E_IsentasNT"),      QStringLiteral("Ziv_E_Outras"),
    QStringLiteral("Ziv_E_BaseCalculoST"),  QStringLiteral("Ziv_E_ImpostST"),
    QStringLiteral("Ziv_TotalImpostoSaid"), QStringLiteral("Ziv_TotalBaseCalcST"),
    QStringLiteral("Ziv_TotalImpostoST"),   QStringLiteral("Ziv_S_ValorContabil"),
    QStringLiteral("Ziv_S_BaseCalculo"),    QStringLiteral("Ziv_S_ValorImposto"),
    QStringLiteral("Ziv_S_IsentasNT"),      QStringLiteral("Ziv_S_Outras"),
    QStringLiteral("Ziv_S_BaseCalculoST"),  QStringLiteral("Ziv_S_ImpostoST")};

} // namespace

// All cases share one installation. Each case rewrites the declaration tables through store, so no
// rows carry over from one case to the next.
class TestValidCfop : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> install;
    // With this catalogue a report line shows the message text as M followed by its number, as the
    // locales test expects with "M845".
    MessageCatalogue catalogue = zultest::argumentCatalogue();
    // Any date the validation reads comes from this fixed clock, so every run sees the same
    // moment.
    FixedClock clock{QDateTime(QDate(2024, 6, 15), QTime(10, 0))};

    // The fields are the registration, the year, months "00" and "03", and the type. store binds
    // key.values() in the order of its five fixed INSERT columns, so that order must match this
    // one.
    static DeclarationKey keyOf(const QString &ano, int tipo = ZivNormal)
    {
        return {kIE, ano, QStringLiteral("00"), QStringLiteral("03"), tipo};
    }

    // Binds positionally in list order. On failure it logs the SQL with the driver's error and
    // returns false, so the caller's QVERIFY fails with the reason in the log.
    bool exec(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(install->db());
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning() << sql << q.lastError().text();
            return false;
        }
        return true;
    }

    // A fresh declaration of `key` holding `lines`, its header totals set to 1 cent so a test sees
    // which ones the groups wrote, and its status "IT" so a test sees it stays.
    void store(const DeclarationKey &key, const Lines &lines)
    {
        // Clearing both tables gives each case exactly one header and only its own lines.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ziv_CFOP")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ziv")));
        QVERIFY(zultest::insertHeader(install->db(), key, QStringLiteral("IT")));
        // Builds "UPDATE Ziv SET A = 1, B = 1, …, T = 1": join puts " = 1, " between the names and
        // the last name gets the trailing " = 1". Any total still at 1 after validation was not
        // written.
        QVERIFY(exec(QStringLiteral("UPDATE Ziv SET ") + kTotals.join(QStringLiteral(" = 1, ")) + QStringLiteral(" = 1")));
        for (const Line &l : lines) {
            // Ziv_TipoNumero is given the literal 1 in the SQL text rather than a bind, so the
            // marks list starts with it in place of a "?".
            QStringList cols{QStringLiteral("Ziv_TipoNumero")}, marks{QStringLiteral("1")};
            QVariantList binds;
            // Columns and binds are filled in the same loop over the map, so the n-th column
            // always gets the n-th bound value, whatever order the map iterates in.
            for (auto it = l.begin(); it != l.end(); ++it) {
                cols << it.key();
                marks << QStringLiteral("?");
                binds << it.value();
            }
            // The first five binds come from the key and fill the five fixed columns; the line's
            // binds then fill the %2 marks. A failed QVERIFY here returns from store only, but the
            // test is still marked as failed.
            QVERIFY(exec(QStringLiteral("INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, "
                                        "Ziv_MesFRef, TipoZiv_Codigo, %1) VALUES (?, ?, ?, ?, ?, %2)")
                             .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         key.values() + binds));
        }
    }

    // Both groups over the stored declaration, as the run calls them.
    QList<Finding> validate(ValidationContext &c, const DeclarationKey &key)
    {
        // The entry group runs before the exit group, so entry findings come first. That is why
        // empty declarations expect W 863 (which the exits-only case shows is the entry warning)
        // before W 873.
        c.setCurrent(key);
        CamposCFOPEntrada(c);
        CamposCFOPSaida(c);
        return c.findings();
    }

    QStringList findingsOf(const DeclarationKey &key)
    {
        // A fresh context per call keeps the findings and totals of earlier calls out of this
        // list.
        ValidationContext c(install->db(), catalogue, clock);
        QStringList out;
        for (const Finding &f : validate(c, key))
            out << render(f);
        return out;
    }

    QVariantMap storedTotals(const DeclarationKey &key)
    {
        // The header is read back through ZivStore. Each total is converted to qint64, and
        // Ziv_Gerada is kept as stored so a test can check that the status is still "IT".
        const QSqlRecord h = ZivStore(install->db()).header(key);
        QVariantMap m;
        for (const QString &f : kTotals)
            m.insert(f, h.value(f).toLongLong());
        m.insert(QStringLiteral("Ziv_Gerada"), h.value(QStringLiteral("Ziv_Gerada")));
        return m;
    }

private slots:
    // Built once for all cases. A failed installation stops the run here, with its error as the
    // message.
    void initTestCase()
    {
        install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(install->ok(), qPrintable(install->error()));
        QVERIFY(zultest::insertTaxpayer(install->db(), kIE, QStringLiteral("COMERCIO TESTE LTDA")));
    }

    // Each row gives the year, the declaration type, the stored lines, and the findings in the
    // exact order the two groups emit them.
    void findings_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("expected");

        // Short names for the column keys that with() changes.
        const QString cod = QStringLiteral("Cfop_Codigo"), uf = QStringLiteral("UF_Sigla"),
                      rate = QStringLiteral("CargaTribLiquida"), vc = QStringLiteral("ValorContabil"),
                      base = QStringLiteral("BaseCalcIntegral"), tax = QStringLiteral("Imposto"),
                      isenta = QStringLiteral("IsentaNaoTributada"), outras = QStringLiteral("Outras"),
                      baseST = QStringLiteral("BaseCalcSubstTrib"), taxST = QStringLiteral("ImpostoRetidoSubstTrib");
        const Lines b02 = baseline(2002), b04 = baseline(2004);
        // The type defaults to a normal declaration; only the empty-declaration rows pass another
        // type.
        auto row = [](const char *name, const char *ano, const Lines &lines, const QStringList &expected,
                      int tipo = ZivNormal) {
            QTest::newRow(name) << QString::fromLatin1(ano) << tipo << lines << expected;
        };

        // Clean declarations of the two eras.
        row("2002 clean", "2002", b02, {});
        row("2004 clean", "2004", b04, {});

        // The code-range probe, and lines that neither group walks.
        row("2002 four-digit exit", "2002", plus(b02, line(5102, "QV", 1700, 1000, 1000, 170)), {"E 1263 5102"});
        row("2003 three-digit entry", "2003", plus(b04, line(112, "QV", 1700, 1000, 1000, 170)), {"E 1263 112"});
        row("2002 code 400", "2002", plus(b02, line(400, "QV", 1700, 1000, 1000, 170)), {"E 1263 400"});
        row("2004 code 4000", "2004", plus(b04, line(4000, "QV", 1700, 1000, 1000, 170)), {"E 1263 4000"});
        row("2004 code 8000 named once", "2004", plus(b04, line(8000, "QV", 1700, 1000, 1000, 170)),
            {"E 1263 8000"});
        row("2004 second line past the probe", "2004",
            plus(b04, line(8000, "QV", 1700, 1000, 1000, 170), line(9000, "QV", 1700, 1000, 1000, 170)),
            {"E 1263 8000", "E 1263 9000"});
        row("2004 code not a number", "2004", plus(b04, line("X1", "QV", 1700, 1000, 1000, 170)), {"E 1263 X1"});
        // A NULL code gives E 830 with no argument, and not the range message.
        row("2004 empty code", "2004", plus(b04, line(kNull, "QV", 1700, 1000, 1000, 170)), {"E 830"});
        // -5 is out of the code range and below the 0-to-9999 limit, and it is not in the
        // catalogue. The case expects all three findings, in that order.
        row("2004 negative code", "2004", plus(b04, line(-5, "QV", 1700, 1000, 1000, 170)),
            {"E 1263 -5", "E 869 0 a 9999", "E 831 -5"});
        // 1000 lies in the entry range but is absent from the catalogue, so the entry message 831
        // applies; the exit counterpart is 865.
        row("2004 entry code not catalogued", "2004", plus(b04, line(1000, "QV", 1700, 1000, 1000, 170)),
            {"E 831 1000"});
        row("2004 exit code not catalogued", "2004", plus(b04, line(5000, "QV", 1700, 1000, 1000, 170)),
            {"E 865 5000"});

        // Range checks of a line and of the recomputed totals.
        row("negative other amount", "2004", with(b04, E0, outras, -1),
            {"E 869 0 a 9.999.999.999.999,99 Em outras no quadro Operações de Entrada - CFOP: 1102",
             "CW 1686 de outras no quadro Operações de Entrada"});
        // The rate 100000 hundredths is 1000,00 %, one step past the limit of 999,99. A zero base
        // and tax bring the two rate findings but no tolerance warning.
        row("rate above 999,99", "2002", with(b02, E0, line(112, "QV", 100000, 1000, 0, 0)),
            {"E 869 0 a 999,99 Em alíquota legal no quadro Operações de Entrada - CFOP: 112", "E 837 112",
             "E 849 112"});
        row("exit values total at the maximum", "2004", with(b04, S0, vc, kMaxAmount - 80000), {});
        // One cent more makes the exit total exceed kMaxAmount. Each line alone stays in range, so
        // only the total's CW 1686 appears.
        row("exit values total a cent above", "2004", with(b04, S0, vc, kMaxAmount - 79999),
            {"CW 1686 contábil no quadro Operações de Saída"});
        row("exit value a cent above", "2004", with(b04, S0, vc, kMaxAmount + 1),
            {"E 869 0 a 9.999.999.999.999,99 Em valor contábil no quadro Operações de Saída - CFOP: 5102",
             "CW 1686 contábil no quadro Operações de Saída"});
        // 25 % of four times the tax; the other exit carries 96,00.
        const qint64 taxAtMax = kMaxTaxTotal - 9600;
        // S0's tax taxAtMax plus S1's 9600 equals kMaxTaxTotal exactly. A base of four times the
        // tax at 25 % expects exactly that tax, so no tolerance warning appears.
        row("exit tax total at the maximum", "2004",
            with(b04, S0, line(5102, "QV", 2500, 4 * taxAtMax, 4 * taxAtMax, taxAtMax)), {});
        row("exit tax total a cent above", "2004",
            with(b04, S0, line(5102, "QV", 2500, 4 * (taxAtMax + 1), 4 * (taxAtMax + 1), taxAtMax + 1)),
            {"CW 1686 do imposto no quadro Operações de Saída"});
        // A single substitution tax of kMaxTaxTotal + 1 pushes the substitution total over, while
        // the ordinary tax total stays small.
        row("substitution tax total above", "2004",
            plus(b04, line(5401, "QV", 1700, 1000, 1000, 170, 0, 0, 1, kMaxTaxTotal + 1)),
            {"CW 1686 do imposto ST. no quadro Operações de Saída"});

        // The tax tolerance: base 1.000,00 at 17 % expects 170,00, at most 173,00 and at least
        // 167,00; base 100.000,00 expects 17.000,00 and allows 20,00 either way.
        row("tax at the upper limit", "2004", with(b04, E0, tax, 17300), {});
        // 17301 is one cent over the 17300 limit and gives W 845 (above). The matching cent below
        // 16700 gives W 846.
        row("tax a cent above the limit", "2004", with(b04, E0, tax, 17301), {"W 845 1102"});
        row("tax at the lower limit", "2004", with(b04, E0, tax, 16700), {});
        row("tax a cent below the limit", "2004", with(b04, E0, tax, 16699), {"W 846 1102"});
        // E0 scaled to 100.000,00 in both value and base, so the tolerance of 20,00 applies
        // instead of 3,00.
        const Lines big = with(with(b04, E0, vc, 10000000), E0, base, 10000000);
        row("tax 20,00 above", "2004", with(big, E0, tax, 1702000), {});
        row("tax 20,01 above", "2004", with(big, E0, tax, 1702001), {"W 845 1102"});
        row("tax 20,00 below", "2004", with(big, E0, tax, 1698000), {});
        row("tax 20,01 below", "2004", with(big, E0, tax, 1697999), {"W 846 1102"});
        // Base 0,50: expected 0,085 rounds to 0,09 and the limit 0,0865 to 0,09.
        row("half cent rounds to the expected tax", "2004", with(b04, E0, line(1102, "QV", 1700, 50, 50, 9)), {});
        row("a cent above the rounded limit", "2004", with(b04, E0, line(1102, "QV", 1700, 50, 50, 10)),
            {"W 845 1102"});
        row("exit tax a cent above the limit", "2004", with(b04, S0, tax, 34601), {"W 845 5102"});
        // In 2004 code 1604 may carry tax without a base, with no finding. 1605 in 2005 is checked
        // like an ordinary line.
        row("1604 tax without base", "2004", plus(b04, line(1604, "QV", 1700, 100000, 0, 5000)), {});
        row("1605 tax without base", "2005", plus(baseline(2005), line(1605, "QV", 1700, 100000, 0, 5000)),
            {"W 841 1605", "W 845 1605"});

        // Codes of 172 to 174 need only the legal rate.
        row("173 without base", "2002", plus(b02, line(173, "QV", 1700, 1000, kNull, 0)), {});
        row("173 without base and rate", "2002", plus(b02, line(173, "QV", kNull, 1000, kNull, 0)), {"E 848 173"});

        // Admissible rates and states.
        row("home rate not admissible", "2004", with(b04, E0, rate, 1500),
            {"E 837 1102", "W 845 1102", "E 849 1102"});
        // A home code from another state is wrong on three counts. A NULL or unknown state adds
        // 832 or 833 in front.
        row("entry from another state", "2004", with(b04, E0, uf, "SP"),
            {"E 838 1102", "E 847 1102", "E 850 1102"});
        row("entry without state", "2004", with(b04, E0, uf, kNull),
            {"E 832 1102", "E 838 1102", "E 847 1102", "E 850 1102"});
        row("entry with an unknown state", "2004", with(b04, E0, uf, "ZZ"),
            {"E 833 1102", "E 838 1102", "E 847 1102", "E 850 1102"});
        row("entry from abroad", "2004", with(b04, E1, line(3102, "EX", 1200, 50000, 50000, 6000)), {});
        // 400 is 4 %, not an admissible rate for a line from abroad. The tax 2000 is 4 % of 50000,
        // so there is no tolerance warning.
        row("entry from abroad, rate not admissible", "2004",
            with(b04, E1, line(3102, "EX", 400, 50000, 50000, 2000)), {"E 839 3102", "E 851 3102"});
        row("exit abroad on a home code", "2004", with(b04, S0, uf, "EX"), {"E 870 5102", "E 847 5102"});
        row("exit home code to another state", "2004", with(b04, S0, line(5102, "SP", 1200, 200000, 200000, 24000)),
            {"E 847 5102"});
        // At 17 %, the 80000 base expects 13600, but 9600 is stored. The tax is below the limit,
        // hence W 846 after E 868.
        row("exit interstate rate not admissible", "2004", with(b04, S1, rate, 1700),
            {"E 868 6102", "W 846 6102"});
        // At 15 %, the 200000 base expects 30000 against the stored 34000, so the tax is above: W
        // 845.
        row("exit home rate not admissible", "2004", with(b04, S0, rate, 1500), {"E 867 5102", "W 845 5102"});
        row("5667 to another state", "2004", plus(b04, line(5667, "SP", 1200, 1000, 1000, 120)), {});
        row("6504 at home", "2006", plus(baseline(2006), line(6504, "QV", 1700, 1000, 1000, 170)), {});

        // Values missing or above the accounting value.
        row("entry without value", "2004", with(b04, E0, vc, kNull), {"E 834 1102", "W 841 1102"});
        // A missing exit value gives W 841 twice, once for the base and once for the tax, like the
        // exit row with the value under both.
        row("exit without value", "2004", with(b04, S0, vc, kNull), {"E 866 5102", "W 841 5102", "W 841 5102"});
        row("entry without base", "2004", with(b04, E0, base, kNull), {"E 835 1102", "W 841 1102", "W 845 1102"});
        row("entry without rate", "2004", with(b04, E0, rate, kNull), {"E 836 1102", "W 845 1102", "E 848 1102"});
        row("exit without rate", "2004", with(b04, S0, rate, kNull), {"E 836 5102", "W 845 5102"});
        row("entry without tax", "2004", with(b04, E0, tax, kNull), {"E 840 1102", "W 846 1102"});
        row("exempt above value", "2004", with(b04, E0, isenta, 100001), {"W 842 1102"});
        row("exempt at the value", "2004", with(b04, E0, isenta, 100000), {});
        row("other above value", "2004", with(b04, S0, outras, 200001), {"W 844 5102"});
        // Only one W 841 for the entry, against two for the same change on an exit.
        row("entry base above value", "2004", with(b04, E0, vc, 10000), {"W 841 1102"});
        row("exit base and tax above value", "2004", with(b04, S0, vc, 10000), {"W 841 5102", "W 841 5102"});

        // Codes validation refuses on entries, and substitution without its tax.
        row("1603 on an entry", "2004", plus(b04, line(1603, "QV", 0, 0, 0, 0)), {"E 853 1603"});
        row("179 on an entry", "2002", plus(b02, line(179, "QV", 0, 0, 0, 0)), {"E 853 179"});
        row("2603 on an entry", "2004", plus(b04, line(2603, "SP", 1200, 0, 0, 0)), {"E 852"});
        row("279 on an entry", "2002", plus(b02, line(279, "SP", 1200, 0, 0, 0)), {"E 852"});
        // A substitution base of 10,00 with the substitution tax left at 0 gives E 854. A NULL tax
        // gives the same.
        row("entry substitution base without tax", "2004", with(b04, E0, baseST, 1000), {"E 854 1102"});
        row("exit substitution base, tax empty", "2004", with(with(b04, S0, baseST, 1000), S0, taxST, kNull),
            {"E 854 5102"});

        // Codes admitted from a reference year on.
        row("1653 in 2003", "2003", plus(b04, line(1653, "QV", 1700, 1000, 1000, 170)), {"E 1274 1653"});
        row("1653 in 2004", "2004", plus(b04, line(1653, "QV", 1700, 1000, 1000, 170)), {});
        row("1605 in 2004", "2004", plus(b04, line(1605, "QV", 1700, 1000, 1000, 170)), {"E 1569 1605"});
        row("1505 in 2005", "2005", plus(b04, line(1505, "QV", 1700, 1000, 1000, 170)), {"E 1663 1505"});
        row("1505 in 2006", "2006", plus(b04, line(1505, "QV", 1700, 1000, 1000, 170)), {});
        row("5933 in 2004", "2004", plus(b04, line(5933, "QV", 1700, 1000, 1000, 170)), {"E 1569 5933"});
        row("5933 in 2005", "2005", plus(b04, line(5933, "QV", 1700, 1000, 1000, 170)), {});
        row("6504 in 2005", "2005", plus(b04, line(6504, "SP", 1200, 1000, 1000, 120)), {"E 1663 6504"});
        row("7651 in 2003", "2003", plus(b04, line(7651, "EX", 0, 1000, 0, 0)), {"E 1274 7651"});

        // Declarations without lines of a kind.
        row("normal without lines", "2004", {}, {"W 863", "W 873"});
        row("closing without lines", "2004", {}, {"W 863", "W 873"}, ZivEncerramento);
        row("no movement without lines", "2004", {}, {}, ZivSemMovimento);
        row("normal with exits only", "2004", {b04[S0], b04[S1]}, {"W 863"});
        row("normal with entries only", "2002", {b02[E0], b02[E1]}, {"W 873"});
    }

    void findings()
    {
        QFETCH(QString, ano);
        QFETCH(int, tipo);
        QFETCH(Lines, lines);
        QFETCH(QStringList, expected);
        // The type from the row goes into the key, so the empty-declaration rows store headers of
        // their own type.
        const DeclarationKey key = keyOf(ano, tipo);
        store(key, lines);
        QCOMPARE(findingsOf(key), expected);
    }

    // The totals the groups write into the header and leave in the run state.
    void totals_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QVariantMap>("header");
        // Sums per row: entry value, exit value, entry tax, exit tax.
        QTest::addColumn<QList<qint64>>("sums"); // entry, exit, entry tax, exit tax

        // Entry value 166400 = 100000 + 50000 + 9000 + 6000 + 1000 + 400. The uncatalogued line
        // and the line without a code count in the entry sums, while 4000 at 7,77 counts nowhere.
        // Exit value 225000 includes the uncatalogued 5000 line.
        const Lines mixed = {
            line(1102, "QV", 1700, 100000, 100000, 17000, 11, 22),       // carried
            line(1604, "QV", 1700, 50000, 0, 5000),                      // credit transfer
            line(1551, "QV", 0, 9000, 0, 900),                           // not carried
            line(1410, "QV", 1700, 6000, 6000, 1020, 0, 0, 2000, 300),   // carried, substitution return
            line(1000, "QV", 1700, 1000, 1000, 170),                     // not in the catalogue
            line(kNull, "QV", 1700, 400, 400, 68),                       // without a code
            line(4000, "QV", 1700, 777, 777, 132),                       // in neither range
            line(5102, "QV", 1700, 200000, 200000, 34000, 0, 33),        // carried
            line(5601, "QV", 1700, 12000, 12000, 2040),                  // credit transfer
            line(5401, "QV", 1700, 10000, 10000, 1700, 0, 0, 5000, 850), // internal substitution
            line(5000, "QV", 1700, 3000, 3000, 510, 0, 0, 100, 17),      // not in the catalogue
        };
        // The "Total" imposto fields add only the carried lines: 17000 + 1020 = 18020 for entries
        // and 34000 + 1700 = 35700 for exits. These match the third and fourth sums.
        QVariantMap h{
            {"Ziv_TotalImpostoEntr", 17000 + 1020},
            {"Ziv_TotalBaseCalcSTTransp", 5000},
            {"Ziv_TotalDevolucaoST", 300},
            {"Ziv_E_ValorContabil", 100000 + 50000 + 9000 + 6000 + 1000 + 400},
            {"Ziv_E_BaseCalculo", 100000 + 6000 + 1000 + 400},
            {"Ziv_E_ValorImposto", 17000 + 5000 + 900 + 1020 + 170 + 68},
            {"Ziv_E_IsentasNT", 11},
            {"Ziv_E_Outras", 22},
            {"Ziv_E_BaseCalculoST", 2000},
            {"Ziv_E_ImpostST", 300},
            {"Ziv_TotalImpostoSaid", 34000 + 1700},
            {"Ziv_TotalBaseCalcST", 5000},
            {"Ziv_TotalImpostoST", 850},
            {"Ziv_S_ValorContabil", 200000 + 12000 + 10000 + 3000},
            {"Ziv_S_BaseCalculo", 200000 + 12000 + 10000 + 3000},
            {"Ziv_S_ValorImposto", 34000 + 2040 + 1700 + 510},
            {"Ziv_S_IsentasNT", 0},
            {"Ziv_S_Outras", 33},
            {"Ziv_S_BaseCalculoST", 5000 + 100},
            {"Ziv_S_ImpostoST", 850 + 17},
            {"Ziv_Gerada", "IT"},
        };
        // Brings every total to qint64, the type storedTotals gives, and leaves the status string
        // as it is.
        for (auto it = h.begin(); it != h.end(); ++it)
            if (it.key() != QLatin1String("Ziv_Gerada"))
                it.value() = it.value().toLongLong();
        QTest::newRow("mixed lines") << int(ZivNormal) << mixed << h
                                     << QList<qint64>{166400, 225000, 18020, 35700};

        // With no lines, every total is written back as 0, replacing the 1-cent markers, and the
        // status stays "IT".
        QVariantMap zero;
        for (const QString &f : kTotals)
            zero.insert(f, qint64(0));
        zero.insert(QStringLiteral("Ziv_Gerada"), QStringLiteral("IT"));
        QTest::newRow("no lines") << int(ZivSemMovimento) << Lines{} << zero << QList<qint64>{0, 0, 0, 0};
    }

    void totals()
    {
        QFETCH(int, tipo);
        QFETCH(Lines, lines);
        QFETCH(QVariantMap, header);
        QFETCH(QList<qint64>, sums);
        // Year fixed at 2004, the era of the four-digit codes in the mixed lines.
        const DeclarationKey key = keyOf(QStringLiteral("2004"), tipo);
        store(key, lines);
        ValidationContext c(install->db(), catalogue, clock);
        validate(c, key);
        QCOMPARE(storedTotals(key), header);
        // The sums left in the context must match the header fields written, as the comments on
        // the mixed lines trace.
        QCOMPARE((QList<qint64>{c.entryTotal, c.exitTotal, c.entryTaxTotal, c.exitTaxTotal}), sums);
        // The context's header is the one just written.
        QCOMPARE(c.header().value(QStringLiteral("Ziv_TotalImpostoSaid")).toLongLong(),
                 header.value(QStringLiteral("Ziv_TotalImpostoSaid")).toLongLong());
    }

    // A reference table that cannot be read ends the group with message 11 before it writes
    // anything; a header that cannot be written gives message 33. Both block the declaration and
    // neither stops the run.
    void failures_data()
    {
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("totalsKept");
        // Renaming a table makes its queries fail. Each group reports once, hence two E 11 and no
        // other finding.
        QTest::newRow("rates unreadable") << QStringLiteral("ALTER TABLE Aliquota RENAME TO Aliquota_x")
                                          << QStringList{"E 11", "E 11"} << true;
        QTest::newRow("catalogue unreadable") << QStringLiteral("ALTER TABLE CFOP RENAME TO CFOP_x")
                                              << QStringList{"E 11", "E 11"} << true;
        QTest::newRow("lines unreadable") << QStringLiteral("ALTER TABLE Ziv_CFOP RENAME TO Ziv_CFOP_x")
                                          << QStringList{"E 11", "E 11"} << true;
        // The trigger aborts every UPDATE on Ziv, so the header write fails in both groups.
        QTest::newRow("header not writable")
            << QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON Ziv BEGIN SELECT RAISE(ABORT, 'locked'); END")
            << QStringList{"E 33", "E 33"} << true;
    }

    void failures()
    {
        QFETCH(QString, sabotage);
        QFETCH(QStringList, expected);
        QFETCH(bool, totalsKept);
        const DeclarationKey key = keyOf(QStringLiteral("2004"));
        store(key, baseline(2004));
        const QVariantMap before = storedTotals(key);
        // The sabotage runs inside a transaction, and SQLite DDL and triggers are transactional.
        // The rollback restores the tables and drops the trigger before the next row.
        QVERIFY(install->db().transaction());
        QVERIFY(exec(sabotage));
        const QStringList found = findingsOf(key);
        // Read before the rollback, so it shows what the groups left under the sabotage.
        const QVariantMap after = storedTotals(key);
        QVERIFY(install->db().rollback());
        QCOMPARE(found, expected);
        QCOMPARE(after == before, totalsKept);
    }

    // The same declarations give the same report lines and totals whatever the process locale:
    // nothing here formats or parses an amount.
    void locales()
    {
        // The cases are a tax one cent over a rounded limit, a negative other amount, and a
        // four-digit code with a fractional rate in a 2002 declaration.
        const QList<std::pair<DeclarationKey, Lines>> cases = {
            {keyOf(QStringLiteral("2004")), with(baseline(2004), E0, line(1102, "QV", 1700, 50, 50, 10))},
            {keyOf(QStringLiteral("2004")), with(baseline(2004), E0, QStringLiteral("Outras"), -1)},
            {keyOf(QStringLiteral("2002")), plus(baseline(2002), line(5102, "QV", 1750, 100001, 100001, 17501))},
        };
        auto run = [&]() {
            QStringList out;
            for (const auto &[key, lines] : cases) {
                store(key, lines);
                ValidationContext c(install->db(), catalogue, clock);
                for (const Finding &f : validate(c, key))
                    out << c.line(f);
                const QVariantMap t = storedTotals(key);
                for (auto it = t.begin(); it != t.end(); ++it)
                    out << it.key() + QLatin1Char('=') + it.value().toString();
            }
            return out;
        };

        // Sets the C locale for both the C library and Qt before the baseline run.
        QVERIFY(std::setlocale(LC_ALL, "C"));
        QLocale::setDefault(QLocale::c());
        const QStringList inC = run();

        QTemporaryDir localeDir;
        const QByteArray oldLocPath = qgetenv("LOCPATH");
        // If the system lacks pt_BR.UTF-8, localedef builds one into the temporary directory, and
        // LOCPATH points setlocale there.
        if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) {
            // The machine has no compiled Brazilian locale: compile one for this test only.
            const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
            if (localedef.isEmpty())
                QSKIP("no pt_BR locale and no localedef to build one");
            // The exit status is ignored; whether the build worked is judged by the second
            // setlocale.
            QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), localeDir.filePath(QStringLiteral("pt_BR.UTF-8"))});
            qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
            if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) {
                qputenv("LOCPATH", oldLocPath);
                QSKIP("the pt_BR locale could not be built");
            }
        }
        // Confirms that both the C library and Qt now use a comma separator, so the second run
        // really differs in locale.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
        const QStringList inPtBR = run();

        // Restores the locale and LOCPATH before comparing. A failing QCOMPARE returns at once,
        // and this keeps pt_BR from leaking into later tests.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        // isNull tells an unset variable from one set to an empty value, so each is restored as it
        // was.
        if (oldLocPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldLocPath);

        QCOMPARE(inPtBR, inC);
        // And the lines are the report's: prefix, number and the argument as given.
        QVERIFY(inC.contains(QStringLiteral("    => Alerta: 845 - M845 [1102]")));
        QVERIFY(inC.contains(QStringLiteral("    => Alerta: 1686 - M1686 [de outras no quadro Operações de Entrada]")));
        QVERIFY(inC.contains(QStringLiteral("    => Erro : 1263 - M1263 [5102]")));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestValidCfop)
#include "tst_valid_cfop.moc"
