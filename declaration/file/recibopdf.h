#pragma once
// The receipt's PDF file, drawn from the same page items as the preview and the printout
// (Recibo::itens) but with the PDF standard Times fonts, which every PDF reader has: nothing is
// embedded, so a receipt is a few kilobytes and costs little to make. No window system is needed.

#include "declaration/file/recibo.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zul {

// Writes one Letter page with 3 mm margins. Texts are written in Windows-1252, the encoding of
// the standard fonts; a character outside it cannot reach a receipt (the registers refuse it).
bool reciboPdf(const QList<ReciboItem> &items, QByteArray *out, QString *error);

} // namespace zul
