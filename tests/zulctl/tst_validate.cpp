// zulctl validate over a data folder with a few declarations: the report on standard output line
// for line, the status each declaration is left with, the exit status, refused arguments, and the
// same output under the C and the Brazilian locales.

#include "common/testinstall.h"
#include "common/validationscenario.h"
#include "declaration/store/sectionrows.h"
#include "runtime/mensagem.h"
#include "zulctl/zulctlrun.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>
#include <clocale>

using zul::Row;

namespace {

// The 91-character rule that closes the report header and precedes the totals.
const QString kRule = QString(91, QLatin1Char('='));
const QString kErro = QStringLiteral("    => Erro : ");
const QString kAlerta = QStringLiteral("    => Alerta: ");

// Keys as zulctl takes them: registration, year, first month, last month, type.
const QString kClean = zultest::scenario::kClean.chave();
const QString kRetifying = zultest::scenario::kRetifying.chave();
const QString kFaulty = zultest::scenario::kFaulty.chave();
const QString kNoEmail = zultest::scenario::kNoEmail.chave();

// The report is compared line by line.
struct Run {
    // -1 stays only if no status was ever copied in.
    int status = -1;
    QStringList out;
    QString err;
};

// Splits standard output into lines so reports can be compared line by line.
Run runZulctl(const QStringList &args)
{
    const zultest::ZulctlRun r = zultest::runZulctl(args);
    return {r.status, r.outLines(), r.err};
}

using zultest::scenario::company;

// Headers default to "?", the status of a declaration still waiting for validation.
Row header(const QString &chave, const QString &gerada = QStringLiteral("?"))
{
    zul::DeclarationKey key;
    zul::DeclarationKey::fromChave(chave, &key);
    return zultest::scenario::header(key, gerada);
}

} // namespace

class TstValidate : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // Loaded from the data folder in init, so line() builds the same texts zulctl prints.
    zul::MessageCatalogue m_catalogue;

    QSqlDatabase db() const { return m_install->db(); }

    bool insert(const QString &table, const Row &row) { return zultest::scenario::insert(db(), table, row); }
    bool populate() { return zultest::scenario::populate(db()); }

    QString status(const QString &chave)
    {
        zul::DeclarationKey key;
        zul::DeclarationKey::fromChave(chave, &key);
        const std::optional<Row> h = zul::rows::header(db(), key);
        return h ? h->value(QStringLiteral("Ziv_Gerada")).toString() : QStringLiteral("<none>");
    }

    // No WHERE clause: every declaration in the folder gets the same status.
    void setAllStatuses(const QString &gerada)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("UPDATE Ziv SET Ziv_Gerada = ?"));
        q.addBindValue(gerada);
        QVERIFY(q.exec());
    }

    // A finding line as the run window shows it, with the catalogue text of the data folder.
    QString line(const QString &prefix, int message) const
    {
        // For example kErro with 818 gives "    => Erro : 818 - " followed by the catalogue text
        // for 818.
        return prefix + QString::number(message) + QStringLiteral(" - ") + m_catalogue.text(message);
    }

    // The two header lines carry the date and time of the run.
    static void verifyHeader(const QStringList &out, const QDateTime &before, const QDateTime &after)
    {
        QVERIFY(out.size() >= 3);
        const QString dataPrefix = QStringLiteral("  QUENTADORIA GERAL DE TRIBUTACAO                                DATA: ");
        const QString horaPrefix =
            QStringLiteral("  RELATÓRIO PARA SIMPLES CONFERÊNCIA                                                HORA: ");
        // Either date is accepted, so a run that crosses midnight still passes.
        QVERIFY2(out[0] == dataPrefix + before.date().toString(QStringLiteral("dd/MM/yyyy"))
                     || out[0] == dataPrefix + after.date().toString(QStringLiteral("dd/MM/yyyy")),
                 qPrintable(out[0]));
        QVERIFY2(out[1].startsWith(horaPrefix), qPrintable(out[1]));
        const QTime t = QTime::fromString(out[1].mid(horaPrefix.size()), QStringLiteral("HH:mm:ss"));
        // The printed time is exactly eight characters, HH:mm:ss.
        QVERIFY2(t.isValid() && out[1].size() == horaPrefix.size() + 8, qPrintable(out[1]));
        // The time is bounded only when the run stayed within one day; the lower bound drops the
        // milliseconds because the printed time has none.
        if (before.date() == after.date())
            QVERIFY(t >= before.time().addMSecs(-before.time().msec()) && t <= after.time());
        QCOMPARE(out[2], kRule);
    }

    // A declaration of the regime with sections, so amounts and labels reach the report.
    void addNormalDeclaration()
    {
        Row normal = company(QStringLiteral("287654320"), QStringLiteral("INDUSTRIA NORMAL"));
        normal.insert(QStringLiteral("Con_RegICMS"), 1);
        const QString chave = QStringLiteral("287654320202000061");
        Row h = header(chave);
        h.insert(QStringLiteral("Ziv_E_ValorContabil"), qint64(123456789));
        h.insert(QStringLiteral("Ziv_S_ValorImposto"), qint64(1050));
        QVERIFY(insert(QStringLiteral("Contribuinte"), normal) && insert(QStringLiteral("Ziv"), h));
        zul::DeclarationKey key;
        zul::DeclarationKey::fromChave(chave, &key);
        // The CFOP rows share the header's key columns, so they belong to this declaration.
        Row cfop = zul::rows::keyRow(key);
        cfop.insert(QStringLiteral("Ziv_TipoNumero"), 1);
        cfop.insert(QStringLiteral("Cfop_Codigo"), 5102);
        cfop.insert(QStringLiteral("UF_Sigla"), QStringLiteral("QV"));
        cfop.insert(QStringLiteral("CargaTribLiquida"), qint64(1700));
        cfop.insert(QStringLiteral("ValorContabil"), qint64(100005));
        cfop.insert(QStringLiteral("BaseCalcIntegral"), qint64(100005));
        cfop.insert(QStringLiteral("Imposto"), qint64(1));
        QVERIFY(insert(QStringLiteral("Ziv_CFOP"), cfop));
        // The same row is reused with only the code and the accounting value changed, giving a
        // second CFOP row with a very large amount.
        cfop.insert(QStringLiteral("Cfop_Codigo"), 1102);
        cfop.insert(QStringLiteral("ValorContabil"), qint64(1000000000000000000));
        QVERIFY(insert(QStringLiteral("Ziv_CFOP"), cfop));
    }

private slots:
    void init()
    {
        // Also called directly by sameReportUnderEveryLocale, to restart from the same data before
        // each locale.
        m_install.reset(); // before the next one takes over ZUL_SETTINGS
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        // The catalogue is reloaded from each new folder, before populate adds the scenario
        // declarations.
        QVERIFY(m_catalogue.load(db()));
        QVERIFY(populate());
    }

    void cleanup() { m_install.reset(); }

    void reportOfEveryPendingDeclaration()
    {
        // Declarations already validated or generated are not listed again.
        Row done = header(QStringLiteral("283456787201900031"), QStringLiteral("N"));
        Row generated = header(QStringLiteral("283456787201800031"), QStringLiteral("G"));
        QVERIFY(insert(QStringLiteral("Ziv"), done) && insert(QStringLiteral("Ziv"), generated));

        // The clock is read around the run to bound the date and time printed in the report
        // header.
        const QDateTime before = QDateTime::currentDateTime();
        const Run r = runZulctl({QStringLiteral("validate")});
        const QDateTime after = QDateTime::currentDateTime();
        // 1 because one declaration still has errors.
        QCOMPARE(r.status, 1);
        verifyHeader(r.out, before, after);
        // TOTAL DE ERROS counts every Erro line (3 + 1 = 4), while ZIVs COM ERROS counts
        // declarations; only kFaulty stays "?" afterwards.
        const QStringList expected = {
            QStringLiteral("  IE: 28.123.456-6  ABC                -    Período de Referência: 2020 - 03 / 05 Tipo: Normal"),
            line(kErro, 818),
            line(kErro, 1068),
            line(kErro, 635),
            QStringLiteral("  IE: 28.222.222-7  DISTRIBUIDORA SEM  -    Período de Referência: 2020 - 00 / 03 Tipo: Retificadora"),
            line(kAlerta, 1750),
            line(kAlerta, 1285),
            line(kErro, 1285),
            QStringLiteral("  IE: 28.345.678-7  COMERCIO DE TESTE  -    Período de Referência: 2020 - 00 / 03 Tipo: Normal"),
            QStringLiteral("  IE: 28.345.678-7  COMERCIO DE TESTE  -    Período de Referência: 2020 - 00 / 03 Tipo: Retificadora"),
            line(kAlerta, 1750),
            kRule,
            QStringLiteral("  ZIVs VERIFICADAS: 4"),
            QStringLiteral("  ZIVs COM ERROS:   1"),
            QStringLiteral("  TOTAL DE ERROS:   4"),
        };
        // The first three lines are the header, already checked by verifyHeader.
        QCOMPARE(r.out.mid(3), expected);
        QCOMPARE(r.err, QString());

        QCOMPARE(status(kFaulty), QStringLiteral("?"));
        QCOMPARE(status(kNoEmail), QStringLiteral("N"));
        QCOMPARE(status(kClean), QStringLiteral("N"));
        QCOMPARE(status(kRetifying), QStringLiteral("N"));
        QCOMPARE(status(QStringLiteral("283456787201800031")), QStringLiteral("G"));

        // Only the declaration with errors is still pending.
        const Run again = runZulctl({QStringLiteral("validate")});
        QCOMPARE(again.status, 1);
        // 3 header lines, then the faulty block (its IE line and 3 Erro lines), then the rule and
        // the 3 totals.
        QCOMPARE(again.out.size(), 3 + 4 + 4);
        QCOMPARE(again.out.mid(3, 1), expected.mid(0, 1));
        QCOMPARE(again.out.last(), QStringLiteral("  TOTAL DE ERROS:   3"));
    }

    void nothingPending()
    {
        // With nothing at "?", the run has nothing pending and exits 0.
        setAllStatuses(QStringLiteral("N"));
        const Run r = runZulctl({QStringLiteral("validate")});
        QCOMPARE(r.status, 0);
        // Skips the two date and time lines; with no declarations, the header rule is followed at
        // once by the closing rule.
        QCOMPARE(r.out.mid(2), (QStringList{kRule, kRule, QStringLiteral("  ZIVs VERIFICADAS: 0"),
                                            QStringLiteral("  ZIVs COM ERROS:   0"),
                                            QStringLiteral("  TOTAL DE ERROS:   0")}));
        // Even with nothing to validate, something is written to standard error.
        QVERIFY(!r.err.isEmpty());
    }

    void namedDeclarations_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QStringList>("validated"); // in report order; empty when nothing ran

        QTest::newRow("clean") << QStringList{kClean} << 0 << QStringList{kClean};
        QTest::newRow("with errors") << QStringList{kFaulty} << 1 << QStringList{kFaulty};
        QTest::newRow("only warnings") << QStringList{kRetifying} << 0 << QStringList{kRetifying};
        // A key named twice is validated once, in the order first given.
        QTest::newRow("in the order given, once each")
            << QStringList{kRetifying, kClean, kRetifying} << 0 << QStringList{kRetifying, kClean};
        QTest::newRow("error line that does not block") << QStringList{kNoEmail} << 0 << QStringList{kNoEmail};
        // A declaration already at "N" may be named and validated again.
        QTest::newRow("already validated") << QStringList{QStringLiteral("283456787201900031")} << 0
                                           << QStringList{QStringLiteral("283456787201900031")};
        // One character short of a full key.
        QTest::newRow("too short") << QStringList{kClean.left(17)} << 2 << QStringList{};
        QTest::newRow("not digits") << QStringList{QStringLiteral("28345678720200003X")} << 2 << QStringList{};
        QTest::newRow("unknown") << QStringList{QStringLiteral("283456787202100031")} << 2 << QStringList{};
        // A generated declaration cannot be named; the run is refused with status 2.
        QTest::newRow("generated") << QStringList{QStringLiteral("283456787201800031")} << 2 << QStringList{};
        // One bad key refuses the whole run: nothing is validated, so every status stays as it
        // was.
        QTest::newRow("one bad among good") << QStringList{kClean, QStringLiteral("283456787202100031")} << 2
                                            << QStringList{};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--all")} << 2 << QStringList{};
    }

    void namedDeclarations()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, validated);
        // Untouched declarations keep these statuses.
        const QString validatedBefore = QStringLiteral("283456787201900031");
        const QString generated = QStringLiteral("283456787201800031");
        QVERIFY(insert(QStringLiteral("Ziv"), header(validatedBefore, QStringLiteral("N"))));
        QVERIFY(insert(QStringLiteral("Ziv"), header(generated, QStringLiteral("G"))));
        const QStringList all = {kClean, kFaulty, kRetifying, kNoEmail, validatedBefore, generated};
        QStringList before;
        for (const QString &k : all)
            before << status(k);

        const Run r = runZulctl(QStringList{QStringLiteral("validate")} + keys);
        QCOMPARE(r.status, exitStatus);
        // A refused run prints nothing on standard output and explains itself on standard error.
        if (validated.isEmpty()) {
            QVERIFY(r.out.isEmpty());
            QVERIFY(!r.err.isEmpty());
        } else {
            QStringList ids;
            for (const QString &l : r.out)
                if (l.startsWith(QLatin1String("  IE: ")))
                    ids << l.mid(6, 12);
            QStringList expectedIds;
            for (const QString &k : validated)
                expectedIds << k.left(2) + QLatin1Char('.') + k.mid(2, 3) + QLatin1Char('.') + k.mid(5, 3)
                                   + QLatin1Char('-') + k.mid(8, 1);
            QCOMPARE(ids, expectedIds);
            // The third line from the end is the count of declarations checked.
            QCOMPARE(r.out.at(r.out.size() - 3), QStringLiteral("  ZIVs VERIFICADAS: %1").arg(validated.size()));
        }
        // Only the declarations validated have a new status.
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QString &k = all[i];
            // A validated key ends at "N" unless it is kFaulty, which stays at "?"; keys not
            // validated keep their earlier status.
            const QString expected = !validated.contains(k) ? before[i]
                                     : k == kFaulty         ? QStringLiteral("?")
                                                            : QStringLiteral("N");
            QCOMPARE(status(k), expected);
        }
    }

    void failsWithoutInstallation_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: no settings file at all
        QTest::newRow("no settings file") << QByteArray();
        // %1 is replaced below with the temporary directory, so Path names a folder that does not
        // exist.
        QTest::newRow("no data folder") << QByteArray("[General]\nPath=%1/elsewhere/\n");
        QTest::newRow("no Path") << QByteArray("[General]\n");
    }

    void failsWithoutInstallation()
    {
        QFETCH(QByteArray, settings);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ZUL.ini"));
        // With no settings given, no file is written, and ZUL_SETTINGS names a file that is
        // absent.
        if (!settings.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(settings.replace("%1", QFile::encodeName(dir.path())));
        }
        const QByteArray old = qgetenv("ZUL_SETTINGS");
        qputenv("ZUL_SETTINGS", QFile::encodeName(file));
        const Run r = runZulctl({QStringLiteral("validate")});
        // Restored right after the run, so later calls such as status() use the test's own
        // install.
        qputenv("ZUL_SETTINGS", old);
        QCOMPARE(r.status, 3);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.startsWith(QLatin1String("zulctl validate: ")));
        // The failed run must not have changed the test's own folder.
        QCOMPARE(status(kClean), QStringLiteral("?"));
    }

    void unreadableDeclarations()
    {
        QSqlQuery q(db());
        // Without TipoZiv, zulctl cannot read the declarations and fails with status 3.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE TipoZiv")));
        const Run r = runZulctl({QStringLiteral("validate")});
        QCOMPARE(r.status, 3);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.startsWith(QLatin1String("zulctl validate: ")));
    }

    // The same data folder validated under the C locale and under the Brazilian one gives the
    // same report, character for character (the time of day apart). Each run starts from the same
    // data, since the groups write totals while they check.
    void sameReportUnderEveryLocale()
    {
        auto underLocale = [&](const char *cLocale, const QLocale &qt) {
            init();
            addNormalDeclaration();
            // The current C locale name is copied before setlocale changes it, so it can be
            // restored afterwards.
            const std::string previous = std::setlocale(LC_ALL, nullptr);
            std::setlocale(LC_ALL, cLocale);
            QLocale::setDefault(qt);
            Run r = runZulctl({QStringLiteral("validate")});
            std::setlocale(LC_ALL, previous.c_str());
            QLocale::setDefault(QLocale::c());
            // Drops HH:mm:ss from the second header line, the only part expected to differ.
            if (r.out.size() > 1)
                r.out[1].chop(8); // the time of day
            return r;
        };
        const Run c = underLocale("C", QLocale::c());

        // Without a compiled Brazilian locale on the machine, one is compiled for this test.
        QTemporaryDir localeDir;
        const QByteArray oldLocPath = qgetenv("LOCPATH");
        // A null result means no pt_BR.UTF-8 locale is installed; a success also switches the
        // locale, which is why it is set back to "C" below.
        bool havePtBR = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (!havePtBR && !localedef.isEmpty()) {
            // localedef compiles the locale into the temporary directory, and LOCPATH makes the C
            // library look there.
            QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), localeDir.filePath(QStringLiteral("pt_BR.UTF-8"))});
            qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
            havePtBR = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        }
        if (havePtBR)
            QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        else
            qInfo("no pt_BR locale for the C library; only Qt's default locale is switched");
        std::setlocale(LC_ALL, "C");
        // Without the C library locale, only Qt's default changes and the C library stays on "C".
        const Run br = underLocale(havePtBR ? "pt_BR.UTF-8" : "C", QLocale(QLocale::Portuguese, QLocale::Brazil));
        // LOCPATH is removed again if it was not set before the test.
        if (oldLocPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldLocPath);
        QCOMPARE(c.status, 1);
        QCOMPARE(br.status, c.status);
        QCOMPARE(br.out, c.out);
        // The normal declaration had findings of its own (3 header, 11 of the others, 4 footer).
        QVERIFY(c.out.size() > 3 + 11 + 1 + 4);
    }

    void help()
    {
        // --help only prints usage; no declaration is validated, so kClean stays at "?".
        const Run r = runZulctl({QStringLiteral("validate"), QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.value(0).startsWith(QLatin1String("Uso: zulctl validate [CHAVE ...]")));
        QCOMPARE(status(kClean), QStringLiteral("?"));
    }
};

QTEST_GUILESS_MAIN(TstValidate)
#include "tst_validate.moc"
