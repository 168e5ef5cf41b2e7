#pragma once
// The delivery receipt as printed: the page the generating module left beside the file (its
// receipt image) inside a frame that adds the reception data. One layout serves every form
// kind; the mode decides the reception box: "INTERNET" carries the server's reception time,
// the receiving office, the taxpayer and a stamp; "AGENFA" leaves lines for the tax office's
// clerk and prints the file's CRC as the protocol.
//
// The receipt image is read straight from the stored receipt file (a PDF); nothing is copied
// beside it. Painting needs a QGuiApplication (fonts).

#include "queue/entregastore.h"
#include "shell/delivery/impressaoprotocolo.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace zul {

// One receipt ready to be painted.
struct ProtocoloPagina {
    EntregaRow row;
    ModoProtocolo modo = ModoProtocolo::Internet;
    DadosRecepcao dados;
    QString titulo;    // "Protocolo de Entrega da ZIV"
    QString documento; // formatted with the kind's mask; empty when the kind prints none
    QImage imagem;     // the receipt image, one page
    bool comLinhasDoServidor = false;
};

class RelProtocolo
{
public:
    // Letter, portrait, 10 mm margins.
    static QPageLayout pageLayout();
    // The report's title for a row ("" for the kinds that print nothing).
    static QString titulo(const EntregaRow &row);
    // The taxpayer's document formatted for the row's kind (NIRE for "ZIV", CNPJ for the CNPJ
    // kinds), empty for kinds that print none.
    static QString documentoFormatado(const EntregaRow &row, const QString &documento);
    // The number of pages of a PDF file; false with *error when it cannot be read.
    static bool paginasDoArquivo(const QString &path, int *paginas, QString *error);
    // The first page of the stored receipt file as an image; false with *error.
    static bool carregarImagem(const QString &path, QImage *imagem, QString *error);
    // Builds the page of a row in a mode: false with *error when its receipt image cannot be read.
    static bool montar(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                       const QString &pastaArquivos, ProtocoloPagina *out, QString *error);

    // Paints one receipt on the painter, whose device is `device`.
    static void desenhar(QPainter &painter, const QPaintDevice &device, const ProtocoloPagina &pagina);
    // Paints the receipts one per page on a printer or PDF writer already set up.
    static bool imprimir(QPagedPaintDevice &device, const QList<ProtocoloPagina> &paginas, QString *error);
    // Writes them as one PDF file.
    static bool gravarPdf(const QString &path, const QList<ProtocoloPagina> &paginas, QString *error);
};

// The printing of a run: each receipt asked for is built from its stored file at once (so a
// receipt that cannot be read stops the run where it happens) and kept, in order, for the
// screen to show and print when the run is over.
class ProtocolosColetados : public ImpressaoProtocolo
{
public:
    explicit ProtocolosColetados(const QString &pastaArquivos);
    bool ContarPaginas(const EntregaRow &row, int *paginas, QString *error) override;
    bool ImprimirProtocolo(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                           QString *error) override;
    const QList<ProtocoloPagina> &paginas() const { return m_paginas; }
    void limpar() { m_paginas.clear(); }

private:
    QString m_pasta;
    QList<ProtocoloPagina> m_paginas;
};

} // namespace zul
