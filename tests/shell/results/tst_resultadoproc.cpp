// The result report's texts as the authority's notice prints them: the kind of notice and its
// message by result and form kind, the motive's description, the protocol of a sent or copied
// file; and the report written as a one-page PDF.

#include "common/pdfwords.h"
#include "shell/results/resultadoproc.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

class TstResultadoProc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textos_data();
    void textos();
    void pdf();
};

// Each row pairs a result kind with a form kind. ZIV messages begin with the article text, and
// other kinds begin with a different sentence. Refused messages end with the lead-in to the error
// list. The motive reads as code, " - ", description; "9" has no description, so only "9 - "
// remains. A sent row shows its protocol; a copied one shows its CRC ("0A1B2C3D") in that place.
void TstResultadoProc::textos_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("tipoResultado");
    QTest::addColumn<bool>("enviado");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("inicio"); // how the message begins
    QTest::addColumn<QString>("fim");    // how it ends
    QTest::addColumn<QString>("motivoTexto");
    QTest::addColumn<QString>("protocolo");
    QTest::newRow("ZIV processed, sent") << "ZIV" << "1" << "Processado" << true << "Comprovante de Validação de ZIV"
                                         << "NOS TERMOS DO ART." << "FOI RECEPCIONADA E PROCESSADA COM SUCESSO."
                                         << "1 - Normal" << "00000042";
    QTest::newRow("ZIV refused, copied") << "ZIV" << "3" << "Recusado" << false << "Notificação" << "NOS TERMOS DO ART."
                                         << "DEVIDO AO(S) SEGUINTE(S) ERROS(S):" << "3 - Retificadora" << "0A1B2C3D";
    QTest::newRow("other kind processed") << "PIW" << "C" << "Processado" << true << "Comprovante de Validação de PIW"
                                          << "COMUNICAMOS QUE A DECLARAÇÃO" << "COM SUCESSO." << "C - Comunicado"
                                          << "00000042";
    QTest::newRow("other kind refused") << "DUQ" << "051" << "Recusado" << true << "Notificação"
                                        << "INFORMAMOS QUE A DECLARAÇÂO" << "ERROS(S):" << "051 - Baixa" << "00000042";
    // With no processing yet, both the kind of notice and the message are empty.
    QTest::newRow("not processed yet") << "ZIV" << "9" << "Sem Processamento" << true << "" << "" << "" << "9 - "
                                       << "00000042";
}

void TstResultadoProc::textos()
{
    QFETCH(QString, sistema);
    QFETCH(QString, motivo);
    QFETCH(QString, tipoResultado);
    QFETCH(bool, enviado);
    EntregaRow row;
    row.Sistema = sistema;
    row.Motivo = motivo;
    row.ResultadoTipo = tipoResultado;
    // The details, registration, CRC and protocol are the same for every row, so the last two
    // checks and the protocol column can rely on them.
    row.ResultadoProcessamento = QStringLiteral("Erro 12: total divergente");
    row.Inscricao = QStringLiteral("283456789");
    row.CRC = QStringLiteral("0A1B2C3D");
    row.Protocolo = QStringLiteral("00000042");
    // Without a delivery date the row counts as copied, and that is what swaps the protocol for
    // the CRC.
    if (enviado)
        row.Data_Entrega = QDateTime(QDate(2009, 3, 10), QTime(14, 30, 5));
    const ResultadoProcTextos t = TResultadoProc::textos(row);
    QTEST(t.tipo, "tipo");
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    if (inicio.isEmpty())
        QVERIFY2(t.mensagem.isEmpty(), qPrintable(t.mensagem));
    else
        QVERIFY2(t.mensagem.startsWith(inicio) && t.mensagem.endsWith(fim), qPrintable(t.mensagem));
    // Only a refused ZIV message must cite "INC. II".
    if (sistema == QLatin1String("ZIV") && tipoResultado == QLatin1String("Recusado"))
        QVERIFY(t.mensagem.contains(QLatin1String("INC. II")));
    QTEST(t.motivo, "motivoTexto");
    QTEST(t.protocolo, "protocolo");
    // The nine digits are grouped 2.3.3-1 with dots and a dash.
    QCOMPARE(t.inscricao, QStringLiteral("28.345.678-9"));
    QCOMPARE(t.detalhes, row.ResultadoProcessamento);
}

// A row with only the kind and the result set must still give a printable one-page PDF with a
// fixed print time.
void TstResultadoProc::pdf()
{
    QTemporaryDir dir;
    EntregaRow row;
    row.Sistema = QStringLiteral("ZIV");
    row.ResultadoTipo = QStringLiteral("Processado");
    const QString path = dir.filePath(QStringLiteral("resultado.pdf"));
    QString error;
    QVERIFY2(TResultadoProc::gravarPdf(path, row, QDateTime(QDate(2009, 3, 11), QTime(8, 0)), &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // "/Type /Page" also matches inside "/Type /Pages", so the difference counts page objects
    // only; 1 means exactly one page.
    QCOMPARE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);

    // Every text at its size in points and on the page (not scaled to the device a second time).
    const zultest::PdfWords words = zultest::readPdfWords(path);
    // Without the external text reader the word checks are skipped rather than failed; the byte
    // checks above have already run.
    if (words.missingTool)
        QSKIP(qPrintable(words.error));
    QVERIFY2(words.error.isEmpty(), qPrintable(words.error));
    QCOMPARE(words.pages.size(), 1);
    QVERIFY(!words.words.isEmpty());
    const QRectF page(QPointF(0, 0), words.pages.first());
    for (const zultest::PdfWord &w : words.words) {
        // A height between 4 and 20 points rules out text scaled a second time to device pixels,
        // which would come out far larger.
        QVERIFY2(w.box.height() > 4 && w.box.height() < 20, qPrintable(w.text));
        QVERIFY2(page.contains(w.box), qPrintable(w.text));
    }
}

QTEST_MAIN(TstResultadoProc)
#include "tst_resultadoproc.moc"
