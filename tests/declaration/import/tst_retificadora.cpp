// Amending a declaration: the checks in their order, the header through the import's rules, the
// sections copied under type 3, and a second amendment of the same period refused with nothing
// written. Also the header rules of TDM_Importa on their own.

#include "common/declfixture.h"
#include "common/importfixture.h"
#include "common/testinstall.h"
#include "declaration/import/retificadora.h"
#include "declaration/import/tdm_importa.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "runtime/clock.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

// Fixes "now" at 1 June 2009, so the year 2010 in the checks below lies in the future and is
// refused with 1085.
const FixedClock kClock(QDateTime(QDate(2009, 6, 1), QTime(10, 0)));
// Covers months 01 to 12, which needs no justification; kPeriod below starts at 03, and that start
// is what makes a justification required.
const DeclarationKey kNormal{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("01"),
                             QStringLiteral("12"), ZivNormal};
const DeclarationKey kPeriod{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("03"),
                             QStringLiteral("12"), ZivNormal};

// Starts from the key columns of k, adds the section number under Ziv_TipoNumero, then lays the
// fields of m over them, so an entry of m with a key column's name replaces that column.
Row keyed(const DeclarationKey &k, int section, const QVariantMap &m)
{
    Row r = rows::keyRow(k);
    r.insert("Ziv_TipoNumero", section);
    for (auto it = m.begin(); it != m.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// The rows of a section without their key, to hold the copy against the original.
QStringList withoutKey(const QSqlDatabase &db, const QString &table, const DeclarationKey &k)
{
    // Each row of one section becomes one string of "column=value" cells joined by '|', so a whole
    // section can be compared as a list in one QCOMPARE.
    QStringList out;
    for (Row r : rows::select(db, table, k, ZivStore::sectionNumber(table))) {
        // The five key columns differ between the amended declaration and its copy by design, so
        // they are dropped before comparing.
        for (const char *c : {"Contrib_InscEstad", "Ziv_AnoRef", "Ziv_MesIRef", "Ziv_MesFRef", "TipoZiv_Codigo"})
            r.remove(QLatin1String(c));
        QStringList cells;
        for (auto it = r.begin(); it != r.end(); ++it)
            cells << it.key() + '=' + it.value().toString();
        out << cells.join('|');
    }
    return out;
}

} // namespace

class TestRetificadora : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Valid only between init and cleanup, since m_install is rebuilt for every test and reset
    // after it.
    QSqlDatabase db() const { return m_install->db(); }

    // Runs informar on a one-key selection and returns the draft it fills; a refusal is only
    // warned about, so the caller gets whatever informar left in d.
    RetificadoraDados draftOf(const DeclarationKey &k)
    {
        Retificadora ret(db(), &kClock);
        RetificadoraDados d;
        const auto stop = ret.informar({k}, &d);
        if (stop)
            qWarning() << "informar refused" << stop->message;
        return d;
    }

private slots:
    // A fresh install for every test: one taxpayer with delivery form 2 and two headers with
    // Ziv_Gerada "G" for the same registration and year, one for 01-12 and one for 03-12.
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(zultest::insertRow(db(), "Contribuinte", {{"Con_IECNPJCPF", kNormal.inscricao}, {"Con_Tipo", "IE"},
                                                         {"Con_FormaEntrega", 2}, {"Con_RegICMS", 1}}));
        QVERIFY(zultest::insertHeader(db(), kNormal, QStringLiteral("G")));
        QVERIFY(zultest::insertHeader(db(), kPeriod, QStringLiteral("G")));
    }
    void cleanup() { m_install.reset(); }

    void pickOne()
    {
        Retificadora ret(db(), &kClock);
        RetificadoraDados d;
        // Nothing selected gives 1081, two selected give 1082, and only exactly one key gives a
        // draft.
        QCOMPARE(ret.informar({}, &d)->message, 1081);
        QCOMPARE(ret.informar({kNormal, kPeriod}, &d)->message, 1082);
        QVERIFY(!ret.informar({kNormal}, &d));
        // The draft carries the amended key and type 3, keeps the amended type as the one it
        // replaces, and takes the delivery form 2 from the Contribuinte row.
        QCOMPARE(d.amended, kNormal);
        QCOMPARE(d.tipo, int(ZivRetificadora));
        QCOMPARE(d.tipoSubstituta, int(ZivNormal));
        QCOMPARE(d.formaEntrega, 2);
        // An unregistered taxpayer starts nothing.
        QVERIFY(!ret.informar({{"280000030", "2008", "01", "12", 1}}, &d));
        QVERIFY(d.amended.isEmpty());
    }

    // The checks of "Retificar ZIV Selecionada", in their order, each with the field it returns
    // the focus to.
    void checks_data()
    {
        QTest::addColumn<bool>("period");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        // Each row changes only the fields named in its map; message 0 and an empty field mean
        // retificar must succeed.
        QTest::newRow("type not 3") << false << QVariantMap{{"tipo", 1}} << 1083 << "TipoZiv_Codigo";
        QTest::newRow("year empty") << false << QVariantMap{{"ano", ""}} << 1084 << "Ziv_AnoRef";
        QTest::newRow("year 1989") << false << QVariantMap{{"ano", "1989"}} << 1085 << "Ziv_AnoRef";
        QTest::newRow("year to come") << false << QVariantMap{{"ano", "2010"}} << 1085 << "Ziv_AnoRef";
        QTest::newRow("first month empty") << false << QVariantMap{{"mesI", ""}} << 1086 << "Ziv_MesIRef";
        QTest::newRow("last month empty") << false << QVariantMap{{"mesF", " "}} << 1087 << "Ziv_MesFRef";
        QTest::newRow("first month 13") << false << QVariantMap{{"mesI", "13"}} << 1088 << "Ziv_MesIRef";
        QTest::newRow("last month 13") << false << QVariantMap{{"mesF", "13"}} << 1089 << "Ziv_MesFRef";
        // Both months are valid on their own (5 and 4), so only their order is wrong: 544, focus
        // on the last month.
        QTest::newRow("last before first") << false << QVariantMap{{"mesI", "5"}, {"mesF", "4"}} << 544 << "Ziv_MesFRef";
        QTest::newRow("01 to 12 needs no justification") << false << QVariantMap{} << 0 << "";
        // kPeriod starts at 03, so the draft from informar lacks a justification: 546 on
        // Justif_Codigo.
        QTest::newRow("03 to 12 without justification") << true << QVariantMap{} << 546 << "Justif_Codigo";
        // Justification 3 asks in turn for the year (547) and then the month (548) of the change;
        // justification 1 asks for neither.
        QTest::newRow("justification 3 without year") << true << QVariantMap{{"justificativa", 3}} << 547 << "Ziv_AnoMudanca";
        QTest::newRow("justification 3 without month") << true << QVariantMap{{"justificativa", 3}, {"anoMudanca", "2008"}}
                                                       << 548 << "Ziv_MesMudanca";
        QTest::newRow("justification 1") << true << QVariantMap{{"justificativa", 1}} << 0 << "";
    }
    void checks()
    {
        QFETCH(bool, period);
        QFETCH(QVariantMap, change);
        QFETCH(int, message);
        QFETCH(QString, field);
        RetificadoraDados d = draftOf(period ? kPeriod : kNormal);
        if (change.contains("tipo"))
            d.tipo = change.value("tipo").toInt();
        if (change.contains("ano"))
            d.ano = change.value("ano").toString();
        if (change.contains("mesI"))
            d.mesI = change.value("mesI").toString();
        if (change.contains("mesF"))
            d.mesF = change.value("mesF").toString();
        if (change.contains("justificativa"))
            d.justificativa = change.value("justificativa");
        // Set on every row, so rows without "anoMudanca" leave it empty rather than keeping the
        // draft's value.
        d.anoMudanca = change.value("anoMudanca").toString();
        // Only when the months are untouched is the need for a justification fixed by the key:
        // false for 01-12 and true for 03-12.
        if (!change.contains("mesI") && !change.contains("mesF"))
            QCOMPARE(Retificadora::justificativaNecessaria(d), period);
        // Snapshot of the import tables; a refusal must leave them exactly as they were.
        const QStringList before = zultest::dumpImportTables(db());
        Retificadora ret(db(), &kClock);
        DeclarationKey created;
        const auto stop = ret.retificar(d, &created);
        QCOMPARE(stop ? stop->message : 0, message);
        if (stop) {
            QCOMPARE(stop->field, field);
            QCOMPARE(zultest::dumpImportTables(db()), before);
        } else {
            // Success creates the same registration and year under type 3, with the draft's first
            // month and last month 12.
            QCOMPARE(created, (DeclarationKey{kNormal.inscricao, "2008", d.mesI, "12", ZivRetificadora}));
        }
    }

    // The new declaration carries every row of the amended one under type 3, says what it
    // replaces, and a second amendment of the period is refused with 550, writing nothing.
    void copiesUnderType3()
    {
        // Section 1 gets two CFOP lines, and section 2 gets its summary row plus one credit and
        // one debit row.
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", keyed(kNormal, 1, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}, {"ValorContabil", 100}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", keyed(kNormal, 1, {{"Cfop_Codigo", 1102}, {"UF_Sigla", "SP"}, {"Imposto", 7}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS", keyed(kNormal, 2, {{"TotalDeb", 17}, {"SaldoCredorTransferir", -5}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS_Cred", keyed(kNormal, 2, {{"Credito_Codigo", 2}, {"Valor", 3}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS_Deb", keyed(kNormal, 2, {{"Debito_Codigo", 51}, {"Valor", 4}, {"Num_Certificado", "C-9"}})));
        // One empty row for each other single-row section; Ziv_ApuraICMS is skipped because it
        // already has its row above.
        for (const QString &t : ZivStore::sectionTables())
            if (ZivStore::isSingleRowSection(t) && t != "Ziv_ApuraICMS")
                QVERIFY(zultest::insertRow(db(), t, keyed(kNormal, ZivStore::sectionNumber(t), {})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ICMSSubst", keyed(kNormal, 15, {{"TipoMov_Codigo", "E"}, {"UF_Codigo", "SP"}, {"Energia", 9}})));
        QVERIFY(zultest::insertRow(db(), "Nfe", keyed(kNormal, 21, {{"NFE_Numero", "1"}, {"UF_Codigo", "SP"}, {"NFE_Data", "2008-05-01"}, {"NFE_Sequencia", 1}})));
        QVERIFY(zultest::insertRow(db(), "Nfs", keyed(kNormal, 22, {{"NFS_Numero", "2"}, {"NFS_Total", 5}})));

        RetificadoraDados d = draftOf(kNormal);
        // The substitute type is set to closing, so the header must record 2 in
        // Ziv_TipoZivSubstituta below.
        d.tipoSubstituta = ZivEncerramento;
        Retificadora ret(db(), &kClock);
        DeclarationKey created;
        int copied = 0;
        const auto stop = ret.retificar(d, &created, &copied);
        QVERIFY2(!stop, stop ? qPrintable(QString::number(stop->message) + stop->detail) : "");
        QCOMPARE(created, (DeclarationKey{kNormal.inscricao, "2008", "01", "12", ZivRetificadora}));
        // 2 CFOP + 1 summary + 1 credit + 1 debit + the 10 rows of the loop above + one row each
        // of sections 15, 21 and 22 gives 18.
        QCOMPARE(copied, 2 + 1 + 1 + 1 + 10 + 1 + 1 + 1);
        for (const QString &t : ZivStore::sectionTables())
            QCOMPARE(withoutKey(db(), t, created), withoutKey(db(), t, kNormal));
        // Dereferenced without a check; the header must exist after a successful retificar.
        const Row h = *rows::header(db(), created);
        QCOMPARE(h.value("TipoZiv_Codigo").toInt(), 3);
        QCOMPARE(h.value("Ziv_TipoZivSubstituta").toInt(), 2);
        QCOMPARE(h.value("Ziv_TipoZivSubstituida").toInt(), 1);
        QCOMPARE(h.value("Ziv_AnoSubstituida").toString(), QStringLiteral("2008"));
        QCOMPARE(h.value("Ziv_MesISubstituida").toString() + h.value("Ziv_MesFSubstituida").toString(), QStringLiteral("0112"));
        QCOMPARE(h.value("Ziv_FormaEntrSubstituida").toInt(), 2);
        // An invalid QVariant means NULL: the copy is neither marked as generated nor given a
        // justification.
        QVERIFY(!h.value("Ziv_Gerada").isValid());
        QVERIFY(!h.value("Justif_Codigo").isValid());

        // Again, from the normal one or from the retifying one (read as its normal one): 550.
        const QStringList before = zultest::dumpImportTables(db());
        // informar on the created type 3 key reads back kNormal as the amended one, so both picks
        // lead to the same period and both are refused with 550.
        for (const DeclarationKey &pick : {kNormal, created}) {
            RetificadoraDados again = draftOf(pick);
            QCOMPARE(again.amended, kNormal);
            const auto refused = ret.retificar(again, &created);
            QVERIFY(refused);
            QCOMPARE(refused->message, 550);
            QCOMPARE(zultest::dumpImportTables(db()), before);
        }
    }

    // A copy that a section rule stops half-way leaves no header and no row behind. Two CFOP
    // lines without state or rate pass the table's unique index (NULLs differ there) but are the
    // same line to the import's rules (792).
    void failedCopyLeavesNothing()
    {
        // Both CFOP rows leave state and rate NULL, so the table accepts the pair; rule 792 stops
        // the copy after the header was begun, and the unchanged snapshot shows that header is
        // gone too.
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS", keyed(kNormal, 2, {{"TotalDeb", 1}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", keyed(kNormal, 1, {{"Cfop_Codigo", 5102}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", keyed(kNormal, 1, {{"Cfop_Codigo", 5102}})));
        const QStringList before = zultest::dumpImportTables(db());
        RetificadoraDados d = draftOf(kNormal);
        Retificadora ret(db(), &kClock);
        DeclarationKey created;
        const auto stop = ret.retificar(d, &created);
        QVERIFY(stop);
        QCOMPARE(stop->message, 792);
        QCOMPARE(zultest::dumpImportTables(db()), before);
    }

    // The header rules of TDM_Importa: no registration check, type 5 passes, 6 does not.
    void importaHeaderRules_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<int>("message");
        QTest::newRow("type 5 accepted") << QVariantMap{{"TipoZiv_Codigo", 5}} << 0;
        QTest::newRow("type 6 791") << QVariantMap{{"TipoZiv_Codigo", 6}} << 791;
        QTest::newRow("type 0 791") << QVariantMap{{"TipoZiv_Codigo", 0}} << 791;
        QTest::newRow("type blank 790") << QVariantMap{{"TipoZiv_Codigo", QVariant()}} << 790;
        QTest::newRow("year 1989 538") << QVariantMap{{"Ziv_AnoRef", "1989"}} << 538;
        QTest::newRow("first month blank 786") << QVariantMap{{"Ziv_MesIRef", QVariant()}} << 786;
        QTest::newRow("first month letters 787") << QVariantMap{{"Ziv_MesIRef", "ab"}} << 787;
        QTest::newRow("last month blank 788") << QVariantMap{{"Ziv_MesFRef", QVariant()}} << 788;
        QTest::newRow("last month letters 790") << QVariantMap{{"Ziv_MesFRef", "x"}} << 790;
        QTest::newRow("equal months pass") << QVariantMap{{"Ziv_MesIRef", "12"}} << 0;
        // The registration 999 is not in Contribuinte and still passes, so checkHeader does not
        // look the taxpayer up.
        QTest::newRow("any registration") << QVariantMap{{"Contrib_InscEstad", "999"}} << 0;
        // First month "1" with type 1 gives 550: "1" is padded to "01" before the lookup and so
        // meets kNormal's header from init.
        QTest::newRow("existing 550") << QVariantMap{{"Ziv_MesIRef", "1"}, {"TipoZiv_Codigo", 1}} << 550;
    }
    void importaHeaderRules()
    {
        QFETCH(QVariantMap, change);
        QFETCH(int, message);
        // A type 3 header for 2008, months 02 to 12, with each data row's changes laid over it.
        Row h = rows::keyRow({kNormal.inscricao, "2008", "02", "12", ZivRetificadora});
        for (auto it = change.begin(); it != change.end(); ++it)
            h.insert(it.key(), it.value());
        TDM_Importa importa(db(), &kClock);
        const auto stop = importa.checkHeader(h);
        QCOMPARE(stop ? stop->message : 0, message);
        // checkHeader writes the month it accepted back into h, always as two characters.
        if (!stop)
            QCOMPARE(h.value("Ziv_MesIRef").toString().size(), 2);
    }
};

// The tests need no windowing system, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(TestRetificadora)
#include "tst_retificadora.moc"
