// Check digits of the identification numbers, and the e-mail and state checks.

#include "runtime/validators.h"

#include <QtTest>

using namespace zul;

// Each chkX_data slot builds table rows, and QtTest then runs the matching chkX slot once per row.
// That slot reads the columns back by the names given to addColumn and compares the validator's
// answer with the expected flag.
class TstValidators : public QObject
{
    Q_OBJECT

private slots:
    void chkINSC_data();
    void chkINSC();
    void chkCPF_data();
    void chkCPF();
    void chkCNPJ_data();
    void chkCNPJ();
    void chkCRC_data();
    void chkCRC();
    void chkNIRE_data();
    void chkNIRE();
    void chkEmail_data();
    void chkEmail();
    void chkUF_data();
    void chkUF();
};

void TstValidators::chkINSC_data()
{
    // ChkINSC is given only the seven characters that follow the fixed "28" prefix. The prefix
    // still adds its 82 to the weighted sum. The check digit is 11 minus the remainder mod 11,
    // except that remainders 0 and 1 both give 0.
    QTest::addColumn<QString>("sevenChars");
    QTest::addColumn<bool>("valid");
    // 28 345678 7: 7*3+6*4+5*5+4*6+3*7+2*8+82 = 213, 213 mod 11 = 4, digit 11-4 = 7.
    QTest::newRow("283456787") << "3456787" << true;
    // The body is the same as in the valid row, but the last digit is 9 instead of the computed 7,
    // so only the check digit can make it fail.
    QTest::newRow("283456789 wrong digit") << "3456789" << false;
    // 28 000003 0: 2*3+82 = 88, remainder 0, digit 0.
    QTest::newRow("remainder 0") << "0000030" << true;
    // With remainder 0 the rule gives 0, so every other digit, 1 included, must be refused.
    QTest::newRow("remainder 0, digit 1") << "0000031" << false;
    // 28 100000 0: 7*1+82 = 89, remainder 1, digit 0 (not 10).
    QTest::newRow("remainder 1") << "1000000" << true;
    // Remainder 1 would give 11-1 = 10, which does not fit one digit. The row above expects 0, so
    // 1 must fail.
    QTest::newRow("remainder 1, digit 1") << "1000001" << false;
    // 28 000000 6: 82 mod 11 = 5, digit 6: the prefix alone decides.
    QTest::newRow("only the prefix counts") << "0000006" << true;
    // Passing the prefix as well is refused, so callers must strip "28" before calling.
    QTest::newRow("all nine digits given") << "283456787" << false;
    QTest::newRow("non-digit") << "34567A7" << false;
    // Separators are not stripped, so masked input fails even though its digits are right.
    QTest::newRow("masked") << "345.678-7" << false;
    // ChkINSC refuses empty input, unlike ChkCPF and ChkCNPJ, which accept it.
    QTest::newRow("empty") << "" << false;
}

void TstValidators::chkINSC()
{
    QFETCH(QString, sevenChars);
    QFETCH(bool, valid);
    QCOMPARE(ChkINSC(sevenChars), valid);
}

void TstValidators::chkCPF_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valid");
    QTest::newRow("52998224725") << "52998224725" << true;
    QTest::newRow("11144477735") << "11144477735" << true;
    // First sum of 123456789 leaves 1: first digit 0.
    QTest::newRow("12345678909") << "12345678909" << true;
    // Only the tenth digit changes, from 2 to 1, which breaks the first check digit.
    QTest::newRow("first digit wrong") << "52998224715" << false;
    // Only the last digit changes, from 5 to 6, so the first check still holds and the second
    // fails.
    QTest::newRow("second digit wrong") << "52998224726" << false;
    // The expected results pin down that ChkCPF accepts an all-zero number and an empty string.
    // Changing either behaviour means changing these rows.
    QTest::newRow("repeated digit passes") << "00000000000" << true;
    QTest::newRow("empty is accepted") << "" << true;
    // Both ten and twelve characters are refused, so the length must be exactly eleven.
    QTest::newRow("ten characters") << "5299822472" << false;
    QTest::newRow("twelve characters") << "529982247250" << false;
    QTest::newRow("masked") << "529.982.247-25" << false;
    // A letter fails whether it stands in the body or in a check-digit position.
    QTest::newRow("letter in body") << "5299822A725" << false;
    QTest::newRow("letter in check digit") << "529982247X5" << false;
}

void TstValidators::chkCPF()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valid);
    QCOMPARE(ChkCPF(cpf), valid);
}

void TstValidators::chkCNPJ_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valid");
    QTest::newRow("11222333000181") << "11222333000181" << true;
    QTest::newRow("12345678000195") << "12345678000195" << true;
    // Only the thirteenth digit changes, from 8 to 9, which breaks the first of the two check
    // digits.
    QTest::newRow("first digit wrong") << "11222333000191" << false;
    QTest::newRow("second digit wrong") << "11222333000182" << false;
    // Empty input is accepted here as it is in ChkCPF, while the other length and character checks
    // still apply to any non-empty input.
    QTest::newRow("empty is accepted") << "" << true;
    QTest::newRow("thirteen characters") << "1122233300018" << false;
    // The masked form, with its dots, slash and hyphen, is refused. Callers must pass the fourteen
    // digits alone.
    QTest::newRow("masked") << "11.222.333/0001-81" << false;
    QTest::newRow("letter in check digits") << "112223330001X1" << false;
}

void TstValidators::chkCNPJ()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valid);
    QCOMPARE(ChkCNPJ(cnpj), valid);
}

void TstValidators::chkCRC_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("tipo");
    // The "tipo" column is the kind digit. It takes part in the weighted sum with weight 3, so the
    // same number can pass for one kind and fail for the other.
    QTest::addColumn<bool>("valid");
    // Line 1 23 123456 1: 3*1+10*2+9*3+8*1+7*2+6*3+5*4+4*5+3*6+2*1 = 150, 150 mod 11 = 7, digit 4.
    // With kind 2 the first term is 6: 153 mod 11 = 10, digit 1.
    QTest::newRow("QV person") << "QV123456O4" << "1" << true;
    // With kind 2 the expected check digit is 1, not 4, so this number fails for kind 2.
    QTest::newRow("QV same number, office kind") << "QV123456O4" << "2" << false;
    QTest::newRow("QV office kind") << "QV123456O1" << "2" << true;
    // Line 2 13 111111 6 leaves 0: digit 0.
    QTest::newRow("RJ remainder 0") << "RJ111111E0" << "2" << true;
    // Kind 1 lowers the sum by 3 compared with kind 2. That turns remainder 0 into 8, so the
    // expected digit becomes 11-8 = 3 and "0" fails.
    QTest::newRow("RJ remainder 0, person") << "RJ111111E0" << "1" << false;
    // Line 1 14 000001 2 leaves 1: digit 0.
    QTest::newRow("SP remainder 1") << "SP000001T0" << "1" << true;
    // The letter F is taken as E, so it yields the same check digit as E would.
    QTest::newRow("F counts as E") << "NI654321F6" << "1" << true;
    // The letter in the type position must be a known one. X is refused even though the check
    // digit is unchanged.
    QTest::newRow("unknown type letter") << "QV123456X4" << "1" << false;
    QTest::newRow("unknown council") << "XX123456O4" << "1" << false;
    // The two state letters are case-sensitive. The same number in lower case fails.
    QTest::newRow("lower-case state") << "qv123456O4" << "1" << false;
    QTest::newRow("letter among the digits") << "QV12345AO4" << "1" << false;
    QTest::newRow("check is a letter") << "QV123456OA" << "1" << false;
    // The kind must be a single digit. A letter or an empty string is refused before any sum.
    QTest::newRow("kind not a digit") << "QV123456O4" << "A" << false;
    QTest::newRow("kind empty") << "QV123456O4" << "" << false;
    // Nine characters, with no check digit, are refused.
    QTest::newRow("short") << "QV123456O" << "1" << false;
}

void TstValidators::chkCRC()
{
    QFETCH(QString, numero);
    QFETCH(QString, tipo);
    QFETCH(bool, valid);
    QCOMPARE(ChkCRC(numero, tipo), valid);
}

void TstValidators::chkNIRE_data()
{
    // ChkNIRE maps remainder 0 to digit 1 and remainder 1 to digit 0. Every other remainder gives
    // 11 minus the remainder, as the 5 -> 6 row shows.
    QTest::addColumn<QString>("nire");
    QTest::addColumn<bool>("valid");
    // 2*2+10*8+9*3+2*5 = 121, remainder 0: digit 1.
    QTest::newRow("remainder 0 -> 1") << "28300000051" << true;
    QTest::newRow("remainder 0, digit 0") << "28300000050" << false;
    // 2*2+10*8+9*3 = 111, remainder 1: digit 0.
    QTest::newRow("remainder 1 -> 0") << "28300000000" << true;
    QTest::newRow("remainder 1, digit 1") << "28300000001" << false;
    // 111+2*2 = 115, remainder 5: digit 6.
    QTest::newRow("remainder 5 -> 6") << "28300000026" << true;
    // Ten characters, an empty string and a trailing letter all fail, so the input must be eleven
    // digits.
    QTest::newRow("ten characters") << "2830000005" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letter") << "2830000005A" << false;
}

void TstValidators::chkNIRE()
{
    QFETCH(QString, nire);
    QFETCH(bool, valid);
    QCOMPARE(ChkNIRE(nire), valid);
}

void TstValidators::chkEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ordinary") << "fulano@empresa.com.br" << true;
    // Seven characters is the shortest accepted address. The six-character row below fails.
    QTest::newRow("seven characters") << "ab@c.de" << true;
    // One character before the "@" is refused (P < 3), even at seven characters.
    QTest::newRow("one letter before @") << "a@bc.de" << false;
    QTest::newRow("six characters") << "ab@c.d" << false;
    // A single letter after the last dot is enough.
    QTest::newRow("one letter after last dot") << "ab@cd.e" << true;
    QTest::newRow("no @") << "abcdef.gh" << false;
    QTest::newRow("no dot after @") << "ab.cd@efgh" << false;
    // Here the only dot after the "@" is the last character, and the address is refused.
    QTest::newRow("two characters after @") << "abcde@f." << false;
    // A dot may not start or end the address, nor stand next to the "@" on either side.
    QTest::newRow("starts with dot") << ".abc@def.gh" << false;
    QTest::newRow("ends with dot") << "abc@def.gh." << false;
    QTest::newRow("dot before @") << "abc.@def.gh" << false;
    QTest::newRow("dot after @") << "abc@.def.gh" << false;
    QTest::newRow("space") << "ab c@def.gh" << false;
    QTest::newRow("@ at the end") << "abcdefg@" << false;
    QTest::newRow("empty") << "" << false;
}

void TstValidators::chkEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    QCOMPARE(ChkEmail(email), valid);
}

void TstValidators::chkUF_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("valid");
    // The list holds 27 codes, and each one gets its own row named after the code.
    const QStringList all = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MT", "PA", "PB",
                             "PE", "PI", "PR", "QV", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    for (const QString &uf : all)
        QTest::newRow(qPrintable(uf)) << uf << true;
    QTest::newRow("lower case") << "qv" << false;
    QTest::newRow("abroad") << "EX" << false;
    // "NI" passes as a council code in ChkCRC but is not a UF, so the two lists differ.
    QTest::newRow("council only") << "NI" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("three letters") << "QVX" << false;
}

void TstValidators::chkUF()
{
    QFETCH(QString, uf);
    QFETCH(bool, valid);
    QCOMPARE(ChkUF(uf), valid);
}

QTEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
