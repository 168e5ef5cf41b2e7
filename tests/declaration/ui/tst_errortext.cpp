// The error texts the declaration module translates before showing them.

#include "declaration/ui/errortext.h"

#include <QtTest>

using namespace zul;

class TestErrorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a raw error text with what traduzirMensagemErro should return: known English
    // texts map to fixed Portuguese messages, and anything else comes back unchanged.
    void translation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "'31/02/2004' is not a valid date" << "Data inválida!";
        // The float and integer texts share one message, so the caller cannot tell them apart
        // after translation.
        QTest::newRow("float") << "'1,2,3' is not a valid floating point value" << "Valor inválido!";
        QTest::newRow("integer") << "'x' is not a valid integer value" << "Valor inválido!";
        QTest::newRow("edit mode") << "Ziv: Table is not in edit or insert mode" << "Tabela não está em modo de edição!";
        QTest::newRow("range") << "-5 is not a valid value for field 'Mes'. the allowed range is 1 to 12"
                               << "Valor fora da faixa permitida!";
        // The range message is used only when "the allowed range is" is present as well, so this
        // text without the bounds part passes through as it is.
        QTest::newRow("range without bounds") << "-5 is not a valid value for field 'Mes'"
                                              << "-5 is not a valid value for field 'Mes'";
        // The tests go in order: a date text wins over a range text in the same message.
        QTest::newRow("date first") << "x is not a valid date; y is not a valid value for field; the allowed range is"
                                    << "Data inválida!";
        // A text that matches none of the known patterns is returned word for word.
        QTest::newRow("other") << "Disco cheio" << "Disco cheio";
    }
    void translation()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Runs once per row above, comparing the translated text with the expected one.
        QCOMPARE(traduzirMensagemErro(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
