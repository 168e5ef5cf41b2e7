/*
 * Builds and paints the processing result report. textos turns a queue row into the notice's
 * strings, and desenhar lays them out on any paint device in point units. imprimir opens a painter
 * on a device that is already set up and paints a single page numbered 1. gravarPdf runs imprimir
 * on a QPdfWriter over a QSaveFile, so the file on disk is replaced only when both painting and
 * commit succeed. Titles and motive descriptions come from fixed tables, and kinds or codes
 * missing from them give empty text.
 */
#include "shell/results/resultadoproc.h"

#include "runtime/masks.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace zul {

namespace {

// The articles of the state's ICMS regulation under which the authority acknowledges and
// refuses a declaration.
const char *const kCitacaoProcessada = "NOS TERMOS DO ART. 312, INC. I, DO REGULAMENTO DO ICMS DO ESTADO DE ORVELIA";
const char *const kCitacaoRecusada = "NOS TERMOS DO ART. 312, INC. II, DO REGULAMENTO DO ICMS DO ESTADO DE ORVELIA";

// Kinds not listed here, such as "JUV", "KIX" or "XUF", get an empty title line.
QString tituloDoSistema(const QString &s)
{
    if (s == QLatin1String("ZIV"))
        return QStringLiteral("ZIV - Zivaldo de ICMS");
    if (s == QLatin1String("QEL"))
        return QStringLiteral("QEL - Quadro de Estímulos e Incentivos");
    if (s == QLatin1String("DUQ"))
        return QStringLiteral("DUQ - Declaração Anual do Produtor Rural");
    if (s == QLatin1String("YOD"))
        return QStringLiteral("YOD - Entrada Única de Dados");
    if (s == QLatin1String("PIW") || s == QLatin1String("PIW/Com"))
        return QStringLiteral("PIW - Movimento dos Revendedores de Combustíveis");
    return QString();
}

} // namespace

QPageLayout TResultadoProc::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QString TResultadoProc::descricaoMotivo(const QString &m)
{
    if (m == QLatin1String("N") || m == QLatin1String("1"))
        return QStringLiteral("Normal");
    if (m == QLatin1String("R") || m == QLatin1String("3") || m == QLatin1String("043"))
        return QStringLiteral("Retificadora");
    if (m == QLatin1String("2"))
        return QStringLiteral("Encerramento");
    if (m == QLatin1String("4"))
        return QStringLiteral("Sem Movimento");
    if (m == QLatin1String("C"))
        return QStringLiteral("Comunicado");
    if (m == QLatin1String("030"))
        return QStringLiteral("Revalidação");
    if (m == QLatin1String("051"))
        return QStringLiteral("Baixa");
    return QString();
}

ResultadoProcTextos TResultadoProc::textos(const EntregaRow &row)
{
    ResultadoProcTextos t;
    // Only "ZIV" messages carry the regulation citation in front.
    const bool ziv = row.Sistema == QLatin1String("ZIV");
    t.titulo = tituloDoSistema(row.Sistema);
    // A ResultadoTipo other than "Processado" or "Recusado" leaves tipo and mensagem empty, so the
    // report shows only the details and the identification.
    if (row.ResultadoTipo == QLatin1String("Processado")) {
        t.tipo = QStringLiteral("Comprovante de Validação de ") + row.Sistema;
        t.mensagem = ziv ? QString::fromUtf8(kCitacaoProcessada)
                               + QStringLiteral(", COMUNICAMOS QUE A ZIV ABAIXO IDENTIFICADA FOI RECEPCIONADA E "
                                                "PROCESSADA COM SUCESSO.")
                         : QStringLiteral("COMUNICAMOS QUE A DECLARAÇÃO ABAIXO IDENTIFICADA FOI RECEPCIONADA E "
                                          "PROCESSADA COM SUCESSO.");
    } else if (row.ResultadoTipo == QLatin1String("Recusado")) {
        t.tipo = QStringLiteral("Notificação");
        t.mensagem = ziv ? QString::fromUtf8(kCitacaoRecusada)
                               + QStringLiteral(", INFORMAMOS QUE A ZIV ABAIXO IDENTIFICADA FOI RECUSADA PELO SISTEMA DE "
                                                "PROCESSAMENTO DEVIDO AO(S) SEGUINTE(S) ERROS(S):")
                         : QStringLiteral("INFORMAMOS QUE A DECLARAÇÂO ABAIXO IDENTIFICADA FOI RECUSADA PELO SISTEMA DE "
                                          "PROCESSAMENTO DEVIDO AO(S) SEGUINTE(S) ERROS(S):");
    }
    t.detalhes = row.ResultadoProcessamento;
    t.inscricao = FormatarComMascara(row.Inscricao, QLatin1String(kMascaraIE));
    t.nome = row.Nome;
    t.periodo = row.Referencia;
    // The code is always printed with a dash. For example, "1" gives "1 - Normal", while an
    // unknown "9" gives "9 - " with nothing after it.
    t.motivo = row.Motivo + QStringLiteral(" - ") + descricaoMotivo(row.Motivo);
    // A row with a delivery date shows its Protocolo, and any other row shows its CRC.
    t.protocolo = row.Data_Entrega.isValid() ? row.Protocolo : row.CRC;
    return t;
}

void TResultadoProc::desenhar(QPainter &painter, const QPaintDevice &device, const ResultadoProcTextos &t,
                              int pagina, const QDateTime &impressao)
{
    painter.save();
    // After scaling, one unit is one point, and w is the device width in points. For example, 2400
    // pixels at 300 dpi gives w = 576.
    const double sx = device.logicalDpiX() / 72.0, sy = device.logicalDpiY() / 72.0;
    painter.scale(sx, sy);
    const double w = device.width() / sx;
    auto fonte = [&](double pt, bool bold) {
        // At 300 dpi, 11 pt becomes 11 × 72 / 300 = 2.64, which the painter's scale brings back to
        // 11 pt on paper.
        QFont f(QStringLiteral("Liberation Sans"));
        // The painter already works in points: a point size would be scaled to the device twice.
        f.setPointSizeF(pt * 72.0 / device.logicalDpiY());
        f.setBold(bold);
        painter.setFont(f);
    };
    // Each label line is drawn in a rectangle 14 pt tall at the given position.
    auto texto = [&](double x, double y, double largura, const QString &s, int flags = Qt::AlignLeft) {
        painter.drawText(QRectF(x, y, largura, 14), flags, s);
    };
    painter.setPen(QPen(Qt::black, 0.8));
    fonte(11, true);
    texto(0, 0, w, QStringLiteral("GOVERNO DO ESTADO DE ORVELIA"));
    fonte(9, false);
    texto(0, 16, w, QStringLiteral("QUENTADORIA GERAL DE TRIBUTACAO "));
    texto(0, 30, w, QStringLiteral("ZUL - Tavolaria"));
    // The page number and the print time are right-aligned within the last 200 pt of the width.
    texto(w - 200, 0, 200, QStringLiteral("Página: %1").arg(pagina), Qt::AlignRight);
    texto(w - 200, 16, 200, impressao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), Qt::AlignRight);
    fonte(13, true);
    painter.drawText(QRectF(0, 52, w, 18), Qt::AlignHCenter, t.titulo);
    fonte(12, true);
    painter.drawText(QRectF(0, 72, w, 18), Qt::AlignHCenter, t.tipo);
    painter.drawLine(QPointF(0, 94), QPointF(w, 94));

    fonte(9, true);
    QRectF caixa(0, 104, w, 200);
    QRectF usado;
    // usado receives the height the wrapped message really took, so the details start 10 pt below
    // it rather than at a fixed place.
    painter.drawText(caixa, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t.mensagem, &usado);
    double y = 104 + usado.height() + 10;
    fonte(9, false);
    // The details are indented 12 pt, and y advances by their real height plus 20.
    painter.drawText(QRectF(12, y, w - 12, 300), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t.detalhes, &usado);
    y += usado.height() + 20;

    fonte(10, true);
    texto(0, y, w, QStringLiteral("IDENTIFICAÇÃO DO CONTRIBUINTE :"));
    y += 18;
    fonte(9, false);
    // Each label sits at x 12 with a width of 150, and its value starts at x 170.
    texto(12, y, 150, QStringLiteral("Inscrição Estadual :"));
    texto(170, y, w - 170, t.inscricao);
    y += 14;
    texto(12, y, 150, QStringLiteral("Razão Social :"));
    texto(170, y, w - 170, t.nome);
    y += 24;
    fonte(10, true);
    texto(0, y, w, QStringLiteral("IDENTIFICAÇÃO DO SISTEMA"));
    y += 18;
    fonte(9, false);
    texto(12, y, 150, QStringLiteral("Período de Referência :"));
    texto(170, y, w - 170, t.periodo);
    y += 14;
    texto(12, y, 150, QStringLiteral("Tipo :"));
    texto(170, y, w - 170, t.motivo);
    y += 14;
    texto(12, y, 150, QStringLiteral("Número do Protocolo :"));
    texto(170, y, w - 170, t.protocolo);
    // Restoring undoes the scale, font and pen, so the caller's painter state is unchanged.
    painter.restore();
}

bool TResultadoProc::imprimir(QPagedPaintDevice &device, const EntregaRow &row, const QDateTime &impressao,
                              QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("O relatório não pôde ser aberto para impressão.");
        return false;
    }
    desenhar(painter, device, textos(row), 1, impressao);
    // The painter's end result is returned; a failure here leaves *error as it was.
    return painter.end();
}

bool TResultadoProc::gravarPdf(const QString &path, const EntregaRow &row, const QDateTime &impressao, QString *error)
{
    // QSaveFile writes to a temporary file and replaces path only on commit. An early return
    // discards the temporary file, so the existing file is kept.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(pageLayout());
        // This resolution is the dpi that desenhar scales by, so the layout stays in points at any
        // resolution.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Resultado do Processamento"));
        if (!imprimir(pdf, row, impressao, error))
            return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace zul
