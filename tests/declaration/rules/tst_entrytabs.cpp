// The section tabs a declaration shows, by regime, periodicity, month, type and the taxpayer's
// bookkeeping and compensation, and the CFOP codes its lines may take by reference year.

#include "declaration/rules/entrytabs.h"
#include "declaration/store/cfopsets.h"

#include <QtTest>

using namespace zul;

// Checks which section tabs entryTabs returns, and in what order, for combinations of regime,
// periodicity, reference month, type, bookkeeping and compensation. It also checks how
// EntryTabsInput::from reads the store's rows, and that the CFOP range for a year agrees with the
// catalogue checks. Every tab case starts from base() and changes only the fields it is about
// through with(). Each expected list therefore differs from the seven-tab baseline just by what
// that case adds or removes. Short section constants keep each expected list on one line.
Q_DECLARE_METATYPE(zul::EntryTabsInput)
Q_DECLARE_METATYPE(QList<zul::ZivSection>)
Q_DECLARE_METATYPE(zul::CfopEditor::Kind)

namespace {

// Expected lists compare with QCOMPARE, so the order of these sections in each list is the order
// the tabs must appear in.
constexpr auto E = ZivSection::EntradaCfop;
constexpr auto S = ZivSection::SaidaCfop;
constexpr auto A = ZivSection::ApuraIcms;
constexpr auto ST = ZivSection::ApuraSubsTrib;
constexpr auto DA = ZivSection::DiferAliquota;
constexpr auto EST = ZivSection::Estoque;
constexpr auto GE = ZivSection::GeraEmprego;
constexpr auto BA = ZivSection::BpAtivo;
constexpr auto BP = ZivSection::BpPassivo;
constexpr auto DRE = ZivSection::ResultExercicio;
constexpr auto MF = ZivSection::MovFinanceira;
constexpr auto CO = ZivSection::ApuraIcmsCompens;
constexpr auto NFE = ZivSection::NotaEntrada;
constexpr auto NFS = ZivSection::NotaSaida;
constexpr auto ES = ZivSection::ApuraSaldoEstimativa;
constexpr auto SUB = ZivSection::IcmsSubst;

// kOwn is the taxpayer's own registration in base(). kOther differs from it, so the head office
// and compensation rows can tell "this establishment" from "another".
const QString kOwn = QStringLiteral("283456789");
const QString kOther = QStringLiteral("289999996");

// A monthly regime-1 taxpayer with its own books, declaration of May, type 1.
EntryTabsInput base()
{
    EntryTabsInput in;
    in.regime = 1;
    in.formaEntrega = 1;
    in.tipo = ZivNormal;
    in.mesFRef = QStringLiteral("05");
    in.escritaFiscal = QStringLiteral("S");
    in.ieCnpjCpf = kOwn;
    in.outraEmpresa = QStringLiteral("N");
    return in;
}

// with copies base(), lets the lambda edit the copy by reference and returns it, so each row
// states only its differences.
template<typename F>
EntryTabsInput with(F change)
{
    EntryTabsInput in = base();
    change(in);
    return in;
}

} // namespace

class TestEntryTabs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs_data()
    {
        QTest::addColumn<EntryTabsInput>("in");
        QTest::addColumn<QList<ZivSection>>("tabs");

        // The baseline is a monthly regime-1 declaration in May: no stock, balance sheet, result
        // or compensation tabs.
        const QList<ZivSection> seven = {E, S, A, ST, DA, GE, SUB};
        QTest::newRow("regime 1, monthly May: no statements") << base() << seven;
        // Regime 3 replaces everything with the two invoice tabs, even in June with compensation
        // by its own registration, both of which add tabs elsewhere.
        QTest::newRow("regime 3: the two invoice tabs only")
            << with([](auto &in) { in.regime = 3; in.mesFRef = QStringLiteral("06"); in.outraEmpresa = QStringLiteral("S"); in.inscOutra = kOwn; })
            << QList<ZivSection>{NFE, NFS};
        // The estimate tab goes just before SUB, which is last in every list.
        QTest::newRow("regime 2 adds the estimate, before the substitution tab")
            << with([](auto &in) { in.regime = 2; }) << QList<ZivSection>{E, S, A, ST, DA, GE, ES, SUB};
        // A monthly declaration in June gets stock before GE and the three statement tabs after
        // it. The closing, retifying-a-closing and yearly rows get the same list.
        QTest::newRow("monthly June: stock and balance sheet")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB};
        QTest::newRow("closing (type 2) in May: statements")
            << with([](auto &in) { in.tipo = ZivEncerramento; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB};
        // A retifying declaration follows the type it substitutes: retifying a closing gets the
        // statements, while retifying a normal one (row 317) does not.
        QTest::newRow("retifying a closing declaration in May: statements")
            << with([](auto &in) { in.tipo = ZivRetificadora; in.tipoZivSubstituta = ZivEncerramento; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB};
        QTest::newRow("retifying a normal declaration in May: none")
            << with([](auto &in) { in.tipo = ZivRetificadora; in.tipoZivSubstituta = ZivNormal; }) << seven;
        QTest::newRow("without movement in May: none")
            << with([](auto &in) { in.tipo = ZivSemMovimento; }) << seven;
        QTest::newRow("yearly periodicity: statements whatever the month")
            << with([](auto &in) { in.formaEntrega = 2; in.mesFRef = QStringLiteral("12"); })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB};
        // With bookkeeping D, the head office decides: another registration or a blank one gives
        // MF in place of BA, BP and DRE, and the same registration gives the balance sheet.
        // Bookkeeping F gives MF even when the head office matches.
        QTest::newRow("June, books centralised in another head office: financial movement")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); in.escritaFiscal = QStringLiteral("D"); in.ieMatriz = kOther; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, MF, SUB};
        QTest::newRow("June, books centralised here: balance sheet")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); in.escritaFiscal = QStringLiteral("D"); in.ieMatriz = kOwn; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB};
        QTest::newRow("June, books centralised, head office blank: financial movement")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); in.escritaFiscal = QStringLiteral("D"); })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, MF, SUB};
        QTest::newRow("June, no regular books (N): financial movement")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); in.escritaFiscal = QStringLiteral("N"); })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, MF, SUB};
        QTest::newRow("June, books outside the state (F), matrix equal: financial movement")
            << with([](auto &in) { in.mesFRef = QStringLiteral("06"); in.escritaFiscal = QStringLiteral("F"); in.ieMatriz = kOwn; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, MF, SUB};
        // CO appears only when compensation is S and the other registration equals the taxpayer's
        // own. It is independent of the statements, and a leftover registration under N (row 344)
        // is ignored.
        QTest::newRow("compensating with its own registration, even without statements")
            << with([](auto &in) { in.outraEmpresa = QStringLiteral("S"); in.inscOutra = kOwn; })
            << QList<ZivSection>{E, S, A, ST, DA, GE, CO, SUB};
        QTest::newRow("compensation by another establishment: no tab")
            << with([](auto &in) { in.outraEmpresa = QStringLiteral("S"); in.inscOutra = kOther; }) << seven;
        QTest::newRow("compensation \"N\" with its own registration left behind: no tab")
            << with([](auto &in) { in.inscOutra = kOwn; }) << seven;
        // When everything applies, MF comes before CO, CO before ES, and SUB stays last.
        QTest::newRow("everything at once, regime 2 yearly")
            << with([](auto &in) { in.regime = 2; in.formaEntrega = 2; in.escritaFiscal = QStringLiteral("D"); in.ieMatriz = kOther;
                                   in.outraEmpresa = QStringLiteral("S"); in.inscOutra = kOwn; })
            << QList<ZivSection>{E, S, A, ST, DA, EST, GE, MF, CO, ES, SUB};
    }
    void tabs()
    {
        QFETCH(EntryTabsInput, in);
        QFETCH(QList<ZivSection>, tabs);
        QCOMPARE(entryTabs(in), tabs);
    }

    // The rows as the store returns them: registrations padded with blanks, numbers as text.
    void fromRows()
    {
        // Numbers arrive both as ints and as text, and the taxpayer's registration has two
        // trailing blanks. from must convert both and trim the registration. Otherwise, D with its
        // own head office would not match, and MF would replace the balance sheet.
        const Row header = {{QStringLiteral("TipoZiv_Codigo"), 3}, {QStringLiteral("Ziv_TipoZivSubstituta"), QStringLiteral("2")},
                            {QStringLiteral("Ziv_MesFRef"), QStringLiteral("05")}};
        const Row taxpayer = {{QStringLiteral("Con_RegICMS"), QStringLiteral("1")},
                              {QStringLiteral("Con_FormaEntrega"), 1},
                              {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("D")},
                              {QStringLiteral("Con_IECNPJCPF"), kOwn + QStringLiteral("  ")},
                              {QStringLiteral("Con_IEMatriz"), kOwn},
                              {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("S")},
                              {QStringLiteral("Con_InscOutra"), QVariant()}};
        const EntryTabsInput in = EntryTabsInput::from(header, taxpayer);
        QCOMPARE(in.tipo, 3);
        QCOMPARE(in.tipoZivSubstituta, 2);
        // The statements are due in May because the declaration retifies a closing (substitute
        // type 2).
        QVERIFY(statementsDue(in));
        QVERIFY(balanceSheetApplies(in));
        // A null InscOutra cannot equal the taxpayer's registration, so compensation is off
        // despite S.
        QVERIFY(!compensates(in));
        QCOMPARE(entryTabs(in), (QList<ZivSection>{E, S, A, ST, DA, EST, GE, BA, BP, DRE, SUB}));
    }

    // From the rows: in 2002, entries cover 111 to 399 and exits 401 to 999. In 2003, entries
    // cover 1000 to 3999 and exits 4001 to 7999. Codes 400 and 4000 belong to neither side, and
    // each year refuses the other year's codes.
    void cfopRange_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<CfopEditor::Kind>("kind");
        QTest::addColumn<QList<int>>("inside");
        QTest::addColumn<QList<int>>("outside");
        const auto in = CfopEditor::Kind::Entry;
        const auto out = CfopEditor::Kind::Exit;
        QTest::newRow("2002 entries") << 2002 << in << QList<int>{111, 199, 399} << QList<int>{400, 511, 1102, 5102};
        QTest::newRow("2002 exits") << 2002 << out << QList<int>{401, 511, 999} << QList<int>{400, 1000, 111, 5102};
        QTest::newRow("2003 entries") << 2003 << in << QList<int>{1000, 1102, 2556, 3999} << QList<int>{999, 4000, 111, 5102};
        QTest::newRow("2003 exits") << 2003 << out << QList<int>{4001, 5102, 6108, 7999} << QList<int>{4000, 8000, 511, 1102};
        // Year 0 takes the early three-digit range.
        QTest::newRow("blank year counts as an early one") << 0 << in << QList<int>{111} << QList<int>{1102};
    }
    void cfopRange()
    {
        QFETCH(int, year);
        QFETCH(CfopEditor::Kind, kind);
        QFETCH(QList<int>, inside);
        QFETCH(QList<int>, outside);
        const CfopCodeRange range = cfopCodeRange(year, kind);
        // The range check is repeated through the catalogue function of the same kind, so the
        // editor's range and the record rules cannot drift apart.
        const auto catalogue = kind == CfopEditor::Kind::Entry ? catalogueEntryRange : catalogueExitRange;
        for (int code : inside) {
            // QVERIFY2 prints the failing code.
            QVERIFY2(range.contains(code), qPrintable(QString::number(code)));
            QVERIFY(catalogue(year, code)); // the same codes the record rules admit
        }
        for (int code : outside) {
            QVERIFY2(!range.contains(code), qPrintable(QString::number(code)));
            QVERIFY(!catalogue(year, code));
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryTabs)
#include "tst_entrytabs.moc"
