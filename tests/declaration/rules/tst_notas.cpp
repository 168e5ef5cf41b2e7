// The invoice lists of a declaration: running numbers of received invoices, the period window,
// the checks of both lists, and the count and total each save or delete carries into the header
// in the same step.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/rules/notaseditor.h"
#include "declaration/store/sectionrows.h"
#include "registers/schema.h"
#include "runtime/scripteddialogs.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace zul;

// Registers Row with Qt's metatype system so the data columns of type Row in receivedChecks_data
// and issuedChecks_data can be added and read back with QFETCH.
Q_DECLARE_METATYPE(zul::Row)

namespace {

// The taxpayer's own registration. received() also uses it as the sender's registration, so a
// default received invoice comes from a sender of the taxpayer's state and passes the registration
// checks.
const QString kIE = QStringLiteral("283456787");
// A CNPJ whose check digits the editors accept, as the "CNPJ right" rows expect; the same number
// with its last digit changed is refused.
const QString kCNPJ = QStringLiteral("11222333000181");
// A CPF the received list accepts from a sender of another state; with its last digit changed, the
// "CPF wrong" row expects 708.
const QString kCPF = QStringLiteral("52998224725");

// Key of the March 2004 declaration of kIE: start month "00" and end month "03". As periodWindow
// shows, this window admits February and March 2004 only.
DeclarationKey march2004() { return {kIE, QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), ZivNormal}; }

// A received invoice that passes every NfeEditor check when posted under march2004(). Tests
// overwrite single fields through merged() to provoke one refusal each. Totals are in cents, so a
// total of 10 is 0,10.
Row received(const QString &numero, Cents total)
{
    return {{QStringLiteral("NFE_Numero"), numero},
            {QStringLiteral("NFE_Serie"), QStringLiteral("1")},
            {QStringLiteral("NFE_Data"), QDate(2004, 3, 10)},
            {QStringLiteral("UF_Codigo"), QStringLiteral("QV")},
            {QStringLiteral("NFE_InscEstRemetente"), kIE},
            {QStringLiteral("NFE_Total"), total}};
}

// The issued counterpart for NfsEditor. Receiver kind "PF" needs no registration or CNPJ ("private
// person needs no numbers"), so the row passes as it stands.
Row issued(const QString &numero, Cents total)
{
    return {{QStringLiteral("NFS_Numero"), numero},
            {QStringLiteral("NFS_Serie"), QStringLiteral("1")},
            {QStringLiteral("NFS_Data"), QDate(2004, 3, 10)},
            {QStringLiteral("UF_Codigo"), QStringLiteral("QV")},
            {QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("PF")},
            {QStringLiteral("NFS_Total"), total}};
}

// Returns a copy of row with each key in changes added or overwritten, so changes wins on a clash.
// An invalid QVariant in changes replaces the field rather than removing the key, which is how the
// tests blank a field.
Row merged(Row row, const Row &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The refusal's message; 0 when stored, -1 for a literal text.
int code(const RuleResult &r) { return !r ? 0 : (r->message ? r->message : -1); }

} // namespace

// Drives NfeEditor and NfsEditor against the database of a test installation. Each test except
// periodWindow and seriesDIsSoldToPersons calls fresh() first, so the only order it relies on is
// initTestCase running before the rest.
class TestNotas : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Answers the editors' prompts from a scripted queue or a default answer, and records the
    // message numbers shown, which numbers() returns for comparison.
    ScriptedDialogs m_dialogs;
    // Fixed clock, so rules that read the current time see the same instant in every run.
    FixedClock m_clock{QDateTime(QDate(2010, 6, 15), QTime(10, 0))};

    // The context holds pointers to m_dialogs and m_clock, so an editor built from it must not
    // outlive this object.
    RuleContext ctx() { return {m_install->db(), &m_dialogs, &m_clock}; }
    QSqlDatabase db() { return m_install->db(); }

    // Empty declaration tables and the header of `key`, generated earlier ("G" with its date),
    // for a taxpayer of periodicity `forma`.
    void fresh(const DeclarationKey &key, int forma = 1, const QVariant &justif = QVariant())
    {
        // Deletes every declaration table's rows first, so rows left by an earlier test or data
        // row cannot change counts, totals or the next running number.
        QSqlQuery q(db());
        for (const schema::Table &t : schema::declarationTables())
            QVERIFY(q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t.name))));
        q.prepare(QStringLiteral("UPDATE Contribuinte SET Con_FormaEntrega = ? WHERE Con_IECNPJCPF = ?"));
        q.addBindValue(forma);
        q.addBindValue(kIE);
        QVERIFY(q.exec());
        // The update below finds the header by its key, so the header has to be inserted first.
        QVERIFY(zultest::insertHeader(db(), key, QStringLiteral("G")));
        QString error;
        // The generation date and version are filled in so totalsInHeader can show that a save
        // through the editor clears them again.
        QVERIFY2(rows::update(db(), QStringLiteral("Ziv"),
                              {{QStringLiteral("Ziv_DataGeracao"), QDateTime(QDate(2005, 1, 3), QTime(9, 0))},
                               {QStringLiteral("Ziv_VersaoGeracao"), QStringLiteral("2.1.1.0")},
                               {QStringLiteral("Justif_Codigo"), justif}},
                              rows::keyRow(key), &error),
                 qPrintable(error));
        // Drops the prompts recorded during setup, so numbers() later holds only what the test
        // itself caused.
        m_dialogs.clear();
    }

    Row header(const DeclarationKey &key)
    {
        const QList<Row> h = rows::select(db(), QStringLiteral("Ziv"), key, 0);
        // An empty Row when no header exists, so a test fails on the compared values instead of on
        // first() of an empty list.
        return h.isEmpty() ? Row() : h.first();
    }

    QList<Row> stored(const QString &table, const DeclarationKey &key)
    {
        // The fourth argument is the number type: Nfe rows carry Ziv_TipoNumero 21, as the direct
        // insert in runningNumberStopsAtItsLimit shows. Nfe rows come back ordered by
        // NFE_Sequencia, so last() holds the highest running number.
        return rows::select(db(), table, key, table == QLatin1String("Nfe") ? 21 : 22, QString(), {},
                            table == QLatin1String("Nfe") ? QStringLiteral("NFE_Sequencia") : QString());
    }

    // Returns the editor through the shared InvoiceListEditor interface, so the data-driven tests
    // run the same steps on the received and the issued list.
    std::unique_ptr<InvoiceListEditor> listEditor(bool recebidas, const DeclarationKey &key)
    {
        if (recebidas)
            return std::make_unique<NfeEditor>(ctx(), key);
        return std::make_unique<NfsEditor>(ctx(), key);
    }

    // Starts from newRecord() so the editor's defaults, such as the offered running number, are
    // present, then overlays values and posts it as a new row with no original.
    RuleResult postNew(InvoiceListEditor &editor, const Row &values)
    {
        Row row = merged(editor.newRecord(), values);
        return editor.post(row, std::nullopt);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_install = std::make_unique<zultest::TestInstall>(false);
        // Stops the whole test case when the installation could not be built, because every later
        // test uses its database.
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        // The taxpayer whose Con_FormaEntrega fresh() sets before each test.
        QVERIFY(zultest::insertTaxpayer(db(), kIE, QStringLiteral("LOJA DO TESTE"), 1, 3));
    }

    void runningNumbers_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("next");
        // next is one more than the highest number still stored. With 1..3 posted, deleting 3
        // offers 3, deleting 1 or 2 leaves 3 and offers 4, and deleting all offers 1 again.
        QTest::newRow("first invoice") << 0 << QList<int>{} << 1;
        QTest::newRow("after three") << 3 << QList<int>{} << 4;
        QTest::newRow("last one deleted") << 3 << QList<int>{3} << 3;
        QTest::newRow("one in the middle deleted") << 3 << QList<int>{2} << 4;
        QTest::newRow("first one deleted") << 3 << QList<int>{1} << 4;
        QTest::newRow("all deleted") << 3 << QList<int>{3, 1, 2} << 1;
    }
    void runningNumbers()
    {
        QFETCH(int, added);
        QFETCH(QList<int>, deleted);
        QFETCH(int, next);
        const DeclarationKey key = march2004();
        fresh(key);
        NfeEditor editor(ctx(), key);
        for (int i = 1; i <= added; ++i) {
            // Before each post the editor offers i, so numbering starts at 1 and counts up by one.
            QCOMPARE(editor.newRecord().value(QStringLiteral("NFE_Sequencia")).toInt(), i);
            QCOMPARE(code(postNew(editor, received(QString::number(100 + i), 10))), 0);
        }
        for (int seq : deleted) {
            // The list is read again on each pass because the previous remove() changed it.
            const QList<Row> rows = stored(QStringLiteral("Nfe"), key);
            auto it = std::find_if(rows.begin(), rows.end(), [seq](const Row &r) {
                return r.value(QStringLiteral("NFE_Sequencia")).toInt() == seq;
            });
            QVERIFY(it != rows.end());
            // remove() asks for confirmation first; remove_data shows that this prompt is message
            // 751. A queued Yes lets the deletion go ahead.
            m_dialogs.script({Dialogs::mrYes});
            QCOMPARE(code(editor.remove(*it)), 0);
        }
        QCOMPARE(editor.newRecord().value(QStringLiteral("NFE_Sequencia")).toInt(), next);
        Row row = merged(editor.newRecord(), received(QStringLiteral("999"), 10));
        // A post that is accepted returns an empty RuleResult.
        QVERIFY(!editor.post(row, std::nullopt));
        QCOMPARE(row.value(QStringLiteral("NFE_Sequencia")).toInt(), next);
        // The number offered is the one stored: the last row by NFE_Sequencia carries next.
        QCOMPARE(stored(QStringLiteral("Nfe"), key).last().value(QStringLiteral("NFE_Sequencia")).toInt(), next);
        // The header count follows the stored rows. With 3 added, {3} deleted and 1 posted, the
        // count is 3 - 1 + 1 = 3.
        QCOMPARE(header(key).value(QStringLiteral("Ziv_E_QuantNF")).toInt(), added - int(deleted.size()) + 1);
    }

    void runningNumberStopsAtItsLimit()
    {
        const DeclarationKey key = march2004();
        fresh(key);
        QString error;
        // Seeds a row directly with running number 32766, bypassing the editor. The next post then
        // takes 32767, the largest signed 16-bit value, and leaves no number for the one after.
        QVERIFY2(rows::insert(db(), QStringLiteral("Nfe"),
                              merged(received(QStringLiteral("1"), 10),
                                     merged(rows::keyRow(key), {{QStringLiteral("Ziv_TipoNumero"), 21},
                                                                {QStringLiteral("NFE_Sequencia"), 32766}})),
                              &error),
                 qPrintable(error));
        NfeEditor editor(ctx(), key);
        QVERIFY(!postNew(editor, received(QStringLiteral("2"), 20)));
        QCOMPARE(stored(QStringLiteral("Nfe"), key).last().value(QStringLiteral("NFE_Sequencia")).toInt(), 32767);
        const Row before = header(key);
        // 10 + 20 = 30: the header total includes the directly seeded row as well as the one
        // posted through the editor.
        QCOMPARE(before.value(QStringLiteral("Ziv_E_TotalNF")).toLongLong(), 30);

        const RuleResult r = postNew(editor, received(QStringLiteral("3"), 40));
        // At the limit the post is refused with a literal text and no message number, and the
        // refusal names NFE_Numero as its field.
        QVERIFY(r);
        QVERIFY(!r->text.isEmpty());
        QCOMPARE(r->field, QStringLiteral("NFE_Numero"));
        // Once the limit is reached, newRecord() stops offering a running number.
        QVERIFY(!editor.newRecord().contains(QStringLiteral("NFE_Sequencia")));
        QCOMPARE(stored(QStringLiteral("Nfe"), key).size(), 2);
        // The refused post stored nothing and left the header exactly as it was.
        QCOMPARE(header(key), before);
    }

    void totalsInHeader_data()
    {
        QTest::addColumn<bool>("recebidas");
        QTest::newRow("received") << true;
        QTest::newRow("issued") << false;
    }
    void totalsInHeader()
    {
        QFETCH(bool, recebidas);
        const DeclarationKey key = march2004();
        fresh(key);
        const std::unique_ptr<InvoiceListEditor> editor = listEditor(recebidas, key);
        // Each list writes its own count, total and tax columns. other is the opposite list's
        // count, which must stay untouched.
        const QString quant = recebidas ? QStringLiteral("Ziv_E_QuantNF") : QStringLiteral("Ziv_S_QuantNF");
        const QString total = recebidas ? QStringLiteral("Ziv_E_TotalNF") : QStringLiteral("Ziv_S_TotalNF");
        const QString imposto = recebidas ? QStringLiteral("Ziv_TotalImpostoEntr") : QStringLiteral("Ziv_TotalImpostoSaid");
        const QString other = recebidas ? QStringLiteral("Ziv_S_QuantNF") : QStringLiteral("Ziv_E_QuantNF");

        // Ten invoices of 0,10 make exactly 1,00.
        for (int i = 1; i <= 10; ++i) {
            const Row row = recebidas ? received(QString::number(i), 10) : issued(QString::number(i), 10);
            QCOMPARE(code(postNew(*editor, row)), 0);
        }
        Row h = header(key);
        QCOMPARE(h.value(quant).toLongLong(), 10);
        QCOMPARE(h.value(total).toLongLong(), 100);
        // For these invoices the tax column is expected to equal the invoice total.
        QCOMPARE(h.value(imposto).toLongLong(), 100);
        // The opposite list's count was never written, so it is still null.
        QVERIFY(!h.value(other).isValid());
        // The header was saved: the generated declaration is pending again.
        QCOMPARE(h.value(QStringLiteral("Ziv_Gerada")).toString(), QStringLiteral("?"));
        QVERIFY(!h.value(QStringLiteral("Ziv_DataGeracao")).isValid());
        QVERIFY(!h.value(QStringLiteral("Ziv_VersaoGeracao")).isValid());

        // An invoice without a total counts as zero (imported rows may lack one).
        const QString table = editor->table();
        QList<Row> rows = stored(table, key);
        Row first = rows.first();
        // Edits the first invoice's total from 10 to 35, passing the stored row as the original.
        // The header total moves from 100 to 100 - 10 + 35 = 125.
        Row edited = merged(first, {{recebidas ? QStringLiteral("NFE_Total") : QStringLiteral("NFS_Total"), Cents(35)}});
        QVERIFY(!editor->post(edited, first));
        QCOMPARE(header(key).value(total).toLongLong(), 125);

        // Deleting every invoice brings the count and totals back to 0.
        m_dialogs.setDefaultAnswer(Dialogs::mrYes);
        // The stored list is read once, before the loop starts, so removing rows does not disturb
        // the iteration.
        for (const Row &r : stored(table, key))
            QCOMPARE(code(editor->remove(r)), 0);
        m_dialogs.setDefaultAnswer(Dialogs::mrNo);
        h = header(key);
        QCOMPARE(h.value(quant).toLongLong(), 0);
        QCOMPARE(h.value(total).toLongLong(), 0);
        QCOMPARE(h.value(imposto).toLongLong(), 0);
    }

    void periodWindow_data()
    {
        QTest::addColumn<QString>("mesI");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("inside");
        // With start "00" the window is the end month plus the month before it; a January end
        // reaches back to December of the previous year.
        QTest::newRow("March: February") << "00" << "03" << QDate(2004, 2, 29) << true;
        QTest::newRow("March: March") << "00" << "03" << QDate(2004, 3, 31) << true;
        QTest::newRow("March: January") << "00" << "03" << QDate(2004, 1, 31) << false;
        QTest::newRow("March: April") << "00" << "03" << QDate(2004, 4, 1) << false;
        QTest::newRow("March: March of the year before") << "00" << "03" << QDate(2003, 3, 10) << false;
        QTest::newRow("January: December before") << "00" << "01" << QDate(2003, 12, 31) << true;
        QTest::newRow("January: November before") << "00" << "01" << QDate(2003, 11, 30) << false;
        QTest::newRow("January: January") << "00" << "01" << QDate(2004, 1, 1) << true;
        // Start "01" and end "12" cover December of the previous year through December 2004.
        QTest::newRow("year: December before") << "01" << "12" << QDate(2003, 12, 1) << true;
        QTest::newRow("year: November before") << "01" << "12" << QDate(2003, 11, 30) << false;
        QTest::newRow("year: December") << "01" << "12" << QDate(2004, 12, 31) << true;
        QTest::newRow("year: January after") << "01" << "12" << QDate(2005, 1, 1) << false;
        // A quarter covers its three months and also admits December of the previous year, while
        // the month just before the quarter is outside.
        QTest::newRow("quarter: month before") << "04" << "06" << QDate(2004, 3, 31) << false;
        QTest::newRow("quarter: first month") << "04" << "06" << QDate(2004, 4, 1) << true;
        QTest::newRow("quarter: last month") << "04" << "06" << QDate(2004, 6, 30) << true;
        QTest::newRow("quarter: month after") << "04" << "06" << QDate(2004, 7, 1) << false;
        QTest::newRow("quarter: December before") << "04" << "06" << QDate(2003, 12, 15) << true;
    }
    void periodWindow()
    {
        QFETCH(QString, mesI);
        QFETCH(QString, mesF);
        QFETCH(QDate, date);
        QFETCH(bool, inside);
        const DeclarationKey key{kIE, QStringLiteral("2004"), mesI, mesF, ZivNormal};
        // dateInPeriod is a free function of the key and the date; it needs no database or editor.
        QCOMPARE(dateInPeriod(key, date), inside);
    }

    void receivedChecks_data()
    {
        QTest::addColumn<Row>("changes");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("shown");
        const QString cnpj = QStringLiteral("NFE_CNPJ"), ie = QStringLiteral("NFE_InscEstRemetente");
        const QString uf = QStringLiteral("UF_Codigo");
        // A sender from another state: the state becomes "SP", the registration is cleared, and
        // the CNPJ or CPF goes into NFE_CNPJ, where its length and check digits are checked.
        auto otherState = [&](const QString &doc) { return Row{{uf, QStringLiteral("SP")}, {ie, QVariant()}, {cnpj, doc}}; };
        // For each row, changes are laid over a valid received invoice. message is the expected
        // refusal (0 accepted, -1 literal text), field the field it names, and shown the dialog
        // numbers recorded.
        QTest::newRow("sender of the state") << Row{} << 0 << "" << QList<int>{};
        // A number of one blank counts as no number.
        QTest::newRow("no number") << Row{{QStringLiteral("NFE_Numero"), QStringLiteral(" ")}} << 101 << "NFE_Numero"
                                   << QList<int>{};
        QTest::newRow("no series") << Row{{QStringLiteral("NFE_Serie"), QVariant()}} << 102 << "NFE_Serie" << QList<int>{};
        QTest::newRow("no date") << Row{{QStringLiteral("NFE_Data"), QDate()}} << 103 << "NFE_Data" << QList<int>{};
        // A date outside the period is only a warning: the invoice is stored and dialog 701 is
        // recorded.
        QTest::newRow("outside the period: a warning") << Row{{QStringLiteral("NFE_Data"), QDate(2004, 1, 5)}} << 0 << ""
                                                       << QList<int>{701};
        QTest::newRow("no state") << Row{{uf, QString()}} << 663 << "UF_Codigo" << QList<int>{};
        QTest::newRow("unknown state") << Row{{uf, QStringLiteral("XX")}} << 664 << "UF_Codigo" << QList<int>{};
        QTest::newRow("CNPJ too short") << otherState(QStringLiteral("1122233300")) << 705 << "NFE_CNPJ" << QList<int>{};
        QTest::newRow("no CNPJ") << otherState(QString()) << 706 << "NFE_CNPJ" << QList<int>{};
        QTest::newRow("CNPJ wrong") << otherState(QStringLiteral("11222333000182")) << 707 << "NFE_CNPJ" << QList<int>{};
        QTest::newRow("CPF wrong") << otherState(QStringLiteral("52998224726")) << 708 << "NFE_CNPJ" << QList<int>{};
        QTest::newRow("CNPJ right") << otherState(kCNPJ) << 0 << "" << QList<int>{};
        QTest::newRow("CPF right") << otherState(kCPF) << 0 << "" << QList<int>{};
        // Documents of 12 or 13 digits are accepted without a check-digit test, while 10 digits
        // are refused as too short.
        QTest::newRow("12 digits unchecked") << otherState(QStringLiteral("529982247250")) << 0 << "" << QList<int>{};
        QTest::newRow("13 digits unchecked") << otherState(QStringLiteral("1122233300018")) << 0 << "" << QList<int>{};
        // The state is matched regardless of case: "sp" passes like "SP".
        QTest::newRow("state typed in lower case") << merged(otherState(kCNPJ), {{uf, QStringLiteral("sp")}}) << 0 << ""
                                                   << QList<int>{};
        QTest::newRow("no registration") << Row{{ie, QVariant()}} << 704 << "NFE_InscEstRemetente" << QList<int>{};
        QTest::newRow("registration of 8") << Row{{ie, QStringLiteral("28345678")}} << 702 << "NFE_InscEstRemetente"
                                           << QList<int>{};
        QTest::newRow("registration of another state") << Row{{ie, QStringLiteral("273456787")}} << 53
                                                       << "NFE_InscEstRemetente" << QList<int>{};
        QTest::newRow("registration check digit") << Row{{ie, QStringLiteral("283456789")}} << 703
                                                  << "NFE_InscEstRemetente" << QList<int>{};
        QTest::newRow("no total") << Row{{QStringLiteral("NFE_Total"), QVariant()}} << 709 << "NFE_Total" << QList<int>{};
        QTest::newRow("negative total") << Row{{QStringLiteral("NFE_Total"), Cents(-1)}} << 710 << "NFE_Total"
                                        << QList<int>{};
        QTest::newRow("zero total") << Row{{QStringLiteral("NFE_Total"), Cents(0)}} << 0 << "" << QList<int>{};
        // A total that is not a number is refused with a literal text, so code() gives -1.
        QTest::newRow("total not a number") << Row{{QStringLiteral("NFE_Total"), QStringLiteral("dez")}} << -1
                                            << "NFE_Total" << QList<int>{};
    }
    void receivedChecks()
    {
        QFETCH(Row, changes);
        QFETCH(int, message);
        QFETCH(QString, field);
        QFETCH(QList<int>, shown);
        const DeclarationKey key = march2004();
        fresh(key);
        NfeEditor editor(ctx(), key);
        // Three layers, each overriding the one before: the editor's defaults, a valid invoice,
        // then the data row's changes.
        Row row = merged(editor.newRecord(), merged(received(QStringLiteral("123"), 500), changes));
        // Kept so that a refused post can be shown to leave the typed row unchanged.
        const Row typed = row;
        const RuleResult r = editor.post(row, std::nullopt);
        QCOMPARE(code(r), message);
        QCOMPARE(m_dialogs.numbers(), shown);
        // A refusal stores nothing; an acceptance stores exactly one row.
        QCOMPARE(stored(QStringLiteral("Nfe"), key).size(), message ? 0 : 1);
        if (message) {
            QCOMPARE(r->field, field);
            QCOMPARE(row, typed);
        }
    }

    void issuedChecks_data()
    {
        QTest::addColumn<Row>("changes");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("field");
        const QString tipo = QStringLiteral("TipoPessoa_Codigo"), uf = QStringLiteral("UF_Codigo");
        const QString ie = QStringLiteral("NFS_InscEstRemetente"), cnpj = QStringLiteral("NFS_CNPJ");
        // ci builds a receiver of kind "CI" with a state, registration and CNPJ; ps builds kind
        // "PS" with only a CNPJ.
        auto ci = [&](const QString &state, const QString &insc, const QString &doc) {
            return Row{{tipo, QStringLiteral("CI")}, {uf, state}, {ie, insc}, {cnpj, doc}};
        };
        auto ps = [&](const QString &doc) { return Row{{tipo, QStringLiteral("PS")}, {cnpj, doc}}; };
        QTest::newRow("private person needs no numbers") << Row{} << 0 << "";
        QTest::newRow("no number") << Row{{QStringLiteral("NFS_Numero"), QString()}} << 101 << "NFS_Numero";
        QTest::newRow("no date") << Row{{QStringLiteral("NFS_Data"), QVariant()}} << 103 << "NFS_Data";
        QTest::newRow("no state") << Row{{uf, QString()}} << 663 << "UF_Codigo";
        QTest::newRow("no kind of receiver") << Row{{tipo, QString()}} << 711 << "TipoPessoa_Codigo";
        // A "CI" receiver in the taxpayer's state is checked by registration, with no CNPJ needed;
        // one from another state is checked by CNPJ instead.
        QTest::newRow("taxpayer of the state") << ci(QStringLiteral("QV"), kIE, QString()) << 0 << "";
        QTest::newRow("taxpayer, no registration") << ci(QStringLiteral("QV"), QString(), kCNPJ) << 714 << ie;
        QTest::newRow("taxpayer, registration of 8") << ci(QStringLiteral("QV"), QStringLiteral("28345678"), QString())
                                                     << 712 << ie;
        QTest::newRow("taxpayer, registration of another state")
            << ci(QStringLiteral("QV"), QStringLiteral("273456787"), QString()) << 53 << ie;
        QTest::newRow("taxpayer, check digit") << ci(QStringLiteral("QV"), QStringLiteral("283456789"), QString()) << 713
                                               << ie;
        QTest::newRow("taxpayer elsewhere") << ci(QStringLiteral("SP"), QString(), kCNPJ) << 0 << "";
        QTest::newRow("taxpayer elsewhere, short CNPJ") << ci(QStringLiteral("SP"), QString(), QStringLiteral("123")) << 715
                                                        << cnpj;
        QTest::newRow("taxpayer elsewhere, no CNPJ") << ci(QStringLiteral("SP"), kIE, QString()) << 716 << cnpj;
        QTest::newRow("taxpayer elsewhere, CNPJ wrong")
            << ci(QStringLiteral("SP"), QString(), QStringLiteral("11222333000182")) << 717 << cnpj;
        QTest::newRow("service provider without CNPJ") << ps(QString()) << 0 << "";
        QTest::newRow("service provider, CNPJ right") << ps(kCNPJ) << 0 << "";
        // An 11-digit CPF given to a "PS" receiver is refused as a short CNPJ (715).
        QTest::newRow("service provider, short CNPJ") << ps(kCPF) << 715 << cnpj;
        QTest::newRow("service provider, CNPJ wrong") << ps(QStringLiteral("11222333000182")) << 717 << cnpj;
        QTest::newRow("unknown kind") << Row{{tipo, QStringLiteral("XX")}} << 1639 << "TipoPessoa_Codigo";
        // With both an unknown kind and no total, 709 is reported, so the total is checked before
        // the kind.
        QTest::newRow("unknown kind, no total: the total first")
            << Row{{tipo, QStringLiteral("XX")}, {QStringLiteral("NFS_Total"), QVariant()}} << 709 << "NFS_Total";
        QTest::newRow("negative total") << Row{{QStringLiteral("NFS_Total"), Cents(-10)}} << 710 << "NFS_Total";
    }
    void issuedChecks()
    {
        QFETCH(Row, changes);
        QFETCH(int, message);
        QFETCH(QString, field);
        const DeclarationKey key = march2004();
        fresh(key);
        NfsEditor editor(ctx(), key);
        Row row = merged(editor.newRecord(), merged(issued(QStringLiteral("77"), 1234), changes));
        const RuleResult r = editor.post(row, std::nullopt);
        QCOMPARE(code(r), message);
        QCOMPARE(stored(QStringLiteral("Nfs"), key).size(), message ? 0 : 1);
        if (message)
            QCOMPARE(r->field, field);
    }

    void seriesDIsSoldToPersons()
    {
        // A default RuleContext suffices because fieldChanged works on the row alone here.
        NfsEditor editor(RuleContext{}, march2004());
        Row row{{QStringLiteral("NFS_Serie"), QStringLiteral("d")}, {QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("CI")}};
        // Series "d" forces the receiver kind to "PF"; series "1" leaves a "CI" receiver as it is.
        editor.fieldChanged(row, QStringLiteral("NFS_Serie"));
        QCOMPARE(row.value(QStringLiteral("TipoPessoa_Codigo")).toString(), QStringLiteral("PF"));
        row.insert(QStringLiteral("NFS_Serie"), QStringLiteral("1"));
        row.insert(QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("CI"));
        editor.fieldChanged(row, QStringLiteral("NFS_Serie"));
        QCOMPARE(row.value(QStringLiteral("TipoPessoa_Codigo")).toString(), QStringLiteral("CI"));
    }

    void issuedNumberAndSeriesOnce()
    {
        const DeclarationKey key = march2004();
        fresh(key);
        NfsEditor editor(ctx(), key);
        QCOMPARE(code(postNew(editor, issued(QStringLiteral("10"), 100))), 0);
        // Number "10" with series "1" already exists, so the second is refused with 700. The same
        // number in series "2" is accepted, leaving a total of 100 + 300 = 400.
        QCOMPARE(code(postNew(editor, issued(QStringLiteral("10"), 200))), 700);
        QCOMPARE(code(postNew(editor, merged(issued(QStringLiteral("10"), 300), {{QStringLiteral("NFS_Serie"), QStringLiteral("2")}}))), 0);
        QCOMPARE(header(key).value(QStringLiteral("Ziv_S_TotalNF")).toLongLong(), 400);

        // Editing the second into the first's number and series is the same clash.
        const Row second = stored(QStringLiteral("Nfs"), key).last();
        Row edited = merged(second, {{QStringLiteral("NFS_Serie"), QStringLiteral("1")}});
        QCOMPARE(code(editor.post(edited, second)), 700);
        // Its own number and series are no clash.
        edited = merged(second, {{QStringLiteral("NFS_Total"), Cents(301)}});
        // Posting the row with its own original is no clash: the total moves from 300 to 301, so
        // the header shows 401.
        QCOMPARE(code(editor.post(edited, second)), 0);
        QCOMPARE(header(key).value(QStringLiteral("Ziv_S_TotalNF")).toLongLong(), 401);
    }

    void receivedRepeatsAreKept()
    {
        const DeclarationKey key = march2004();
        fresh(key);
        NfeEditor editor(ctx(), key);
        QCOMPARE(code(postNew(editor, received(QStringLiteral("55"), 100))), 0);
        // The same number and series are accepted twice in the received list, each with its own
        // running number.
        QCOMPARE(code(postNew(editor, received(QStringLiteral("55"), 100))), 0);
        const QList<Row> rows = stored(QStringLiteral("Nfe"), key);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(QStringLiteral("NFE_Sequencia")).toInt(), 1);
        QCOMPARE(rows[1].value(QStringLiteral("NFE_Sequencia")).toInt(), 2);

        // An edited invoice keeps its running number.
        Row edited = merged(rows[0], {{QStringLiteral("NFE_Total"), Cents(1)}, {QStringLiteral("NFE_Sequencia"), 9}});
        QVERIFY(!editor.post(edited, rows[0]));
        QCOMPARE(stored(QStringLiteral("Nfe"), key)[0].value(QStringLiteral("NFE_Sequencia")).toInt(), 1);
        QCOMPARE(header(key).value(QStringLiteral("Ziv_E_TotalNF")).toLongLong(), 101);
    }

    void remove_data()
    {
        QTest::addColumn<bool>("recebidas");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("left");
        const int yes = Dialogs::mrYes, no = Dialogs::mrNo;
        // shown lists the prompts in order. An empty received list shows only 533 and asks
        // nothing, while an issued row that was never stored is first confirmed (751) and then
        // refused (533).
        QTest::newRow("received, empty list") << true << false << yes << QList<int>{533} << 0;
        QTest::newRow("received, No") << true << true << no << QList<int>{751} << 1;
        QTest::newRow("received, Yes") << true << true << yes << QList<int>{751} << 0;
        QTest::newRow("issued, No") << false << true << no << QList<int>{751} << 1;
        QTest::newRow("issued, Yes") << false << true << yes << QList<int>{751} << 0;
        QTest::newRow("issued, not stored") << false << false << yes << QList<int>{751, 533} << 0;
    }
    void remove()
    {
        QFETCH(bool, recebidas);
        QFETCH(bool, filled);
        QFETCH(int, answer);
        QFETCH(QList<int>, shown);
        QFETCH(int, left);
        const DeclarationKey key = march2004();
        fresh(key);
        const std::unique_ptr<InvoiceListEditor> editor = listEditor(recebidas, key);
        Row row = merged(editor->newRecord(), recebidas ? received(QStringLiteral("1"), 50) : issued(QStringLiteral("1"), 50));
        if (filled)
            QVERIFY(!editor->post(row, std::nullopt));
        // Discards what the post recorded, so shown compares only the prompts of remove().
        m_dialogs.clear();
        m_dialogs.script({answer});
        const RuleResult r = editor->remove(row);
        // A result is returned whenever nothing was deleted, either because No was answered or
        // because the row was never stored.
        QCOMPARE(bool(r), left == 1 || !filled);
        QCOMPARE(m_dialogs.numbers(), shown);
        QCOMPARE(stored(editor->table(), key).size(), left);
        const QString quant = recebidas ? QStringLiteral("Ziv_E_QuantNF") : QStringLiteral("Ziv_S_QuantNF");
        // The header count is checked only when a row was posted, since the header's count was
        // never written otherwise.
        if (filled)
            QCOMPARE(header(key).value(quant).toInt(), left);
    }

    void refusedHeaderLeavesListAndHeader()
    {
        // A quarter of a taxpayer of periodicity 2 needs its justification; a header that lost
        // it is refused (546) when the totals are posted, and the invoice's save goes with it.
        const DeclarationKey key{kIE, QStringLiteral("2004"), QStringLiteral("04"), QStringLiteral("06"), ZivNormal};
        // Periodicity 2, with justification 1 set in the header by fresh().
        fresh(key, 2, 1);
        NfeEditor editor(ctx(), key);
        QCOMPARE(code(postNew(editor, merged(received(QStringLiteral("1"), 70), {{QStringLiteral("NFE_Data"), QDate(2004, 5, 2)}}))), 0);
        QString error;
        // Clears the justification directly in the database, bypassing the editor, so that the
        // next header save is refused.
        QVERIFY(rows::update(db(), QStringLiteral("Ziv"), {{QStringLiteral("Justif_Codigo"), QVariant()}},
                             rows::keyRow(key), &error));
        const Row headerBefore = header(key);
        const QList<Row> listBefore = stored(QStringLiteral("Nfe"), key);
        QCOMPARE(headerBefore.value(QStringLiteral("Ziv_E_TotalNF")).toLongLong(), 70);

        // The second invoice's save is refused with 546, and neither the list nor the header
        // changes: the invoice row and the header are written together or not at all.
        QCOMPARE(code(postNew(editor, merged(received(QStringLiteral("2"), 30), {{QStringLiteral("NFE_Data"), QDate(2004, 5, 3)}}))), 546);
        QCOMPARE(stored(QStringLiteral("Nfe"), key), listBefore);
        QCOMPARE(header(key), headerBefore);

        Row edited = merged(listBefore.first(), {{QStringLiteral("NFE_Total"), Cents(1)}});
        // An edit and a confirmed delete are refused the same way and leave both tables exactly as
        // they were.
        QCOMPARE(code(editor.post(edited, listBefore.first())), 546);
        m_dialogs.script({Dialogs::mrYes});
        QCOMPARE(code(editor.remove(listBefore.first())), 546);
        QCOMPARE(stored(QStringLiteral("Nfe"), key), listBefore);
        QCOMPARE(header(key), headerBefore);
    }
};

// Runs the tests without creating a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNotas)
#include "tst_notas.moc"
