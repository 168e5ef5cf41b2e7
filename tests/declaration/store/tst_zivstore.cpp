// The declaration store: keys and names, the cascade delete, the single-row probe, and the
// edit visit that keeps the data folder writable while a declaration is open.

#include "common/declfixture.h"
#include "common/testinstall.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/zivstore.h"
#include "registers/schema.h"
#include "runtime/folders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace zul;

// Each slot builds its own TestInstall, so nothing stored carries over between slots. Only the
// `normal` key and its retifying twin are shared.
class TestZivStore : public QObject
{
    Q_OBJECT

private:
    // The key holds, in order, the registration, year, initial month "00", final month "12" and
    // type.
    const DeclarationKey normal{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                                QStringLiteral("12"), ZivNormal};
    // This key has the same taxpayer and period as `normal` and differs only in type. A delete of
    // one must therefore tell the two apart by type alone.
    DeclarationKey retifying() const
    {
        DeclarationKey k = normal;
        k.tipo = ZivRetificadora;
        return k;
    }

private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mesF");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("receipt");
        // For registration 283456789 and type 1, the name is "G", then digits 3 to 8 (345678),
        // then the type digit, giving G3456781. The extension is the month as one character (C for
        // 12, A for 10, 3 for 03) followed by the year's last two digits. The receipt name is the
        // same with "P".
        QTest::newRow("december") << "283456789" << "2004" << "12" << 1 << "G3456781.C04" << "P3456781.C04";
        QTest::newRow("march") << "283456789" << "2004" << "03" << 3 << "G3456783.304" << "P3456783.304";
        QTest::newRow("october") << "281234567" << "2010" << "10" << 2 << "G1234562.A10" << "P1234562.A10";
        // An invalid month, an eight-digit registration, a letter in the registration or a
        // two-digit year each give empty delivery and receipt names.
        QTest::newRow("bad month") << "283456789" << "2004" << "13" << 1 << "" << "";
        QTest::newRow("short registration") << "28345678" << "2004" << "12" << 1 << "" << "";
        QTest::newRow("registration with a letter") << "28345678X" << "2004" << "12" << 1 << "" << "";
        QTest::newRow("two-digit year") << "283456789" << "04" << "12" << 1 << "" << "";
    }
    void fileNames()
    {
        QFETCH(QString, ie);
        QFETCH(QString, ano);
        QFETCH(QString, mesF);
        QFETCH(int, tipo);
        const DeclarationKey k{ie, ano, QStringLiteral("00"), mesF, tipo};
        QFETCH(QString, delivery);
        QFETCH(QString, receipt);
        QCOMPARE(deliveryFileName(k), delivery);
        QCOMPARE(receiptFileName(k), receipt);
    }

    void chaveRoundTrip()
    {
        // The chave joins registration, year, initial month, final month and type: 283456789 +
        // 2004 + 00 + 12 + 1, which is 18 characters.
        QCOMPARE(normal.chave(), QStringLiteral("283456789200400121"));
        DeclarationKey k;
        QVERIFY(DeclarationKey::fromChave(normal.chave(), &k));
        QCOMPARE(k, normal);
        // fromChave refuses a chave one character short, and also a chave whose last character is
        // not a digit.
        QVERIFY(!DeclarationKey::fromChave(QStringLiteral("28345678920040012"), &k));
        QVERIFY(!DeclarationKey::fromChave(QStringLiteral("28345678920040012X"), &k));
        QCOMPARE(normal.referencia(), QStringLiteral("2004 - 00/12"));
    }

    void statusTexts()
    {
        QCOMPARE(ZivStatus::text(QStringLiteral("IT")), QStringLiteral("Importada TXT"));
        QCOMPARE(ZivStatus::text(QStringLiteral("GG")), QStringLiteral("Gerada ZIV Windows"));
        QCOMPARE(ZivStatus::text(QStringLiteral("?")), QStringLiteral("? - Pendente"));
        QCOMPARE(ZivStatus::text(QStringLiteral("G")), QStringLiteral("Gerada"));
        QCOMPARE(ZivStatus::text(QStringLiteral("N")), QStringLiteral("Validada"));
        // A code with no text of its own returns an empty string, not the code itself.
        QCOMPARE(ZivStatus::text(QStringLiteral("X")), QString());
    }

    void cascadeDeleteKeepsRetifyingDeclaration()
    {
        zultest::TestInstall inst(false);
        QVERIFY2(inst.ok(), qPrintable(inst.error()));
        QVERIFY(zultest::insertFullDeclaration(inst.db(), normal));
        QVERIFY(zultest::insertFullDeclaration(inst.db(), retifying()));
        // The loop below checks these 17 section tables plus the Ziv header, which makes 18
        // tables. insertFullDeclaration put one row of each declaration in every one of them.
        QCOMPARE(ZivStore::sectionTables().size(), 17);

        ZivStore store(inst.db());
        QVERIFY2(store.cascadeDelete(normal), qPrintable(store.errorString()));
        QStringList tables = ZivStore::sectionTables();
        tables << QStringLiteral("Ziv");
        for (const QString &t : tables) {
            QCOMPARE(zultest::rowsOf(inst.db(), t, normal), 0);
            QCOMPARE(zultest::rowsOf(inst.db(), t, retifying()), 1);
        }
        // A declaration without sections deletes cleanly too.
        const DeclarationKey empty{QStringLiteral("283456789"), QStringLiteral("2005"), QStringLiteral("00"),
                                   QStringLiteral("01"), ZivNormal};
        // This declaration has only a header row. cascadeDelete must still succeed and remove it.
        QVERIFY(zultest::insertHeader(inst.db(), empty));
        QVERIFY(store.cascadeDelete(empty));
        QVERIFY(!store.exists(empty));
    }

    void cascadeDeleteIsAllOrNothing()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertFullDeclaration(inst.db(), normal));
        // A trigger makes the header's delete fail after every section was already deleted.
        QSqlQuery q(inst.db());
        // RAISE(ABORT) makes SQLite fail the header's delete with the message 'refused'.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER no_header_delete BEFORE DELETE ON Ziv "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        ZivStore store(inst.db());
        QVERIFY(!store.cascadeDelete(normal));
        // The store's error carries SQLite's own message.
        QVERIFY(store.errorString().contains(QStringLiteral("refused")));
        // Every section row is back. The section deletes were undone together with the refused
        // header delete.
        for (const QString &t : ZivStore::sectionTables())
            QCOMPARE(zultest::rowsOf(inst.db(), t, normal), 1);
    }

    void singleRowSectionProbe()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertHeader(inst.db(), normal));
        ZivStore store(inst.db());
        // With only the header stored, the section counts as empty.
        QVERIFY(!store.sectionFilled(normal, QStringLiteral("Ziv_Estoque")));
        QSqlQuery q(inst.db());
        const QString ins = QStringLiteral(
            "INSERT INTO Ziv_Estoque (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, "
            "Ziv_TipoNumero) VALUES ('283456789','2004','00','12',1,5)");
        QVERIFY(q.exec(ins));
        QVERIFY(store.sectionFilled(normal, QStringLiteral("Ziv_Estoque")));
        // The unique index stands behind the probe.
        QVERIFY(!q.exec(ins));
        QVERIFY(ZivStore::isSingleRowSection(QStringLiteral("Ziv_Estoque")));
        QVERIFY(!ZivStore::isSingleRowSection(QStringLiteral("Ziv_CFOP")));
        // sectionNumber maps a table to its section number, for example Nfs to 22 and
        // Ziv_ApuraICMS_Deb to 2.
        QCOMPARE(ZivStore::sectionNumber(QStringLiteral("Nfs")), 22);
        QCOMPARE(ZivStore::sectionNumber(QStringLiteral("Ziv_ApuraICMS_Deb")), 2);
    }

    void statusOfAMissingDeclarationIsAFailure()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        ZivStore store(inst.db());
        // An update that matches no header counts as a failure and leaves an error, not a silent
        // success.
        QVERIFY(!store.setStatus(normal, QStringLiteral("N")));
        QVERIFY(!store.errorString().isEmpty());
        QVERIFY(zultest::insertHeader(inst.db(), normal));
        QVERIFY(store.setStatus(normal, QStringLiteral("N")));
        QCOMPARE(store.status(normal), QStringLiteral("N"));
    }

    void cfopLineKeyHoldsIntegerRate()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QSqlQuery q(inst.db());
        const QString ins = QStringLiteral(
            "INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, "
            "Ziv_TipoNumero, Cfop_Codigo, UF_Sigla, CargaTribLiquida) VALUES ('283456789','2004','00','12',1,1,"
            "5102,'QV',%1)");
        // Two lines with the same CFOP 5102 and state but rates 1700 and 1200 coexist. Repeating
        // 1700 breaks the key, so the rate is part of it.
        QVERIFY(q.exec(ins.arg(1700)));
        QVERIFY(q.exec(ins.arg(1200)));
        QVERIFY(!q.exec(ins.arg(1700)));
    }

    void taxpayerListAndSearch()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("283456789"), QStringLiteral("Mercearia Sol")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("281111111"), QStringLiteral("Armazém Lua")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("291111111"), QStringLiteral("Fora do Estado")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("12345678000195"), QStringLiteral("CNPJ")));
        QSqlQuery q(inst.db());
        // After this update, and the one below, two taxpayers have no regime.
        QVERIFY(q.exec(QStringLiteral("UPDATE Contribuinte SET Con_RegICMS = NULL WHERE Con_Nome = 'CNPJ'")));
        QVERIFY(zultest::insertTaxpayer(inst.db(), QStringLiteral("282222222"), QStringLiteral("Sem Regime")));
        QVERIFY(q.exec(QStringLiteral("UPDATE Contribuinte SET Con_RegICMS = NULL WHERE Con_Nome = 'Sem Regime'")));

        ZivStore store(inst.db());
        bool filtered = true;
        // An empty search is unfiltered and lists only 2 of the 5 taxpayers. Left out are the
        // registration starting with 29 and the two taxpayers whose regime was set to NULL.
        auto all = *store.taxpayers(ZivStore::SearchMode::RazaoSocial, QString(), &filtered);
        QCOMPARE(all.size(), 2);
        QVERIFY(!filtered);
        QCOMPARE(all[0].inscricao, QStringLiteral("281111111"));

        // The registration search matches a prefix: "2834" finds only 283456789.
        auto byIe = *store.taxpayers(ZivStore::SearchMode::Inscricao, QStringLiteral("2834"), &filtered);
        QVERIFY(filtered);
        QCOMPARE(byIe.size(), 1);
        QCOMPARE(byIe[0].nome, QStringLiteral("Mercearia Sol"));

        // The registration as the screens show it, masked or bare, finds the taxpayer.
        for (const QString &typed : {QStringLiteral("28.345.678"), QStringLiteral("28.345.678-9"),
                                     QStringLiteral(" 2834567 "), QStringLiteral("28.3")}) {
            auto masked = *store.taxpayers(ZivStore::SearchMode::Inscricao, typed, &filtered);
            QVERIFY2(filtered && masked.size() == 1, qPrintable(typed));
            QCOMPARE(masked[0].inscricao, QStringLiteral("283456789"));
        }

        // Wildcards typed by the user are text, not patterns; no match is an empty list, never
        // the whole list passed off as a result.
        auto none = *store.taxpayers(ZivStore::SearchMode::RazaoSocial, QStringLiteral("%"), &filtered);
        QVERIFY(filtered);
        QCOMPARE(none.size(), 0);
        auto quote = *store.taxpayers(ZivStore::SearchMode::RazaoSocial, QStringLiteral("x' OR '1'='1"), &filtered);
        QVERIFY(filtered);
        QCOMPARE(quote.size(), 0);
        // "29.111" is a prefix of 291111111, but that taxpayer is not in the list, so nothing is
        // found.
        auto otherState = *store.taxpayers(ZivStore::SearchMode::Inscricao, QStringLiteral("29.111"), &filtered);
        QCOMPARE(otherState.size(), 0);

        // A list that cannot be read is no empty list.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Contribuinte")));
        // A failed read returns an empty optional, which tests false, unlike an empty list. The
        // same holds for declarations once Ziv is gone.
        QVERIFY(!store.taxpayers(ZivStore::SearchMode::RazaoSocial, QString(), &filtered));
        QVERIFY(!store.errorString().isEmpty());
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Ziv")));
        QVERIFY(!store.declarations(QStringLiteral("281111111")));
        QVERIFY(!store.errorString().isEmpty());
    }

    void editVisitKeepsOrDropsWholeAndLeavesFolderWritable()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertFullDeclaration(inst.db(), normal));

        EditVisit visit;
        // Beginning with a key opens visit.db(), where changes stay invisible to other connections
        // until commit.
        QVERIFY2(visit.begin(DirDados, normal), qPrintable(visit.errorString()));
        QSqlQuery v(visit.db());
        QVERIFY(v.exec(QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'X'")));
        QVERIFY(v.exec(QStringLiteral("DELETE FROM Nfe")));
        // The taxpayer table seen through the visit is the data folder's own.
        QVERIFY(v.exec(QStringLiteral("SELECT COUNT(*) FROM Entrega")) && v.next());

        // Another program writes to the data folder while the declaration is open, without waiting.
        {
            // A separate connection on the same folder must write at once. An open visit therefore
            // cannot hold the data folder's write lock.
            Database other;
            QVERIFY(other.open(DirDados));
            QSqlQuery o(other.db());
            QVERIFY2(o.exec(QStringLiteral("INSERT INTO Entrega (Sistema, Chave) VALUES ('DUQ', 'x')")),
                     qPrintable(o.lastError().text()));
            ZivStore store(other.db());
            QCOMPARE(store.status(normal), QStringLiteral("?")); // the visit's change is private
        }
        // Rollback discards both the status X and the emptied Nfe.
        visit.rollback();
        QCOMPARE(ZivStore(inst.db()).status(normal), QStringLiteral("?"));
        QCOMPARE(zultest::rowsOf(inst.db(), QStringLiteral("Nfe"), normal), 1);

        EditVisit second;
        QVERIFY(second.begin(DirDados, normal));
        QSqlQuery s(second.db());
        QVERIFY(s.exec(QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'N'")));
        QVERIFY(s.exec(QStringLiteral("DELETE FROM Nfe")));
        // Commit writes the visit's changes back: the status becomes N and the Nfe rows go.
        // Ziv_CFOP, which the visit did not touch, keeps its row.
        QVERIFY2(second.commit(), qPrintable(second.errorString()));
        QCOMPARE(ZivStore(inst.db()).status(normal), QStringLiteral("N"));
        QCOMPARE(zultest::rowsOf(inst.db(), QStringLiteral("Nfe"), normal), 0);
        QCOMPARE(zultest::rowsOf(inst.db(), QStringLiteral("Ziv_CFOP"), normal), 1);
    }

    void editVisitKeepsEveryColumnOfATableInAnotherOrder()
    {
        // A folder upgraded in place has its added columns at the end of its tables, so its column
        // order is not a new folder's. Here the header's columns are stored in reverse.
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertFullDeclaration(inst.db(), normal));
        QSqlQuery q(inst.db());
        // Values that differ from a fresh header make any column mixed up by the copy show in the
        // comparison.
        QVERIFY(q.exec(QStringLiteral("UPDATE Ziv SET Ziv_Gerada = 'N', Ziv_TotalImposto = 4321, DAEQV = '0099', "
                                      "Ziv_AnoMudanca = '2003'")));
        const schema::Table &ziv = *schema::findTable(QStringLiteral("Ziv"));
        QStringList reversed;
        for (auto c = ziv.columns.rbegin(); c != ziv.columns.rend(); ++c)
            reversed << QStringLiteral("\"%1\" %2").arg(QLatin1String(c->name), schema::sqlType(c->type));
        const QString columns = schema::columnList(ziv);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Ziv_inv (%1)").arg(reversed.join(QLatin1Char(',')))));
        // The copy names every column, so each value lands in its own column despite the reversed
        // order.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ziv_inv (%1) SELECT %1 FROM Ziv").arg(columns)));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Ziv")));
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE Ziv_inv RENAME TO Ziv")));
        // Reads the first header row in schema column order, which makes the comparison
        // independent of the stored order. With no row it returns an empty list.
        auto stored = [&] {
            QSqlQuery r(inst.db());
            r.exec(QStringLiteral("SELECT %1 FROM Ziv").arg(columns));
            QVariantList values;
            if (r.next())
                for (int i = 0; i < r.record().count(); ++i)
                    values << r.value(i);
            return values;
        };
        QVariantList expected = stored();
        QCOMPARE(expected.size(), int(ziv.columns.size()));

        EditVisit visit;
        QVERIFY2(visit.begin(DirDados, normal), qPrintable(visit.errorString()));
        QSqlQuery v(visit.db());
        // Columns are read by name through the visit, and the values set above come back
        // unchanged.
        QVERIFY(v.exec(QStringLiteral("SELECT Ziv_TotalImposto, DAEQV, Ziv_Gerada FROM Ziv")) && v.next());
        QCOMPARE(v.value(0).toLongLong(), 4321LL);
        QCOMPARE(v.value(1).toString(), QStringLiteral("0099"));
        QCOMPARE(v.value(2).toString(), QStringLiteral("N"));
        QVERIFY(v.exec(QStringLiteral("UPDATE Ziv SET Ziv_TotalImposto = 5000")));
        QVERIFY2(visit.commit(), qPrintable(visit.errorString()));

        // Only Ziv_TotalImposto should have changed, to 5000. Every other column must read the
        // same as before, compared as text, and a failure names the column.
        for (size_t i = 0; i < ziv.columns.size(); ++i)
            if (qstrcmp(ziv.columns[i].name, "Ziv_TotalImposto") == 0)
                expected[int(i)] = qint64(5000);
        const QVariantList after = stored();
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(after.value(i).toString() == expected[i].toString(), ziv.columns[size_t(i)].name);
    }

    void newDeclarationVisitRefusesExistingKey()
    {
        zultest::TestInstall inst(false);
        QVERIFY(inst.ok());
        QVERIFY(zultest::insertFullDeclaration(inst.db(), normal));
        EditVisit visit;
        // std::nullopt begins a visit for a declaration that does not exist yet.
        QVERIFY(visit.begin(DirDados, std::nullopt));
        QVERIFY(zultest::insertHeader(visit.db(), normal));
        // The commit finds the key already stored and refuses with "Já existe". The stored
        // declaration keeps its section rows.
        QVERIFY(!visit.commit());
        QVERIFY(visit.errorString().contains(QStringLiteral("Já existe")));
        QCOMPARE(zultest::rowsOf(inst.db(), QStringLiteral("Ziv_CFOP"), normal), 1);

        const DeclarationKey fresh{QStringLiteral("283456789"), QStringLiteral("2006"), QStringLiteral("00"),
                                   QStringLiteral("02"), ZivNormal};
        EditVisit v2;
        QVERIFY(v2.begin(DirDados, std::nullopt));
        QVERIFY(zultest::insertHeader(v2.db(), fresh));
        // A key not yet stored commits, and the install's own connection then sees it.
        QVERIFY(v2.commit());
        QVERIFY(ZivStore(inst.db()).exists(fresh));
    }
};

// Nothing here shows a window, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestZivStore)
#include "tst_zivstore.moc"
