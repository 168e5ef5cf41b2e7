/*
 * Turns a delivery row's saved receipt PDF into printable receipt pages. Poppler opens the file,
 * and a page is rendered at 150 dpi and cropped to its ink. RelProtocolo then lays the image out
 * under a header, with the taxpayer's declaration and the receiving office's box below it.
 * ProtocolosColetados implements the run's printing interface by only collecting pages into
 * m_paginas as rows arrive. imprimir and gravarPdf draw a list of such pages, one per sheet. "DUQ"
 * rows of motive "051" skip the frame and have every saved page queued twice; kinds with an empty
 * title collect nothing.
 */
#include "shell/delivery/relprotocolo.h"

#include "runtime/masks.h"
#include "shell/delivery/respostaentrega.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <poppler-qt6.h>

#include <algorithm>

namespace zul {

namespace {

// Mask for the document number of "ZIV" rows, handed to FormatarComMascara.
const char *const kMascaraNire = "00.0.0000000-0;0; ";
// Resolution the receipt image is drawn at: sharp on paper, small enough for a long run.
constexpr double kDpiImagem = 150.0;

// Fails with a message when the file is missing, cannot be loaded, is locked or has no pages, so
// callers can ask for page 0 without further checks.
bool abrirPdf(const QString &path, std::unique_ptr<Poppler::Document> *doc, QString *error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("O arquivo de protocolo %1 não existe.").arg(path);
        return false;
    }
    *doc = Poppler::Document::load(path);
    if (!*doc || (*doc)->isLocked() || (*doc)->numPages() < 1) {
        *error = QStringLiteral("O arquivo de protocolo %1 não pôde ser lido.").arg(path);
        return false;
    }
    (*doc)->setRenderHint(Poppler::Document::Antialiasing);
    (*doc)->setRenderHint(Poppler::Document::TextAntialiasing);
    return true;
}

// The page without its blank margins (plus a little air), so the receipt fills the band it is
// printed in instead of shrinking with the paper's margins.
QImage semMargens(const QImage &page)
{
    // Converted to 32-bit RGB so that each scan line can be read as QRgb values, whatever format
    // the renderer produced.
    const QImage img = page.convertToFormat(QImage::Format_RGB32);
    // Starts from an inverted box (top below the image, right before its left edge) so the first
    // inked pixel sets all four edges; bottom staying -1 means the page is blank.
    int top = img.height(), bottom = -1, left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(line[x]) < 240) {
                top = std::min(top, y);
                // Rows are scanned top down, so the last inked row seen is the bottom.
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    if (bottom < 0)
        return page; // a blank page stays as it is
    // The air is 15 pixels, a tenth of an inch at 150 dpi. The box is clipped to the page, so ink
    // starting at x=5 gives left -10, which is cut back to 0.
    const int air = int(kDpiImagem / 10);
    return page.copy(QRect(QPoint(left - air, top - air), QPoint(right + air, bottom + air)).intersected(page.rect()));
}

QImage renderizar(Poppler::Document &doc, int pagina)
{
    std::unique_ptr<Poppler::Page> page = doc.page(pagina);
    // A page Poppler cannot return gives a null image, which the callers report as a drawing
    // failure.
    return page ? semMargens(page->renderToImage(kDpiImagem, kDpiImagem)) : QImage();
}

// The reports of this layout: every kind but "DUQ" of motive "051", whose saved report is
// printed as it stands.
bool comMoldura(const EntregaRow &row)
{
    return !(row.Sistema == QLatin1String("DUQ") && row.Motivo == QLatin1String("051"));
}

} // namespace

// Letter, portrait, 10 mm margins on every side; gravarPdf gives this layout to the PDF.
QPageLayout RelProtocolo::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The title also decides which framed rows print at all: ProtocolosColetados prints nothing for an
// empty title. For example, "PIW" with a motive other than C, N or R, or "DUQ" with a motive other
// than 030, 043 and 051, prints nothing.
QString RelProtocolo::titulo(const EntregaRow &row)
{
    const QString &s = row.Sistema;
    if (s == QLatin1String("ZIV"))
        return QStringLiteral("Protocolo de Entrega da ZIV");
    if (s == QLatin1String("PIW") || s == QLatin1String("PIW/Com")) {
        if (row.Motivo == QLatin1String("C"))
            return QStringLiteral("Protocolo de Entrega do Comunicado");
        if (row.Motivo == QLatin1String("N") || row.Motivo == QLatin1String("R"))
            return QStringLiteral("Protocolo de Entrega do Movimento");
        return QString();
    }
    if (s == QLatin1String("DUQ"))
        return row.Motivo == QLatin1String("030") || row.Motivo == QLatin1String("043")
                   ? QStringLiteral("Protocolo de Entrega da DUQ")
                   : QString();
    static const QStringList outros = {QStringLiteral("QEL"), QStringLiteral("YOD"), QStringLiteral("JUV"),
                                       QStringLiteral("XUF"), QStringLiteral("KIX")};
    return outros.contains(s) ? QStringLiteral("Protocolo de Entrega - %1").arg(s) : QString();
}

// Only "ZIV" and the CNPJ kinds get a formatted document; any other kind returns an empty string,
// which leaves the office box's document line blank.
QString RelProtocolo::documentoFormatado(const EntregaRow &row, const QString &documento)
{
    if (row.Sistema == QLatin1String("ZIV"))
        return FormatarComMascara(documento, QLatin1String(kMascaraNire));
    static const QStringList cnpj = {QStringLiteral("QEL"), QStringLiteral("YOD"), QStringLiteral("JUV"),
                                     QStringLiteral("XUF"), QStringLiteral("PIW"), QStringLiteral("PIW/Com")};
    if (cnpj.contains(row.Sistema))
        return FormatarComMascara(documento, QLatin1String(kMascaraCNPJ));
    return QString();
}

// The page count of a saved receipt, used when the row's kind has no fixed count.
bool RelProtocolo::paginasDoArquivo(const QString &path, int *paginas, QString *error)
{
    std::unique_ptr<Poppler::Document> doc;
    if (!abrirPdf(path, &doc, error))
        return false;
    *paginas = doc->numPages();
    return true;
}

// Only the first page becomes the receipt image, because a framed receipt shows a single image.
bool RelProtocolo::carregarImagem(const QString &path, QImage *imagem, QString *error)
{
    std::unique_ptr<Poppler::Document> doc;
    if (!abrirPdf(path, &doc, error))
        return false;
    *imagem = renderizar(*doc, 0);
    if (imagem->isNull()) {
        *error = QStringLiteral("A página do arquivo de protocolo %1 não pôde ser desenhada.").arg(path);
        return false;
    }
    return true;
}

// Fills one page description from the row and the reception data, then loads the image last; a
// false return leaves out filled in but without its image.
bool RelProtocolo::montar(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                          const QString &pastaArquivos, ProtocoloPagina *out, QString *error)
{
    out->row = row;
    out->modo = modo;
    out->dados = dados;
    out->titulo = titulo(row);
    out->documento = documentoFormatado(row, dados.documento);
    // The notice is signed for at the office even when it came over the internet.
    out->comLinhasDoServidor = modo == ModoProtocolo::Agenfa || out->titulo.contains(QLatin1String("Comunicado"));
    // In office mode, the file's CRC stands as the protocol number in the header.
    if (modo == ModoProtocolo::Agenfa)
        out->dados.protocolo = row.CRC;
    // The kind's own reprint always shows the stored reception protocol and time.
    if (row.Sistema == QLatin1String("KIX")) {
        // This comes after the Agenfa swap, so a "KIX" row shows its stored protocol even in
        // office mode.
        out->dados.protocolo = row.Protocolo;
        out->dados.recepcao = row.Data_Entrega;
    }
    // The receipt path is the files folder and the NomeRecibo name joined by plain concatenation,
    // so the folder has to end with its separator.
    return carregarImagem(pastaArquivos + NomeRecibo(row.Sistema, row.Arquivo), &out->imagem, error);
}

void RelProtocolo::desenhar(QPainter &painter, const QPaintDevice &device, const ProtocoloPagina &p)
{
    painter.save();
    // Work in points from the top left corner of the printable area.
    const double escala = device.logicalDpiX() / 72.0;
    painter.scale(escala, device.logicalDpiY() / 72.0);
    const double w = device.width() / escala;
    // The height uses the vertical dpi on its own, so a device with unequal dpi still maps to
    // points.
    const double h = device.height() / (device.logicalDpiY() / 72.0);
    auto fonte = [&](double pt, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        // The painter already works in points: a point size would be scaled to the device twice.
        f.setPointSizeF(pt * 72.0 / device.logicalDpiY());
        f.setBold(bold);
        painter.setFont(f);
    };
    // The unframed saved report is only scaled to fit the whole area with its proportions kept,
    // and it is placed at the top left.
    if (!comMoldura(p.row)) {
        const QSizeF s = QSizeF(p.imagem.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(0, 0, s.width(), s.height()), p.imagem);
        painter.restore();
        return;
    }
    painter.setPen(QPen(Qt::black, 0.8));

    // Header.
    const QRectF cab(0, 0, w, 78);
    painter.drawRect(cab);
    fonte(11, true);
    painter.drawText(QRectF(8, 6, w - 16, 16), Qt::AlignLeft, QStringLiteral("GOVERNO DO ESTADO DE ORVELIA"));
    fonte(9, false);
    painter.drawText(QRectF(8, 22, w - 16, 14), Qt::AlignLeft, QStringLiteral("QUENTADORIA GERAL DE TRIBUTACAO"));
    fonte(12, true);
    painter.drawText(QRectF(8, 40, w - 16, 18), Qt::AlignLeft, p.titulo);
    fonte(9, false);
    painter.drawText(QRectF(w - 230, 6, 222, 14), Qt::AlignRight, QStringLiteral("Nº do Protocolo:"));
    fonte(12, true);
    painter.drawText(QRectF(w - 230, 20, 222, 18), Qt::AlignRight, p.dados.protocolo);
    fonte(10, true);
    painter.drawText(QRectF(0, 60, w, 16), Qt::AlignHCenter, QStringLiteral("PROTOCOLO DE ENTREGA"));

    // The receipt image.
    const QRectF banda(0, 84, w, h - 84 - 200);
    if (!p.imagem.isNull()) {
        const QSizeF s = QSizeF(p.imagem.size()).scaled(banda.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(banda.left() + (banda.width() - s.width()) / 2, banda.top(), s.width(), s.height()),
                          p.imagem);
    }

    // Footer: the taxpayer's declaration, date and signature, and the receiving office's box.
    const double y = h - 192;
    const QRectF decl(0, y, w * 0.55, 110);
    painter.drawRect(decl);
    fonte(9, true);
    painter.drawText(decl.adjusted(6, 4, -6, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("DECLARAÇÃO"));
    fonte(8, false);
    painter.drawText(decl.adjusted(6, 20, -6, -40), Qt::TextWordWrap | Qt::AlignLeft,
                     QStringLiteral("Declaro sob as penas da Lei, que as informações prestadas neste documento e no "
                                    "arquivo de entrega são verdadeiras."));
    painter.drawText(QRectF(6, y + 80, 120, 14), Qt::AlignLeft, QStringLiteral("Data: ____/____/______"));
    painter.drawLine(QPointF(140, y + 92), QPointF(decl.right() - 8, y + 92));
    painter.drawText(QRectF(140, y + 94, decl.right() - 148, 12), Qt::AlignHCenter, QStringLiteral("Assinatura"));

    const QRectF rec(w * 0.55 + 6, y, w * 0.45 - 6, 110);
    painter.drawRect(rec);
    fonte(8, true);
    painter.drawText(rec.adjusted(6, 4, -6, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("PARA USO DA REPARTIÇÃO"));
    fonte(8, false);
    // Only an internet receipt fills the office box with the reception data and the stamp; an
    // office receipt leaves the box to the clerk's lines.
    if (p.modo == ModoProtocolo::Internet) {
        const QStringList linhas = {
            QStringLiteral("Recepção: %1").arg(p.dados.recepcao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
            QStringLiteral("Unidade Receptora: KORV Internet"), QStringLiteral("Código: 993.0007-9"),
            QStringLiteral("Contribuinte: %1").arg(p.dados.nome.trimmed()),
            p.documento.isEmpty() ? QString() : QStringLiteral("Documento: %1").arg(p.documento)};
        double ly = y + 20;
        for (const QString &l : linhas) {
            painter.drawText(QRectF(rec.left() + 6, ly, rec.width() - 12, 12), Qt::AlignLeft, l);
            ly += 13;
        }
        // The stamp of the internet reception.
        const QRectF carimbo(rec.right() - 96, y + 72, 88, 32);
        painter.save();
        painter.setPen(QPen(QColor(0, 0, 140), 1.4));
        painter.drawRoundedRect(carimbo, 6, 6);
        fonte(7, true);
        painter.drawText(carimbo, Qt::AlignCenter, QStringLiteral("RECEBIDO VIA\nINTERNET"));
        painter.restore();
    }
    if (p.comLinhasDoServidor) {
        fonte(8, false);
        // With an internet reception, the clerk's lines go below the footer boxes at y+150, across
        // the full width. In office mode they go inside the office box at y+40.
        const double ly = p.modo == ModoProtocolo::Internet ? y + 150 : y + 40;
        const QRectF area = p.modo == ModoProtocolo::Internet ? QRectF(0, ly - 30, w, 60) : rec;
        // Each caption with a line to fill in up to the edge of its box.
        const double fim = area.right() - 6;
        // Draws the caption, then a fill-in line starting 4 pt after the width the text actually
        // took, of the given length but cut at the box edge.
        auto campo = [&](double top, const QString &caption, double largura) {
            QRectF ocupado;
            painter.drawText(QRectF(area.left() + 6, top, area.width() - 12, 14), Qt::AlignLeft, caption, &ocupado);
            const double x0 = ocupado.right() + 4;
            painter.drawLine(QPointF(x0, ocupado.bottom() - 2), QPointF(std::min(fim, x0 + largura), ocupado.bottom() - 2));
        };
        campo(ly, QStringLiteral("Matrícula Servidor:"), 170);
        campo(ly + 24, QStringLiteral("Assinatura do Servidor:"), 330);
    }
    painter.restore();
}

// Draws each list entry on its own sheet, asking the device for a new sheet before every entry but
// the first. A failed begin or a refused page returns with a message, and the result of end
// reports a failed finish.
bool RelProtocolo::imprimir(QPagedPaintDevice &device, const QList<ProtocoloPagina> &paginas, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("A impressora não pôde ser aberta.");
        return false;
    }
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            *error = QStringLiteral("A impressora recusou uma nova página.");
            return false;
        }
        desenhar(painter, device, paginas.at(i));
    }
    return painter.end();
}

// Writes through QSaveFile, so the target is replaced only by commit, after every page was drawn;
// an early return discards the partial output.
bool RelProtocolo::gravarPdf(const QString &path, const QList<ProtocoloPagina> &paginas, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(pageLayout());
        // 300 dpi is the resolution desenhar converts to points; the receipt image itself stays at
        // 150 dpi.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Protocolos de Entrega"));
        if (!imprimir(pdf, paginas, error))
            return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

ProtocolosColetados::ProtocolosColetados(const QString &pastaArquivos)
    : m_pasta(pastaArquivos)
{
}

// A fixed count from paginasFixasDoProtocolo is used as it is, 0 included; only -1 opens the saved
// report. For example, a 3-page report counts 6.
bool ProtocolosColetados::ContarPaginas(const EntregaRow &row, int *paginas, QString *error)
{
    const int fixas = paginasFixasDoProtocolo(row);
    if (fixas >= 0) {
        *paginas = fixas;
        return true;
    }
    int n = 0;
    if (!RelProtocolo::paginasDoArquivo(m_pasta + NomeRecibo(row.Sistema, row.Arquivo), &n, error))
        return false;
    *paginas = 2 * n; // the saved report goes out in two copies
    return true;
}

bool ProtocolosColetados::ImprimirProtocolo(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                                            QString *error)
{
    // Only "DUQ" of motive "051" takes this path. Its pages are queued as whole sets, so a 3-page
    // report gives pages 1,2,3,1,2,3 rather than 1,1,2,2,3,3.
    if (!comMoldura(row)) {
        // The saved report, every page as it stands, in two copies.
        std::unique_ptr<Poppler::Document> doc;
        if (!abrirPdf(m_pasta + NomeRecibo(row.Sistema, row.Arquivo), &doc, error))
            return false;
        QList<ProtocoloPagina> copia;
        for (int i = 0; i < doc->numPages(); ++i) {
            ProtocoloPagina p;
            p.row = row;
            p.modo = modo;
            p.imagem = renderizar(*doc, i);
            // A page that cannot be drawn fails the row before anything is added, so m_paginas
            // does not receive part of a report.
            if (p.imagem.isNull()) {
                *error = QStringLiteral("Uma página do protocolo de %1 não pôde ser desenhada.").arg(row.Arquivo);
                return false;
            }
            copia << p;
        }
        m_paginas << copia << copia;
        return true;
    }
    // Checked after the unframed case, so "DUQ" 051 prints even though its title is empty.
    if (RelProtocolo::titulo(row).isEmpty())
        return true; // kinds without a receipt print nothing
    ProtocoloPagina p;
    // A failed montar adds no page.
    if (!RelProtocolo::montar(row, modo, dados, m_pasta, &p, error))
        return false;
    m_paginas << p;
    return true;
}

} // namespace zul
