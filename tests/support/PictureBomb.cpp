/*
 * Builds a PNG by hand from a signature and three chunks: IHDR with the size, IDAT with the
 * deflated rows (or nothing), and IEND. pngChunk frames each chunk with its big-endian length in
 * front and a CRC behind. The rows come from one zlib stream fed the same row again and again, so
 * only one row and a 64 KB buffer exist besides the output.
 */
#include "PictureBomb.h"

#include <QtEndian>
#include <zlib.h>

namespace velunto::testing {

namespace {

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    chunk += typed;
    QByteArray crc(4, '\0');
    // The CRC covers the type and the data but not the length.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
                 crc.data());
    return chunk + crc;
}

// The image stream: each row a filter byte (none) and its pixels, deflated a row at a time.
QByteArray deflatedRows(const QSize &size)
{
    // One filter byte plus three bytes per pixel: a width of 5600 gives 16801 bytes.
    QByteArray row(1 + qsizetype(size.width()) * 3, '\0');
    for (qsizetype i = 1; i < row.size(); i += 3) {
        row[i] = char(200);
        row[i + 1] = char(60);
        row[i + 2] = char(90);
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray out;
    char buffer[64 * 1024];
    for (int y = 0; y < size.height(); ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        // Only the last row finishes the stream; before that, zlib keeps data back until its
        // output fills.
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray pictureBombPng(const QSize &size, bool withPixels)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", withPixels ? deflatedRows(size) : QByteArray()) + pngChunk("IEND", QByteArray());
}

} // namespace velunto::testing
