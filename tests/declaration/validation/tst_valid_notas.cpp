// The validation groups of the invoice lists. A clean monthly declaration of March 2004 of a
// taxpayer of regime 3 (three invoices received, four issued, one for each kind of party) passes
// both; each case makes one change and lists every finding the groups must then make, in order,
// the header totals they leave and the dialogs they showed. The header's stale totals are always
// rewritten from the invoices and its status is never touched.

#include "common/catalogfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"
#include "common/validationfixture.h"
#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/validation/validacaorun.h"
#include "runtime/scripteddialogs.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace zul;
using zultest::CW;
using zultest::E;
using zultest::range;
using zultest::StoredDeclaration;
using zultest::W;

namespace {

const QString kIE = QStringLiteral("283456787");
const QString kNfe = QStringLiteral("Nfe");
const QString kNfs = QStringLiteral("Nfs");
const QString kCNPJ = QStringLiteral("11222333000181");

constexpr qint64 kMaxInvoice = 9'999'999'999'999;
constexpr qint64 kMaxListTotal = 99'999'999'999;

const char *const kLblNfeTotal = "0 a 99.999.999.999,99 Em total nota no quadro Nota Fiscal de Entrada!";
const char *const kLblNfsTotal = "0 a 99.999.999.999,99 Em total nota no quadro Nota Fiscal de Saída!";

using Change = std::function<void(StoredDeclaration &)>;

// A null ie is stored as a null QVariant, so the field is left empty rather than holding an empty
// string. The cnpj is passed through as given, so a caller can leave it null the same way.
QVariantMap received(const char *numero, const char *serie, const char *data, const char *uf, const char *ie,
                     const QVariant &cnpj, qint64 total, int sequencia)
{
    return {{QStringLiteral("NFE_Numero"), QLatin1String(numero)},
            {QStringLiteral("NFE_Serie"), QLatin1String(serie)},
            {QStringLiteral("NFE_Data"), QLatin1String(data)},
            {QStringLiteral("UF_Codigo"), QLatin1String(uf)},
            {QStringLiteral("NFE_InscEstRemetente"), ie ? QVariant(QLatin1String(ie)) : QVariant()},
            {QStringLiteral("NFE_CNPJ"), cnpj},
            {QStringLiteral("NFE_Total"), total},
            {QStringLiteral("NFE_Sequencia"), sequencia}};
}

// Builds an issued invoice the same way as received(), and also takes the kind of receiver. The
// registration field keeps the NFS_InscEstRemetente name even though it holds the receiver's
// number.
QVariantMap issued(const char *numero, const char *serie, const char *data, const char *uf, const char *kind,
                   const char *ie, const QVariant &cnpj, qint64 total)
{
    return {{QStringLiteral("NFS_Numero"), QLatin1String(numero)},
            {QStringLiteral("NFS_Serie"), QLatin1String(serie)},
            {QStringLiteral("NFS_Data"), QLatin1String(data)},
            {QStringLiteral("UF_Codigo"), QLatin1String(uf)},
            {QStringLiteral("TipoPessoa_Codigo"), QLatin1String(kind)},
            {QStringLiteral("NFS_InscEstRemetente"), ie ? QVariant(QLatin1String(ie)) : QVariant()},
            {QStringLiteral("NFS_CNPJ"), cnpj},
            {QStringLiteral("NFS_Total"), total}};
}

// Received 100,10 + 200,20 + 50,00 = 350,30; issued 1.000,00 + 15,50 + 300,00 + 25,25 = 1.340,75.
// The header still holds totals from before the last edits.
void buildBaseline(StoredDeclaration &d)
{
    // The store is emptied first, so every case starts from the same rows whatever an earlier case
    // left behind.
    d.clearAll();
    // Ziv_Gerada starts at "N", and groups() checks that it is still "N" after the run. The
    // quantities 9 and totals 1 to 4 match none of the invoices, so a header that still holds them
    // proves the groups did not rewrite it.
    d.insert(QStringLiteral("Ziv"), {{QStringLiteral("Ziv_Gerada"), QStringLiteral("N")},
                                     {QStringLiteral("Ziv_E_QuantNF"), 9},
                                     {QStringLiteral("Ziv_E_TotalNF"), 1},
                                     {QStringLiteral("Ziv_TotalImpostoEntr"), 2},
                                     {QStringLiteral("Ziv_S_QuantNF"), 9},
                                     {QStringLiteral("Ziv_S_TotalNF"), 3},
                                     {QStringLiteral("Ziv_TotalImpostoSaid"), 4}});
    d.insert(kNfe, received("000101", "1", "2004-03-05", "QV", "281234566", QVariant(), 10010, 1));
    // The month before a monthly declaration's month belongs to it.
    d.insert(kNfe, received("000102", "A", "2004-02-20", "SP", nullptr, kCNPJ, 20020, 2));
    d.insert(kNfe, received("000103", "U", "2004-03-31", "RJ", nullptr, QStringLiteral("52998224725"), 5000, 3));
    d.insert(kNfs, issued("000201", "1", "2004-03-01", "QV", "CI", "283456787", QVariant(), 100000));
    d.insert(kNfs, issued("000202", "D", "2004-03-02", "QV", "PF", nullptr, QVariant(), 1550));
    d.insert(kNfs, issued("000203", "1", "2004-03-03", "SP", "CI", nullptr, kCNPJ, 30000));
    d.insert(kNfs, issued("000204", "1", "2004-03-04", "QV", "PS", nullptr, kCNPJ, 2525));
}

// One field of one invoice, found by its number.
Change setInvoice(const QString &table, const char *numero, const char *field, const QVariant &value)
{
    // Any table other than "Nfe" is filtered on NFS_Numero, so only the two names used in this
    // file give a correct filter.
    const QString numeroField = table == QLatin1String("Nfe") ? QStringLiteral("NFE_Numero") : QStringLiteral("NFS_Numero");
    // The lambda copies table, value and both pointers, and runs later, in groups(). The pointers
    // stay valid because every caller passes a string literal. The row is found by its old number,
    // so a change to the number field itself still reaches the row.
    return [=](StoredDeclaration &d) { d.set(table, {{QLatin1String(field), value}}, numeroField, QLatin1String(numero)); };
}

// The tax total is expected to equal the invoice total. In the clean case the header then holds 3,
// 35030 and 35030 for the received list.
QVariantMap receivedTotals(qint64 count, qint64 total)
{
    return {{QStringLiteral("Ziv_E_QuantNF"), count},
            {QStringLiteral("Ziv_E_TotalNF"), total},
            {QStringLiteral("Ziv_TotalImpostoEntr"), total}};
}

QVariantMap issuedTotals(qint64 count, qint64 total)
{
    return {{QStringLiteral("Ziv_S_QuantNF"), count},
            {QStringLiteral("Ziv_S_TotalNF"), total},
            {QStringLiteral("Ziv_TotalImpostoSaid"), total}};
}

// QMap::insert(const QMap &) lets b's values replace a's on shared keys. The received and issued
// keys never overlap, so here it simply joins the two maps.
QVariantMap both(const QVariantMap &a, const QVariantMap &b)
{
    QVariantMap m = a;
    m.insert(b);
    return m;
}

// 3 invoices received summing 35030 and 4 issued summing 134075. This is what each row expects
// unless it passes its own header map.
const QVariantMap kCleanTotals = both(receivedTotals(3, 35030), issuedTotals(4, 134075));

} // namespace

// Registering the type lets a std::function travel through a QTest data column, which stores its
// values in QVariant.
Q_DECLARE_METATYPE(Change)

class TestValidNotas : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // The clock is fixed, so the context sees the same moment on every run rather than the wall
    // clock.
    MessageCatalogue m_catalogue = zultest::argumentCatalogue();
    FixedClock m_clock{QDateTime(QDate(2010, 6, 15), QTime(10, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        // The taxpayer is inserted once for the whole class. Every declaration that groups() and
        // the other functions build is keyed by kIE.
        QVERIFY(zultest::insertTaxpayer(m_install->db(), kIE, QStringLiteral("MERCEARIA DAS NOTAS"), 1, 3));
    }

    void groups_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mesI");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QVariantMap>("header"); // header fields after the run (the clean totals otherwise)
        QTest::addColumn<QList<int>>("dialogs");

        const Change none = [](StoredDeclaration &) {};
        const QString monthly = QStringLiteral("00");
        // Each row made through row() is a normal monthly declaration of March. Rows that need
        // another type or period call QTest::newRow directly and must supply all six columns.
        auto row = [&](const char *name, const Change &change, const QStringList &expected,
                       const QVariantMap &header = kCleanTotals, const QList<int> &dialogs = {}) {
            QTest::newRow(name) << int(ZivNormal) << monthly << change << expected << header << dialogs;
        };

        row("baseline", none, {});

        // --- lists without invoices -----------------------------------------------------------
        row("no invoices received", [](StoredDeclaration &d) { d.remove(kNfe); }, {W(1029)},
            both(receivedTotals(0, 0), issuedTotals(4, 134075)));
        // With no invoices, the rewritten totals drop to 0 and 0 while the other list's totals
        // stay clean. This shows the rewrite for each list reads only its own table.
        row("no invoices issued", [](StoredDeclaration &d) { d.remove(kNfs); }, {W(1046)},
            both(receivedTotals(3, 35030), issuedTotals(0, 0)));
        // Unlike the two rows above, a declaration without movement and with both lists empty
        // gives no finding at all.
        QTest::newRow("no movement without invoices")
            << int(ZivSemMovimento) << monthly << Change([](StoredDeclaration &d) {
                   d.remove(kNfe);
                   d.remove(kNfs);
               })
            << QStringList() << both(receivedTotals(0, 0), issuedTotals(0, 0)) << QList<int>();

        // --- invoices received ----------------------------------------------------------------
        const QString n101 = QStringLiteral("000101");
        const QString n102 = QStringLiteral("000102");
        const QString n103 = QStringLiteral("000103");
        row("received: state blank", setInvoice(kNfe, "000101", "UF_Codigo", QStringLiteral(" ")), {E(1013, n101)});
        row("received: state not a state", setInvoice(kNfe, "000102", "UF_Codigo", QStringLiteral("XX")),
            {E(1014, n102)});
        // With the number blank, the expected finding carries no invoice number, because the
        // invoice can no longer be named by it.
        row("received: number blank", setInvoice(kNfe, "000103", "NFE_Numero", QVariant()), {E(1015)});
        row("received: series blank", setInvoice(kNfe, "000103", "NFE_Serie", QStringLiteral("")), {E(1016, n103)});
        row("received: date empty", setInvoice(kNfe, "000103", "NFE_Data", QVariant()), {E(1017, n103)});
        // 1 February is the first day of the month before March and is accepted. The next two rows
        // try the day before it and the day after the period's end.
        row("received: dated 01/02/2004", setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("2004-02-01")), {});
        row("received: dated 31/01/2004", setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("2004-01-31")),
            {E(1018, n102)});
        row("received: dated 01/04/2004", setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("2004-04-01")),
            {E(1018, n102)});
        // The expected list holds the same finding twice. QCOMPARE on QStringList checks order and
        // duplicates, so one finding would fail the row.
        row("received: dated 1993", setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("1993-03-05")),
            {E(1018, n102), E(1018, n102)});
        row("received: CNPJ of three digits", setInvoice(kNfe, "000102", "NFE_CNPJ", QStringLiteral("123")),
            {E(1023, n102)});
        // Three blanks give two findings, 1023 then 1024, while "123" above gives only 1023.
        row("received: CNPJ of blanks", setInvoice(kNfe, "000102", "NFE_CNPJ", QStringLiteral("   ")),
            {E(1023, n102), E(1024, n102)});
        row("received: CNPJ check digit wrong", setInvoice(kNfe, "000102", "NFE_CNPJ", QStringLiteral("11222333000182")),
            {E(1025, n102)});
        row("received: CPF check digit wrong", setInvoice(kNfe, "000103", "NFE_CNPJ", QStringLiteral("52998224724")),
            {E(1026, n103)});
        // Twelve digits, which is neither eleven nor fourteen, raise no finding at all.
        row("received: twelve digits", setInvoice(kNfe, "000103", "NFE_CNPJ", QStringLiteral("529982247250")), {});
        row("received: another state without CNPJ", setInvoice(kNfe, "000103", "NFE_CNPJ", QVariant()), {});
        row("received: sender registration blank", setInvoice(kNfe, "000101", "NFE_InscEstRemetente", QVariant()),
            {E(1022, n101)});
        row("received: sender registration of eight characters",
            setInvoice(kNfe, "000101", "NFE_InscEstRemetente", QStringLiteral("28123456")),
            {E(1019, n101), E(1021, n101)});
        row("received: sender registration not of 28",
            setInvoice(kNfe, "000101", "NFE_InscEstRemetente", QStringLiteral("291234566")), {E(1020, n101)});
        row("received: sender registration of letters",
            setInvoice(kNfe, "000101", "NFE_InscEstRemetente", QStringLiteral("AB1234566")), {E(1020, n101)});
        row("received: sender registration check digit wrong",
            setInvoice(kNfe, "000101", "NFE_InscEstRemetente", QStringLiteral("281234567")), {E(1021, n101)});
        // Moving 000102 to QV while it has only a CNPJ asks for the sender's registration. The
        // CNPJ does not stand in for it.
        row("received: sender of the state with a CNPJ only", [](StoredDeclaration &d) {
                d.set(kNfe, {{QStringLiteral("UF_Codigo"), QStringLiteral("QV")}}, QStringLiteral("NFE_Numero"),
                      QStringLiteral("000102"));
            },
            {E(1022, n102)});
        // A blank total counts as zero in the rewritten sum, but the invoice is still counted:
        // 35030 - 10010 = 25020 over 3 invoices.
        row("received: total blank", setInvoice(kNfe, "000101", "NFE_Total", QVariant()), {E(1027, n101)},
            both(receivedTotals(3, 25020), issuedTotals(4, 134075)));
        // The sum includes the out-of-range value: 10010 + 20020 - 1 = 30029.
        row("received: total of -0,01", setInvoice(kNfe, "000103", "NFE_Total", -1), {range(kLblNfeTotal)},
            both(receivedTotals(3, 30029), issuedTotals(4, 134075)));
        // The invoice itself is within its limit, so no range finding appears. The list's sum is
        // kMaxInvoice + 30030, far past kMaxListTotal, which gives the 1686 finding alone.
        row("received: invoice at 99.999.999.999,99", setInvoice(kNfe, "000103", "NFE_Total", kMaxInvoice),
            {CW(1686, QStringLiteral("total das notas de entrada"))},
            both(receivedTotals(3, kMaxInvoice + 30030), issuedTotals(4, 134075)));
        // One cent past the invoice limit gives the range finding first and then the list's 1686,
        // in that order.
        row("received: invoice one cent above", setInvoice(kNfe, "000103", "NFE_Total", kMaxInvoice + 1),
            {range(kLblNfeTotal), CW(1686, QStringLiteral("total das notas de entrada"))},
            both(receivedTotals(3, kMaxInvoice + 30031), issuedTotals(4, 134075)));
        // 000103 is set so the list sums to exactly kMaxListTotal: (kMaxListTotal - 30030) + 10010
        // + 20020. That is accepted. The next row adds one cent.
        row("received: list total at 999.999.999,99",
            setInvoice(kNfe, "000103", "NFE_Total", kMaxListTotal - 30030), {},
            both(receivedTotals(3, kMaxListTotal), issuedTotals(4, 134075)));
        row("received: list total one cent above",
            setInvoice(kNfe, "000103", "NFE_Total", kMaxListTotal - 30029),
            {CW(1686, QStringLiteral("total das notas de entrada"))},
            both(receivedTotals(3, kMaxListTotal + 1), issuedTotals(4, 134075)));
        // For an annual declaration, groups() sets the period to months 01 to 12. December 2003,
        // the month before that period, is accepted. November 2003 in the next row is not.
        QTest::newRow("received: December 2003 in an annual declaration")
            << int(ZivNormal) << QStringLiteral("01")
            << setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("2003-12-31")) << QStringList() << kCleanTotals
            << QList<int>();
        QTest::newRow("received: November 2003 in an annual declaration")
            << int(ZivNormal) << QStringLiteral("01")
            << setInvoice(kNfe, "000102", "NFE_Data", QStringLiteral("2003-11-30")) << QStringList{E(1018, n102)}
            << kCleanTotals << QList<int>();

        // --- invoices issued ------------------------------------------------------------------
        const QString n201 = QStringLiteral("000201");
        const QString n202 = QStringLiteral("000202");
        const QString n203 = QStringLiteral("000203");
        const QString n204 = QStringLiteral("000204");
        // A single space counts as a blank number, as a null does for the received list.
        row("issued: number blank", setInvoice(kNfs, "000202", "NFS_Numero", QStringLiteral(" ")), {E(1030)});
        row("issued: series blank", setInvoice(kNfs, "000201", "NFS_Serie", QVariant()), {E(1031, n201)});
        row("issued: date empty", setInvoice(kNfs, "000202", "NFS_Data", QVariant()), {E(1032, n202)});
        // A date that is not in year-month-day form gets the same finding as an empty date.
        row("issued: date unreadable", setInvoice(kNfs, "000202", "NFS_Data", QStringLiteral("31/03/2004")),
            {E(1032, n202)});
        row("issued: dated 01/04/2004", setInvoice(kNfs, "000202", "NFS_Data", QStringLiteral("2004-04-01")),
            {E(1033, n202)});
        row("issued: dated 1993", setInvoice(kNfs, "000202", "NFS_Data", QStringLiteral("1993-03-02")),
            {E(1033, n202), E(1033, n202)});
        row("issued: state blank", setInvoice(kNfs, "000202", "UF_Codigo", QVariant()), {E(1034, n202)});
        row("issued: state not a state", setInvoice(kNfs, "000202", "UF_Codigo", QStringLiteral("ZZ")),
            {E(1035, n202)});
        row("issued: kind of receiver blank", setInvoice(kNfs, "000202", "TipoPessoa_Codigo", QVariant()),
            {E(1036, n202)});
        // An unknown kind shows dialog 1639 during the run and still leaves finding 1640 for
        // 000202.
        row("issued: unknown kind of receiver", setInvoice(kNfs, "000202", "TipoPessoa_Codigo", QStringLiteral("XX")),
            {E(1640, n202)}, kCleanTotals, {1639});
        row("issued: receiver registration blank", setInvoice(kNfs, "000201", "NFS_InscEstRemetente", QVariant()),
            {E(1040, n201)});
        row("issued: receiver registration of ten characters",
            setInvoice(kNfs, "000201", "NFS_InscEstRemetente", QStringLiteral("2834567870")), {E(1037, n201)});
        row("issued: receiver registration of eight characters",
            setInvoice(kNfs, "000201", "NFS_InscEstRemetente", QStringLiteral("28345678")),
            {E(1037, n201), E(1039, n201)});
        row("issued: receiver registration not of 28",
            setInvoice(kNfs, "000201", "NFS_InscEstRemetente", QStringLiteral("293456787")), {E(1038, n201)});
        row("issued: receiver registration check digit wrong",
            setInvoice(kNfs, "000201", "NFS_InscEstRemetente", QStringLiteral("283456788")), {E(1039, n201)});
        // 000201 goes to a receiver in QV with a registration, so its CNPJ is not looked at and
        // "123" passes.
        row("issued: CNPJ of a receiver of the state is not asked for",
            setInvoice(kNfs, "000201", "NFS_CNPJ", QStringLiteral("123")), {});
        row("issued: CNPJ of three digits", setInvoice(kNfs, "000203", "NFS_CNPJ", QStringLiteral("123")),
            {E(1041, n203), E(1043, n203)});
        // Two blanks give all three CNPJ findings, in this order.
        row("issued: CNPJ of blanks", setInvoice(kNfs, "000203", "NFS_CNPJ", QStringLiteral("  ")),
            {E(1041, n203), E(1042, n203), E(1043, n203)});
        row("issued: CNPJ check digit wrong", setInvoice(kNfs, "000203", "NFS_CNPJ", QStringLiteral("11222333000182")),
            {E(1043, n203)});
        row("issued: another state without CNPJ", setInvoice(kNfs, "000203", "NFS_CNPJ", QVariant()), {});
        // Thirteen digits give the same two findings as three digits.
        row("issued: service provider with a short CNPJ", setInvoice(kNfs, "000204", "NFS_CNPJ", QStringLiteral("1122233300018")),
            {E(1041, n204), E(1043, n204)});
        row("issued: service provider without CNPJ", setInvoice(kNfs, "000204", "NFS_CNPJ", QVariant()), {});
        // For a receiver of kind PF, the stray CNPJ and registration are both set in one update
        // and raise nothing.
        row("issued: private person with stray numbers", [](StoredDeclaration &d) {
                d.set(kNfs, {{QStringLiteral("NFS_CNPJ"), QStringLiteral("123")},
                             {QStringLiteral("NFS_InscEstRemetente"), QStringLiteral("1")}},
                      QStringLiteral("NFS_Numero"), QStringLiteral("000202"));
            },
            {});
        // 134075 - 1550 = 132525 over 4 invoices, so the blank total counts as zero here too.
        row("issued: total blank", setInvoice(kNfs, "000202", "NFS_Total", QVariant()), {E(1044, n202)},
            both(receivedTotals(3, 35030), issuedTotals(4, 132525)));
        // 134075 - 1550 - 1 = 132524.
        row("issued: total of -0,01", setInvoice(kNfs, "000202", "NFS_Total", -1), {range(kLblNfsTotal)},
            both(receivedTotals(3, 35030), issuedTotals(4, 132524)));
        // (kMaxListTotal - 132524) + 132525 = kMaxListTotal + 1, one cent past the limit for the
        // issued list.
        row("issued: list total one cent above",
            setInvoice(kNfs, "000202", "NFS_Total", kMaxListTotal - 132524),
            {CW(1686, QStringLiteral("total das notas de saída"))},
            both(receivedTotals(3, 35030), issuedTotals(4, kMaxListTotal + 1)));
    }

    void groups()
    {
        QFETCH(int, tipo);
        QFETCH(QString, mesI);
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        QFETCH(QVariantMap, header);
        QFETCH(QList<int>, dialogs);

        // A monthly declaration of this file always covers March, and any other mesI covers up to
        // December.
        const QString mesF = mesI == QLatin1String("00") ? QStringLiteral("03") : QStringLiteral("12");
        StoredDeclaration d(m_install->db(), {kIE, QStringLiteral("2004"), mesI, mesF, tipo});
        buildBaseline(d);
        // The row's change is applied after the baseline is built. The failure check right after
        // it shows that the change itself was stored without error.
        change(d);
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

        // The scripted dialogs record each message number they are asked to show. The context
        // reaches them through c.dialogs.
        ScriptedDialogs shown(&m_catalogue);
        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.dialogs = &shown;
        // The current declaration must be set before the groups run, because they read its header
        // and invoices.
        c.setCurrent(d.key);
        // The received group runs first, so each expected list puts the received findings before
        // the issued ones.
        CamposNfe(c);
        CamposNfs(c);

        QCOMPARE(zultest::describe(c.findings()), expected);
        QCOMPARE(shown.numbers(), dialogs);
        // Only the keys in the row's header map are compared. Fields left out of it are not
        // checked.
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            QCOMPARE(d.stored(QStringLiteral("Ziv"), it.key()), it.value());
        // The header the groups read again carries the new totals; the status is the run's.
        QCOMPARE(c.header().value(QStringLiteral("Ziv_E_TotalNF")), d.stored(QStringLiteral("Ziv"), QStringLiteral("Ziv_E_TotalNF")));
        // The status stored before the run is still "N" after it, whatever the findings were.
        QCOMPARE(d.stored(QStringLiteral("Ziv"), QStringLiteral("Ziv_Gerada")), QVariant(QStringLiteral("N")));
        // The reads in the comparisons above can fail too, so the check is made again at the end.
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
    }

    // Through the run: the dialog reaches the run's dialogs, the finding its report, and the
    // header totals are kept with the declaration's status.
    void runOfRegime3()
    {
        StoredDeclaration d(m_install->db(), {kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"),
                                              ZivNormal});
        buildBaseline(d);
        setInvoice(kNfs, "000202", "TipoPessoa_Codigo", QStringLiteral("XX"))(d);
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

        ScriptedDialogs shown(&m_catalogue);
        ValidationRun run(m_install->db(), m_catalogue, m_clock);
        run.dialogs = &shown;
        // The run is given one declaration key and returns one item for it. Its failure must stay
        // empty even though a finding was made.
        const ValidationResult r = run.run({d.key});
        QCOMPARE(r.items.size(), 1);
        QVERIFY2(r.items[0].failure.isEmpty(), qPrintable(r.items[0].failure));
        QCOMPARE(shown.numbers(), QList<int>{1639});
        // The report names the finding with its number and the invoice number in brackets.
        QVERIFY(r.report.contains(QStringLiteral("    => Erro : 1640 - M1640 [000202]")));
        // The item's status is "?", while the loop below shows that the stored header totals were
        // rewritten.
        QCOMPARE(r.items[0].status, QStringLiteral("?"));
        for (auto it = kCleanTotals.cbegin(); it != kCleanTotals.cend(); ++it)
            QCOMPARE(d.stored(QStringLiteral("Ziv"), it.key()), it.value());
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
    }

    // A list the store cannot read: message 11 where the check stopped, the failure is the run's
    // (the declaration keeps its status), and the other list is checked all the same.
    void unreadableList()
    {
        StoredDeclaration d(m_install->db(), {kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"),
                                              ZivNormal});
        buildBaseline(d);
        // Renaming the table makes every read of Nfe fail while both groups run.
        d.exec(QStringLiteral("ALTER TABLE Nfe RENAME TO Nfe_fora"), {});
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));

        ValidationContext c(m_install->db(), m_catalogue, m_clock);
        c.setCurrent(d.key);
        CamposNfe(c);
        CamposNfs(c);
        // The name is restored before any comparison. A failed QCOMPARE returns at once, and the
        // table would otherwise stay renamed in the database that the other test functions share.
        d.exec(QStringLiteral("ALTER TABLE Nfe_fora RENAME TO Nfe"), {});
        // Only finding 11 is expected. The issued list, which reads a table left alone, adds
        // nothing.
        QCOMPARE(zultest::describe(c.findings()), QStringList{E(11)});
        QVERIFY(!c.errorString().isEmpty());
        // The issued total went from the stale 3 to 134075, which shows the second group ran and
        // rewrote its totals after the first one failed.
        QCOMPARE(d.stored(QStringLiteral("Ziv"), QStringLiteral("Ziv_S_TotalNF")), QVariant(qint64(134075)));
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
    }
};

// The test runs without a GUI application object, since nothing in it opens a window.
QTEST_GUILESS_MAIN(TestValidNotas)
#include "tst_valid_notas.moc"
