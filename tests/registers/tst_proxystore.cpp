// The proxy row: its password sealed at rest under a key kept beside the settings file (not in
// the data folder), opened only here, refused when it does not open; ports outside 0..65535
// refused when written and when read; a row of older tools with a readable password still used.

#include "common/testinstall.h"
#include "registers/proxystore.h"
#include "runtime/folders.h"
#include "runtime/secretbox.h"
#include "runtime/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

QString storedPassword(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT Senha FROM Proxy"));
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

class TestProxyStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTableMeansDirect()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        ProxyStore store(install.db());
        std::optional<ProxySettings> row = ProxySettings{};
        QVERIFY(store.qProxy(&row));
        QVERIFY(!row);
    }

    void passwordSealedAtRest()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        ProxyStore store(install.db());
        QVERIFY2(store.gravar({"proxy.local", 0, "joao", "minha senha", "httpoNoBasicAuth"}), qPrintable(store.errorString()));
        const QString stored = storedPassword(install.db());
        QVERIFY(segredoSelado(stored));
        QVERIFY(!stored.contains(QLatin1String("senha")));
        // Not in the database file nor in its journal.
        for (const QFileInfo &fi : QDir(DirDados).entryInfoList(QDir::Files)) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("minha senha"), qPrintable(fi.fileName()));
        }

        // The key lives beside the settings file, outside the data folder, for the user only.
        const QString key = arquivoChaveSegredos();
        QCOMPARE(QFileInfo(key).absolutePath(), QFileInfo(install.settingsFile()).absolutePath());
        QVERIFY(!key.startsWith(install.root()));
        QCOMPARE(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

        std::optional<ProxySettings> row;
        QVERIFY(store.qProxy(&row));
        QVERIFY(row);
        QCOMPARE(row->Senha, QStringLiteral("minha senha"));
        QCOMPARE(row->Porta, 0); // port 0 stays accepted

        // Written again: still one row.
        QVERIFY(store.gravar({"proxy2.local", 8080, "maria", "outra", "httpoNoNTLMAuth"}));
        QSqlQuery q(install.db());
        QVERIFY(q.exec("SELECT COUNT(*) FROM Proxy") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void sealedPasswordDoesNotOpenElsewhere()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        ProxyStore store(install.db());
        QVERIFY(store.gravar({"proxy.local", 3128, "joao", "segredo", "httpoNoBasicAuth"}));
        // Another workstation: another key.
        QVERIFY(QFile::remove(arquivoChaveSegredos()));
        std::optional<ProxySettings> row;
        QVERIFY(!store.qProxy(&row));
        QVERIFY(!row);
        QVERIFY(store.errorString().contains(QLatin1String("informe-a novamente")));
        QVERIFY(!store.errorString().contains(QLatin1String("segredo")));
    }

    void sealedValueBoundToItsField()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        QString error;
        const auto sealed = selarSegredo("abc", "Outro.Campo", &error);
        QVERIFY(sealed);
        QVERIFY(!abrirSegredo(*sealed, ProxyStore::kContextoSenha, &error));
        QCOMPARE(*abrirSegredo(*sealed, "Outro.Campo", &error), QStringLiteral("abc"));
        // Two seals of one text differ (fresh nonce), and a changed character does not open.
        QVERIFY(*selarSegredo("abc", "Outro.Campo", &error) != *sealed);
        QString tampered = *sealed;
        // A character in the middle: every one of its bits is data (near the end, some are
        // base64 padding and a change there can decode to the same bytes).
        const qsizetype middle = tampered.size() / 2;
        tampered[middle] = tampered[middle] == QLatin1Char('A') ? 'B' : 'A';
        QVERIFY(!abrirSegredo(tampered, "Outro.Campo", &error));
    }

    void portsOutOfRange_data()
    {
        QTest::addColumn<qint64>("porta");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << qint64(0) << true;
        QTest::newRow("65535") << qint64(65535) << true;
        QTest::newRow("65536 would wrap to 0") << qint64(65536) << false;
        QTest::newRow("70000") << qint64(70000) << false;
        QTest::newRow("negative") << qint64(-1) << false;
    }
    void portsOutOfRange()
    {
        QFETCH(qint64, porta);
        QFETCH(bool, accepted);
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        ProxyStore store(install.db());
        QCOMPARE(store.gravar({"proxy.local", porta, "joao", "x", "httpoNoBasicAuth"}), accepted);
        // The same port written by another tool is refused when read.
        QSqlQuery q(install.db());
        QVERIFY(q.exec("DELETE FROM Proxy"));
        q.prepare("INSERT INTO Proxy (Servidor, Porta, Usuario, Senha, Autenticacao) VALUES ('p', ?, 'u', 's', '')");
        q.addBindValue(porta);
        QVERIFY(q.exec());
        std::optional<ProxySettings> row;
        QCOMPARE(store.qProxy(&row), accepted);
        if (!accepted)
            QVERIFY(store.errorString().contains(QString::number(porta)));
    }

    void readablePasswordOfOlderToolsStillUsed()
    {
        zultest::TestInstall install(false);
        QVERIFY(install.ok());
        QSqlQuery q(install.db());
        QVERIFY(q.exec("INSERT INTO Proxy (Servidor, Porta, Usuario, Senha, Autenticacao) "
                       "VALUES ('proxy', 3128, 'u', 'antiga', 'httpoNoNTLMAuth')"));
        ProxyStore store(install.db());
        std::optional<ProxySettings> row;
        QVERIFY(store.qProxy(&row));
        QCOMPARE(row->Senha, QStringLiteral("antiga"));
        QVERIFY(store.gravar(*row));
        QVERIFY(segredoSelado(storedPassword(install.db())));
    }
};

QTEST_GUILESS_MAIN(TestProxyStore)
#include "tst_proxystore.moc"
