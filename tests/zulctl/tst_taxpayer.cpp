// zulctl taxpayer over a seeded data folder: a bad registration is refused with the catalogue's
// text and stores nothing; a good one is stored and appears in ZIV's taxpayer list; CSV input
// goes row by row through the same rules; list and show read the register back.

#include "common/testinstall.h"
#include "declaration/store/zivstore.h"
#include "zulctl/zulctlrun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A company with state registration, complete enough for the shell and for ZIV.
QStringList company(const QString &numero)
{
    // Each entry is a field=value argument, and only Con_IECNPJCPF varies between calls.
    // Punctuation in values such as End_CPF and Con_CEPEstab is removed when stored, as the show
    // output checks.
    return {"Con_Tipo=IE",
            "Con_IECNPJCPF=" + numero,
            "Con_Nome=Comércio Alfa Ltda",
            "End_CPF=11.222.333/0001-81",
            "Con_DDDFone=67",
            "Con_Fone=33334444",
            "TipLog_CodigoEstab=AV",
            "Con_LogradouroEstab=Central",
            "Con_NumeroEstab=100",
            "Tip_Bai_CodigoEstab=BR",
            "Con_BairroEstab=Centro",
            "Mun_Propriedade=500010",
            "Con_UFEstab=QV",
            "Con_CEPEstab=79.150-100",
            "Con_FormaEntrega=1",
            "Con_RegICMS=1",
            "Con_EscritaFiscal=N",
            "Con_OutraEmpresa=N",
            "Resp_CPF=52998224725"};
}

} // namespace

// Each slot gets a fresh installation from init, and cleanup drops it.
class TstTaxpayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

    // The store is read directly; -1 marks a failed read so it cannot be mistaken for an empty
    // register.
    int taxpayers()
    {
        zul::ZivStore store(m_install->db());
        const auto rows = store.taxpayers();
        return rows ? int(rows->size()) : -1;
    }

private slots:
    void init()
    {
        m_install = std::make_unique<zultest::TestInstall>(true);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    }
    void cleanup() { m_install.reset(); }

    void badRegistrationIsRefusedWithTheCatalogueText()
    {
        // The refusal quotes catalogue message 54 and the field it applies to, and the register
        // stays empty.
        const zultest::ZulctlRun r = zultest::runZulctl(QStringList{"taxpayer", "add"} + company("281234567"));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("54 - Inscrição Estadual inválida."), qPrintable(r.err));
        QVERIFY(r.err.contains("[campo Con_IECNPJCPF]"));
        QCOMPARE(taxpayers(), 0);
    }

    void goodRegistrationReachesZivsList()
    {
        // The punctuated number is accepted and stored, and reported, as digits only.
        const zultest::ZulctlRun r = zultest::runZulctl(QStringList{"taxpayer", "add"} + company("28.123.456-6"));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.outLines(), QStringList{"281234566 cadastrado"});

        zul::ZivStore store(m_install->db());
        const auto rows = store.taxpayers();
        QVERIFY2(rows, qPrintable(store.errorString()));
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().inscricao, QString("281234566"));
        QCOMPARE(rows->first().nome, QString("Comércio Alfa Ltda"));

        const zultest::ZulctlRun shown = zultest::runZulctl({"taxpayer", "show", "281234566"});
        QCOMPARE(shown.status, 0);
        // show prints field=value lines, with values stored without punctuation.
        QVERIFY(shown.outLines().contains("End_CPF=11222333000181"));
        QVERIFY(shown.outLines().contains("Con_CEPEstab=79150100"));
        const zultest::ZulctlRun listed = zultest::runZulctl({"taxpayer", "list"});
        QCOMPARE(listed.status, 0);
        // list shows the number punctuated again and ends with a singular count line.
        QVERIFY(listed.out.contains("28.123.456-6"));
        QCOMPARE(listed.outLines().last(), QString("1 contribuinte"));
        // Showing a registration that is not stored exits 1, not 2, because it is not a usage
        // error.
        QCOMPARE(zultest::runZulctl({"taxpayer", "show", "281234574"}).status, 1);
    }

    void zivRulesOnRequest()
    {
        // Without --programa, a company with no End_CPF is accepted.
        QStringList noCnpj = company("281234566");
        noCnpj.removeIf([](const QString &a) { return a.startsWith("End_CPF="); });
        QCOMPARE(zultest::runZulctl(QStringList{"taxpayer", "add"} + noCnpj).status, 0);
        const zultest::ZulctlRun ziv =
            zultest::runZulctl(QStringList{"taxpayer", "add", "--programa", "ZIV"} + company("283456787").mid(0, 3));
        QCOMPARE(ziv.status, 1);
        QVERIFY2(ziv.err.contains("35 - Informe o número do CNPJ."), qPrintable(ziv.err));
    }

    void csvGoesRowByRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("clientes.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Con_Tipo;Con_IECNPJCPF;Con_Nome;Mun_Endereco;Con_UF\n"
                "CNPJ;11.222.333/0001-81;\"Alfa; Beta\";500010;QV\n"
                "CPF;1;Pessoa Um;500010;QV\n"
                "CPF;529.982.247-25;Pessoa Dois;500010;QV\n");
        f.close();
        const zultest::ZulctlRun r = zultest::runZulctl({"taxpayer", "add", "--csv", path});
        // One refused row makes the exit 1, while the other rows are still stored and reported on
        // standard output.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.outLines(), (QStringList{"linha 2: 11222333000181 cadastrado", "linha 4: 52998224725 cadastrado"}));
        // The refused CPF is shown padded to 11 digits, so "1" becomes "00000000001".
        QVERIFY2(r.err.contains("linha 3: 00000000001 recusado: 23 - CPF inválido."), qPrintable(r.err));
    }

    void inputErrorsStoreNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row is a usage error that must exit 2 before anything is stored.
        QTest::newRow("unknown field") << QStringList{"Con_Tipo=CNPJ", "Nome=X"};
        QTest::newRow("municipality not a number") << QStringList{"Con_Tipo=CNPJ", "Mun_Endereco=Vila"};
        QTest::newRow("nothing to add") << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--depressa", "Con_Tipo=CNPJ"};
    }
    void inputErrorsStoreNothing()
    {
        QFETCH(QStringList, args);
        const zultest::ZulctlRun r = zultest::runZulctl(QStringList{"taxpayer", "add"} + args);
        QCOMPARE(r.status, 2);
        QVERIFY(!r.err.isEmpty());
        // The last line of list is the count, which stays at zero.
        QCOMPARE(zultest::runZulctl({"taxpayer", "list"}).outLines().last(), QString("0 contribuintes"));
    }
};

QTEST_GUILESS_MAIN(TstTaxpayer)
#include "tst_taxpayer.moc"
