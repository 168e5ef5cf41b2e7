// The validation engine itself: report lines, the four kinds of finding and the range checks.

#include "common/catalogfixture.h"
#include "runtime/rule.h"
#include "declaration/validation/validacao.h"
#include "declaration/validation/validacaorun.h"

#include <QSqlDatabase>
#include <QtTest>

using namespace zul;

class TestValidacaoEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identificationLine()
    {
        // The key's fields appear as given: 283456789 is grouped as 28.345.678-9, then come 2004 -
        // 00 / 03 and the type label.
        const DeclarationKey k{QStringLiteral("283456789"), QStringLiteral("2004"), QStringLiteral("00"),
                               QStringLiteral("03"), 1};
        QCOMPARE(ValidationRun::identificationLine(k, QStringLiteral("Mercearia Sol e Lua Ltda"), QStringLiteral("Normal")),
                 QStringLiteral("  IE: 28.345.678-9  Mercearia Sol e Lu -    Período de Referência: 2004 - 00 / 03 Tipo: Normal"));
        // The name column is 18 characters wide. "Mercearia Sol e Lua Ltda" is cut to "Mercearia
        // Sol e Lu", and "Sol" is padded with spaces to the same width, so the period starts at
        // the same column in both lines.
        QCOMPARE(ValidationRun::identificationLine(k, QStringLiteral("Sol"), QStringLiteral("Normal")),
                 QStringLiteral("  IE: 28.345.678-9  Sol                -    Período de Referência: 2004 - 00 / 03 Tipo: Normal"));
        // The rule line is checked only for its width, 91 characters.
        QCOMPARE(ValidationRun::ruleLine().size(), 91);
    }

    void findingKinds()
    {
        const MessageCatalogue cat = zultest::argumentCatalogue();
        const FixedClock clock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        ValidationContext c(QSqlDatabase(), cat, clock);
        QStringList lines;
        // Every finding reaches onFinding as it is reported, and line() turns it into report text,
        // so lines keeps the order of the four calls.
        c.onFinding = [&](const Finding &f) { lines << c.line(f); };
        c.error(538);
        c.warning(1750);
        c.uncountedError(1743);
        c.countedWarning(1686, {QStringLiteral("Valor")});
        // The argument catalogue gives M followed by the code as each message. Errors of either
        // kind print as "Erro :", warnings of either kind as "Alerta:", and arguments follow in
        // brackets.
        QCOMPARE(lines, (QStringList{QStringLiteral("    => Erro : 538 - M538"), QStringLiteral("    => Alerta: 1750 - M1750"),
                                     QStringLiteral("    => Erro : 1743 - M1743"),
                                     QStringLiteral("    => Alerta: 1686 - M1686 [Valor]")}));
        // Of the four findings only the error() one and the countedWarning() one are counted,
        // giving 2. The rangeChecks rows show that an Error plus a CountedWarning count as 2.
        QCOMPARE(c.countedErrors(), 2);
        QVERIFY(c.errorFlag());
    }

    void rangeChecks_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("fails");
        // A null variant, and text of only spaces, both count as no value and raise nothing.
        QTest::newRow("empty passes") << QVariant() << false;
        QTest::newRow("blank text passes") << QVariant(QStringLiteral("  ")) << false;
        QTest::newRow("zero") << QVariant(qint64(0)) << false;
        // Both bounds are inclusive: 0 and 99999999999 pass, while -1 and 100000000000 fail.
        QTest::newRow("maximum") << QVariant(qint64(99999999999)) << false;
        QTest::newRow("one cent over") << QVariant(qint64(100000000000)) << true;
        QTest::newRow("below minimum") << QVariant(qint64(-1)) << true;
        // A double of 1e20 is compared as it is and falls above the maximum.
        QTest::newRow("1E20 kept as floating") << QVariant(1e20) << true;
        QTest::newRow("not a number") << QVariant(QStringLiteral("12a")) << true;
    }
    void rangeChecks()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, fails);
        const MessageCatalogue cat = zultest::argumentCatalogue();
        const Clock clock;
        ValidationContext c(QSqlDatabase(), cat, clock);
        // Both checks get the same value and limits. A failing value must yield exactly Error 869
        // and then CountedWarning 1686, each naming the field; a passing value yields nothing.
        c.TamanhoCampoFloat(value, QStringLiteral("Campo"), 0, 99999999999);
        c.ValidaCampoFloat(value, QStringLiteral("Campo"), 0, 99999999999);
        QList<Finding> expected;
        if (fails)
            expected = {{Finding::Kind::Error, 869, {QStringLiteral("Campo")}},
                        {Finding::Kind::CountedWarning, 1686, {QStringLiteral("Campo")}}};
        QCOMPARE(c.findings(), expected);
        QCOMPARE(c.countedErrors(), fails ? 2 : 0);
    }
};

QTEST_GUILESS_MAIN(TestValidacaoEngine)
#include "tst_validacaoengine.moc"
