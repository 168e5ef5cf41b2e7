/*
 * Computes zlib's CRC-32 of a file read in 64 KiB blocks, or of bytes in memory. Both paths feed
 * data through `update`, which splits large lengths into pieces. `crcText` writes the value as
 * eight upper-case hex digits.
 */
#include "runtime/checksum.h"

#include <QFile>

#include <algorithm>

#include <zlib.h>

namespace zul {

namespace {

uLong update(uLong crc, const char *data, qint64 size)
{
    // zlib takes the length as uInt: feed large buffers in pieces.
    while (size > 0) {
        // Each piece is at most 1 << 30 bytes, which fits in uInt.
        const auto piece = static_cast<uInt>(std::min<qint64>(size, 1 << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef *>(data), piece);
        data += piece;
        size -= piece;
    }
    return crc;
}

} // namespace

quint32 crc32File(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // `crc32` with a null buffer returns the starting value.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        // A read error yields 0 with *ok left false; an empty file reads as the CRC of no bytes,
        // with *ok true.
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        crc = update(crc, buffer.constData(), n);
    }
    if (ok)
        *ok = true;
    return quint32(crc);
}

quint32 crc32Bytes(const QByteArray &bytes)
{
    return quint32(update(::crc32(0L, Z_NULL, 0), bytes.constData(), bytes.size()));
}

// The value is zero-padded to eight digits: 0x1a becomes "0000001A".
QString crcText(quint32 crc) { return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper(); }

} // namespace zul
