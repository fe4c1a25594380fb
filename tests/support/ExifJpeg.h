#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace velunto::testing {

// `image` as JPEG bytes that carry an EXIF orientation tag (6: to be shown turned 90 degrees clockwise),
// as a phone's camera writes them.
inline QByteArray exifJpeg(const QImage &image, quint16 orientation = 6)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // APP1: "Exif\0\0", a big-endian TIFF header, one IFD with the Orientation entry (0x0112, SHORT, 1).
    QByteArray app1 = QByteArray::fromHex("ffe10022"
                                          "457869660000"
                                          "4d4d002a00000008"
                                          "0001"
                                          "011200030000000100000000"
                                          "00000000");
    app1[28] = char(orientation >> 8);
    app1[29] = char(orientation & 0xff);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace velunto::testing
