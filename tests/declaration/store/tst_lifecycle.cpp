// Opening and deleting a declaration: the question each status and queue state leads to, the
// file names that may be deleted, and the order of the deletions.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/store/entregalookup.h"
#include "declaration/store/lifecycle.h"
#include "declaration/store/zivstore.h"
#include "runtime/folders.h"
#include "runtime/scripteddialogs.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

// Queue states by name, for readable tables.
QueueState queueState(const QString &name)
{
    // The "none" name gives a default-constructed QueueState. Any name not listed here reaches
    // qFatal, which aborts the whole run, so a misspelt state in a data table fails loudly instead
    // of silently meaning "no queue row".
    if (name == QLatin1String("none"))
        return {};
    if (name == QLatin1String("queued"))
        return {true, false, false};
    if (name == QLatin1String("copied"))
        return {true, true, false};
    if (name == QLatin1String("delivered"))
        return {true, false, true};
    if (name == QLatin1String("copied+delivered"))
        return {true, true, true};
    qFatal("unknown queue state");
}

// Inserts one ZIV row into the Entrega queue for the key. Data_Copia is filled only for copied
// states and Data_Entrega only for delivered states; otherwise both are NULL. A non-empty
// inscricao overrides the key's registration, so a row can be stored under a different spelling.
// Returns the exec result so callers can wrap it in QVERIFY.
bool queueRow(const QSqlDatabase &db, const DeclarationKey &key, const QString &state, const QString &inscricao = {})
{
    const QueueState s = queueState(state);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Entrega (Sistema, Chave, Inscricao, Referencia, Motivo, Data_Copia, "
                             "Data_Entrega) VALUES ('ZIV', ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(key.chave());
    q.addBindValue(inscricao.isEmpty() ? key.inscricao : inscricao);
    q.addBindValue(key.referencia());
    q.addBindValue(key.tipoText());
    q.addBindValue(s.copied ? QVariant(QStringLiteral("2004-02-01T10:00:00")) : QVariant());
    q.addBindValue(s.delivered ? QVariant(QStringLiteral("2004-02-02T10:00:00")) : QVariant());
    return q.exec();
}

bool touch(const QString &path)
{
    QFile f(path);
    // Creates or truncates the file and writes a single byte. It is true only when the open
    // succeeded and exactly that one byte was written.
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT

private:
    // Shared fixture key: registration 283456789, year 2004, first month 00, final month 12, type
    // ZivNormal. Tests copy it and change single fields when they need a variant.
    const DeclarationKey key{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                             QStringLiteral("12"), ZivNormal};
    // These two names match the december row of filePaths_data, which uses this key's
    // registration, year and final month. They are the generated delivery and receipt files the
    // lifecycle may delete.
    QString delivery() const { return DirArquivos + QStringLiteral("G3456781.C04"); }
    QString receipt() const { return DirArquivos + QStringLiteral("P3456781.C04"); }

private Q_SLOTS:
    // What the lifecycle's questions name, so the user sees which declaration Yes acts on.
    void targetNamesTheDeclaration_data()
    {
        QTest::addColumn<DeclarationKey>("key");
        QTest::addColumn<QString>("named");
        // A first month of 00 yields a single "mês" with the final month. The registration is
        // printed as 28.345.678-9.
        QTest::newRow("monthly") << DeclarationKey{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                                                   QStringLiteral("03"), ZivNormal}
                                 << QStringLiteral("ZIV de 28.345.678-9, ano 2004, mês 03, Normal");
        // A first month of 01 with a final month of 12 yields the range "meses 01 a 12".
        QTest::newRow("a period") << DeclarationKey{QStringLiteral("281000020"), QStringLiteral("2005"), QStringLiteral("01"),
                                                    QStringLiteral("12"), ZivRetificadora}
                                  << QStringLiteral("ZIV de 28.100.002-0, ano 2005, meses 01 a 12, Retificadora");
        // Type 9 has no name, so the text falls back to "tipo" followed by the number instead of
        // failing.
        QTest::newRow("unknown type") << DeclarationKey{QStringLiteral("281000020"), QStringLiteral("2005"),
                                                        QStringLiteral("01"), QStringLiteral("12"), 9}
                                      << QStringLiteral("ZIV de 28.100.002-0, ano 2005, meses 01 a 12, tipo 9");
    }
    void targetNamesTheDeclaration()
    {
        QFETCH(DeclarationKey, key);
        QFETCH(QString, named);
        QCOMPARE(declarationTarget(key), named);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("gerada");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("kind"); // 0 edit, 1 read-only after information, 2 question
        QTest::addColumn<int>("message");
        QTest::addColumn<bool>("removeOnYes");
        // Pending, validated and imported declarations open for editing without a word.
        QTest::newRow("pending") << "?" << 1 << "queued" << 0 << 0 << false;
        QTest::newRow("validated") << "N" << 1 << "none" << 0 << 0 << false;
        QTest::newRow("imported") << "IT" << 3 << "delivered" << 0 << 0 << false;
        // "GG" asks question 1267 whether or not the declaration was delivered, and never removes
        // generated files.
        QTest::newRow("earlier program") << "GG" << 1 << "none" << 2 << 1267 << false;
        QTest::newRow("earlier program, delivered") << "GG" << 1 << "delivered" << 2 << 1267 << false;
        // With status "G", the type decides between information and question. Type 1 or 2 that is
        // delivered opens read-only after 1268. Type 3 that is delivered instead asks 1269 and
        // removes the files on Yes.
        QTest::newRow("generated, delivered") << "G" << 1 << "delivered" << 1 << 1268 << false;
        QTest::newRow("generated, copied and delivered") << "G" << 2 << "copied+delivered" << 1 << 1268 << false;
        QTest::newRow("retifying, delivered") << "G" << 3 << "delivered" << 2 << 1269 << true;
        QTest::newRow("generated, copied") << "G" << 1 << "copied" << 2 << 1269 << true;
        QTest::newRow("retifying, not queued") << "G" << 3 << "none" << 2 << 1269 << true;
        QTest::newRow("retifying, queued") << "G" << 3 << "queued" << 2 << 1269 << true;
        // Type 4 with a queued row is the only row here that leads to 1270.
        QTest::newRow("generated, queued") << "G" << 4 << "queued" << 2 << 1270 << true;
        // Status "G" with no queue row gets the same answer as "GG": question 1267 and no removal.
        QTest::newRow("generated, not queued") << "G" << 1 << "none" << 2 << 1267 << false;
    }
    void opening()
    {
        QFETCH(QString, gerada);
        QFETCH(int, tipo);
        QFETCH(QString, queue);
        QFETCH(int, kind);
        QFETCH(int, message);
        QFETCH(bool, removeOnYes);
        // decideOpen is a pure function of status, type and queue state. The enum kind is compared
        // as an int against the table's 0/1/2 codes.
        const OpenDecision d = decideOpen(gerada, tipo, queueState(queue));
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.message, message);
        QCOMPARE(d.removeGeneratedOnYes, removeOnYes);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("gerada");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("removeGenerated");
        // Only status "G" with some queue row removes generated files on deletion. The question
        // number grows from delivered (1093) through copied (1094) to queued (1095).
        QTest::newRow("earlier program") << "GG" << "delivered" << 1092 << false;
        QTest::newRow("pending") << "?" << "queued" << 1096 << false;
        QTest::newRow("validated") << "N" << "none" << 1096 << false;
        // Other statuses ask 1096 and keep files even when a queue row exists, as "imported" with
        // a copied row shows.
        QTest::newRow("imported") << "IT" << "copied" << 1096 << false;
        QTest::newRow("generated, delivered") << "G" << "delivered" << 1093 << true;
        QTest::newRow("generated, copied and delivered") << "G" << "copied+delivered" << 1093 << true;
        QTest::newRow("generated, copied") << "G" << "copied" << 1094 << true;
        QTest::newRow("generated, queued") << "G" << "queued" << 1095 << true;
        // "G" with no queue row falls back to the plain 1096 question with no file removal.
        QTest::newRow("generated, not queued") << "G" << "none" << 1096 << false;
    }
    void deleting()
    {
        QFETCH(QString, gerada);
        QFETCH(QString, queue);
        QFETCH(int, question);
        QFETCH(bool, removeGenerated);
        QCOMPARE(decideDelete(gerada, queueState(queue)), (DeleteDecision{question, removeGenerated}));
    }

    void filePaths_data()
    {
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("names");
        // Traced example: registration 283456789, year 2004, final month 12, type 1 give
        // G3456781.C04 and P3456781.C04. The delivery name comes first in the list.
        QTest::newRow("december") << "283456789" << "2004" << "12" << 1 << QStringList{"G3456781.C04", "P3456781.C04"};
        // Registration 281234567, year 2010, final month 03, type 3 give G1234563.310 and
        // P1234563.310.
        QTest::newRow("march retifying") << "281234567" << "2010" << "03" << 3 << QStringList{"G1234563.310", "P1234563.310"};
        // Each row below must be refused. That covers path separators or dots, letters, a short
        // registration, types 0 and 5, months 00, 13 and one-digit, and a year with a slash.
        // Because of these checks, a bad key can never produce a path outside the given folder.
        QTest::newRow("path in registration") << "28/../../x" << "2004" << "12" << 1 << QStringList{};
        QTest::newRow("dots in registration") << "28..//..9" << "2004" << "12" << 1 << QStringList{};
        QTest::newRow("letters") << "28ABCDEF9" << "2004" << "12" << 1 << QStringList{};
        QTest::newRow("short registration") << "2834567" << "2004" << "12" << 1 << QStringList{};
        QTest::newRow("type 5") << "283456789" << "2004" << "12" << 5 << QStringList{};
        QTest::newRow("type 0") << "283456789" << "2004" << "12" << 0 << QStringList{};
        QTest::newRow("month 13") << "283456789" << "2004" << "13" << 1 << QStringList{};
        QTest::newRow("month 00") << "283456789" << "2004" << "00" << 1 << QStringList{};
        QTest::newRow("one-digit month") << "283456789" << "2004" << "9" << 1 << QStringList{};
        QTest::newRow("year with slash") << "283456789" << "2/04" << "12" << 1 << QStringList{};
    }
    void filePaths()
    {
        QFETCH(QString, ie);
        QFETCH(QString, ano);
        QFETCH(QString, mesF);
        QFETCH(int, tipo);
        QFETCH(QStringList, names);
        QStringList paths;
        QString why;
        // The first month is fixed at 00 because it takes no part in the names. The final month,
        // registration, year and type drive the whole result.
        const bool ok = generatedFilePaths({ie, ano, QStringLiteral("00"), mesF, tipo}, QStringLiteral("/zul/arquivos/"),
                                           &paths, &why);
        // A success must leave why empty and a failure must explain itself. On failure paths stays
        // empty, since expected is then an empty list.
        QCOMPARE(ok, !names.isEmpty());
        QCOMPARE(why.isEmpty(), ok);
        QStringList expected;
        for (const QString &n : names)
            expected << QStringLiteral("/zul/arquivos/") + n;
        QCOMPARE(paths, expected);
    }

    void queueLookupIgnoresCase()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        DeclarationKey k = key;
        k.inscricao = QStringLiteral("28345678a"); // an import may store any case
        // The queue row is stored with an upper-case A while the key holds a lower-case a. The
        // lookup must still find it, and remove must delete that row.
        QVERIFY(queueRow(inst.db(), k, QStringLiteral("copied"), QStringLiteral("28345678A")));
        EntregaLookup lookup(inst.db());
        QCOMPARE(lookup.state(k), (QueueState{true, true, false}));
        // The untouched fixture key ends in 9, not a letter, so it must not match the stored row
        // under any case rule.
        QCOMPARE(lookup.state(key), QueueState());
        QVERIFY(lookup.remove(k));
        QCOMPARE(lookup.state(k), QueueState());
    }

    void deleteRemovesQueueRowAndFilesAfterTheDeclaration_data()
    {
        QTest::addColumn<QString>("gerada");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cascadeFails");
        QTest::addColumn<bool>("declarationGone");
        QTest::addColumn<bool>("generatedGone");
        // The answer is fed to the scripted dialog. The expected result treats any answer other
        // than Dialogs::mrYes as a declined deletion.
        QTest::newRow("queued, yes") << "G" << "queued" << 6 << false << true << true;
        QTest::newRow("delivered, yes") << "G" << "delivered" << 6 << false << true << true;
        QTest::newRow("queued, no") << "G" << "queued" << 7 << false << false << false;
        // The declaration's own delete fails: its queue row and files stay where they are.
        QTest::newRow("queued, cascade fails") << "G" << "queued" << 6 << true << false << false;
        // Not queued: 1096 deletes the declaration only, never its files.
        QTest::newRow("generated, not queued") << "G" << "none" << 6 << false << true << false;
        // A non-"G" status with a queue row still asks 1096. The declaration goes, but its queue
        // row and files remain.
        QTest::newRow("pending with stray queue row") << "?" << "queued" << 6 << false << true << false;
    }
    void deleteRemovesQueueRowAndFilesAfterTheDeclaration()
    {
        QFETCH(QString, gerada);
        QFETCH(QString, queue);
        QFETCH(int, answer);
        QFETCH(bool, cascadeFails);
        QFETCH(bool, declarationGone);
        QFETCH(bool, generatedGone);

        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        // A full declaration is used so that its Ziv_CFOP child row can show whether the
        // declaration's delete took its rows with it.
        QVERIFY(zultest::insertFullDeclaration(inst.db(), key));
        QVERIFY(ZivStore(inst.db()).setStatus(key, gerada));
        const bool queued = queue != QLatin1String("none");
        if (queued)
            QVERIFY(queueRow(inst.db(), key, queue));
        QVERIFY(touch(delivery()) && touch(receipt()));
        if (cascadeFails) {
            QSqlQuery q(inst.db());
            // This trigger aborts every delete on Ziv, so the declaration's own delete fails. If
            // the queue row and files were removed before that delete, they would already be gone
            // and this row's expectations would fail.
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Ziv BEGIN SELECT RAISE(ABORT, 'no'); END")));
        }

        ScriptedDialogs dialogs;
        dialogs.script({answer});
        DeclarationLifecycle life(inst.db(), dialogs, DirArquivos);
        const auto result = life.remove(key);
        // Exactly one dialog is shown, and it is the question decideDelete picks for the same
        // status and queue state. The live path and the pure decision therefore cannot drift
        // apart.
        QCOMPARE(dialogs.numbers(), QList<int>{decideDelete(gerada, queueState(queue)).question});
        QCOMPARE(result, answer != Dialogs::mrYes ? DeclarationLifecycle::Deletion::Declined
                         : cascadeFails          ? DeclarationLifecycle::Deletion::Failed
                                                 : DeclarationLifecycle::Deletion::Deleted);
        QCOMPARE(ZivStore(inst.db()).exists(key), !declarationGone);
        // One Ziv_CFOP row is expected while the declaration exists and zero once it is deleted.
        QCOMPARE(zultest::rowsOf(inst.db(), QStringLiteral("Ziv_CFOP"), key), declarationGone ? 0 : 1);
        // The queue row survives unless the generated files were removed, and it cannot exist when
        // no row was inserted.
        QCOMPARE(EntregaLookup(inst.db()).state(key).exists, queued && !generatedGone);
        QCOMPARE(QFile::exists(delivery()), !generatedGone);
        QCOMPARE(QFile::exists(receipt()), !generatedGone);
    }

    void openingAnsweredYesRemovesGeneratedFiles_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("generatedGone");
        QTest::newRow("copied, yes") << 1 << "copied" << 6 << 1269 << true << true;
        QTest::newRow("copied, no") << 1 << "copied" << 7 << 1269 << false << false;
        QTest::newRow("queued, yes") << 1 << "queued" << 6 << 1270 << true << true;
        QTest::newRow("not queued, yes") << 1 << "none" << 6 << 1267 << true << false;
        QTest::newRow("delivered") << 1 << "delivered" << 6 << 1268 << false << false;
        QTest::newRow("retifying delivered, yes") << 3 << "delivered" << 6 << 1269 << true << true;
    }
    void openingAnsweredYesRemovesGeneratedFiles()
    {
        QFETCH(int, tipo);
        QFETCH(QString, queue);
        QFETCH(int, answer);
        QFETCH(int, question);
        QFETCH(bool, edit);
        QFETCH(bool, generatedGone);

        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        DeclarationKey k = key;
        k.tipo = tipo;
        // Only a header with status "G" is inserted. Opening never deletes the declaration itself,
        // which is checked below for every row.
        QVERIFY(zultest::insertHeader(inst.db(), k, QStringLiteral("G")));
        const bool queued = queue != QLatin1String("none");
        if (queued)
            QVERIFY(queueRow(inst.db(), k, queue));
        QStringList paths;
        // The files are created from the same generatedFilePaths the lifecycle uses, so the test
        // checks exactly the names it would delete.
        QVERIFY(generatedFilePaths(k, DirArquivos, &paths));
        for (const QString &p : paths)
            QVERIFY(touch(p));

        ScriptedDialogs dialogs;
        dialogs.script({answer});
        DeclarationLifecycle life(inst.db(), dialogs, DirArquivos);
        // With answer No to 1269, or with the 1268 information for a delivered type-1 declaration,
        // the declaration opens read-only and its files stay. A Yes to a question opens it for
        // editing.
        QCOMPARE(life.open(k), edit ? DeclarationLifecycle::Opening::Edit : DeclarationLifecycle::Opening::ReadOnly);
        QCOMPARE(dialogs.numbers(), QList<int>{question});
        QVERIFY(ZivStore(inst.db()).exists(k));
        QCOMPARE(EntregaLookup(inst.db()).state(k).exists, queued && !generatedGone);
        for (const QString &p : paths)
            QCOMPARE(QFile::exists(p), !generatedGone);
    }

    // Two declarations that differ only in the first month share their file names: removing the
    // generated files of one leaves the files that the other's queue row names.
    void filesOfAnotherDeclarationStay()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        DeclarationKey a = key;
        a.mesI = QStringLiteral("01");
        DeclarationKey b = key;
        b.mesI = QStringLiteral("02");
        QVERIFY(zultest::insertHeader(inst.db(), a, QStringLiteral("G")));
        QVERIFY(zultest::insertHeader(inst.db(), b, QStringLiteral("G")));
        QVERIFY(queueRow(inst.db(), a, QStringLiteral("copied")));
        QSqlQuery q(inst.db());
        // b's queue row has no copy or delivery dates but names the shared delivery file in
        // Arquivo.
        q.prepare(QStringLiteral("INSERT INTO Entrega (Sistema, Chave, Inscricao, Referencia, Motivo, Arquivo) "
                                 "VALUES ('ZIV', ?, ?, ?, ?, 'G3456781.C04')"));
        q.addBindValue(b.chave());
        q.addBindValue(b.inscricao);
        q.addBindValue(b.referencia());
        q.addBindValue(b.tipoText());
        QVERIFY(q.exec());
        QVERIFY(touch(delivery()));
        QVERIFY(touch(receipt()));

        ScriptedDialogs dialogs;
        dialogs.script({Dialogs::mrYes});
        DeclarationLifecycle life(inst.db(), dialogs, DirArquivos);
        QCOMPARE(life.open(a), DeclarationLifecycle::Opening::Edit);
        // Opening a asks 1269 because its row is copied. Yes removes a's queue row but neither
        // file, because b's row still refers to the shared names.
        QCOMPARE(dialogs.numbers(), QList<int>{1269});
        QVERIFY(!EntregaLookup(inst.db()).state(a).exists);
        QVERIFY(EntregaLookup(inst.db()).state(b).exists);
        QVERIFY(QFile::exists(delivery()));
        QVERIFY(QFile::exists(receipt()));
    }

    void openingAGoneDeclarationFails()
    {
        // The install starts without this declaration, so both open and remove must fail.
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        ScriptedDialogs dialogs;
        DeclarationLifecycle life(inst.db(), dialogs, DirArquivos);
        QCOMPARE(life.open(key), DeclarationLifecycle::Opening::Failed);
        QCOMPARE(life.remove(key), DeclarationLifecycle::Deletion::Failed);
        QVERIFY(!life.errorString().isEmpty());
        // A missing declaration fails before any dialog, leaving only errorString to explain the
        // failure.
        QVERIFY(dialogs.shown().isEmpty());
    }
};

// The test runs without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
