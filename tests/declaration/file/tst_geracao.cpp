// The generation run: per declaration the file, status "G" with time and version, the receipt
// and the queue row; every failing step leaves status "N", no queue row and no new file; a
// second generation updates the queue row; a declaration whose file name another declaration
// already holds is refused.

#include "common/geracaofixture.h"
#include "common/testinstall.h"
#include "queue/entregastore.h"
#include "declaration/file/geracaorun.h"
#include "runtime/rule.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

DeclarationKey key(const char *ie, const char *mesI, const char *mesF)
{
    return {QString::fromLatin1(ie), QStringLiteral("2008"), QString::fromLatin1(mesI), QString::fromLatin1(mesF),
            ZivNormal};
}

const QDateTime kFirst(QDate(2009, 1, 15), QTime(10, 30, 5));
const QDateTime kSecond(QDate(2009, 2, 1), QTime(8, 0, 0));

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checksum the file's header block carries (first 8 characters of its second line).
QString headerChecksum(const QByteArray &file)
{
    const QList<QByteArray> lines = file.split('\n');
    return lines.size() > 1 ? QString::fromLatin1(lines[1].left(8)) : QString();
}

QStringList messageNumbers(const GenerationResult &r)
{
    QStringList n;
    for (const GenerationMessage &m : r.messages)
        n << QString::number(m.number);
    return n;
}

} // namespace

class TestGeracao : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue;

    QSqlDatabase db() const { return m_install->db(); }
    QList<EntregaRow> queueRows() const { return TDMEntrega(db()).todas().value_or(QList<EntregaRow>()); }
    QStringList folderFiles() const { return QDir(DirArquivos).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    GenerationResult generate(const QList<DeclarationKey> &keys, const QDateTime &when, bool stop = true,
                              std::function<void(const GenerationProgress &)> progress = {})
    {
        const FixedClock clock(when);
        GenerationRun run(db(), m_catalogue, &clock);
        run.setStopOnFailure(stop);
        run.setLockFile(GenerationRun::lockFileOf(DirDados));
        run.onProgress = std::move(progress);
        return run.run(keys);
    }

private slots:
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        QVERIFY(m_catalogue.load(db()));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), "281234567", QStringLiteral("Loja Um")));
        QVERIFY(zultest::insertGeneratableTaxpayer(db(), "289876543", QStringLiteral("Mercearia ME"), 3));
        QVERIFY(zultest::insertAccountant(db(), QStringLiteral("12345678909"), QStringLiteral("Contador")));
    }
    void cleanup() { m_install.reset(); }

    void generatesAndQueues()
    {
        const DeclarationKey a = key("281234567", "01", "03");
        const DeclarationKey b = key("289876543", "00", "12"); // micro-enterprise receipt
        // Nothing ticked: nothing runs, and the run says that nothing was chosen (not 485).
        const GenerationResult none = generate({}, kFirst);
        QCOMPARE(messageNumbers(none), QStringList{QStringLiteral("0")});
        QVERIFY(none.messages[0].text.contains("Nenhuma ZIV foi selecionada"));
        QVERIFY(zultest::insertValidatedDeclaration(db(), a));
        QVERIFY(zultest::insertValidatedDeclaration(db(), b));
        QList<GenerationCandidate> candidates;
        QString error;
        QVERIFY(generationCandidates(db(), &candidates, &error));
        QCOMPARE(candidates.size(), 2);
        QCOMPARE(candidates[0].key, a);
        QCOMPARE(candidates[1].nome, QStringLiteral("Mercearia ME"));

        QList<GenerationProgress::Step> steps;
        const GenerationResult r = generate({a, b}, kFirst, true, [&](const GenerationProgress &p) {
            if (p.index == 0)
                steps << p.step;
        });
        QVERIFY(r.allGenerated());
        QCOMPARE(messageNumbers(r), QStringList{QStringLiteral("485")});
        QCOMPARE(steps, (QList<GenerationProgress::Step>{GenerationProgress::Step::Inicio, GenerationProgress::Step::Arquivo,
                                                         GenerationProgress::Step::Situacao,
                                                         GenerationProgress::Step::Protocolo,
                                                         GenerationProgress::Step::Fila}));
        QCOMPARE(folderFiles(), (QStringList{"G1234561.308", "G9876541.C08", "P1234561.308", "P9876541.C08"}));
        QVERIFY(contents(QDir(DirArquivos).filePath("P9876541.C08")).startsWith("%PDF-"));

        const QList<EntregaRow> rows = queueRows();
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const DeclarationKey &k = i == 0 ? a : b;
            const GenerationItem &item = r.items[i];
            QCOMPARE(statusOf(k), QStringLiteral("G"));
            QCOMPARE(zultest::columnOf(db(), k, "Ziv_DataGeracao").toString(), QStringLiteral("2009-01-15T10:30:05"));
            QCOMPARE(zultest::columnOf(db(), k, "Ziv_VersaoGeracao").toString(), QStringLiteral("2.1.1.0"));
            const EntregaRow &row = rows[i];
            QCOMPARE(row.Sistema, QStringLiteral("ZIV"));
            QCOMPARE(row.Versao, QStringLiteral("2.1.1.0"));
            QCOMPARE(row.Arquivo, item.fileName);
            QCOMPARE(row.Chave, k.chave());
            QCOMPARE(row.Inscricao, k.inscricao);
            QCOMPARE(row.Motivo, QStringLiteral("1"));
            QCOMPARE(row.Nome, item.nome);
            QCOMPARE(row.CRC, headerChecksum(contents(QDir(DirArquivos).filePath(item.fileName))));
            QCOMPARE(row.state(), EntregaRow::State::Pendente);
        }
        QCOMPARE(rows[0].Referencia, QStringLiteral("2008 - 01/03"));
        QCOMPARE(rows[0].Nome, QStringLiteral("Loja Um"));
        QVERIFY(generationCandidates(db(), &candidates, &error));
        QVERIFY(candidates.isEmpty()); // generated declarations leave the list
    }

    // Each failing step: status back to (or kept at) its old value, no queue row, no new file.
    void failureLeavesDeclarationAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message"); // 504 only when the declaration's data is at fault
        QTest::newRow("not validated") << "status" << "?" << "validada" << "0";
        QTest::newRow("value too wide for its field") << "overflow" << "N" << "não foi gerado" << "504";
        QTest::newRow("receipt cannot take its name") << "receipt" << "N" << "P1234561.308" << "0";
        QTest::newRow("staged file gone before it took its name") << "gone" << "N" << "G1234561.308" << "0";
    }
    void failureLeavesDeclarationAsItWas()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        const DeclarationKey k = key("281234567", "01", "03");
        QVERIFY(zultest::insertValidatedDeclaration(db(), k));
        const QString filePath = QDir(DirArquivos).filePath("G1234561.308");
        const QString receiptPath = QDir(DirArquivos).filePath("P1234561.308");
        std::function<void(const GenerationProgress &)> sabotage;
        if (fault == QLatin1String("status")) {
            QVERIFY(ZivStore(db()).setStatus(k, "?"));
        } else if (fault == QLatin1String("overflow")) {
            QSqlQuery q(db());
            QVERIFY(q.exec("UPDATE Ziv_CFOP SET ValorContabil = 99999999999999999"));
        } else if (fault == QLatin1String("receipt")) {
            // A folder of the receipt's name, with something in it: the receipt cannot take its place.
            QVERIFY(QDir().mkpath(receiptPath + "/x"));
        } else {
            // The staged delivery file vanishes before the files take their names.
            sabotage = [&](const GenerationProgress &p) {
                if (p.step != GenerationProgress::Step::Fila)
                    return;
                for (const QString &name : QDir(DirArquivos).entryList({".G1234561.308.*"}, QDir::Files | QDir::Hidden))
                    QFile::remove(QDir(DirArquivos).filePath(name));
            };
        }

        const GenerationResult r = generate({k}, kFirst, true, sabotage);
        QCOMPARE(r.items.size(), 1);
        QVERIFY(!r.items[0].generated);
        QVERIFY2(r.items[0].failure.contains(reason), qPrintable(r.items[0].failure));
        QVERIFY(r.stopped);
        QCOMPARE(messageNumbers(r), QStringList{message});
        if (message == QLatin1String("504"))
            QVERIFY(r.messages[0].text.startsWith("504 - "));
        else
            QCOMPARE(r.messages[0].text, r.items[0].failure); // the real cause is the message
        QCOMPARE(statusOf(k), status);
        QVERIFY(zultest::columnOf(db(), k, "Ziv_DataGeracao").isNull());
        QVERIFY(zultest::columnOf(db(), k, "Ziv_VersaoGeracao").isNull());
        QVERIFY(queueRows().isEmpty());
        QVERIFY(!QFileInfo(filePath).isFile());
        QVERIFY(!QFileInfo(receiptPath).isFile());
        // No staging file is left behind either.
        QVERIFY2(QDir(DirArquivos).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty(),
                 qPrintable(folderFiles().join(' ')));
    }

    // The first failure ends the selection screen's run; a batch goes on.
    void stopsOrGoesOn_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("screen") << true;
        QTest::newRow("batch") << false;
    }
    void stopsOrGoesOn()
    {
        QFETCH(bool, stop);
        const DeclarationKey a = key("281234567", "01", "03");
        const DeclarationKey bad = key("281234567", "04", "06");
        const DeclarationKey c = key("289876543", "00", "12");
        for (const DeclarationKey &k : {a, bad, c})
            QVERIFY(zultest::insertValidatedDeclaration(db(), k));
        QVERIFY(ZivStore(db()).setStatus(bad, "?"));
        const GenerationResult r = generate({a, bad, c}, kFirst, stop);
        QVERIFY(!r.allGenerated());
        QCOMPARE(r.stopped, stop);
        QCOMPARE(r.skipped, stop ? QList<DeclarationKey>{c} : QList<DeclarationKey>{});
        QCOMPARE(statusOf(c), stop ? QStringLiteral("N") : QStringLiteral("G"));
        QCOMPARE(r.generatedCount(), stop ? 1 : 2);
        QCOMPARE(messageNumbers(r), stop ? QStringList{"0"} : (QStringList{"0", "485"}));
    }

    // A declaration generated again (set back to "N", changed, copied to a diskette meanwhile):
    // its one queue row is pending again and carries the new file's checksum and time.
    void regenerationUpdatesQueueRow()
    {
        const DeclarationKey k = key("281234567", "01", "03");
        QVERIFY(zultest::insertValidatedDeclaration(db(), k));
        const GenerationResult first = generate({k}, kFirst);
        QVERIFY(first.allGenerated());
        EntregaRow row = queueRows().value(0);
        QVERIFY(TDMEntrega(db()).MarcarCopia(row.Sistema, row.Versao, row.Chave, row.Arquivo, kFirst.addDays(1)));

        QVERIFY(ZivStore(db()).setStatus(k, "N"));
        QSqlQuery q(db());
        QVERIFY(q.exec("UPDATE Ziv_CFOP SET ValorContabil = 7654321"));
        const GenerationResult second = generate({k}, kSecond);
        QVERIFY(second.allGenerated());
        QCOMPARE(second.items[0].inclusao, TDMEntrega::Inclusao::Reiniciada);
        QVERIFY(second.items[0].checksum != first.items[0].checksum);

        const QList<EntregaRow> rows = queueRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].CRC, second.items[0].checksum);
        QCOMPARE(rows[0].CRC, headerChecksum(contents(QDir(DirArquivos).filePath(rows[0].Arquivo))));
        QCOMPARE(rows[0].Data_Geracao, kSecond);
        QCOMPARE(rows[0].state(), EntregaRow::State::Pendente);
        QCOMPARE(zultest::columnOf(db(), k, "Ziv_DataGeracao").toString(), QStringLiteral("2009-02-01T08:00:00"));
    }

    // Two declarations that differ only in the first month share the authority's file name:
    // the second is refused and the first's file, still queued, stays untouched.
    void firstMonthCollisionRefused()
    {
        const DeclarationKey first = key("281234567", "01", "03");
        const DeclarationKey second = key("281234567", "02", "03");
        QVERIFY(zultest::insertValidatedDeclaration(db(), first, 100));
        QVERIFY(zultest::insertValidatedDeclaration(db(), second, 200));
        const GenerationResult r = generate({first, second}, kFirst, false);
        QVERIFY(r.items[0].generated);
        QVERIFY(!r.items[1].generated);
        QVERIFY2(r.items[1].failure.contains("G1234561.308") && r.items[1].failure.contains(first.display()),
                 qPrintable(r.items[1].failure));
        QCOMPARE(statusOf(second), QStringLiteral("N"));
        const QList<EntregaRow> rows = queueRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Chave, first.chave());
        QCOMPARE(headerChecksum(contents(QDir(DirArquivos).filePath("G1234561.308"))), rows[0].CRC);

        // The first declaration itself may be generated again over its own file.
        QVERIFY(ZivStore(db()).setStatus(first, "N"));
        QVERIFY(generate({first}, kSecond).allGenerated());
        // Once the first one's row is gone, the name is free.
        TDMEntrega queue(db());
        const auto row = queue.localizar("ZIV", QStringLiteral(ZUL_VERSION_TEXT), first.chave());
        QVERIFY(row && queue.excluir(*row));
        const GenerationResult again = generate({second}, kSecond);
        QVERIFY2(again.allGenerated(), qPrintable(again.items.value(0).failure));
    }


    // Another program at work during a generation, at the two moments that matter. After each,
    // the status, the file on disk and the queue row's checksum agree, and no saved edit is lost.
    void otherProgramsDuringGeneration_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("an edit opened before, saved during the run") << "visit";
        QTest::newRow("a write of another program during the run") << "save";
        QTest::newRow("a second generation during the run") << "second run";
    }
    void otherProgramsDuringGeneration()
    {
        QFETCH(QString, other);
        const DeclarationKey k = key("281234567", "01", "03");
        QVERIFY(zultest::insertValidatedDeclaration(db(), k, 100));
        const QString filePath = QDir(DirArquivos).filePath("G1234561.308");

        // The other program has its own connection to the data folder.
        Database otherDb;
        QVERIFY(otherDb.open(DirDados));
        QSqlQuery(otherDb.db()).exec("PRAGMA busy_timeout = 50");
        EditVisit visit;
        if (other == QLatin1String("visit"))
            QVERIFY(visit.begin(DirDados, k)); // opened while still "N"
        bool otherSaved = true;
        GenerationResult second;
        const GenerationResult r = generate({k}, kFirst, true, [&](const GenerationProgress &p) {
            if (p.step != GenerationProgress::Step::Fila)
                return;
            if (other == QLatin1String("second run")) {
                MessageCatalogue catalogue;
                QVERIFY(catalogue.load(otherDb.db()));
                GenerationRun run(otherDb.db(), catalogue);
                run.setLockFile(GenerationRun::lockFileOf(DirDados));
                second = run.run({k});
            } else {
                // The run holds the write lock: the other program's save waits, and here (a
                // short busy time-out) fails instead of slipping in between.
                QSqlQuery q(otherDb.db());
                otherSaved = q.exec("UPDATE Ziv_CFOP SET ValorContabil = 777");
            }
        });
        QVERIFY2(r.allGenerated(), qPrintable(r.items.value(0).failure));
        if (other != QLatin1String("second run"))
            QVERIFY(!otherSaved);

        if (other == QLatin1String("second run")) {
            QVERIFY(!second.allGenerated());
            QVERIFY2(second.runError.contains("Outra geração"), qPrintable(second.runError));
        } else if (other == QLatin1String("visit")) {
            // The edit is saved after the run; the generation made meanwhile is withdrawn.
            QSqlQuery q(visit.db());
            QVERIFY(q.exec("UPDATE Ziv_CFOP SET ValorContabil = 777"));
            QVERIFY(q.exec("UPDATE Ziv SET Ziv_Gerada = '?'"));
            QVERIFY2(visit.commit(), qPrintable(visit.errorString()));
            QVERIFY(visit.withdrewGeneration());
            QCOMPARE(statusOf(k), QStringLiteral("?"));
            QVERIFY(queueRows().isEmpty());
            QVERIFY(!QFileInfo::exists(filePath));
            QSqlQuery check(db());
            QVERIFY(check.exec("SELECT ValorContabil FROM Ziv_CFOP") && check.next());
            QCOMPARE(check.value(0).toLongLong(), 777LL);
            return;
        }
        QCOMPARE(statusOf(k), QStringLiteral("G"));
        const QList<EntregaRow> rows = queueRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].CRC, headerChecksum(contents(filePath)));
        QCOMPARE(rows[0].CRC, r.items[0].checksum);
    }

    // A copied declaration's generation cannot be withdrawn by a late save: the save is refused.
    void lateSaveOfCopiedDeclarationRefused()
    {
        const DeclarationKey k = key("281234567", "01", "03");
        QVERIFY(zultest::insertValidatedDeclaration(db(), k, 100));
        EditVisit visit;
        QVERIFY(visit.begin(DirDados, k));
        QVERIFY(generate({k}, kFirst).allGenerated());
        EntregaRow row = queueRows().value(0);
        QVERIFY(TDMEntrega(db()).MarcarCopia(row.Sistema, row.Versao, row.Chave, row.Arquivo, kFirst.addDays(1)));
        QSqlQuery q(visit.db());
        QVERIFY(q.exec("UPDATE Ziv_CFOP SET ValorContabil = 777"));
        QVERIFY(!visit.commit());
        QVERIFY2(visit.errorString().contains("copiada"), qPrintable(visit.errorString()));
        QCOMPARE(statusOf(k), QStringLiteral("G"));
        QCOMPARE(queueRows().size(), 1);
        QVERIFY(QFileInfo::exists(QDir(DirArquivos).filePath("G1234561.308")));
    }

    // A run killed between putting its files in place and its commit leaves files no queue row
    // knows; one killed earlier leaves hidden staging files. The next run clears both and says so,
    // and never touches the files of a queued declaration.
    void leftoversOfAnInterruptedRunCleared()
    {
        const DeclarationKey queued = key("281234567", "01", "03");
        const DeclarationKey left = key("289876543", "00", "12");
        QVERIFY(zultest::insertValidatedDeclaration(db(), queued));
        QVERIFY(generate({queued}, kFirst).allGenerated());
        QVERIFY(zultest::insertValidatedDeclaration(db(), left));
        for (const QString &name : {QStringLiteral("G9876541.C08"), QStringLiteral("P9876541.C08"),
                                    QStringLiteral(".G9876541.C08.Ab12Cd")}) {
            QFile f(QDir(DirArquivos).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
        }
        // The run is asked for nothing else than a declaration that fails: clearing is not tied
        // to the declarations it generates.
        const GenerationResult r = generate({queued}, kSecond, false);
        QVERIFY(!r.allGenerated());
        QCOMPARE(r.cleared, (QStringList{"G9876541.C08", "P9876541.C08", ".G9876541.C08.Ab12Cd"}));
        QCOMPARE(folderFiles(), (QStringList{"G1234561.308", "P1234561.308"}));
    }

    // Every query a run makes once per declaration finds its rows through an index, so its cost
    // does not grow with the number of declarations or with the queue.
    void perDeclarationQueriesUseIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        const QString key = QStringLiteral("Contrib_InscEstad = '281234567' AND Ziv_AnoRef = '2008' AND Ziv_MesIRef = '01' "
                                           "AND Ziv_MesFRef = '03' AND TipoZiv_Codigo = 1");
        QTest::newRow("file-name clash check")
            << "SELECT rowid FROM Entrega WHERE Sistema = 'ZIV' AND Arquivo = 'G1234561.308' COLLATE NOCASE "
               "AND Chave <> 'x'";
        QTest::newRow("queue row of a declaration")
            << "SELECT rowid FROM Entrega WHERE Sistema = 'ZIV' AND Versao = '2.1.1.0' AND Chave = 'x'";
        QTest::newRow("declaration header") << "SELECT * FROM Ziv WHERE " + key;
        QTest::newRow("CFOP lines") << "SELECT * FROM Ziv_CFOP WHERE " + key + " AND Ziv_TipoNumero = 1";
        QTest::newRow("invoices received") << "SELECT * FROM Nfe WHERE " + key + " AND Ziv_TipoNumero = 21";
        QTest::newRow("taxpayer") << QStringLiteral("SELECT * FROM Contribuinte WHERE Con_IECNPJCPF = '281234567'");
    }
    void perDeclarationQueriesUseIndexes()
    {
        QFETCH(QString, sql);
        QSqlQuery q(db());
        QVERIFY2(q.exec("EXPLAIN QUERY PLAN " + sql), qPrintable(q.lastError().text()));
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + '\n';
        QVERIFY2(plan.contains("USING INDEX") || plan.contains("USING COVERING INDEX")
                     || plan.contains("PRIMARY KEY"),
                 qPrintable(plan));
        QVERIFY2(!plan.contains("SCAN"), qPrintable(plan));
    }

private:
    QString statusOf(const DeclarationKey &k) const { return zultest::statusOf(db(), k); }
};

QTEST_MAIN(TestGeracao)
#include "tst_geracao.moc"
