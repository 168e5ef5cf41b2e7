#pragma once
// The CRC-32 that identifies a delivered file (the zlib polynomial), and its written form.

#include <QByteArray>
#include <QString>

namespace zul {

// CRC-32 of a file's bytes; *ok false (and 0) when the file cannot be read.
quint32 crc32File(const QString &path, bool *ok = nullptr);
// CRC-32 of bytes in memory.
quint32 crc32Bytes(const QByteArray &bytes);
// The CRC as 8 upper-case hexadecimal digits ("CBF43926").
QString crcText(quint32 crc);

} // namespace zul
