// The pieces of one delivery: the request body byte for byte, the file names that may go into
// it, the reply read by position per form kind, the refusal's reason and the receipt file names.

#include "shell/delivery/pedidoentrega.h"
#include "shell/delivery/respostaentrega.h"

#include <QtTest>

using namespace zul;

class TestPedidoResposta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected body is one multipart form part: the boundary line, a disposition that quotes
    // the file name, an octet-stream type, a blank line, the raw content, a CRLF, then the
    // boundary again with two closing dashes. The content "a", CR, NUL shows bytes pass through
    // unchanged and that a NUL does not end the content.
    void bodyOfAThreeByteFile()
    {
        // sizeof raw - 1 drops only the literal's closing terminator and keeps the embedded \x00
        // that belongs to the content.
        const char raw[] = "-----------------------------7d0b01120378\r\n"
                           "Content-Disposition: form-data; name=\"file1\"; filename=\"G1234561.C08\"\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "\r\n"
                           "a\r\x00"
                           "\r\n"
                           "-----------------------------7d0b01120378--";
        // The explicit length 3 keeps the trailing NUL in the content; without it the QByteArray
        // constructor would stop at the NUL and give just "a\r".
        QCOMPARE(MontarCorpoEntrega("G1234561.C08", QByteArray("a\r\0", 3)), QByteArray(raw, sizeof raw - 1));
        // The boundary value is checked on its own: 29 dashes followed by a fixed token, which the
        // body above must also use.
        QCOMPARE(limiteEntrega(), QByteArray(29, '-') + "7d0b01120378");
    }

    // Accepted names may carry non-ASCII letters that fit Windows-1252. Refused are characters
    // that would break or end the quoted filename line (quote, CR, LF, tab), path separators, the
    // empty name, "..", and any character outside Windows-1252.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ordinary") << "G1234561.C08" << true;
        QTest::newRow("accented") << "Gção.C08" << true;
        QTest::newRow("double quote") << "G12\".C08" << false;
        QTest::newRow("carriage return") << "G12\r.C08" << false;
        QTest::newRow("line feed") << "G12\nX: y" << false;
        QTest::newRow("tab") << "G12\t.C08" << false;
        QTest::newRow("slash") << "../G12.C08" << false;
        QTest::newRow("backslash") << "a\\G12.C08" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("outside Windows-1252") << "G12Ω.C08" << false;
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QString motivo;
        QCOMPARE(nomeArquivoAceitavel(name, &motivo), accepted);
        // The reason is filled exactly when the name is refused, so on acceptance it stays empty.
        QCOMPARE(motivo.isEmpty(), accepted);
    }

    // Replies are read by position: "200", an eight-character protocol, then the date and time,
    // then fields that depend on the kind. ZIV takes an 11-character document; PIW, PIW/Com and
    // QEL take 14; JUV skips 14 characters without keeping them, so the rest is the name; KIX
    // stops after the time. Any trailing CRLF or a space in front of the name does not reach the
    // name. A reply cut inside the document, a month of 13, a blank protocol, an unknown kind or a
    // short reply is not read.
    void readingAcceptances_data()
    {
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("nome");
        // "200", then protocol "00000042", then "15/01/2009 14:30:05", shared by every row that
        // reads.
        const QString head = "2000000004215/01/2009 14:30:05";
        QTest::newRow("ZIV") << "ZIV" << head + "28300012345Comércio de Teste Ltda\r\n" << true << "28300012345"
                             << "Comércio de Teste Ltda";
        QTest::newRow("ZIV without a name") << "ZIV" << head + "28300012345" << true << "28300012345" << "";
        QTest::newRow("ZIV cut inside the NIRE") << "ZIV" << head + "2830001" << false << "" << "";
        QTest::newRow("PIW") << "PIW" << head + "12345678000195Posto Central" << true << "12345678000195"
                             << "Posto Central";
        QTest::newRow("PIW/Com") << "PIW/Com" << head + "12345678000195Posto" << true << "12345678000195" << "Posto";
        QTest::newRow("QEL") << "QEL" << head + "12345678000195Q" << true << "12345678000195" << "Q";
        QTest::newRow("JUV: no document") << "JUV" << head + "12345678000195Juvenal" << true << "" << "Juvenal";
        QTest::newRow("DUQ") << "DUQ" << head + " Produtor Rural" << true << "" << "Produtor Rural";
        QTest::newRow("KIX: protocol and time") << "KIX" << head << true << "" << "";
        QTest::newRow("time not a time") << "ZIV" << "2000000004215/13/2009 14:30:0528300012345Loja" << false << ""
                                         << "";
        QTest::newRow("blank protocol") << "KIX" << "200        15/01/2009 14:30:05" << false << "" << "";
        QTest::newRow("kind of another module") << "ABC" << head + "12345678000195X" << false << "" << "";
        QTest::newRow("short") << "ZIV" << "200" << false << "" << "";
    }
    void readingAcceptances()
    {
        QFETCH(QString, sistema);
        QFETCH(QString, reply);
        QFETCH(bool, read);
        QFETCH(QString, documento);
        QFETCH(QString, nome);
        ReciboEntrega r;
        QCOMPARE(LerRecibo(sistema, reply, &r), read);
        // Nothing is asserted about the receipt's contents after a failed read.
        if (!read)
            return;
        QCOMPARE(r.protocolo, QStringLiteral("00000042"));
        QCOMPARE(r.recepcao, QDateTime(QDate(2009, 1, 15), QTime(14, 30, 5)));
        QCOMPARE(r.documento, documento);
        QCOMPARE(r.nome, nome);
    }

    // Only a reply whose first three characters are "200" is accepted. The reason is taken only
    // from "-1" replies, trimmed. With a leading space the first two characters (space and "-")
    // are still cut, leaving "1 Arquivo repetido", so the cut is at a fixed position. A "-1" glued
    // to text, any other code, HTML or an empty reply gives no reason.
    void refusals_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("-1 and a reason") << "-1 Arquivo com erro de CRC " << false << "Arquivo com erro de CRC";
        QTest::newRow("-1 glued to the text is no -1") << "-1Arquivo" << false << "";
        QTest::newRow("-1 after a space") << " -1 Arquivo repetido" << false << "1 Arquivo repetido";
        QTest::newRow("other three characters") << "500Erro interno" << false << "";
        QTest::newRow("HTML") << "<html>erro</html>" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("accepted") << "20012345678" << true << "";
        QTest::newRow("200 after a space is no acceptance") << " 200123" << false << "";
    }
    void refusals()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        QCOMPARE(respostaAceita(reply), accepted);
        QCOMPARE(motivoRecusa(reply), reason);
    }

    // For ZIV, DUQ and PIW/Com the first letter is replaced by "P", as in G1234561.C08 giving
    // P1234561.C08. For YOD, XUF, KIX and JUV a "P" is put in front. JUV is also cut to 25
    // characters: "P" plus the first 24 of "J23456789012345678901234EXTRA.TXT". Shorter names such
    // as J1.TXT are not cut.
    void receiptNames_data()
    {
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("recibo");
        QTest::newRow("ZIV") << "ZIV" << "G1234561.C08" << "P1234561.C08";
        QTest::newRow("DUQ") << "DUQ" << "D2008123" << "P2008123";
        QTest::newRow("PIW/Com") << "PIW/Com" << "C123.TXT" << "P123.TXT";
        QTest::newRow("YOD") << "YOD" << "Y123.TXT" << "PY123.TXT";
        QTest::newRow("XUF") << "XUF" << "X1" << "PX1";
        QTest::newRow("KIX") << "KIX" << "K1" << "PK1";
        QTest::newRow("JUV") << "JUV" << "J23456789012345678901234EXTRA.TXT" << "PJ23456789012345678901234";
        QTest::newRow("JUV short") << "JUV" << "J1.TXT" << "PJ1.TXT";
    }
    void receiptNames()
    {
        QFETCH(QString, sistema);
        QFETCH(QString, arquivo);
        QFETCH(QString, recibo);
        QCOMPARE(NomeRecibo(sistema, arquivo), recibo);
    }
};

QTEST_GUILESS_MAIN(TestPedidoResposta)
#include "tst_pedidoresposta.moc"
