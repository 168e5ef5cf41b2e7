// Text and number helpers, display masks and the natures of operation.

#include "runtime/masks.h"
#include "runtime/natureza.h"
#include "runtime/textutil.h"

#include <QtTest>

using namespace zul;

// Each slot with a _data twin runs once per row the twin adds, and reads that row's columns with
// QFETCH.
class TstTextUtil : public QObject
{
    Q_OBJECT

private slots:
    void allTrim_data();
    void allTrim();
    void strZero_data();
    void strZero();
    void strZeroRefusesNonNumbers_data();
    void strZeroRefusesNonNumbers();
    void strSpc_data();
    void strSpc();
    void filters();
    void getToken_data();
    void getToken();
    void getXMLToken_data();
    void getXMLToken();
    void semDizima_data();
    void semDizima();
    void masks();
    void formatarComMascara_data();
    void formatarComMascara();
    void inscricaoDigitada_data();
    void inscricaoDigitada();
    void storedNumbersPrinted_data();
    void storedNumbersPrinted();
    void naturezaOperacao_data();
    void naturezaOperacao();
    void tipoOperacao_data();
    void tipoOperacao();
};

// Stored identification numbers as printed where no mask placeholder may appear.
void TstTextUtil::storedNumbersPrinted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("printed");
    // The last four digits follow the hyphen, so 8 digits split 4+4, 9 split 5+4 and 7 split 3+4.
    QTest::newRow("phone, 8 digits") << "fone" << "65" << "33221100" << "(65) 3322-1100";
    QTest::newRow("phone, 9 digits") << "fone" << "65" << "998765432" << "(65) 99876-5432";
    QTest::newRow("phone, 7 digits") << "fone" << "65" << "3221100" << "(65) 322-1100";
    // With no area code given, 11 digits supply their first two as the area code and split the
    // rest 5+4.
    QTest::newRow("phone carrying its area code") << "fone" << "" << "65998765432" << "(65) 99876-5432";
    QTest::newRow("phone, no area code") << "fone" << "" << "33221100" << "3322-1100";
    // Four digits are too few to split and follow the area code unchanged.
    QTest::newRow("phone, too short") << "fone" << "65" << "1100" << "(65) 1100";
    // Text containing letters comes back as stored, and the area code is dropped.
    QTest::newRow("phone with letters") << "fone" << "65" << "RAMAL 12" << "RAMAL 12";
    QTest::newRow("no phone") << "fone" << "65" << "" << "";
    // 14 digits print as CNPJ and 11 as CPF, while any other length stays as stored.
    QTest::newRow("CNPJ") << "cpfcnpj" << "12345678000195" << "" << "12.345.678/0001-95";
    QTest::newRow("CPF") << "cpfcnpj" << "12345678909" << "" << "123.456.789-09";
    QTest::newRow("neither") << "cpfcnpj" << "123456" << "" << "123456";
    QTest::newRow("CEP") << "cep" << "78005970" << "" << "78005-970";
    QTest::newRow("short CEP") << "cep" << "7800" << "" << "7800";
    // The mask has nine digit places; nine digits fill it, but five do not, so the short value
    // prints bare.
    QTest::newRow("registration filling its mask") << "completo" << "281234567" << "99.999.999-9;0;_"
                                                   << "28.123.456-7";
    QTest::newRow("registration short of its mask") << "completo" << "28123" << "99.999.999-9;0;_" << "28123";
}

void TstTextUtil::storedNumbersPrinted()
{
    QFETCH(QString, kind);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, printed);
    QString got;
    // kind only picks the function; second is the area code for phones, the mask for "completo"
    // and unused otherwise.
    if (kind == QLatin1String("fone"))
        got = FormatarTelefone(first, second);
    else if (kind == QLatin1String("cpfcnpj"))
        got = FormatarCPFCNPJ(first);
    else if (kind == QLatin1String("cep"))
        got = FormatarCEP(first);
    else
        got = FormatarSeCompleto(first, second);
    QCOMPARE(got, printed);
}

void TstTextUtil::inscricaoDigitada_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("searched");
    QTest::newRow("bare") << "28100002" << "28100002";
    // Mask punctuation is dropped from the digits, and so is a trailing hyphen with nothing after
    // it.
    QTest::newRow("as shown, partial") << "28.100.002" << "28100002";
    QTest::newRow("as shown, whole") << "28.100.002-0" << "281000020";
    QTest::newRow("CNPJ as shown") << "12.345.678/0001-" << "123456780001";
    // Surrounding blanks are trimmed as well, so " 28.1 " becomes 281.
    QTest::newRow("blanks around") << " 28.1 " << "281";
    // Text with letters is only trimmed, and its inner blank stays.
    QTest::newRow("a name is left as typed") << " Mercearia 28 " << "Mercearia 28";
    QTest::newRow("a wildcard is left as typed") << "28%" << "28%";
}

void TstTextUtil::inscricaoDigitada()
{
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    QCOMPARE(InscricaoDigitada(typed), searched);
}

void TstTextUtil::allTrim_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Blanks and control characters are removed from both ends only, so the inner space stays.
    QTest::newRow("blanks and controls") << "\t a b \r\n" << "a b";
    QTest::newRow("control 1") << QString("\x01x\x1f") << "x";
    QTest::newRow("only blanks") << " \t " << "";
    // U+00A0 is not trimmed, which shows that only blanks and control characters count.
    QTest::newRow("no-break space is kept") << QString::fromUtf8("\u00a0x") << QString::fromUtf8("\u00a0x");
}

void TstTextUtil::allTrim()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(AllTrim(in), out);
}

void TstTextUtil::strZero_data()
{
    QTest::addColumn<QString>("num");
    QTest::addColumn<int>("zeros");
    QTest::addColumn<int>("deci");
    QTest::addColumn<QString>("out");
    // Zeros go on the left until the text is zeros wide, and the width counts the sign and the
    // point.
    QTest::newRow("12 in 5") << "12" << 5 << 0 << "00012";
    // Either a comma or a dot is accepted, and the output always uses a dot with deci decimals, so
    // 1234,5 becomes 1234.50, padded to eight with one zero.
    QTest::newRow("comma decimal") << "1234,5" << 8 << 2 << "01234.50";
    QTest::newRow("dot decimal") << "1234.5" << 8 << 2 << "01234.50";
    // The zeros go before the sign, so -12 in width 5 is 00-12.
    QTest::newRow("negative keeps its place") << "-12" << 5 << 0 << "00-12";
    QTest::newRow("-5 in 3") << "-5" << 3 << 0 << "0-5";
    QTest::newRow("empty is zero") << "" << 4 << 0 << "0000";
    QTest::newRow("empty with decimals") << "" << 6 << 2 << "000.00";
    QTest::newRow("longer unchanged") << "123456" << 3 << 0 << "123456";
    QTest::newRow("negative longer") << "-1234,5" << 4 << 1 << "-1234.5";
    // The decimal text rounds half away from zero, so 2,675 becomes 2.68 and -2,675 becomes -2.68.
    QTest::newRow("half up") << "2,675" << 6 << 2 << "002.68";
    QTest::newRow("half away from zero") << "-2,675" << 6 << 2 << "0-2.68";
    // The digits are rounded as written, so 1,005 goes up to 1.01 even though the nearest double
    // lies just below it.
    QTest::newRow("1,005 is exact") << "1,005" << 4 << 2 << "1.01";
    QTest::newRow("below half") << "1,0049" << 4 << 2 << "1.00";
    // A carry runs into the whole part, so 99,995 becomes 100.00, which is already six wide.
    QTest::newRow("carry into integer") << "99,995" << 6 << 2 << "100.00";
    // A negative value that rounds to zero prints with no minus sign.
    QTest::newRow("rounds to zero without sign") << "-0,004" << 5 << 2 << "00.00";
    // With deci 0 the decimals are rounded off, so 12,5 becomes 13 and is padded to 0013.
    QTest::newRow("decimals dropped") << "12,5" << 4 << 0 << "0013";
    QTest::newRow("blanks and plus") << " +7 " << 3 << 0 << "007";
    // Leading zeros are read away first, so 0007 in width 2 becomes 07 and is not kept whole.
    QTest::newRow("leading zeros read") << "0007" << 2 << 0 << "07";
    // A separator with digits on only one side is still accepted, so 7, gives 7.0 and ,5 gives
    // 00.5.
    QTest::newRow("trailing separator") << "7," << 3 << 1 << "7.0";
    QTest::newRow("leading separator") << ",5" << 4 << 1 << "00.5";
    QTest::newRow("more decimals than given") << "3" << 6 << 3 << "03.000";
    // A value past the qint64 range is padded as text, so 21 digits in width 22 get one leading
    // zero.
    QTest::newRow("beyond 64 bits") << "123456789012345678901" << 22 << 0 << "0123456789012345678901";
}

void TstTextUtil::strZero()
{
    QFETCH(QString, num);
    QFETCH(int, zeros);
    QFETCH(int, deci);
    QFETCH(QString, out);
    QCOMPARE(StrZero(num, zeros, deci), out);
    QString checked;
    QVERIFY(StrZero(num, zeros, deci, &checked));
    QCOMPARE(checked, out);
}

void TstTextUtil::strZeroRefusesNonNumbers_data()
{
    QTest::addColumn<QString>("num");
    QTest::newRow("letters") << "abc";
    // Thousands dots are refused here, unlike in parseBR.
    QTest::newRow("thousands and decimals") << "1.234,5";
    QTest::newRow("sign after") << "12-";
    QTest::newRow("sign only") << "-";
    QTest::newRow("separator only") << ",";
    QTest::newRow("inner blank") << "1 2";
    QTest::newRow("exponent") << "1E3";
}

void TstTextUtil::strZeroRefusesNonNumbers()
{
    QFETCH(QString, num);
    QString out = QStringLiteral("untouched");
    // On refusal the checked form returns false and leaves out as it was, while the plain form
    // returns an empty string.
    QVERIFY(!StrZero(num, 5, 0, &out));
    QCOMPARE(out, QStringLiteral("untouched"));
    QCOMPARE(StrZero(num, 5, 0), QString());
    // The qint64 overload pads negatives the same way, with the zeros before the sign.
    QCOMPARE(StrZero(qint64(-7), 4), QStringLiteral("00-7"));
}

void TstTextUtil::strSpc_data()
{
    QTest::addColumn<QString>("num");
    QTest::addColumn<int>("tam");
    QTest::addColumn<QString>("out");
    // Text is left aligned and is either padded with blanks on the right or cut to tam.
    QTest::newRow("padded") << "ABC" << 5 << "ABC  ";
    QTest::newRow("cut") << "ABCDEF" << 4 << "ABCD";
    QTest::newRow("exact") << "ABCD" << 4 << "ABCD";
    QTest::newRow("empty") << "" << 3 << "   ";
    QTest::newRow("width 0") << "AB" << 0 << "";
    QTest::newRow("negative width") << "AB" << -1 << "";
}

void TstTextUtil::strSpc()
{
    QFETCH(QString, num);
    QFETCH(int, tam);
    QFETCH(QString, out);
    QCOMPARE(StrSpc(num, tam), out);
}

void TstTextUtil::filters()
{
    QCOMPARE(RemoveMascara("12.345.678/0001-95"), QStringLiteral("12345678000195"));
    // Only ASCII digits are kept, so the full-width one is dropped.
    QCOMPARE(RemoveMascara(QString::fromUtf8("１2")), QStringLiteral("2"));
    QCOMPARE(RemoveCaracter(".", "1.2.3"), QStringLiteral("123"));
    // A separator argument that is two characters long or empty removes nothing.
    QCOMPARE(RemoveCaracter("..", "1.2"), QStringLiteral("1.2"));
    QCOMPARE(RemoveCaracter("", "1.2"), QStringLiteral("1.2"));
    // Only ASCII letters and digits stay, so ç, ã, the hyphen, the blank and the underscore are
    // removed.
    QCOMPARE(RemoveCaracteresEspeciais(QString::fromUtf8("Ação-1 b_2")), QStringLiteral("Ao1b2"));
    QVERIFY(IsNumber("0123"));
    QVERIFY(!IsNumber(""));
    QVERIFY(!IsNumber("12a"));
    // IsNumber needs a non-empty run of ASCII digits, so a sign or a full-width digit fails it.
    QVERIFY(!IsNumber("-1"));
    QVERIFY(!IsNumber(QString::fromUtf8("１２")));
}

void TstTextUtil::getToken_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    // The token is the text before the first separator; that separator and the run right after it
    // are cut from in, so A;;B leaves B.
    QTest::newRow("repeated separator") << "A;;B" << ";" << "A" << "B";
    QTest::newRow("no separator") << "ABC" << ";" << "ABC" << "";
    QTest::newRow("leading separator") << ";A" << ";" << "" << "A";
    // separators is a set of characters, so both the blank and the comma after A are removed,
    // while later commas stay in the rest.
    QTest::newRow("set of two") << "A ,B,C" << " ," << "A" << "B,C";
    QTest::newRow("separator at end") << "A;" << ";" << "A" << "";
    QTest::newRow("empty") << "" << ";" << "" << "";
}

void TstTextUtil::getToken()
{
    QFETCH(QString, in);
    QFETCH(QString, separators);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    // in is changed in place and ends up holding what follows the token.
    QCOMPARE(GetToken(in, separators), token);
    QCOMPARE(in, rest);
}

void TstTextUtil::getXMLToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("out");
    QTest::newRow("simple") << "<r><a>x y</a></r>" << "a" << "x y";
    QTest::newRow("first of two") << "<a>1</a><a>2</a>" << "a" << "1";
    QTest::newRow("empty element") << "<a></a>" << "a" << "";
    // A missing opening or closing tag gives empty text.
    QTest::newRow("no closing") << "<a>x" << "a" << "";
    QTest::newRow("no opening") << "x</a>" << "a" << "";
    // The closing tag is searched for after the opening one, so a stray closing tag in front is
    // skipped.
    QTest::newRow("closing before opening") << "</a><a>x</a>" << "a" << "x";
    // The tag name must match whole, so <ab> does not count as <a>.
    QTest::newRow("other token") << "<ab>x</ab>" << "a" << "";
}

void TstTextUtil::getXMLToken()
{
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, out);
    QCOMPARE(GetXMLToken(text, token), out);
}

void TstTextUtil::semDizima_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // Two-place rounding is half away from zero; 2.675 and 1.005 must go up even though their
    // doubles lie just below the half.
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("0.125") << 0.125 << 0.13;
    QTest::newRow("1234.5") << 1234.5 << 1234.5;
    QTest::newRow("0.004") << 0.004 << 0.0;
    QTest::newRow("1e-9") << 1e-9 << 0.0;
    // Twelve whole digits still leave room to round .345 up to .35.
    QTest::newRow("large") << 123456789012.345 << 123456789012.35;
}

void TstTextUtil::semDizima()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(SemDizima(in), out);
    // minzero clamps negatives to zero and leaves other values as they are.
    QCOMPARE(minzero(in), in < 0 ? 0.0 : in);
}

void TstTextUtil::masks()
{
    // Each mask has three parts split by ';': the pattern, a flag, and the blank character.
    QCOMPARE(MascaraDesteConTipo("IE"), QStringLiteral("99.999.999-9;0; "));
    QCOMPARE(MascaraDesteConTipo("CNPJ"), QStringLiteral("99.999.999/9999-99;0; "));
    QCOMPARE(MascaraDesteConTipo("CPF"), QStringLiteral("999.999.999-99;0; "));
    // An unknown type, or a known type written in lower case, gets the generic mask of 18 'a'
    // places.
    QCOMPARE(MascaraDesteConTipo("OI"), QStringLiteral("aaaaaaaaaaaaaaaaaa;0; "));
    QCOMPARE(MascaraDesteConTipo("cpf"), QStringLiteral("aaaaaaaaaaaaaaaaaa;0; "));
    QCOMPARE(MascaraCPFCNPJ("CNPJ"), QStringLiteral("99.999.999/9999-99;0; "));
    QCOMPARE(MascaraCPFCNPJ("CPF"), QStringLiteral("999.999.999-99;0; "));
    // MascaraCPFCNPJ knows only CPF and CNPJ and returns an empty string for any other type.
    QCOMPARE(MascaraCPFCNPJ("IE"), QString());
}

void TstTextUtil::formatarComMascara_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("out");
    QTest::newRow("CNPJ") << "12345678000195" << kMascaraCNPJ << "12.345.678/0001-95";
    QTest::newRow("IE") << "283456789" << kMascaraIE << "28.345.678-9";
    QTest::newRow("CPF") << "52998224725" << kMascaraCPF << "529.982.247-25";
    // Places left unfilled show the blank character, while the literals still appear.
    QTest::newRow("short value shows blanks") << "12345" << kMascaraIE << "12.345.   - ";
    QTest::newRow("long value cut") << "2834567890" << kMascaraIE << "28.345.678-9";
    // An empty value gives empty text, not a mask full of blanks.
    QTest::newRow("empty value") << "" << kMascaraCNPJ << "";
    QTest::newRow("other registration") << "AB12" << kMascaraOutra << "AB12              ";
    // With flag 1 the value already holds its literals and is shown as stored.
    QTest::newRow("stored with literals") << "123-45" << "999-99;1;_" << "123-45";
    QTest::newRow("blank character") << "12" << "99/99;0;_" << "12/__";
    // '>' turns the letters that follow into upper case.
    QTest::newRow("upper case") << "abc" << ">lll;0;_" << "ABC";
    // In C++ this is the mask \99: the backslash makes the first 9 a literal, which leaves one
    // place for the 1.
    QTest::newRow("escaped literal") << "1" << "\\99;0;_" << "91";
}

void TstTextUtil::formatarComMascara()
{
    QFETCH(QString, value);
    QFETCH(QString, mask);
    QFETCH(QString, out);
    QCOMPARE(FormatarComMascara(value, mask), out);
}

void TstTextUtil::naturezaOperacao_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("mapped");
    QTest::addColumn<QString>("natureza");
    // Entry codes map to exit codes by adding 50, so 1 becomes 51 and 12 becomes 62.
    QTest::newRow("entry 1") << "Entrada" << 1 << 51 << "Entrada";
    QTest::newRow("entry 12") << "Entrada" << 12 << 62 << "Entrada";
    // The rows fix the edges: 0 and 13 as entries, and 50 and 63 as exits, map to 0 and have no
    // nature.
    QTest::newRow("entry 13") << "Entrada" << 13 << 0 << "";
    QTest::newRow("entry 0") << "Entrada" << 0 << 0 << "";
    // A code of the other kind maps to 0 under the given tipo, yet Natureza still classifies it by
    // its value alone.
    QTest::newRow("exit code as entry") << "Entrada" << 51 << 0 << "Saida";
    // Exit codes map back by subtracting 50.
    QTest::newRow("exit 51") << "Saida" << 51 << 1 << "Saida";
    QTest::newRow("exit 62") << "Saida" << 62 << 12 << "Saida";
    QTest::newRow("exit 50") << "Saida" << 50 << 0 << "";
    QTest::newRow("exit 63") << "" << 63 << 0 << "";
    QTest::newRow("entry code as exit") << "Saida" << 5 << 0 << "Entrada";
}

void TstTextUtil::naturezaOperacao()
{
    QFETCH(QString, tipo);
    QFETCH(int, valor);
    QFETCH(int, mapped);
    QFETCH(QString, natureza);
    QCOMPARE(NaturezaOperacao(tipo, valor), mapped);
    QCOMPARE(Natureza(valor), natureza);
}

void TstTextUtil::tipoOperacao_data()
{
    QTest::addColumn<int>("entrada");
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("allowed");
    // Whether a code is allowed depends on uf: 1 only with QV, while 2 and 3 need a uf other than
    // QV and EX.
    QTest::newRow("1 home") << 1 << 51 << "QV" << true;
    QTest::newRow("1 other state") << 1 << 51 << "SP" << false;
    QTest::newRow("2 other state") << 2 << 52 << "SP" << true;
    QTest::newRow("2 home") << 2 << 52 << "QV" << false;
    QTest::newRow("2 abroad") << 2 << 52 << "EX" << false;
    QTest::newRow("3 other state") << 3 << 53 << "SP" << true;
    QTest::newRow("3 abroad") << 3 << 53 << "EX" << false;
    // 8, 11 and 12 are allowed with QV, 12 is refused with SP, and 9 is allowed only with EX.
    QTest::newRow("8 home") << 8 << 58 << "QV" << true;
    QTest::newRow("9 abroad") << 9 << 59 << "EX" << true;
    QTest::newRow("9 home") << 9 << 59 << "QV" << false;
    QTest::newRow("11 home") << 11 << 61 << "QV" << true;
    QTest::newRow("12 home") << 12 << 62 << "QV" << true;
    QTest::newRow("12 other state") << 12 << 62 << "SP" << false;
    // Entry and exit must be exactly 50 apart, so 1 with 52 is refused.
    QTest::newRow("not a pair") << 1 << 52 << "QV" << false;
    QTest::newRow("outside the table") << 13 << 63 << "QV" << false;
}

void TstTextUtil::tipoOperacao()
{
    QFETCH(int, entrada);
    QFETCH(int, saida);
    QFETCH(QString, uf);
    QFETCH(bool, allowed);
    QCOMPARE(TipoOperacao(entrada, saida, uf), allowed);
}

QTEST_GUILESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
