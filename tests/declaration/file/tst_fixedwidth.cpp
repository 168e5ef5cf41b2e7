// The field formats of the delivery file, value by value: the odd cases of every kind (signs,
// overflow, zero, the empty date, the 15-significant-digit step of amounts) and the way back.

#include "declaration/file/fixedwidth.h"

#include <QtTest>

#include <limits>

using namespace zul;
namespace fw = zul::fixedwidth;

// Registers fw::Kind with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(fw::Kind)

class TestFixedWidth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a kind, a field width, an input value and the exact bytes expected, so a
    // length that differs from the width is caught as surely as a wrong character.
    void encode_data()
    {
        QTest::addColumn<fw::Kind>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");

        const auto K = [](fw::Kind k) { return k; };
        // X(n)
        QTest::newRow("text padded") << K(fw::Kind::Text) << 6 << QVariant("abc") << QByteArray("abc   ");
        // Text longer than its width is cut to the width: 60 letters into 50 give the first 50.
        // Numbers behave differently (see "number too wide written whole").
        QTest::newRow("text cut") << K(fw::Kind::Text) << 50 << QVariant(QString(60, 'N')) << QByteArray(50, 'N');
        QTest::newRow("text empty") << K(fw::Kind::Text) << 4 << QVariant(QString()) << QByteArray("    ");
        // A null QVariant of string type is written like an empty string: blanks across the whole
        // width.
        QTest::newRow("text NULL") << K(fw::Kind::Text) << 3 << QVariant(QMetaType(QMetaType::QString))
                                   << QByteArray("   ");
        // Each accented letter takes one byte, so "Ação" is four characters, four bytes and two
        // blanks of padding to width 6. Width counts characters of the one-byte code page, not
        // UTF-8 bytes.
        QTest::newRow("text accents one byte each")
            << K(fw::Kind::Text) << 6 << QVariant(QString::fromUtf8("Ação")) << QByteArray("A\xE7\xE3o  ");
        // The euro sign also maps to a single byte and leaves one blank in a width of 2.
        QTest::newRow("text euro sign") << K(fw::Kind::Text) << 2 << QVariant(QString::fromUtf8("€"))
                                        << QByteArray("\x80 ");
        // A character the code page cannot hold becomes a single '?', followed here by "x" and one
        // blank.
        QTest::newRow("text outside the code page")
            << K(fw::Kind::Text) << 3 << QVariant(QString::fromUtf8("\xF0\x9D\x84\x9Ex")) << QByteArray("?x ");
        // Cutting happens after conversion and counts one byte per character: "çãoX" in width 3
        // keeps three bytes and drops the X.
        QTest::newRow("text cut after accents")
            << K(fw::Kind::Text) << 3 << QVariant(QString::fromUtf8("çãoX")) << QByteArray("\xE7\xE3o");
        // A number given to a text field is written as its digits, left-aligned and padded with
        // blanks.
        QTest::newRow("number in text field") << K(fw::Kind::Text) << 4 << QVariant(12) << QByteArray("12  ");

        // 9(n)
        QTest::newRow("number padded") << K(fw::Kind::Number) << 5 << QVariant(12) << QByteArray("00012");
        // The minus sign goes after the zero padding, not in front of it: "-12" is three
        // characters, so width 5 adds two zeros, giving "00-12".
        QTest::newRow("number negative") << K(fw::Kind::Number) << 5 << QVariant(-12) << QByteArray("00-12");
        // With width 3, "-5" gets one zero on the left, giving "0-5".
        QTest::newRow("number negative tight") << K(fw::Kind::Number) << 3 << QVariant(-5) << QByteArray("0-5");
        QTest::newRow("number zero") << K(fw::Kind::Number) << 3 << QVariant(0) << QByteArray("000");
        // A null numeric value is written as zeros across the width.
        QTest::newRow("number NULL") << K(fw::Kind::Number) << 2 << QVariant(QMetaType(QMetaType::LongLong))
                                     << QByteArray("00");
        // A number wider than its field is never cut: 123456 in width 4 comes out as six
        // characters.
        QTest::newRow("number too wide written whole")
            << K(fw::Kind::Number) << 4 << QVariant(123456) << QByteArray("123456");
        // Digits given as text are written as given, even though this 20-digit value is beyond the
        // largest qlonglong.
        QTest::newRow("number text of twenty digits")
            << K(fw::Kind::Number) << 20 << QVariant("12345678901234567891") << QByteArray("12345678901234567891");
        // An empty text in a number field counts as zero and fills all 20 places with zeros.
        QTest::newRow("number text empty") << K(fw::Kind::Number) << 20 << QVariant("") << QByteArray(20, '0');
        // Leading zeros in the text do not matter; "007" is padded again to width 4 as "0007".
        QTest::newRow("number text leading zeros") << K(fw::Kind::Number) << 4 << QVariant("007") << QByteArray("0007");
        // A comma is taken as the decimal separator and the value is rounded half up: 12,5 becomes
        // 13, padded to "013".
        QTest::newRow("number text rounds half up") << K(fw::Kind::Number) << 3 << QVariant("12,5") << QByteArray("013");

        // V(n): hundredths
        QTest::newRow("amount") << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(123456))
                                << QByteArray("000000000123456");
        // Amounts are whole hundredths written without a decimal point, so the value 1 (one cent)
        // ends in a single 1.
        QTest::newRow("amount one cent") << K(fw::Kind::Amount) << 15 << QVariant(1) << QByteArray("000000000000001");
        QTest::newRow("amount zero") << K(fw::Kind::Amount) << 15 << QVariant(0) << QByteArray(15, '0');
        QTest::newRow("amount NULL") << K(fw::Kind::Amount) << 13 << QVariant(QMetaType(QMetaType::LongLong))
                                     << QByteArray(13, '0');
        // Negative amounts follow the number rule: zeros, then the sign, then the digits.
        QTest::newRow("amount negative") << K(fw::Kind::Amount) << 7 << QVariant(-1234) << QByteArray("00-1234");
        // Fifteen digits fill a width-15 field exactly, with no rounding.
        QTest::newRow("amount fifteen digits")
            << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(999999999999999)) << QByteArray("999999999999999");
        // Sixteen digits are written whole. Keeping 15 significant digits changes nothing here
        // because the dropped digit is 0.
        QTest::newRow("amount one digit too many")
            << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(1000000000000000)) << QByteArray("1000000000000000");
        // Beyond 15 significant digits the rest is rounded: 123456789012345|4 drops a 4, keeps
        // 123456789012345 and writes a zero in its place.
        QTest::newRow("amount 16 digits, 15-digit step down")
            << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(1234567890123454)) << QByteArray("1234567890123450");
        // A dropped 5 rounds half up: 123456789012345|5 becomes 123456789012346 followed by a
        // zero.
        QTest::newRow("amount 16 digits, 15-digit step half up")
            << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(1234567890123455)) << QByteArray("1234567890123460");
        // Rounding can carry into a new digit: 999999999999999|5 rounds to 1000000000000000, and
        // the zero written for the dropped place makes 17 characters.
        QTest::newRow("amount 15-digit step carries")
            << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(9999999999999995)) << QByteArray("10000000000000000");
        // The most negative qlonglong has a magnitude above the largest qlonglong, yet it is
        // written: 922337203685477|5808 rounds up to 922337203685478, then four zeros and the
        // leading minus make 20 characters.
        QTest::newRow("amount most negative")
            << K(fw::Kind::Amount) << 15 << QVariant(std::numeric_limits<qlonglong>::min())
            << QByteArray("-9223372036854780000");
        // A floating value with no fraction is accepted as that many hundredths.
        QTest::newRow("amount integral float") << K(fw::Kind::Amount) << 5 << QVariant(250.0) << QByteArray("00250");
        // Integer text is accepted in the same way as an integer.
        QTest::newRow("amount integer text") << K(fw::Kind::Amount) << 5 << QVariant("250") << QByteArray("00250");

        // Rates in hundredths of a percent
        QTest::newRow("rate 17 %") << K(fw::Kind::Rate) << 5 << QVariant(1700) << QByteArray("01700");
        QTest::newRow("rate 7 %") << K(fw::Kind::Rate) << 5 << QVariant(700) << QByteArray("00700");
        // 12.5 % is 1250 hundredths of a percent, zero-padded like any number.
        QTest::newRow("rate 12.5 %") << K(fw::Kind::Rate) << 5 << QVariant(1250) << QByteArray("01250");

        // S(n): n + 1 characters
        QTest::newRow("signed negative") << K(fw::Kind::Signed) << 15 << QVariant(qlonglong(-123456))
                                         << QByteArray("-00000000123456");
        // Zero has no minus sign, so the sign column holds '0' and the field is all zeros.
        QTest::newRow("signed zero") << K(fw::Kind::Signed) << 15 << QVariant(0) << QByteArray("000000000000000");
        QTest::newRow("signed NULL") << K(fw::Kind::Signed) << 13 << QVariant(QMetaType(QMetaType::LongLong))
                                     << QByteArray(13, '0');
        // A positive value also gets '0' in the sign column, followed by the zero-padded digits.
        QTest::newRow("signed positive") << K(fw::Kind::Signed) << 13 << QVariant(5) << QByteArray("0000000000005");
        // When the digits alone fill the width, the sign is still added in front and nothing is
        // cut, giving 16 characters for width 15.
        QTest::newRow("signed too wide") << K(fw::Kind::Signed) << 15 << QVariant(qlonglong(-100000000000000))
                                         << QByteArray("-100000000000000");

        // D and T
        QTest::newRow("date") << K(fw::Kind::Date) << 8 << QVariant(QDate(2008, 2, 29)) << QByteArray("29022008");
        // An ISO date given as text is rewritten as day, month and year.
        QTest::newRow("date ISO text") << K(fw::Kind::Date) << 8 << QVariant("2008-06-30") << QByteArray("30062008");
        // A time part after the date is ignored for a date field.
        QTest::newRow("date with time part") << K(fw::Kind::Date) << 8 << QVariant("2008-06-30T10:00:00")
                                             << QByteArray("30062008");
        // An empty date is written as the fixed value "30121899"; decoding reads that value back
        // as a null QDate.
        QTest::newRow("date empty") << K(fw::Kind::Date) << 8 << QVariant("") << QByteArray("30121899");
        // A null string value is written the same way as an empty date.
        QTest::newRow("date NULL") << K(fw::Kind::Date) << 8 << QVariant(QMetaType(QMetaType::QString))
                                   << QByteArray("30121899");
        // A date-and-time field is the 8-character date, one blank and HHMMSS, 15 characters in
        // all.
        QTest::newRow("date and time") << K(fw::Kind::DateTime) << 15
                                       << QVariant(QDateTime(QDate(2008, 3, 5), QTime(14, 5, 9)))
                                       << QByteArray("05032008 140509");
        QTest::newRow("date and time ISO text") << K(fw::Kind::DateTime) << 15 << QVariant("2008-03-05T04:05:09")
                                                << QByteArray("05032008 040509");
        // An invalid QVariant gives the empty date followed by a zero time.
        QTest::newRow("date and time empty") << K(fw::Kind::DateTime) << 15 << QVariant()
                                             << QByteArray("30121899 000000");

        // R(n) and literals: as they are
        QTest::newRow("raw key") << K(fw::Kind::Raw) << 4 << QVariant("2008") << QByteArray("2008");
        // Raw values are written as they are, with no padding to the width.
        QTest::newRow("raw short stays short") << K(fw::Kind::Raw) << 4 << QVariant("08") << QByteArray("08");
        // An integer given as raw is written as its plain digits.
        QTest::newRow("raw type number") << K(fw::Kind::Raw) << 1 << QVariant(3) << QByteArray("3");
        QTest::newRow("literal") << K(fw::Kind::Literal) << 2 << QVariant("02") << QByteArray("02");
    }
    // A failed encode fails the test with encode's own error text; otherwise the bytes must match
    // exactly.
    void encode()
    {
        QFETCH(fw::Kind, kind);
        QFETCH(int, width);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        QByteArray out;
        QString error;
        QVERIFY2(fw::encode(kind, width, value, &out, &error), qPrintable(error));
        QCOMPARE(out, expected);
    }

    // Every row here must be rejected by encode, whatever the width.
    void refused_data()
    {
        QTest::addColumn<fw::Kind>("kind");
        QTest::addColumn<QVariant>("value");
        const auto K = [](fw::Kind k) { return k; };
        QTest::newRow("number with letters") << K(fw::Kind::Number) << QVariant("12A4");
        // A text with both a dot and a comma is refused rather than guessed at.
        QTest::newRow("number with two separators") << K(fw::Kind::Number) << QVariant("1.234,5");
        // An amount in the store is whole hundredths; half a cent was never typed here and is
        // not rounded into the file behind anyone's back (nor written with a decimal point).
        QTest::newRow("amount with a fraction of a cent") << K(fw::Kind::Amount) << QVariant(0.5);
        // For amounts, text with a decimal part is refused, while whole-number text is accepted
        // (see "amount integer text").
        QTest::newRow("amount text with decimals") << K(fw::Kind::Amount) << QVariant("12.34");
        QTest::newRow("signed amount with letters") << K(fw::Kind::Signed) << QVariant("x");
        // A rate must be whole hundredths of a percent; 1250.5 is refused.
        QTest::newRow("rate with a fraction") << K(fw::Kind::Rate) << QVariant(1250.5);
        // The text has the ISO form but the day does not exist, so it is refused.
        QTest::newRow("impossible date") << K(fw::Kind::Date) << QVariant("2008-02-30");
        // Text dates in a day/month/year form are refused.
        QTest::newRow("date in another form") << K(fw::Kind::Date) << QVariant("30/06/2008");
        QTest::newRow("bad date and time") << K(fw::Kind::DateTime) << QVariant("yesterday");
        // Control characters are refused in text fields and in raw keys.
        QTest::newRow("line break in a text") << K(fw::Kind::Text) << QVariant("a\nb");
        QTest::newRow("tab in a key") << K(fw::Kind::Raw) << QVariant("20\t8");
    }
    // Every row uses width 15. Encode must both return false and fill in an error message.
    void refused()
    {
        QFETCH(fw::Kind, kind);
        QFETCH(QVariant, value);
        QByteArray out;
        QString error;
        QVERIFY(!fw::encode(kind, 15, value, &out, &error));
        QVERIFY(!error.isEmpty());
    }

    // fifteenDigits gives the digits of the magnitude, rounded to 15 significant digits with zeros
    // standing in for the dropped places.
    void fifteenDigits_data()
    {
        QTest::addColumn<qlonglong>("hundredths");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << qlonglong(1234) << "1234";
        // The sign is dropped; only the magnitude's digits are returned.
        QTest::newRow("negative gives the magnitude") << qlonglong(-1234) << "1234";
        QTest::newRow("exactly fifteen") << qlonglong(123456789012345) << "123456789012345";
        // 123456789012345|67: the first dropped digit is 6, so the kept part rounds up to ...346
        // and two zeros follow.
        QTest::newRow("seventeen digits") << qlonglong(12345678901234567) << "12345678901234600";
        // The largest qlonglong, 922337203685477|5807, rounds up to ...478 followed by four zeros.
        QTest::newRow("largest") << std::numeric_limits<qlonglong>::max() << "9223372036854780000";
    }
    void fifteenDigits()
    {
        QFETCH(qlonglong, hundredths);
        QFETCH(QString, expected);
        QCOMPARE(fw::fifteenDigits(hundredths), expected);
    }

    // What the writer produces, the reader takes back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<fw::Kind>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariant>("value");
        const auto K = [](fw::Kind k) { return k; };
        // The inner blanks survive the round trip; the trailing blanks added as padding do not
        // come back.
        QTest::newRow("text") << K(fw::Kind::Text) << 10 << QVariant(QString::fromUtf8("Ação  X"));
        QTest::newRow("number") << K(fw::Kind::Number) << 6 << QVariant(qlonglong(4205));
        QTest::newRow("negative number") << K(fw::Kind::Number) << 5 << QVariant(qlonglong(-12));
        QTest::newRow("amount") << K(fw::Kind::Amount) << 15 << QVariant(qlonglong(250005));
        QTest::newRow("negative amount") << K(fw::Kind::Amount) << 13 << QVariant(qlonglong(-99));
        QTest::newRow("rate") << K(fw::Kind::Rate) << 5 << QVariant(qlonglong(1250));
        QTest::newRow("signed negative") << K(fw::Kind::Signed) << 15 << QVariant(qlonglong(-123456));
        QTest::newRow("signed zero") << K(fw::Kind::Signed) << 13 << QVariant(qlonglong(0));
        QTest::newRow("date") << K(fw::Kind::Date) << 8 << QVariant(QDate(2001, 12, 31));
        // A null QDate is written as "30121899" and read back as a null QDate.
        QTest::newRow("empty date") << K(fw::Kind::Date) << 8 << QVariant(QDate());
        QTest::newRow("date and time") << K(fw::Kind::DateTime) << 15
                                       << QVariant(QDateTime(QDate(2009, 1, 15), QTime(23, 59, 58)));
    }
    // Besides the round trip itself, each of these values must fill its field exactly to its
    // width.
    void roundTrip()
    {
        QFETCH(fw::Kind, kind);
        QFETCH(int, width);
        QFETCH(QVariant, value);
        QByteArray field;
        QString error;
        QVERIFY(fw::encode(kind, width, value, &field, &error));
        QCOMPARE(field.size(), width);
        bool ok = false;
        // With false as the third argument, decode must still succeed for every value here, since
        // none is beyond 64 bits.
        const QVariant back = fw::decode(kind, field, false, &ok);
        QVERIFY(ok);
        if (kind == fw::Kind::Text)
            QCOMPARE(back.toString(), value.toString());
        else
            QCOMPARE(back, value);
    }

    void decodeOddFields_data()
    {
        QTest::addColumn<fw::Kind>("kind");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        const auto K = [](fw::Kind k) { return k; };
        // Zeros before the minus sign are accepted, as the encoder writes them.
        QTest::newRow("minus after zeros") << K(fw::Kind::Number) << QByteArray("00-12") << true << QVariant(qlonglong(-12));
        QTest::newRow("plain minus") << K(fw::Kind::Number) << QByteArray("-12") << true << QVariant(qlonglong(-12));
        QTest::newRow("all zeros") << K(fw::Kind::Amount) << QByteArray("0000") << true << QVariant(qlonglong(0));
        // An all-blank field is a failure, not zero.
        QTest::newRow("blanks are not a number") << K(fw::Kind::Number) << QByteArray("   ") << false << QVariant();
        QTest::newRow("letters") << K(fw::Kind::Amount) << QByteArray("12a45") << false << QVariant();
        // A minus sign after the digits is refused.
        QTest::newRow("minus at the end") << K(fw::Kind::Number) << QByteArray("0012-") << false << QVariant();
        // In a signed field the first column may only be '-' or '0'.
        QTest::newRow("sign other than - or 0") << K(fw::Kind::Signed) << QByteArray("X0001") << false << QVariant();
        // A second minus after the sign column is refused.
        QTest::newRow("second sign in a signed amount") << K(fw::Kind::Signed) << QByteArray("0-001") << false
                                                        << QVariant();
        QTest::newRow("day zero of the calendar") << K(fw::Kind::Date) << QByteArray("30121899") << true
                                                  << QVariant(QDate());
        // An all-zero date is also read as the empty date.
        QTest::newRow("zero date") << K(fw::Kind::Date) << QByteArray("00000000") << true << QVariant(QDate());
        QTest::newRow("impossible date") << K(fw::Kind::Date) << QByteArray("31022008") << false << QVariant();
        // The date and time must be separated by a blank in column 9; 15 characters without it are
        // refused.
        QTest::newRow("time without blank") << K(fw::Kind::DateTime) << QByteArray("150120091030050") << false
                                            << QVariant();
        // Decoding text strips only the trailing blanks; leading blanks are kept.
        QTest::newRow("text keeps leading blanks") << K(fw::Kind::Text) << QByteArray("  ab  ") << true
                                                   << QVariant("  ab");
    }
    // The value is compared only when decoding is expected to succeed.
    void decodeOddFields()
    {
        QFETCH(fw::Kind, kind);
        QFETCH(QByteArray, field);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        bool decoded = false;
        const QVariant back = fw::decode(kind, field, false, &decoded);
        QCOMPARE(decoded, ok);
        if (ok)
            QCOMPARE(back, value);
    }

    // A document number wider than 64 bits comes back as its digits.
    void decodeLongNumberAsText()
    {
        bool ok = false;
        // With true as the third argument, a number too large for 64 bits comes back as text,
        // without its leading zeros.
        QCOMPARE(fw::decode(fw::Kind::Number, "00012345678901234567890", true, &ok),
                 QVariant(QStringLiteral("12345678901234567890")));
        QVERIFY(ok);
        // An all-zero field comes back as "0", not as an empty string.
        QCOMPARE(fw::decode(fw::Kind::Number, "00000000000000000000", true, &ok), QVariant(QStringLiteral("0")));
        // With false, the same 20-digit number fails instead.
        fw::decode(fw::Kind::Number, "12345678901234567890", false, &ok);
        QVERIFY(!ok);
    }
};

// Creates a QCoreApplication without a GUI and runs every private test slot.
QTEST_GUILESS_MAIN(TestFixedWidth)
#include "tst_fixedwidth.moc"
