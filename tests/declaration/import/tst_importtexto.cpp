// Importing the accounting systems' text files: taxpayers line by line (805 stops, the lines
// before stay), declarations through the declaration import's checks, each declaration whole or
// not at all, invoices received in either layout.

#include "common/declfixture.h"
#include "common/geracaofixture.h"
#include "common/importfixture.h"
#include "common/testinstall.h"
#include "declaration/import/importrun.h"
#include "declaration/store/sectionrows.h"
#include "runtime/clock.h"
#include "runtime/mensagem.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;
using zivlayout::Record;

namespace {

// Each ImportRun in this test gets this clock, so every run of a test reads the same current time.
const FixedClock kClock(QDateTime(QDate(2009, 6, 1), QTime(10, 0)));
// kA and kB share one registration and year and differ only in their months (01-03 and 04-06), so
// a single file can carry both declarations one after the other.
const DeclarationKey kA{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("01"),
                        QStringLiteral("03"), ZivNormal};
const DeclarationKey kB{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("04"),
                        QStringLiteral("06"), ZivNormal};

// A taxpayer line of 313 characters.
QByteArray taxpayerLine(const QByteArray &ie, const QByteArray &nome, char regime = '1')
{
    // The line starts as 313 blanks. put takes 1-based positions, so put(10, nome) writes the name
    // from index 9. l[70] is position 71, which holds the delivery form '2', and l[71] is position
    // 72, which holds the regime. The test reads these two back as Con_FormaEntrega || Con_RegICMS
    // = "21".
    QByteArray l(313, ' ');
    auto put = [&](int start, const QByteArray &v) { l.replace(start - 1, v.size(), v); };
    put(1, ie);
    put(10, nome);
    put(60, "12345678909");
    l[70] = '2';
    l[71] = regime;
    put(76, "Rua das Flores");
    put(195, "500010");
    put(216, "653221234");
    put(304, "28345-678");
    l[312] = 'S';
    // left(313) keeps the returned line at exactly 313 characters.
    return l.left(313);
}

// The short header: key, substitution fields 21-38.
// 21 substitute type, 22-25 year, 26-27 and 28-29 months, 30 type, 31 delivery, 32-35 change year,
// 36-37 change month, 38 justification.
const QByteArray kNoSubstitution = "0    000000      0";

// The record type "00" sits at positions 19-20, since typed() rewrites index 18. The key therefore
// fills positions 1-18, and rest fills positions 21-38. That makes rest 18 characters long, the
// length of kNoSubstitution.
QByteArray textHeader(const DeclarationKey &k, const QByteArray &rest = kNoSubstitution)
{
    return k.chave().toLatin1() + "00" + rest;
}

// Rewrites the record type at positions 19-20. The tests use it to relabel credit and deduction
// lines as "51" and "52".
QByteArray typed(QByteArray line, const QByteArray &type)
{
    line.replace(18, 2, type);
    return line;
}

// Appends CRLF after every line, including the last, so each line ends the same way.
QByteArray lines(const QList<QByteArray> &l)
{
    QByteArray out;
    for (const QByteArray &x : l)
        out += x + "\r\n";
    return out;
}

// Returns -1 when the query gives no valid value, so a failed query cannot pass as a count of 0.
int count(const QSqlDatabase &db, const QString &sql)
{
    const QVariant v = zultest::scalar(db, sql);
    return v.isValid() ? v.toInt() : -1;
}

QVariant value(const QSqlDatabase &db, const QString &sql) { return zultest::scalar(db, sql); }

} // namespace

// init and cleanup give each test slot a new install, database and temporary folder, so no rows
// carry over from one slot to the next.
class TestImportTexto : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Holds the written import file. cleanup resets it before the install.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Loaded from the test database in init. stopText uses it to render a stop's texts.
    MessageCatalogue m_catalogue;

    QSqlDatabase db() const { return m_install->db(); }

    // Writes content to dados.txt in the temporary folder and imports it with a new ImportRun.
    // With the default Unknown, the run works out the kind itself: taxpayersStopAt805 passes no
    // kind and gets Contribuintes back. Each call overwrites the same file name.
    ImportFileResult import(const QByteArray &content, ImportKind kind = ImportKind::Unknown)
    {
        ImportRun run(db(), &kClock);
        return run.importFile(zultest::writeFile(m_dir->path(), "dados.txt", content), kind);
    }
    // Gives an empty string when the import did not stop. Otherwise it joins the stop's texts with
    // newlines, as in "Linha 1: 550 - ...\nEste contribuinte...".
    QString stopText(const ImportFileResult &r) const
    {
        return r.stop ? r.stop->texts(m_catalogue).join(QLatin1Char('\n')) : QString();
    }
    // Declaration imports need the taxpayer in the register: stops_data shows an unregistered
    // registration stopping with 1114.
    void registerTaxpayer(const QString &ie, int regime)
    {
        QVERIFY(zultest::insertRow(db(), "Contribuinte", {{"Con_IECNPJCPF", ie}, {"Con_Tipo", "IE"}, {"Con_RegICMS", regime}}));
    }

private slots:
    // A failed install or catalogue load fails the slot here, before the test body runs.
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_catalogue.load(db()));
    }
    // The temporary folder goes first, then the install with its database.
    void cleanup()
    {
        m_dir.reset();
        m_install.reset();
    }

    // The kind is chosen from the lines given: the "<CABECALHO>" tag, a short "00" header or a
    // 313-character taxpayer line. An empty list gives Unknown.
    void recognisesEachKind()
    {
        QCOMPARE(recogniseImport({"<CABECALHO>"}), ImportKind::ArquivoZiv);
        QCOMPARE(recogniseImport({textHeader(kA)}), ImportKind::DadosZiv);
        QCOMPARE(recogniseImport({taxpayerLine("283456787", "Loja")}), ImportKind::Contribuintes);
        QCOMPARE(recogniseImport({}), ImportKind::Unknown);
    }

    // Every line inserts a taxpayer with digits only in its numbers, "IE" and "QV"; a
    // registration already in the register stops at its line with 805, keeping the lines before.
    void taxpayersStopAt805()
    {
        // The third line repeats the first registration. The second registration carries a dot and
        // is stored as 28000003, as the last check shows.
        const ImportFileResult r = import(lines({taxpayerLine("283456787", "Loja Um"), taxpayerLine("28.000003", "Loja Dois"),
                                                 taxpayerLine("283456787", "Loja Repetida")}));
        QVERIFY(!r.ok);
        QCOMPARE(r.kind, ImportKind::Contribuintes);
        QCOMPARE(r.stop->message, 805);
        QCOMPARE(r.stop->lineNumber, 3);
        QCOMPARE(r.taxpayers, 2);
        QCOMPARE(r.log, (QStringList{QString::fromUtf8(kInicioImportacao), "0 : Inscrição Estadual 283456787",
                                     "1 : Inscrição Estadual 28.000003", "2 : Inscrição Estadual 283456787"}));
        // Worked from taxpayerLine: "21" is the delivery form at position 71 followed by regime
        // '1'. The postcode 28345-678 loses its dash and becomes 28345678, and the state is filled
        // as QV.
        QCOMPARE(value(db(), "SELECT Con_Nome || '|' || Con_Tipo || '|' || Con_UFEstab || '|' || Resp_CPF || '|' || "
                             "Con_FormaEntrega || Con_RegICMS || '|' || Mun_Propriedade || '|' || Con_InscOutra || '|' || "
                             "Con_EscritaFiscal || '|' || Con_LogradouroEstab FROM Contribuinte WHERE Con_IECNPJCPF = '283456787'")
                     .toString(),
                 QStringLiteral("Loja Um|IE|QV|12345678909|21|500010|28345678|S|Rua das Flores"));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Contribuinte WHERE Con_IECNPJCPF = '28000003'"), 1);
    }

    void taxpayerLineTooShort()
    {
        const ImportFileResult r = import(lines({taxpayerLine("283456787", "Loja Um"), taxpayerLine("280000030", "Curta").left(199)}),
                                          ImportKind::Contribuintes);
        QVERIFY(!r.ok);
        QCOMPARE(r.stop->lineNumber, 2);
        QCOMPARE(r.stop->text, QStringLiteral("a linha de contribuinte tem 199 caracteres e precisa de pelo menos 200."));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Contribuinte WHERE Con_IECNPJCPF LIKE '28%'"), 1);
        // Up to the municipality is enough: the texts after it read as empty.
        QVERIFY(import(lines({taxpayerLine("280000030", "Curta").left(200)}), ImportKind::Contribuintes).ok);
    }

    // A declaration text file: the short header and the sections, each to its table, "51" and
    // "52" as items of section 2, the status left empty, no taxpayer data.
    void declarationFile()
    {
        // Without this registration the header would stop with 1114.
        registerTaxpayer(kA.inscricao, 1);
        // The credit and deduction lines are built with the "02" layout and then retyped, so "51"
        // and "52" carry the "02" fields. Both are stored with Ziv_TipoNumero 2.
        const QByteArray cfop = zultest::recordLine(Record::R01, kA, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}, {"ValorContabil", 1000}});
        const QByteArray credit = typed(zultest::recordLine(Record::R02Credito, kA, {{"Credito_Codigo", 99}, {"Valor", 50}}), "51");
        const QByteArray deduction = typed(zultest::recordLine(Record::R02Debito, kA, {{"Debito_Codigo", 1}, {"Valor", 60}}), "52");
        // "02" is always the assessment here, whatever stands at 21-22.
        const QByteArray assessment = zultest::recordLine(Record::R02Apuracao, kA, {{"SaidPrestDebImposto", qlonglong(12345678901234)}});
        // Worked substitution: "22007010312      0" puts 2 at position 21, 2007 at 22-25, 01 and
        // 03 at 26-29, 1 at 30 and 2 at 31, leaves 32-37 blank and 0 at 38. The concatenation
        // below reads these back as "2|2007|0103|12".
        const ImportFileResult r = import(lines({textHeader(kA, "22007010312      0"), cfop, assessment, credit, deduction}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        QCOMPARE(r.kind, ImportKind::DadosZiv);
        QCOMPARE(r.log, (QStringList{QString::fromUtf8(kInicioImportacao), "0 : 00 - Cabeçalho",
                                     "1 : 01 - Operações de Entrada e Saída", "2 : 02 - Apuração de ICMS",
                                     "3 : 51 - Outros Créditos", "4 : 52 - Deduções", QString::fromUtf8(kFimImportacao)}));
        // Only kA is reported, once, although the file carries five lines.
        QCOMPARE(r.declarations, QList<DeclarationKey>{kA});
        QVERIFY(zultest::statusOf(db(), kA).isEmpty());
        QCOMPARE(value(db(), "SELECT Ziv_TipoZivSubstituta || '|' || Ziv_AnoSubstituida || '|' || Ziv_MesISubstituida || "
                             "Ziv_MesFSubstituida || '|' || Ziv_TipoZivSubstituida || Ziv_FormaEntrSubstituida FROM Ziv")
                     .toString(),
                 QStringLiteral("2|2007|0103|12"));
        QCOMPARE(value(db(), "SELECT Ziv_TipoNumero || '|' || Credito_Codigo || '|' || Valor FROM Ziv_ApuraICMS_Cred").toString(),
                 QStringLiteral("2|99|50"));
        QCOMPARE(value(db(), "SELECT Ziv_TipoNumero || '|' || Debito_Codigo || '|' || Valor FROM Ziv_ApuraICMS_Deb").toString(),
                 QStringLiteral("2|1|60"));
        // A 14-digit amount comes back whole, so the column holds more than 32 bits.
        QCOMPARE(value(db(), "SELECT SaidPrestDebImposto FROM Ziv_ApuraICMS").toLongLong(), 12345678901234LL);
        QCOMPARE(zultest::rowsOf(db(), "Ziv_CFOP", kA), 1);
    }

    // Invoices travel only for micro-enterprises; both layouts of "21" are read.
    void invoicesByRegime_data()
    {
        // stored is the number of invoice rows expected after the import.
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("stored");
        // Regimes 1, 2, 4 and 5 store no invoices. Regime 3 stores all three: two Nfe rows and one
        // Nfs row.
        for (int regime : {1, 2, 4, 5})
            QTest::newRow(qPrintable(QStringLiteral("regime %1").arg(regime))) << regime << 0;
        QTest::newRow("regime 3") << 3 << 3;
    }
    void invoicesByRegime()
    {
        QFETCH(int, regime);
        QFETCH(int, stored);
        registerTaxpayer(kA.inscricao, regime);
        // Older layout: the key, "21", an 8-character number, a 3-character series, sequence 0003,
        // date 01032008, state QV, registration, 14 blank CNPJ characters and a 13-digit total, 81
        // characters in all.
        const QByteArray older = kA.chave().toLatin1() + "21" + "502     " + "B  " + "0003" + "01032008" + "QV" + "283456787"
            + "              " + "0000000000099";
        const QByteArray current = zultest::recordLine(Record::R21, kA, {{"NFE_Numero", "503"}, {"UF_Codigo", "SP"},
                                                                          {"NFE_Data", QDate(2008, 3, 2)}, {"NFE_Sequencia", 4}});
        const QByteArray nfs = zultest::recordLine(Record::R22, kA, {{"NFS_Numero", "9"}});
        const ImportFileResult r = import(lines({textHeader(kA), older, current, nfs}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        // The log always holds the start, the header and the end, plus one line for each stored
        // invoice, hence 3 + stored.
        QCOMPARE(zultest::rowsOf(db(), "Nfe", kA) + zultest::rowsOf(db(), "Nfs", kA), stored);
        QCOMPARE(r.log.size(), 3 + stored);
        if (stored) {
            QCOMPARE(value(db(), "SELECT NFE_Sequencia || '|' || NFE_Data || '|' || NFE_Total FROM Nfe WHERE NFE_Numero = '502'").toString(),
                     QStringLiteral("3|2008-03-01|99"));
            QCOMPARE(value(db(), "SELECT NFE_Sequencia || '|' || NFE_Data FROM Nfe WHERE NFE_Numero = '503'").toString(),
                     QStringLiteral("4|2008-03-02"));
        }
    }

    // Stops of a declaration text file: the declaration being read leaves nothing, those before
    // it stay whole.
    void stops_data()
    {
        QTest::addColumn<QByteArray>("secondHeader");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept"); // declarations kept before the stop
        // The second header uses kB's registration, which is registered, so only its months
        // (06-06) or its type (5) cause the stop.
        QTest::newRow("equal months 809") << textHeader({kB.inscricao, "2008", "06", "06", 1}) << 809 << QString() << 1;
        QTest::newRow("type 5 810") << textHeader({kB.inscricao, "2008", "04", "06", 5}) << 810 << QString() << 1;
        // A blank position 21 or 38 stops with a field text rather than a catalogue message, so
        // the message is 0.
        QTest::newRow("blank at 21") << textHeader(kB, " " + kNoSubstitution.mid(1)) << 0
                                     << QStringLiteral("registro \"00\", campo Ziv_TipoZivSubstituta (posições 21 a 21): \" \" não é um número.") << 1;
        QTest::newRow("blank at 38") << textHeader(kB, kNoSubstitution.left(17) + " ") << 0
                                     << QStringLiteral("registro \"00\", campo Justif_Codigo (posições 38 a 38): \" \" não é um número.") << 1;
        // A header of 37 characters lacks position 38 and stops on its length.
        QTest::newRow("header of 37") << textHeader(kB).left(37) << 0
                                      << QStringLiteral("o registro \"00\" tem 37 caracteres e precisa de pelo menos 38.") << 1;
        // Only kA.inscricao is registered, so this registration stops with 1114 while kA stays
        // stored.
        QTest::newRow("unregistered 1114") << textHeader({"280000030", "2008", "04", "06", 1}) << 1114 << QString() << 1;
        // A line without a header of its own belongs to the declaration above it.
        QTest::newRow("blank line 1114") << QByteArray() << 1114 << QString() << 0;
    }
    void stops()
    {
        QFETCH(QByteArray, secondHeader);
        QFETCH(int, message);
        QFETCH(QString, text);
        QFETCH(int, kept);
        registerTaxpayer(kA.inscricao, 1);
        const QByteArray cfopA = zultest::recordLine(Record::R01, kA, {{"Cfop_Codigo", 5102}});
        const QByteArray cfopB = zultest::recordLine(Record::R01, kB, {{"Cfop_Codigo", 5102}});
        // The kind is forced, so a blank or cut third line is still read as part of a declaration
        // file.
        const ImportFileResult r = import(lines({textHeader(kA), cfopA, secondHeader, cfopB}), ImportKind::DadosZiv);
        QVERIFY(!r.ok);
        QCOMPARE(r.stop->message, message);
        QCOMPARE(r.stop->text, text);
        QCOMPARE(r.stop->lineNumber, 3);
        QCOMPARE(r.declarations.size(), kept);
        QCOMPARE(zultest::rowsOf(db(), "Ziv_CFOP", kA), kept);
        // One Ziv row and one CFOP row mean kA stayed whole and nothing of kB was stored.
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Ziv"), kept);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Ziv_CFOP"), kept);
    }

    // The same file twice: 550 with the plain message at the header, nothing added.
    void sameFileTwice()
    {
        // Registered once, before both imports.
        registerTaxpayer(kA.inscricao, 1);
        const QByteArray file = lines({textHeader(kA), zultest::recordLine(Record::R01, kA, {{"Cfop_Codigo", 5102}})});
        QVERIFY(import(file).ok);
        // The snapshot is taken after the first import, so the second import must leave every
        // table exactly as it was then.
        const QStringList before = zultest::dumpImportTables(db());
        const ImportFileResult r = import(file);
        // The stop is on the header itself, before any section line of the repeated declaration is
        // read.
        QCOMPARE(r.stop->message, 550);
        QCOMPARE(r.stop->plain, QStringLiteral("Este contribuinte já possui ZIV deste tipo neste período!"));
        QCOMPARE(stopText(r), QStringLiteral("Linha 1: 550 - Já existe ZIV deste tipo para este contribuinte neste "
                                             "período de referência.\nEste contribuinte já possui ZIV deste tipo neste período!"));
        QCOMPARE(zultest::dumpImportTables(db()), before);
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestImportTexto)
#include "tst_importtexto.moc"
