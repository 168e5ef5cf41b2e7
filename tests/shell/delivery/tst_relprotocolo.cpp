// The delivery receipt report as it is printed: its header, the stored receipt's image and the
// office's box, with every text at its size in points and inside the page.

#include "common/pdfwords.h"
#include "shell/delivery/relprotocolo.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace zul;

class TstRelProtocolo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsOnThePage_data();
    void textsOnThePage();
};

void TstRelProtocolo::textsOnThePage_data()
{
    QTest::addColumn<int>("modo");
    QTest::newRow("internet") << int(ModoProtocolo::Internet);
    QTest::newRow("office") << int(ModoProtocolo::Agenfa);
}

void TstRelProtocolo::textsOnThePage()
{
    QFETCH(int, modo);
    ProtocoloPagina p;
    p.row.Sistema = QStringLiteral("ZIV");
    p.row.Motivo = QStringLiteral("1");
    p.modo = ModoProtocolo(modo);
    p.titulo = RelProtocolo::titulo(p.row);
    p.dados.protocolo = QStringLiteral("2009031100123");
    p.dados.nome = QStringLiteral("ARMAZEM BOA VISTA LTDA");
    p.dados.recepcao = QDateTime(QDate(2009, 3, 11), QTime(10, 20, 30));
    p.comLinhasDoServidor = p.modo == ModoProtocolo::Agenfa;
    // A receipt page as the stored file gives it: letter size at 150 dpi, one framed block.
    p.imagem = QImage(1275, 1650, QImage::Format_RGB32);
    p.imagem.fill(Qt::white);
    {
        QPainter painter(&p.imagem);
        painter.fillRect(QRect(150, 150, 975, 600), Qt::black);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("protocolo.pdf"));
    QString error;
    QVERIFY2(RelProtocolo::gravarPdf(path, {p}, &error), qPrintable(error));

    const zultest::PdfWords words = zultest::readPdfWords(path);
    if (words.missingTool)
        QSKIP(qPrintable(words.error));
    QVERIFY2(words.error.isEmpty(), qPrintable(words.error));
    QCOMPARE(words.pages.size(), 1);
    const QRectF page(QPointF(0, 0), words.pages.first());
    QStringList texts;
    for (const zultest::PdfWord &w : words.words) {
        texts << w.text;
        QVERIFY2(w.box.height() > 4 && w.box.height() < 20, qPrintable(w.text));
        QVERIFY2(page.contains(w.box), qPrintable(w.text));
    }
    const QString all = texts.join(QLatin1Char(' '));
    QVERIFY2(all.contains(QStringLiteral("PROTOCOLO DE ENTREGA")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("2009031100123")) || p.modo == ModoProtocolo::Agenfa, qPrintable(all));
}

QTEST_MAIN(TstRelProtocolo)
#include "tst_relprotocolo.moc"
