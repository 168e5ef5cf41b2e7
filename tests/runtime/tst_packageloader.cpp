// Loading and unloading module packages from DirModulos.

#include "common/testinstall.h"
#include "runtime/folders.h"
#include "runtime/moduleregistry.h"
#include "runtime/packageloader.h"
#include "runtime/scripteddialogs.h"

#include <QFile>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSettings>
#include <QtTest>

using namespace zul;

// Slots run in declared order and share one install and the global module registry, so the refusal
// tests expect Modulos() empty and loadTwiceThenUnload empties it again before it ends.
class TstPackageLoader : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

    // The test module is built beside the test programs.
    static QString builtModule()
    {
        // builtModule is resolved from the running test program's folder, which needs the
        // QCoreApplication that QTEST_GUILESS_MAIN creates.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/testmodules/zultestmodule.so");
    }

private slots:
    void initTestCase()
    {
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        // The module is copied as teste.so, which LoadZULPackage finds when given the bare name
        // "teste".
        QVERIFY2(QFile::copy(builtModule(), DirModulos + QStringLiteral("teste.so")), qPrintable(builtModule()));
        // Any Qt plugin that is not a module of the suite.
        const QString other = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlite.so");
        QVERIFY(QFile::copy(other, DirModulos + QStringLiteral("estranho.so")));
    }
    void cleanupTestCase() { m_install.reset(); }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../teste";
        QTest::newRow("dots") << "..";
        QTest::newRow("absolute") << "/tmp/teste";
        QTest::newRow("sub folder") << "sub/teste";
        // A name that carries ".so" is refused, so callers pass the bare name.
        QTest::newRow("extension") << "teste.so";
        QTest::newRow("space") << "te ste";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        ScriptedDialogs dialogs;
        QString error;
        // Each bad name must fail with the invalid-name message before anything is loaded or any
        // dialog is shown.
        QVERIFY(!LoadZULPackage(name, dialogs, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Nome de módulo inválido")), qPrintable(error));
        QVERIFY(Modulos().empty());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void missingPackage()
    {
        ScriptedDialogs dialogs;
        QString error;
        QVERIFY(!LoadZULPackage(QStringLiteral("nao_existe"), dialogs, &error));
        // "ERRO: nao_existe " is 17 characters, so size() > 20 requires at least four more
        // characters of reason after the name, and the text must also end in a space.
        QVERIFY2(error.startsWith(QStringLiteral("ERRO: nao_existe ")) && error.endsWith(QLatin1Char(' '))
                     && error.size() > 20,
                 qPrintable(error));
        // A failed load must leave LastModuleInstance null.
        QVERIFY(!LastModuleInstance);
        QVERIFY(Modulos().empty());
    }

    void pluginThatIsNotAModule()
    {
        ScriptedDialogs dialogs;
        QString error;
        // estranho.so opens as a Qt plugin but must still be refused as a module, with the same
        // "ERRO:" prefix.
        QVERIFY(!LoadZULPackage(QStringLiteral("estranho"), dialogs, &error));
        QVERIFY2(error.startsWith(QStringLiteral("ERRO: estranho ")), qPrintable(error));
        QVERIFY(Modulos().empty());
    }

    void loadTwiceThenUnload()
    {
        ScriptedDialogs dialogs;
        QString error;
        QVERIFY2(LoadZULPackage(QStringLiteral("teste"), dialogs, &error), qPrintable(error));
        QCOMPARE(Modulos().size(), size_t(1));
        // The registry is keyed by the package name "teste", while the module calls itself
        // "ModuloTeste", and the settings use that module name.
        const LoadedModule &loaded = Modulos().at(QStringLiteral("teste"));
        QCOMPARE(loaded.module->ModuleName(), QStringLiteral("ModuloTeste"));
        QCOMPARE(LastModuleInstance, loaded.loader.get());
        QSettings settings(m_install->settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("Modulos/ModuloTeste/Versao").toString(), QStringLiteral("9.8.7.6"));
        // Loading records the module's version and turns it on with Enable set to 1.
        QCOMPARE(settings.value("Modulos/ModuloTeste/Enable").toInt(), 1);

        // Loading a package that is already loaded still returns true, but it only shows one
        // message and adds no entry.
        QVERIFY(LoadZULPackage(QStringLiteral("teste"), dialogs, &error));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().text, QStringLiteral("Módulo já está carregado!"));
        QCOMPARE(Modulos().size(), size_t(1));

        UnLoadZULPackage(QStringLiteral("outro")); // not loaded: nothing happens
        QCOMPARE(Modulos().size(), size_t(1));
        UnLoadZULPackage(QStringLiteral("teste"));
        QVERIFY(Modulos().empty());
        // Unloading the only module also clears LastModuleInstance.
        QVERIFY(!LastModuleInstance);

        // Loadable again after unloading.
        dialogs.clear();
        QVERIFY2(LoadZULPackage(QStringLiteral("teste"), dialogs, &error), qPrintable(error));
        QVERIFY(dialogs.shown().isEmpty());
        UnLoadZULPackage(QStringLiteral("teste"));
    }
};

QTEST_GUILESS_MAIN(TstPackageLoader)
#include "tst_packageloader.moc"
