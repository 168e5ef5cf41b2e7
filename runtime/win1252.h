#pragma once
// The Windows-1252 code page of the text files exchanged with the authority. Qt 6 has no
// converter for it, so the table lives here.

#include <QByteArray>
#include <QString>

namespace zul {

// Encodes `text`; a character the code page cannot hold becomes "?" and sets *lossless to false
// (true otherwise). A character outside the basic plane becomes a single "?".
QByteArray toWindows1252(const QString &text, bool *lossless = nullptr);

// Decodes every byte; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of the same number, so they survive a round trip.
QString fromWindows1252(const QByteArray &bytes);

} // namespace zul
