// Importing delivery files: what each record kind stores and checks, a file written by the
// generation run read back to the same rows, and a declaration stored whole or not at all.

#include "common/declfixture.h"
#include "common/geracaofixture.h"
#include "common/importfixture.h"
#include "common/testinstall.h"
#include "declaration/file/zivfilewriter.h"
#include "declaration/import/importrun.h"
#include "declaration/import/tdm_importaziv.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "runtime/clock.h"
#include "runtime/mensagem.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;
using zivlayout::Record;

namespace {

// kM is kA's counterpart under another registration; roundTripOfGeneratedFiles registers it with
// regime 3.
const DeclarationKey kA{QStringLiteral("283456787"), QStringLiteral("2008"), QStringLiteral("01"),
                        QStringLiteral("03"), ZivNormal};
const DeclarationKey kM{QStringLiteral("280000030"), QStringLiteral("2008"), QStringLiteral("00"),
                        QStringLiteral("12"), ZivNormal};
// Fixed at 2009-06-01. headerChecks_data counts on it, since the year 2010 fails as lying after
// this one.
const FixedClock kClock(QDateTime(QDate(2009, 6, 1), QTime(10, 0)));

// The "00" record of kA with a taxpayer, an accountant and the substitution fields.
QByteArray header00(const DeclarationKey &k = kA, const QVariantMap &extra = {})
{
    // Defaults for a full "00" record. Each entry of extra replaces the default of the same name,
    // for example {"Resp_CPF", QString()} in blankAccountantSkipped.
    QVariantMap v{{"Con_Nome", "Loja do Arquivo"},
                  {"Resp_CPF", "12345678909"},
                  {"Con_FormaEntrega", 1},
                  {"Con_RegICMS", 1},
                  {"Mun_Propriedade", 500010},
                  {"Resp_CRC", "QV012345"},
                  {"Resp_Nome", "Contador do Arquivo"},
                  {"Resp_TipoCRC", 1},
                  {"Ziv_TipoZivSubstituta", 0},
                  {"Justif_Codigo", 0},
                  {"Ziv_E_QuantNF", 7},
                  {"Ziv_E_TotalNF", 12345},
                  {"Resp_Logradouro", "Rua do Contador"},
                  {"Mun_Endereco", 500010},
                  {"ResEmp_CPF", "98765432100"},
                  {"ResEmp_Nome", "Representante"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        v.insert(it.key(), it.value());
    // recordLine lays these values out as the "00" record of k.
    return zultest::recordLine(Record::R00, k, v);
}

// Returns -1 when the query gives no valid value, so a failed query cannot pass as a count of 0.
int count(const QSqlDatabase &db, const QString &sql)
{
    const QVariant v = zultest::scalar(db, sql);
    return v.isValid() ? v.toInt() : -1;
}

QVariant value(const QSqlDatabase &db, const QString &sql) { return zultest::scalar(db, sql); }

} // namespace

// Each slot gets a new install and temporary folder through init and cleanup.
class TestImportZiv : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    std::unique_ptr<QTemporaryDir> m_dir;
    MessageCatalogue m_catalogue;

    QSqlDatabase db() const { return m_install->db(); }

    // The default name is a delivery-file name. No kind is passed, so the run decides the kind
    // from the content.
    ImportFileResult import(const QByteArray &content, const QString &name = QStringLiteral("G3456781.308"))
    {
        ImportRun run(db(), &kClock);
        return run.importFile(zultest::writeFile(m_dir->path(), name, content));
    }
    // Empty when there was no stop. Otherwise the rendered texts, the first starting with "Linha
    // N: ".
    QString stopText(const ImportFileResult &r) const
    {
        return r.stop ? r.stop->texts(m_catalogue).join(QLatin1Char('\n')) : QString();
    }

private slots:
    // A failed install or catalogue load fails the slot before its body.
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_catalogue.load(db()));
    }
    // The folder is removed before the database install.
    void cleanup()
    {
        m_dir.reset();
        m_install.reset();
    }

    // Files written by the generation run read back to the rows they were written from.
    void roundTripOfGeneratedFiles()
    {
        // kA's taxpayer gets regime 1 and kM's gets regime 3.
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), kA.inscricao, QStringLiteral("Loja Um"), 1));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), kM.inscricao, QStringLiteral("Mercearia ME"), 3));
        QVERIFY(zultest::insertAccountant(db(), QStringLiteral("12345678909"), QStringLiteral("Contador")));
        // The writer is given declarations already marked validated, so both files can be
        // generated.
        QVERIFY(zultest::insertValidatedDeclaration(db(), kA));
        QVERIFY(zultest::insertValidatedDeclaration(db(), kM));
        // Builds a section row: the declaration key, the section number as Ziv_TipoNumero, then
        // the given fields, which may override the key columns.
        auto keyed = [](const DeclarationKey &k, int section, QVariantMap m) {
            Row r = rows::keyRow(k);
            r.insert("Ziv_TipoNumero", section);
            for (auto it = m.begin(); it != m.end(); ++it)
                r.insert(it.key(), it.value());
            return r;
        };
        // A negative ValorContabil checks that signs survive writing and reading back.
        QVERIFY(zultest::insertRow(db(), "Ziv_CFOP", keyed(kA, 1, {{"Cfop_Codigo", 1102}, {"UF_Sigla", "SP"},
                                                                 {"CargaTribLiquida", 1200}, {"ValorContabil", -500},
                                                                 {"Outras", 77}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS_Cred", keyed(kA, 2, {{"Credito_Codigo", 5}, {"Valor", 1000}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraICMS_Deb",
                                   keyed(kA, 2, {{"Debito_Codigo", 51}, {"Valor", 2000}, {"Num_Certificado", "CERT-1"}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ApuraSubsTrib", keyed(kA, 3, {{"BaseCalcSubsTrib", 900}, {"ImpostoRecolher", 5}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_GeraEmprego",
                                   keyed(kA, 8, {{"Qtde_Funcionario", 12}, {"Desp_FolhaPagto", 123456}})));
        // Two "15" rows differing in movement type and state: both must come back.
        QVERIFY(zultest::insertRow(db(), "Ziv_ICMSSubst", keyed(kA, 15, {{"TipoMov_Codigo", "E"}, {"UF_Codigo", "SP"},
                                                                       {"Petroleo", 10}, {"Energia", 20}})));
        QVERIFY(zultest::insertRow(db(), "Ziv_ICMSSubst", keyed(kA, 15, {{"TipoMov_Codigo", "S"}, {"UF_Codigo", "RJ"},
                                                                       {"Outros", 30}})));
        // One invoice has a CNPJ and a date. The other has only a sender registration and no date,
        // so both ways of naming the sender are exercised.
        QVERIFY(zultest::insertRow(db(), "Nfe", keyed(kM, 21, {{"NFE_Numero", "1234"}, {"NFE_Serie", "1"},
                                                              {"NFE_Data", "2008-03-15"}, {"UF_Codigo", "SP"},
                                                              {"NFE_CNPJ", "12345678000195"}, {"NFE_Total", 98765},
                                                              {"NFE_Sequencia", 2}})));
        QVERIFY(zultest::insertRow(db(), "Nfe", keyed(kM, 21, {{"NFE_Numero", "1235"}, {"NFE_Serie", "U"},
                                                              {"UF_Codigo", "QV"}, {"NFE_InscEstRemetente", "283456787"},
                                                              {"NFE_Total", 1}, {"NFE_Sequencia", 1}})));
        QVERIFY(zultest::insertRow(db(), "Nfs", keyed(kM, 22, {{"NFS_Numero", "77"}, {"NFS_Serie", "2"},
                                                              {"NFS_Data", "2008-12-31"}, {"UF_Codigo", "QV"},
                                                              {"TipoPessoa_Codigo", "PF"}, {"NFS_Total", 4321}})));

        // A micro-enterprise declares its invoices alone.
        QSqlQuery clear(db());
        // Deletes by kM's registration, 280000030.
        for (const char *t : {"Ziv_CFOP", "Ziv_ApuraICMS", "Ziv_DiferAliquota"})
            QVERIFY(clear.exec(QStringLiteral("DELETE FROM %1 WHERE Contrib_InscEstad = '280000030'").arg(t)));

        QStringList files;
        // One file per declaration, written at the clock's time. The paths are kept for the
        // import.
        ZivFileWriter writer(db());
        for (const DeclarationKey &k : {kA, kM}) {
            ZivFile f;
            QVERIFY2(writer.write(k, kClock.now(), m_dir->path(), &f), qPrintable(writer.errorString()));
            files << f.path;
        }
        const QStringList headerColumns = {"Ziv_E_QuantNF", "Ziv_E_TotalNF", "Ziv_S_QuantNF", "Ziv_S_TotalNF",
                                           "Ziv_S_ValorContabil", "Ziv_S_BaseCalculo", "Ziv_S_ValorImposto"};
        // Snapshots the section rows and the header totals of each declaration, then deletes the
        // declaration with its rows, so only the files can bring them back.
        QHash<QString, QStringList> before;
        QHash<QString, QVariantList> headers;
        for (const DeclarationKey &k : {kA, kM}) {
            before.insert(k.chave(), zultest::sectionRowsText(db(), QString(), k));
            for (const QString &c : headerColumns)
                headers[k.chave()] << zultest::columnOf(db(), k, c);
            QVERIFY(ZivStore(db()).cascadeDelete(k));
        }
        // Guards the comparison below: an empty snapshot would match an empty import.
        QVERIFY(!before.value(kA.chave()).isEmpty());
        QSqlQuery q(db());
        // The taxpayers and accountants go too, so the import must recreate them from the "00"
        // records.
        QVERIFY(q.exec("DELETE FROM Contribuinte"));
        QVERIFY(q.exec("DELETE FROM Responsavel"));

        ImportRun run(db(), &kClock);
        // run returns one result per file, in the order given.
        const QList<ImportFileResult> results = run.run(files);
        QCOMPARE(results.size(), 2);
        for (const ImportFileResult &r : results)
            QVERIFY2(r.ok, qPrintable(stopText(r)));
        for (const DeclarationKey &k : {kA, kM}) {
            QCOMPARE(zultest::sectionRowsText(db(), QString(), k), before.value(k.chave()));
            // A delivery-file import sets the status to "IT" and leaves the generation date and
            // version empty, even though the files were generated.
            QCOMPARE(zultest::statusOf(db(), k), QStringLiteral("IT"));
            QVERIFY(zultest::columnOf(db(), k, "Ziv_DataGeracao").isNull());
            QVERIFY(zultest::columnOf(db(), k, "Ziv_VersaoGeracao").isNull());
            QVariantList got;
            for (const QString &c : headerColumns)
                got << zultest::columnOf(db(), k, c);
            // Compared as 64-bit numbers, so a total that comes back as another QVariant type
            // still matches.
            for (int i = 0; i < got.size(); ++i)
                QCOMPARE(got[i].toLongLong(), headers.value(k.chave())[i].toLongLong());
        }
        // The taxpayer is rebuilt from kM's file: name, regime 3, state QV and type IE.
        QCOMPARE(value(db(), "SELECT Con_Nome || '|' || Con_RegICMS || '|' || Con_UFEstab || '|' || Con_Tipo "
                             "FROM Contribuinte WHERE Con_IECNPJCPF = '280000030'")
                     .toString(),
                 QStringLiteral("Mercearia ME|3|QV|IE"));
        QCOMPARE(value(db(), "SELECT Resp_Nome FROM Responsavel WHERE Resp_CPF = '12345678909'").toString(),
                 QStringLiteral("Contador"));
    }

    // Each record kind goes to its table with its log text; "02" by its code, "50" and unknown
    // kinds store nothing and log nothing.
    void dispatch_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("log");
        // Every row builds a line of kA, so it falls under the header that header00() writes.
        auto row = [](const char *name, Record r, QVariantMap v, const char *table, const char *log) {
            QTest::newRow(name) << zultest::recordLine(r, kA, v) << QString::fromLatin1(table) << QString::fromUtf8(log);
        };
        row("01", Record::R01, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}}, "Ziv_CFOP", "6 : 01 - Operações de Entrada e Saída");
        row("02 assessment", Record::R02Apuracao, {{"SaidPrestDebImposto", 100}}, "Ziv_ApuraICMS", "6 : 02 - Apuração de ICMS");
        // Credit codes 05 and 49 and deduction codes 51 and 99 are all "02" lines told apart by
        // their code. Code 50 goes to neither table.
        row("02 credit 05", Record::R02Credito, {{"Credito_Codigo", 5}, {"Valor", 1}}, "Ziv_ApuraICMS_Cred", "6 : 02 - Outros Créditos");
        row("02 credit 49", Record::R02Credito, {{"Credito_Codigo", 49}, {"Valor", 1}}, "Ziv_ApuraICMS_Cred", "6 : 02 - Outros Créditos");
        row("02 deduction 51", Record::R02Debito, {{"Debito_Codigo", 51}, {"Valor", 1}}, "Ziv_ApuraICMS_Deb", "6 : 02 - Deduções");
        row("02 deduction 99", Record::R02Debito, {{"Debito_Codigo", 99}, {"Valor", 1}}, "Ziv_ApuraICMS_Deb", "6 : 02 - Deduções");
        row("02 code 50 ignored", Record::R02Credito, {{"Credito_Codigo", 50}, {"Valor", 1}}, "", "");
        row("03", Record::R03, {}, "Ziv_ApuraSubsTrib", "6 : 03 - Apuração de ICMS Substituição Tributária");
        row("04", Record::R04, {}, "Ziv_DiferAliquota", "6 : 04 - Diferencial de Alíquotas");
        row("05", Record::R05, {}, "Ziv_Estoque", "6 : 05 - Estoque");
        row("08", Record::R08, {}, "Ziv_GeraEmprego", "6 : 08 - Geração de Emprego");
        row("09", Record::R09, {}, "Ziv_BP_Ativo", "6 : 09 - Balanço Patrimonial Ativo");
        row("10", Record::R10, {}, "Ziv_BP_Passivo", "6 : 10 - Balanço Patrimonial Passivo");
        row("11", Record::R11, {}, "Ziv_ResultExercicio", "6 : 11 - Demonstração do Resultado do Exercício");
        row("12", Record::R12, {}, "Ziv_MovFinanceira", "6 : 12 - Movimentação Financeira");
        row("13", Record::R13, {}, "Ziv_ApuraICMSCompens", "6 : 13 - Apuração de ICMS por Compensação");
        row("14", Record::R14, {}, "Ziv_ApuraSaldoEstimativa", "6 : 14 - Apuração do Saldo da Estimativa");
        row("15", Record::R15, {{"TipoMov_Codigo", "E"}, {"UF_Codigo", "SP"}}, "Ziv_ICMSSubst",
            "6 : 15 - ICMS Cobrado por ST nas Operações Interestaduais");
        row("21", Record::R21, {{"NFE_Numero", "1"}, {"UF_Codigo", "SP"}}, "Nfe", "6 : 21 - Nota Fiscal de Entrada");
        row("22", Record::R22, {{"NFS_Numero", "1"}}, "Nfs", "6 : 22 - Nota Fiscal de Saída");
        // An "08" line relabelled "99" passes the length and key but names no known kind.
        QByteArray unknown = zultest::recordLine(Record::R08, kA);
        unknown.replace(18, 2, "99");
        QTest::newRow("unknown kind") << unknown << QString() << QString();
    }
    void dispatch()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, table);
        QFETCH(QString, log);
        const ImportFileResult r = import(zultest::deliveryFile({header00(), line}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        QStringList expected = {QString::fromUtf8(kInicioImportacao), QStringLiteral("5 : 00 - Cabeçalho")};
        if (!log.isEmpty())
            expected << log;
        expected << QString::fromUtf8(kFimImportacao);
        QCOMPARE(r.log, expected);
        // Sums rows over every section table of kA, so a row stored in a wrong table is caught as
        // well as a missing one.
        int stored = 0;
        for (const QString &t : ZivStore::sectionTables()) {
            const int n = zultest::rowsOf(db(), t, kA);
            stored += n;
            if (t == table)
                QCOMPARE(n, 1);
        }
        QCOMPARE(stored, table.isEmpty() ? 0 : 1);
        // The stored row carries its table's section number, for example 1 for Ziv_CFOP.
        if (!table.isEmpty())
            QCOMPARE(count(db(), QStringLiteral("SELECT Ziv_TipoNumero FROM \"%1\"").arg(table)),
                     ZivStore::sectionNumber(table));
    }

    // The header checks of the delivery-file import, in their order.
    void headerChecks_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<int>("message");
        // Each row changes one field of kA's key row; 0 means the header passes.
        QTest::newRow("registration empty") << QVariantMap{{"Contrib_InscEstad", QVariant()}} << 806;
        QTest::newRow("registration of 8") << QVariantMap{{"Contrib_InscEstad", "28345678"}} << 54;
        QTest::newRow("another state") << QVariantMap{{"Contrib_InscEstad", "293456787"}} << 53;
        QTest::newRow("check digit") << QVariantMap{{"Contrib_InscEstad", "283456789"}} << 54;
        QTest::newRow("year empty") << QVariantMap{{"Ziv_AnoRef", QVariant()}} << 537;
        // Both 1989 and 2010 fail with 538. 2010 fails because it lies after the clock's 2009.
        QTest::newRow("year 1989") << QVariantMap{{"Ziv_AnoRef", "1989"}} << 538;
        QTest::newRow("year after this one") << QVariantMap{{"Ziv_AnoRef", "2010"}} << 538;
        // Month examples: "1" is a single character, so it gives 807. "03" equals the last month
        // 03, so it gives 809. "05" lies after 03, so it gives 544.
        QTest::newRow("first month of one") << QVariantMap{{"Ziv_MesIRef", "1"}} << 807;
        QTest::newRow("first month empty") << QVariantMap{{"Ziv_MesIRef", QVariant()}} << 786;
        QTest::newRow("first month letters") << QVariantMap{{"Ziv_MesIRef", "ab"}} << 787;
        QTest::newRow("last month of one") << QVariantMap{{"Ziv_MesFRef", "3"}} << 808;
        QTest::newRow("last month empty") << QVariantMap{{"Ziv_MesFRef", QVariant()}} << 788;
        QTest::newRow("last month letters") << QVariantMap{{"Ziv_MesFRef", "x1"}} << 789;
        QTest::newRow("last before first") << QVariantMap{{"Ziv_MesIRef", "05"}} << 544;
        QTest::newRow("equal months") << QVariantMap{{"Ziv_MesIRef", "03"}} << 809;
        QTest::newRow("type empty") << QVariantMap{{"TipoZiv_Codigo", QVariant()}} << 545;
        // Types 0, 5 and 6 give 810, while type 4 passes.
        QTest::newRow("type 0") << QVariantMap{{"TipoZiv_Codigo", 0}} << 810;
        QTest::newRow("type 5") << QVariantMap{{"TipoZiv_Codigo", 5}} << 810;
        QTest::newRow("type 6") << QVariantMap{{"TipoZiv_Codigo", 6}} << 810;
        QTest::newRow("type 4 passes") << QVariantMap{{"TipoZiv_Codigo", 4}} << 0;
    }
    void headerChecks()
    {
        QFETCH(QVariantMap, change);
        QFETCH(int, message);
        // Starting from kA's valid key row means only the changed field can fail.
        Row h = rows::keyRow(kA);
        for (auto it = change.begin(); it != change.end(); ++it)
            h.insert(it.key(), it.value());
        // checkHeader is called directly without a file and gives a null stop when the header
        // passes.
        TDM_ImportaZIV ziv(db(), &kClock);
        const auto stop = ziv.checkHeader(h);
        QCOMPARE(stop ? stop->message : 0, message);
    }

    // Importing the same file twice stops at the header with 550 and the plain message, and the
    // taxpayer, accountant and sections are left exactly as the first import stored them.
    void secondImportRefusedWith550()
    {
        const QByteArray file = zultest::deliveryFile({header00(), zultest::recordLine(Record::R01, kA, {{"Cfop_Codigo", 5102}})});
        QVERIFY(import(file).ok);
        QCOMPARE(zultest::statusOf(db(), kA), QStringLiteral("IT"));
        QSqlQuery q(db());
        // Renames the taxpayer so the snapshot differs from the file's name. A second import that
        // wrote the taxpayer would show in the dump.
        QVERIFY(q.exec("UPDATE Contribuinte SET Con_Nome = 'Nome Mudado'"));
        const QStringList before = zultest::dumpImportTables(db());
        const ImportFileResult r = import(file);
        QVERIFY(!r.ok);
        QVERIFY(r.stop);
        QCOMPARE(r.stop->message, 550);
        QCOMPARE(r.stop->plain, QStringLiteral("Este contribuinte já possui ZIV deste tipo neste período!"));
        QCOMPARE(r.stop->lineNumber, 6);
        QVERIFY(stopText(r).startsWith("Linha 6: 550 - "));
        QCOMPARE(zultest::dumpImportTables(db()), before);
    }

    // A refusal at the last line leaves the data folder exactly as it was, the taxpayer and
    // accountant the file would have overwritten included.
    void refusalAtLastLineKeepsNothing_data()
    {
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("plain");
        const QByteArray cfop = zultest::recordLine(Record::R01, kA, {{"Cfop_Codigo", 5102}, {"UF_Sigla", "QV"}, {"CargaTribLiquida", 1700}});
        const QByteArray apuracao = zultest::recordLine(Record::R02Apuracao, kA);
        const QByteArray st = zultest::recordLine(Record::R15, kA, {{"TipoMov_Codigo", "E"}, {"UF_Codigo", "SP"}});
        // Same number, series, state and CNPJ as nfe, with another sequence. Only the sequence
        // differs, and the result is 700.
        const QByteArray nfe = zultest::recordLine(Record::R21, kA, {{"NFE_Numero", "10"}, {"NFE_Serie", "1"}, {"UF_Codigo", "SP"}, {"NFE_CNPJ", "12345678000195"}, {"NFE_Sequencia", 1}});
        const QByteArray nfeOtherSeq = zultest::recordLine(Record::R21, kA, {{"NFE_Numero", "10"}, {"NFE_Serie", "1"}, {"UF_Codigo", "SP"}, {"NFE_CNPJ", "12345678000195"}, {"NFE_Sequencia", 2}});
        // Same number and series as nfe but with no state, which gives 663.
        const QByteArray nfeNoUf = zultest::recordLine(Record::R21, kA, {{"NFE_Numero", "10"}, {"NFE_Serie", "1"}, {"NFE_Sequencia", 1}});
        const QByteArray nfs = zultest::recordLine(Record::R22, kA, {{"NFS_Numero", "10"}, {"NFS_Serie", "1"}});
        // Index 13 is positions 14-15, the first month of the key. An "03" line with month "x1"
        // gives 787, the same message as a header with first month "x1".
        const QByteArray badMonth = [&] { QByteArray l = zultest::recordLine(Record::R03, kA); l.replace(13, 2, "x1"); return l; }();
        // Writes "1,5" at positions 41-43 of the CFOP line. The stop text names ValorContabil and
        // has no catalogue message.
        const QByteArray badAmount = [&] { QByteArray l = cfop; l.replace(40, 3, "1,5"); return l; }();
        // The repeated CFOP line stops with 792 even with another record between the two.
        QTest::newRow("CFOP twice 792") << QList<QByteArray>{cfop, apuracao, cfop} << 792 << QString();
        QTest::newRow("assessment twice 793") << QList<QByteArray>{apuracao, apuracao} << 793 << QString();
        QTest::newRow("04 twice 795") << QList<QByteArray>{zultest::recordLine(Record::R04, kA), zultest::recordLine(Record::R04, kA)} << 795 << QString();
        QTest::newRow("15 twice 804") << QList<QByteArray>{st, st} << 804
                                      << QStringLiteral("Operação já existente para o estado no ICMS Cobrado por ST nas Operações Interestaduais!");
        QTest::newRow("21 same sender 700") << QList<QByteArray>{nfe, nfeOtherSeq} << 700 << QString();
        QTest::newRow("21 without state 663") << QList<QByteArray>{nfe, nfeNoUf} << 663 << QString();
        QTest::newRow("22 twice 700") << QList<QByteArray>{nfs, nfs} << 700 << QString();
        QTest::newRow("section month 787") << QList<QByteArray>{cfop, badMonth} << 787 << QString();
        QTest::newRow("amount not a number") << QList<QByteArray>{apuracao, badAmount} << 0 << QString();
    }
    void refusalAtLastLineKeepsNothing()
    {
        QFETCH(QList<QByteArray>, records);
        QFETCH(int, message);
        QFETCH(QString, plain);
        // The registered names differ from the file's names, so any overwrite of the taxpayer or
        // accountant would change the dump.
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), kA.inscricao, QStringLiteral("Nome Cadastrado")));
        QVERIFY(zultest::insertAccountant(db(), QStringLiteral("12345678909"), QStringLiteral("Contador Cadastrado")));
        const QStringList before = zultest::dumpImportTables(db());
        records.prepend(header00());
        const ImportFileResult r = import(zultest::deliveryFile(records));
        QVERIFY(!r.ok);
        QVERIFY(r.stop);
        QCOMPARE(r.stop->message, message);
        QCOMPARE(r.stop->plain, plain);
        QCOMPARE(r.stop->lineNumber, 5 + int(records.size()));
        if (message == 0)
            QVERIFY2(r.stop->text.contains("ValorContabil"), qPrintable(r.stop->text));
        QCOMPARE(zultest::dumpImportTables(db()), before);
        // No declaration is reported once the only one in the file is refused.
        QVERIFY(r.declarations.isEmpty());
    }

    // Invoices received: the writer's layout and the older one of the accounting systems.
    void invoiceLayouts()
    {
        const QByteArray current = zultest::recordLine(Record::R21, kA, {{"NFE_Numero", "501"}, {"NFE_Serie", "A"},
                                                                          {"NFE_Data", QDate(2008, 2, 29)}, {"UF_Codigo", "SP"},
                                                                          {"NFE_CNPJ", "12345678000195"}, {"NFE_Total", 123456},
                                                                          {"NFE_Sequencia", 7}});
        // Index 31 is position 32: the date is written day, month, year. The sequence takes
        // positions 78-81.
        QCOMPARE(current.mid(31, 8), QByteArray("29022008"));
        QCOMPARE(current.mid(77, 4), QByteArray("0007"));
        // Sequence at 32-35, date 36-43, state 44-45, registration 46-54, CNPJ 55-68, total 69-81.
        const QByteArray older = kA.chave().toLatin1() + "21" + "502     " + "B  " + "0003" + "01032008" + "QV"
            + "283456787" + "              " + "0000000000099";
        // The older layout ends at 81 characters, the length a "21" line needs.
        QCOMPARE(older.size(), 81);
        const ImportFileResult r = import(zultest::deliveryFile({header00(), current, older}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        // The older line stores its registration as the sender and leaves the CNPJ empty. The
        // current line does the opposite.
        QCOMPARE(zultest::sectionRowsText(db(), "Nfe", kA).join('\n'),
                 QStringLiteral("Nfe Contrib_InscEstad=283456787|Ziv_AnoRef=2008|Ziv_MesIRef=01|Ziv_MesFRef=03|TipoZiv_Codigo=1|"
                                "Ziv_TipoNumero=21|NFE_Numero=501|NFE_Serie=A|NFE_Data=2008-02-29|UF_Codigo=SP|"
                                "NFE_InscEstRemetente=|NFE_CNPJ=12345678000195|NFE_Total=123456|NFE_Sequencia=7\n"
                                "Nfe Contrib_InscEstad=283456787|Ziv_AnoRef=2008|Ziv_MesIRef=01|Ziv_MesFRef=03|TipoZiv_Codigo=1|"
                                "Ziv_TipoNumero=21|NFE_Numero=502|NFE_Serie=B|NFE_Data=2008-03-01|UF_Codigo=QV|"
                                "NFE_InscEstRemetente=283456787|NFE_CNPJ=|NFE_Total=99|NFE_Sequencia=3"));
    }

    // A line shorter than its record kind stops the import with its line number; nothing of the
    // declaration stays.
    void truncatedLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("text");
        // Minimum lengths: 136 for "01" and 81 for "21". A "02" line first needs 37 characters,
        // and an assessment then needs 260. Only the cut "00" gets catalogue message 1075.
        QTest::newRow("01 cut at 100") << zultest::recordLine(Record::R01, kA).left(100) << 0
                                       << QStringLiteral("o registro \"01\" tem 100 caracteres e precisa de pelo menos 136.");
        QTest::newRow("21 cut at 70") << zultest::recordLine(Record::R21, kA).left(70) << 0
                                      << QStringLiteral("o registro \"21\" tem 70 caracteres e precisa de pelo menos 81.");
        QTest::newRow("02 cut at 21") << zultest::recordLine(Record::R02Apuracao, kA).left(21) << 0
                                      << QStringLiteral("o registro \"02\" tem 21 caracteres e precisa de pelo menos 37.");
        QTest::newRow("assessment cut at 200") << zultest::recordLine(Record::R02Apuracao, kA).left(200) << 0
                                               << QStringLiteral("o registro \"02\" tem 200 caracteres e precisa de pelo menos 260.");
        QTest::newRow("00 cut at 543") << header00().left(543) << 1075
                                       << QStringLiteral("O registro \"00\" tem 543 caracteres e precisa de pelo menos 544.");
    }
    void truncatedLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, message);
        QFETCH(QString, text);
        // A cut "00" line goes alone, since it is the header itself. Other lines follow a full
        // header.
        const QList<QByteArray> records = line.mid(18, 2) == "00" ? QList<QByteArray>{line} : QList<QByteArray>{header00(), line};
        const ImportFileResult r = import(zultest::deliveryFile(records));
        QVERIFY(!r.ok);
        QCOMPARE(r.stop->message, message);
        QCOMPARE(r.stop->text, text);
        QCOMPARE(r.stop->lineNumber, 5 + int(records.size()));
        QVERIFY(stopText(r).startsWith(QStringLiteral("Linha %1: ").arg(5 + records.size())));
        // Even with a full header before the cut line, neither the declaration nor the taxpayer
        // stays.
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Ziv"), 0);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Contribuinte WHERE Con_IECNPJCPF = '283456787'"), 0);
    }

    // A record "00" of 600 characters brings the taxpayer, the accountant and the declaration,
    // but not the totals, the accountant's address or the representative. Texts lose their
    // padding and are cut to their column.
    void shortHeaderRecord()
    {
        // The 50-character name and the 600-character cut check that the name comes back as 40
        // characters.
        const QByteArray line = header00(kA, {{"Con_Nome", QString(50, QLatin1Char('N'))}}).left(600);
        const ImportFileResult r = import(zultest::deliveryFile({line}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        QCOMPARE(value(db(), "SELECT Con_Nome FROM Contribuinte").toString(), QString(40, QLatin1Char('N')));
        QCOMPARE(value(db(), "SELECT Resp_Nome FROM Responsavel WHERE Resp_CPF = '12345678909'").toString(),
                 QStringLiteral("Contador do Arquivo"));
        QVERIFY(value(db(), "SELECT Resp_Logradouro FROM Responsavel").isNull());
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM RespEmpresa"), 0);
        QVERIFY(zultest::columnOf(db(), kA, "Ziv_E_QuantNF").isNull());
        QCOMPARE(zultest::statusOf(db(), kA), QStringLiteral("IT"));

        // The whole record brings them, and links the representative to the taxpayer.
        QVERIFY(ZivStore(db()).cascadeDelete(kA));
        QVERIFY(import(zultest::deliveryFile({header00()})).ok);
        QCOMPARE(zultest::columnOf(db(), kA, "Ziv_E_QuantNF").toInt(), 7);
        QCOMPARE(value(db(), "SELECT Resp_Logradouro || '|' || Mun_Endereco FROM Responsavel").toString(),
                 QStringLiteral("Rua do Contador|500010"));
        QCOMPARE(value(db(), "SELECT ResEmp_Nome FROM RespEmpresa WHERE ResEmp_CPF = '98765432100'").toString(),
                 QStringLiteral("Representante"));
        // The representative is stored in RespEmpresa, and the taxpayer points at that
        // representative's CPF.
        QCOMPARE(value(db(), "SELECT ResEmp_CPF FROM Contribuinte").toString(), QStringLiteral("98765432100"));
    }

    // An accountant CPF of blanks names nobody: no accountant keyed by blanks is created.
    void blankAccountantSkipped()
    {
        // The accountant CPF is overridden with an empty value. No Responsavel row is created, and
        // the taxpayer's Resp_CPF stays null.
        const ImportFileResult r = import(zultest::deliveryFile({header00(kA, {{"Resp_CPF", QString()}})}));
        QVERIFY2(r.ok, qPrintable(stopText(r)));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Responsavel"), 0);
        QVERIFY(value(db(), "SELECT Resp_CPF FROM Contribuinte").isNull());
    }

    // Files that are not delivery files, or hold no records.
    void notADeliveryFile()
    {
        // The kind is forced to delivery file, but the content lacks "<CABECALHO>" and stops with
        // 1075.
        ImportRun run(db(), &kClock);
        const QString path = zultest::writeFile(m_dir->path(), "G1.txt", "CABECALHO\r\n");
        const ImportFileResult r = run.importFile(path, ImportKind::ArquivoZiv);
        QVERIFY(!r.ok);
        QCOMPARE(r.stop->message, 1075);
        // A delivery file with no records imports without a stop and logs only the start and the
        // end.
        const ImportFileResult empty = import("<CABECALHO>\r\n00000000ZUL211\r\n1\r\n");
        QVERIFY(empty.ok);
        QCOMPARE(empty.log, (QStringList{QString::fromUtf8(kInicioImportacao), QString::fromUtf8(kFimImportacao)}));
    }

    // Cancelling keeps every declaration already imported whole and nothing of the one being read.
    void cancelBetweenLines()
    {
        // The first file holds kA. The second holds kM with three records, so a cancel can fall
        // between its lines.
        const QString first = zultest::writeFile(m_dir->path(), "G1.308", zultest::deliveryFile({header00(), zultest::recordLine(Record::R01, kA)}));
        const QString second = zultest::writeFile(m_dir->path(), "G2.C08",
                                                  zultest::deliveryFile({header00(kM), zultest::recordLine(Record::R01, kM),
                                                                         zultest::recordLine(Record::R02Apuracao, kM)}));
        // onLog runs as each line is logged. Setting the flag when the second file logs its "01"
        // record cancels after that line is read, before the "02" record.
        std::atomic<bool> cancel = false;
        ImportRun run(db(), &kClock);
        run.setCancelFlag(&cancel);
        run.onLog = [&](const QString &path, const QString &line) {
            if (path == second && line.startsWith("6 : 01"))
                cancel = true;
        };
        // The first file finished before the cancel, so it stays whole. Nothing of kM remains, not
        // even its taxpayer.
        const QList<ImportFileResult> results = run.run({first, second});
        QCOMPARE(results.size(), 2);
        QVERIFY(results[0].ok);
        QVERIFY(results[1].cancelled);
        QCOMPARE(results[1].declarations.size(), 0);
        QCOMPARE(zultest::rowsOf(db(), "Ziv_CFOP", kA), 1);
        QCOMPARE(zultest::statusOf(db(), kA), QStringLiteral("IT"));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Ziv WHERE Contrib_InscEstad = '280000030'"), 0);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Ziv_CFOP WHERE Contrib_InscEstad = '280000030'"), 0);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM Contribuinte WHERE Con_IECNPJCPF = '280000030'"), 0);
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestImportZiv)
#include "tst_importziv.moc"
