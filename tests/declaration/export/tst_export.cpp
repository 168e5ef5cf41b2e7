// The declaration export: two taxpayers' declarations, files and queue rows carried into another
// installation by its restore, and nothing of a third taxpayer in the archive, not even in the
// free pages of its database; the archive name; the refusals.

#include "../../shell/backup/datasafetyfixture.h"
#include "common/declfixture.h"
#include "common/testinstall.h"

#include "declaration/export/exportrun.h"
#include "declaration/export/exportstore.h"
#include "declaration/store/declarationkey.h"
#include "shell/backup/archivereader.h"
#include "shell/backup/restorerun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zul;
using namespace zultest;

namespace {

// A has two declarations (March and April 2004), B has one (January 2005), and C has one whose
// data must never reach an export of A and B.
const DeclarationKey kA1{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), 1};
const DeclarationKey kA2{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("04"), 1};
const DeclarationKey kB1{QStringLiteral("281111111"), QStringLiteral("2005"), QStringLiteral("00"), QStringLiteral("01"), 1};
const DeclarationKey kC1{QStringLiteral("282222222"), QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), 1};
// C's name is also written into many Nfe rows and into its queue row, so a byte search of the
// exported database for it finds any leftover of C.
const QString kNameC = QStringLiteral("TERCEIRO SIGILOSO LTDA");

// Binds values positionally and logs a failing statement, returning false so callers can chain
// with ||.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // True only when the whole content was written.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three taxpayers; A has two declarations, one generated with its files and queue row, and an
// accountant and representative; B has one; C has one, with plenty of rows of its own.
bool fillSource(TestInstall &source)
{
    const QSqlDatabase db = source.db();
    if (!insertTaxpayer(db, kA1.inscricao, QStringLiteral("PRIMEIRO COMERCIO LTDA"))
        || !insertTaxpayer(db, kB1.inscricao, QStringLiteral("SEGUNDO COMERCIO LTDA"))
        || !insertTaxpayer(db, kC1.inscricao, kNameC))
        return false;
    if (!insertFullDeclaration(db, kA1) || !insertFullDeclaration(db, kA2) || !insertFullDeclaration(db, kB1)
        || !insertFullDeclaration(db, kC1))
        return false;
    // Only kA1 and C's declaration are marked 'G'; these are the two that get files and a queue
    // row below. A's CPFs match the Responsavel and RespEmpresa rows inserted next.
    if (!exec(db, QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'G' WHERE Contrib_InscEstad = ? AND Ziv_MesFRef = '03'"),
              {kA1.inscricao})
        || !exec(db, QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'G' WHERE Contrib_InscEstad = ?"), {kC1.inscricao})
        || !exec(db, QStringLiteral("UPDATE Contribuinte SET Resp_CPF = '12345678909', ResEmp_CPF = '98765432100' "
                                    "WHERE Con_IECNPJCPF = ?"),
                 {kA1.inscricao})
        || !insertRow(db, QStringLiteral("Responsavel"),
                      {{QStringLiteral("Resp_CPF"), QStringLiteral("12345678909")}, {QStringLiteral("Resp_Nome"), QStringLiteral("CONTADOR")}})
        || !insertRow(db, QStringLiteral("RespEmpresa"),
                      {{QStringLiteral("ResEmp_CPF"), QStringLiteral("98765432100")}, {QStringLiteral("ResEmp_Nome"), QStringLiteral("DIRETOR")}}))
        return false;
    // C's rows are made many, so that they fill pages of their own.
    for (int i = 0; i < 300; ++i)
        if (!insertRow(db, QStringLiteral("Nfe"),
                       {{QStringLiteral("Contrib_InscEstad"), kC1.inscricao}, {QStringLiteral("Ziv_AnoRef"), kC1.ano},
                        {QStringLiteral("Ziv_MesIRef"), kC1.mesI}, {QStringLiteral("Ziv_MesFRef"), kC1.mesF},
                        {QStringLiteral("TipoZiv_Codigo"), kC1.tipo}, {QStringLiteral("Ziv_TipoNumero"), 21},
                        {QStringLiteral("NFE_Numero"), 1000 + i}, {QStringLiteral("NFE_Serie"), kNameC},
                        {QStringLiteral("NFE_Sequencia"), i}}))
            return false;
    // Each file's content holds the key's chave, so a restored file can be compared byte for byte
    // with what was written here.
    const QString files = source.root() + QStringLiteral("arquivos/");
    for (const DeclarationKey &k : {kA1, kC1}) {
        if (!writeFile(files + deliveryFileName(k), "entrega " + k.chave().toLatin1())
            || !writeFile(files + receiptFileName(k), "recibo " + k.chave().toLatin1())
            || !exec(db, QStringLiteral("INSERT INTO Entrega (Sistema, Versao, Arquivo, Chave, Nome) VALUES ('ZIV', '2.1.1.0', ?, ?, ?)"),
                     {deliveryFileName(k), k.chave(), k == kC1 ? kNameC : QStringLiteral("PRIMEIRO")}))
            return false;
    }
    return true;
}

// Contribuinte is keyed by Con_IECNPJCPF and the other tables by Contrib_InscEstad. Returns -1
// when the query fails or gives no row.
int count(const QSqlDatabase &db, const QString &table, const QString &ie)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2 = ?")
                  .arg(table, table == QLatin1String("Contribuinte") ? QStringLiteral("Con_IECNPJCPF")
                                                                    : QStringLiteral("Contrib_InscEstad")));
    q.addBindValue(ie);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void archiveFileName_data();
    void archiveFileName();
    void taxpayerList();
    void twoTaxpayersIntoAnotherInstallation();
    void refusals();
};

void TestExport::archiveFileName_data()
{
    // An empty expected file means the name is refused.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file"); // empty: refused
    QTest::newRow("default") << "ZIV_Exportada" << "ZIV_Exportada.zip";
    QTest::newRow("trimmed") << "  copia  " << "copia.zip";
    QTest::newRow("already .zip") << "copia.ZIP" << "copia.ZIP";
    QTest::newRow("slash") << "../fora" << "";
    QTest::newRow("subfolder") << "sub/copia" << "";
    QTest::newRow("backslash") << "..\\fora" << "";
    QTest::newRow("dot-dot alone") << ".." << "";
    QTest::newRow("drive") << "C:copia" << "";
    QTest::newRow("blank") << "   " << "";
}

void TestExport::archiveFileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QString why;
    QCOMPARE(ExportRun::archiveFileName(typed, &why), file);
    // A refusal of a non-blank name must give a reason. An accepted name gives none, and so does a
    // blank one, e.g. "   " gives an empty file and an empty reason.
    QCOMPARE(why.isEmpty(), !file.isEmpty() || typed.trimmed().isEmpty());
}

void TestExport::taxpayerList()
{
    TestInstall source;
    QVERIFY(source.ok());
    QVERIFY(fillSource(source));
    // A taxpayer with no declaration, which must not be listed.
    QVERIFY(insertTaxpayer(source.db(), QStringLiteral("289999999"), QStringLiteral("SEM DECLARACAO")));
    QString error;
    const auto list = ExportStore::taxpayers(source.db(), &error);
    QVERIFY2(list, qPrintable(error));
    QStringList ies;
    for (const ExportTaxpayer &t : *list)
        ies << t.inscricao;
    // Ascending registration order (281..., 282..., 283...), and the taxpayer without declarations
    // is absent.
    QCOMPARE(ies, (QStringList{kB1.inscricao, kC1.inscricao, kA1.inscricao}));
    QVERIFY(!list->first().formaEntregaDescricao.isEmpty());
}

void TestExport::twoTaxpayersIntoAnotherInstallation()
{
    TestInstall source;
    QVERIFY(source.ok());
    QVERIFY(fillSource(source));
    const QString folder = source.root() + QStringLiteral("pendrive");
    ExportRun run;
    // Exports A and B under a name without ".zip", with replacing not allowed and a default run
    // control.
    const auto outcome = run.run(foldersAt(source.root()),
                                 {{kA1.inscricao, kB1.inscricao}, folder, QStringLiteral("ZIV_Exportada"), false}, {});
    QVERIFY2(outcome == ExportRun::Outcome::Written, qPrintable(run.errorString()));
    QCOMPARE(run.archiveFile(), folder + QStringLiteral("/ZIV_Exportada.zip"));
    // Three declarations (A's two and B's one), two files and one queue row, all from kA1; C's
    // files and queue row stay out.
    QCOMPARE(run.declarations(), 3);
    QCOMPARE(run.files(), 2);
    QCOMPARE(run.queueRows(), 1);
    // The database goes under Dados/ and the files under Arquivos/.
    QCOMPARE(archiveEntryNames(run.archiveFile()),
             (QStringList{"Dados/zul.db", "Arquivos/" + deliveryFileName(kA1), "Arquivos/" + receiptFileName(kA1)}));
    // No scratch folder left behind.
    QCOMPARE(QDir(source.root() + QStringLiteral("backup")).entryList({QStringLiteral("exportacao-*")}, QDir::Dirs),
             QStringList());

    // Nothing of the third taxpayer in the archive's database, not even in its free pages.
    QTemporaryDir look;
    QString error;
    QCOMPARE(extractArchive(run.archiveFile(), look.path(), RunControl(), &error), StepResult::Done);
    const QByteArray raw = readFile(look.filePath(QStringLiteral("Dados/zul.db")));
    QVERIFY(raw.size() > 0);
    // A raw byte search over the whole file, so text left in free pages would be found. A's name
    // being present shows the search does find text as stored.
    QVERIFY(!raw.contains(kNameC.toLatin1()));
    QVERIFY(!raw.contains(kC1.inscricao.toLatin1()));
    QVERIFY(raw.contains(QByteArrayLiteral("PRIMEIRO COMERCIO LTDA")));

    // Another installation reads it back with its restore.
    TestInstall target;
    QVERIFY(target.ok());
    // The target database is closed so the restore can replace its files. It is reopened from
    // dados/ afterwards.
    target.database().close();
    RestoreRun restore;
    QCOMPARE(restore.run(foldersAt(target.root()), run.archiveFile(), {}), RestoreRun::Outcome::Restored);
    QVERIFY(target.database().open(target.root() + QStringLiteral("dados/")));
    for (const QString &table : {QStringLiteral("Ziv"), QStringLiteral("Nfe"), QStringLiteral("Ziv_CFOP"),
                                 QStringLiteral("Ziv_ApuraICMS_Deb"), QStringLiteral("Ziv_BP_Ativo")}) {
        // For A and B, each table's row count matches the source's; C has none in any table.
        for (const QString &ie : {kA1.inscricao, kB1.inscricao})
            QCOMPARE(count(target.db(), table, ie), count(source.db(), table, ie));
        QCOMPARE(count(target.db(), table, kC1.inscricao), 0);
    }
    QCOMPARE(count(target.db(), QStringLiteral("Contribuinte"), kA1.inscricao), 1);
    QCOMPARE(count(target.db(), QStringLiteral("Contribuinte"), kC1.inscricao), 0);
    // Accountants and representatives come across whole: the dumps are equal.
    QCOMPARE(tableDump(target.db(), QStringLiteral("Responsavel")), tableDump(source.db(), QStringLiteral("Responsavel")));
    QCOMPARE(tableDump(target.db(), QStringLiteral("RespEmpresa")), tableDump(source.db(), QStringLiteral("RespEmpresa")));
    QStringList queue = tableDump(target.db(), QStringLiteral("Entrega"));
    QCOMPARE(queue.size(), 1);
    QVERIFY(queue.first().contains(deliveryFileName(kA1)));
    const QString files = target.root() + QStringLiteral("arquivos/");
    QCOMPARE(readFile(files + deliveryFileName(kA1)), "entrega " + kA1.chave().toLatin1());
    QCOMPARE(readFile(files + receiptFileName(kA1)), "recibo " + kA1.chave().toLatin1());
    // C's delivery file is not carried over even though the source had one.
    QVERIFY(!QFile::exists(files + deliveryFileName(kC1)));
}

void TestExport::refusals()
{
    TestInstall source;
    QVERIFY(source.ok());
    QVERIFY(fillSource(source));
    const DataSafetyFolders folders = foldersAt(source.root());
    const QString folder = source.root() + QStringLiteral("destino");
    ExportRun run;
    // An empty tick list is refused, with message 1260.
    QCOMPARE(run.run(folders, {{}, folder, QStringLiteral("x"), false}, {}), ExportRun::Outcome::NothingTicked);
    QCOMPARE(ExportRun::messages(ExportRun::Outcome::NothingTicked, false), QList<int>{1260});
    QCOMPARE(run.run(folders, {{kA1.inscricao}, folder, QStringLiteral("  "), false}, {}), ExportRun::Outcome::NoName);
    QCOMPARE(ExportRun::messages(ExportRun::Outcome::NoName, false), QList<int>{1261});
    QCOMPARE(run.run(folders, {{kA1.inscricao}, folder, QStringLiteral("../fora"), false}, {}), ExportRun::Outcome::BadName);
    // The refused "../fora" writes nothing, not even a fora.zip one level up.
    QVERIFY(!QFile::exists(source.root() + QStringLiteral("fora.zip")));
    // A relative installation root makes the run fail.
    QCOMPARE(run.run(foldersAt(QStringLiteral("relativa/")), {{kA1.inscricao}, folder, QStringLiteral("x"), false}, {}),
             ExportRun::Outcome::Failed);

    // An existing archive is kept unless replacing was allowed.
    QCOMPARE(run.run(folders, {{kA1.inscricao}, folder, QStringLiteral("copia"), false}, {}), ExportRun::Outcome::Written);
    const QByteArray first = readFile(run.archiveFile());
    // Exporting again under the same name without replacing is refused, and the first archive
    // stays byte for byte.
    QCOMPARE(run.run(folders, {{kB1.inscricao}, folder, QStringLiteral("copia"), false}, {}), ExportRun::Outcome::Exists);
    QCOMPARE(readFile(run.archiveFile()), first);
    // A cancelled pack keeps it too.
    std::atomic_bool stop{true};
    RunControl control;
    control.cancel = &stop;
    QCOMPARE(run.run(folders, {{kB1.inscricao}, folder, QStringLiteral("copia"), true}, control), ExportRun::Outcome::Cancelled);
    // With replacing allowed, a cancel reports messages 10 and 1271.
    QCOMPARE(ExportRun::messages(ExportRun::Outcome::Cancelled, true), (QList<int>{10, 1271}));
    QCOMPARE(readFile(run.archiveFile()), first);
    // Only the first archive remains in the destination, with no leftover file, hidden ones
    // included.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.zip")});
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
