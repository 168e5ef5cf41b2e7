// The Windows-1252 codec and the CRC-32 text of the delivery files.

#include "runtime/checksum.h"
#include "runtime/win1252.h"

#include <QtTest>

using namespace zul;

// The codec rows check the bytes, the lossless flag and the decoded text. The CRC rows check
// crcText applied to crc32Bytes.
class TstWin1252 : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void everyByteRoundTrips();
    void crc_data();
    void crc();
};

void TstWin1252::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // "lossless" is the value toWindows1252 must write to its bool out-parameter: true only when
    // every character had a byte.
    QTest::addColumn<bool>("lossless");
    QTest::newRow("accents and quotes") << QString::fromUtf8("ÇÃÉÕ€“”") << QByteArray("\xC7\xC3\xC9\xD5\x80\x93\x94")
                                        << true;
    QTest::newRow("ascii") << "ZIV 2004\r\n" << QByteArray("ZIV 2004\r\n") << true;
    QTest::newRow("table edges") << QString::fromUtf8("Ÿ‚\u00a0ÿ") << QByteArray("\x9F\x82\xA0\xFF") << true;
    QTest::newRow("no mapping") << QString::fromUtf8("a日b") << QByteArray("a?b") << false;
    // The emoji is two UTF-16 units but yields one "?", so a surrogate pair is replaced as a
    // single character.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a😀b") << QByteArray("a?b") << false;
    // Byte 0x80 holds the euro sign, so U+0080 itself has no byte and becomes "?".
    QTest::newRow("C1 control without byte") << QString(QChar(0x80)) << QByteArray("?") << false;
}

void TstWin1252::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossless);
    // The flag starts as the opposite of the expected value, so the compare that follows proves
    // toWindows1252 wrote it.
    bool all = !lossless;
    QCOMPARE(toWindows1252(text, &all), bytes);
    QCOMPARE(all, lossless);
    // Decoding is checked only when nothing was replaced, because a "?" cannot give the original
    // character back.
    if (lossless)
        QCOMPARE(fromWindows1252(bytes), text);
}

void TstWin1252::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text[0x80], QChar(0x20AC));
    // A byte with no character of its own, such as 0x81, decodes to the code point of the same
    // value. That is why all 256 bytes round-trip losslessly.
    QCOMPARE(text[0x81], QChar(0x81));
    QCOMPARE(text[0x96], QChar(0x2013));
    QCOMPARE(text[0xE7], QChar(0xE7));
    bool lossless = false;
    QCOMPARE(toWindows1252(text, &lossless), all);
    QVERIFY(lossless);
}

void TstWin1252::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // "123456789" -> CBF43926 is the standard CRC-32 check value.
    QTest::newRow("check value") << QByteArray("123456789") << "CBF43926";
    QTest::newRow("empty") << QByteArray() << "00000000";
    QTest::newRow("one byte") << QByteArray("a") << "E8B7BE43";
}

void TstWin1252::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(crcText(crc32Bytes(bytes)), text);
    // crcText always pads to eight upper-case hex digits: 0x1A becomes "0000001A".
    QCOMPARE(crcText(0x1A), QStringLiteral("0000001A"));
}

QTEST_GUILESS_MAIN(TstWin1252)
#include "tst_win1252.moc"
