// The common data store's views and lookups over a real data folder.

#include "common/testinstall.h"
#include "registers/commonstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

// The test class has one install and one store, both created once in initTestCase and shared by
// every slot. The slots only read the rows seeded there. The parametros rows also check that a bad
// column name leaves the Contribuinte table in place.
class TstCommonStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // The store is built on m_install's connection, so it is declared after m_install and reset
    // before it in cleanupTestCase.
    std::unique_ptr<TDM_Comuns> m_store;

    // Prepares the statement and binds values positionally in list order, so each list must match
    // the placeholders one for one. A failed prepare or exec is reported with the driver's error
    // text. QVERIFY2 returns only from this helper, so the calling slot keeps going after a failed
    // insert.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_install->db());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // Reads one column as int from each record, in the order the store returned them, so comparing
    // the result checks the store's sort order as well as its filter. A missing column reads as 0.
    static QList<int> codes(const QList<QSqlRecord> &rows, const char *column)
    {
        QList<int> out;
        for (const QSqlRecord &r : rows)
            out << r.value(QLatin1String(column)).toInt();
        return out;
    }

private slots:
    void initTestCase()
    {
        // The install is checked before the store is built on its database, so a broken setup
        // stops here with the install's own error.
        m_install = std::make_unique<zultest::TestInstall>(false);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        m_store = std::make_unique<TDM_Comuns>(m_install->db());

        // Taxpayers are inserted as IE, CNPJ, CPF. taxpayersCarryTheFormattedNumber expects them
        // back sorted by number text: "12345678000195" comes before "12345678909" because the
        // ninth character is '0' against '9'.
        const QString con = QStringLiteral("INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Nome, Con_Tipo) VALUES (?, ?, ?)");
        exec(con, {"283456789", "Produtor", "IE"});
        exec(con, {"12345678000195", "Empresa", "CNPJ"});
        exec(con, {"12345678909", "Pessoa", "CPF"});
        const QString mun = QStringLiteral("INSERT INTO Municipio (Mun_Codigo, Mun_Descricao, Mun_UF) VALUES (?, ?, ?)");
        // Two municipalities have state QV, one has XX and one has a null state. This lets the
        // home-state view be told apart from the full list.
        exec(mun, {10, "Vila Alta", "QV"});
        exec(mun, {20, "Outra Terra", "XX"});
        exec(mun, {30, "Campo Verde", "QV"});
        exec(mun, {40, "Sem Estado", QVariant()});
        const QString nat = QStringLiteral(
            "INSERT INTO NaturezaOperacao (NatOpe_Codigo, NatOpe_Descricao, NatOpe_Status) VALUES (?, ?, ?)");
        for (int code : {1, 12, 50, 51, 62})
            exec(nat, {code, QStringLiteral("Natureza %1").arg(code), "A"});
        exec(nat, {13, "Inativa de entrada", "I"});
        exec(nat, {55, "Inativa de saída", "I"});
        // One visibility rule for Con_NIRE in Contribuinte, with ZIV set to 1 and ZUL_MOD to 0.
        // The parametros rows read these two columns back.
        exec(QStringLiteral("INSERT INTO Parametros (Campo, Tabelas, ZIV, ZUL_MOD) VALUES (?, ?, ?, ?)"),
             {"Con_NIRE", "Contribuinte", 1, 0});
        exec(QStringLiteral("INSERT INTO Responsavel (Resp_CPF, Resp_Nome) VALUES (?, ?)"), {"11144477735", "Contador"});
        exec(QStringLiteral("INSERT INTO RespEmpresa (ResEmp_CPF, ResEmp_Nome) VALUES (?, ?)"),
             {"52998224725", "Representante"});
    }

    void cleanupTestCase()
    {
        // The store goes first so it is never left holding the connection of a removed install.
        m_store.reset();
        m_install.reset();
    }

    void calcIECNPJCPF_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CNPJ") << "12345678000195" << "CNPJ" << "12.345.678/0001-95";
        QTest::newRow("IE") << "283456789" << "IE" << "28.345.678-9";
        QTest::newRow("CPF") << "12345678909" << "CPF" << "123.456.789-09";
        // A kind other than IE, CNPJ or CPF, or no kind at all, returns the number unchanged.
        QTest::newRow("other registration") << "AB-123/9" << "OI" << "AB-123/9";
        QTest::newRow("no kind") << "283456789" << "" << "283456789";
    }
    void calcIECNPJCPF()
    {
        QFETCH(QString, numero);
        QFETCH(QString, tipo);
        QFETCH(QString, shown);
        QCOMPARE(TDM_Comuns::Calc_IECNPJCPF(numero, tipo), shown);
    }

    void taxpayersCarryTheFormattedNumber()
    {
        // contribuintes() returns an optional list: empty optional on failure, so the error string
        // is shown.
        const auto all = m_store->contribuintes();
        QVERIFY2(all, qPrintable(m_store->errorString()));
        QStringList numbers, shown;
        for (const QSqlRecord &r : *all) {
            numbers << r.value("Con_IECNPJCPF").toString();
            shown << r.value("Calc_IECNPJCPF").toString();
        }
        QCOMPARE(numbers, (QStringList{"12345678000195", "12345678909", "283456789"}));
        QCOMPARE(shown, (QStringList{"12.345.678/0001-95", "123.456.789-09", "28.345.678-9"}));

        const auto one = m_store->contribuinte(QStringLiteral("283456789"));
        QVERIFY(one);
        QCOMPARE(one->value("Calc_IECNPJCPF").toString(), QStringLiteral("28.345.678-9"));
        // An unknown number gives an empty result with no error string; that is how not-found is
        // told apart from a failed query.
        QVERIFY(!m_store->contribuinte(QStringLiteral("999")));
        QVERIFY(m_store->errorString().isEmpty());
    }

    void homeStateMunicipalitiesOnly()
    {
        const auto home = m_store->municipiosDaUF();
        QVERIFY2(home, qPrintable(m_store->errorString()));
        for (const QSqlRecord &r : *home)
            QCOMPARE(r.value("Mun_UF").toString(), QStringLiteral("QV"));
        // Campo Verde (30) sorts before Vila Alta (10). Code 20 (XX) and code 40 (null state) are
        // left out.
        QCOMPARE(codes(*home, "Mun_Codigo"), (QList<int>{30, 10})); // by name
        const auto all = m_store->municipios();
        QVERIFY(all);
        // The full list keeps the null-state municipality 40 and is ordered by name: Campo, Outra,
        // Sem, Vila.
        QCOMPARE(codes(*all, "Mun_Codigo"), (QList<int>{30, 20, 40, 10}));
    }

    void naturesOfOperation()
    {
        const auto entries = m_store->naturezasEntrada();
        const auto exits = m_store->naturezasSaida();
        const auto active = m_store->naturezasOperacao();
        QVERIFY(entries && exits && active);
        QCOMPARE(codes(*entries, "NatOpe_Codigo"), (QList<int>{1, 12}));
        QCOMPARE(codes(*exits, "NatOpe_Codigo"), (QList<int>{51, 62}));
        QCOMPARE(codes(*active, "NatOpe_Codigo"), (QList<int>{1, 12, 50, 51, 62}));
    }

    void parametros_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("result");
        using V = TDM_Comuns::Visibilidade;
        // The column is matched without regard to case: "ZUL_Mod" reads the ZUL_MOD value 0 and
        // gives Oculto. A column the seed row leaves unset also gives Oculto. A field with no row
        // gives SemRegra.
        QTest::newRow("shown") << "Con_NIRE" << "ZIV" << int(V::Visivel);
        QTest::newRow("hidden, title case") << "Con_NIRE" << "ZUL_Mod" << int(V::Oculto);
        QTest::newRow("unset column") << "Con_NIRE" << "Nox" << int(V::Oculto);
        QTest::newRow("no row") << "Con_Email" << "ZIV" << int(V::SemRegra);
        // "Campo" is a real column but not accepted as a visibility column, and the injected text
        // is refused as a name. Both end in Erro, not in a query run with them.
        QTest::newRow("unknown column") << "Con_NIRE" << "Campo" << int(V::Erro);
        QTest::newRow("injection") << "Con_NIRE" << "ZIV\" FROM Parametros; DROP TABLE Contribuinte; --" << int(V::Erro);
    }
    void parametros()
    {
        QFETCH(QString, campo);
        QFETCH(QString, coluna);
        QFETCH(int, result);
        QCOMPARE(int(m_store->campoVisivel(campo, QStringLiteral("Contribuinte"), coluna)), result);
        // The error string is set exactly when the result is Erro and is empty for the three other
        // outcomes.
        QCOMPARE(m_store->errorString().isEmpty(), result != int(TDM_Comuns::Visibilidade::Erro));
        QVERIFY(m_install->db().tables().contains(QStringLiteral("Contribuinte")));
    }

    void parametrosForATable()
    {
        // The lowercase "ziv" is accepted. The result maps each field with a rule to whether it is
        // shown.
        const auto shown = m_store->camposVisiveis(QStringLiteral("Contribuinte"), QStringLiteral("ziv"));
        QVERIFY(shown);
        QCOMPARE(*shown, (QHash<QString, bool>{{"Con_NIRE", true}}));
        // A column name with punctuation makes the whole lookup fail, as an empty optional.
        QVERIFY(!m_store->camposVisiveis(QStringLiteral("Contribuinte"), QStringLiteral("ZIV; --")));
    }

    void lookupsByCpf()
    {
        // The exists-lookups return optional<bool>: true or false when the query ran, empty when
        // it failed.
        QCOMPARE(m_store->existeResponsavel(QStringLiteral("11144477735")), std::optional<bool>(true));
        QCOMPARE(m_store->existeResponsavel(QStringLiteral("00000000000")), std::optional<bool>(false));
        QCOMPARE(m_store->responsavel(QStringLiteral("11144477735"))->value("Resp_Nome").toString(),
                 QStringLiteral("Contador"));
        QCOMPARE(m_store->representante(QStringLiteral("52998224725"))->value("ResEmp_Nome").toString(),
                 QStringLiteral("Representante"));
        QCOMPARE(m_store->existeContribuinte(QStringLiteral("12345678909")), std::optional<bool>(true));
        QCOMPARE(m_store->existeMunicipio(20), std::optional<bool>(true));
        QCOMPARE(m_store->existeMunicipio(21), std::optional<bool>(false));
    }

    void failureIsNotAnEmptyList()
    {
        // A default QSqlDatabase is not valid, so every query fails. The store reports this as an
        // empty optional with an error, never as an empty list or a plain false.
        TDM_Comuns closed{QSqlDatabase()};
        QVERIFY(!closed.municipios());
        QVERIFY(!closed.errorString().isEmpty());
        QVERIFY(!closed.existeContribuinte(QStringLiteral("283456789")));
    }

    void connectsToTheInstallation()
    {
        // A default-built store opens its own connection through conectar(). The count of 2
        // matches exits 51 and 62 seeded above, so it reaches the same data as m_install.
        TDM_Comuns own;
        QVERIFY2(own.conectar(), qPrintable(own.errorString()));
        const auto exits = own.naturezasSaida();
        QVERIFY2(exits, qPrintable(own.errorString()));
        QCOMPARE(exits->size(), 2);
    }
};

QTEST_GUILESS_MAIN(TstCommonStore)
#include "tst_commonstore.moc"
