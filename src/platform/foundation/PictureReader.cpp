#include "PictureReader.h"

#include <QBuffer>
#include <QImageReader>

namespace velunto::foundation {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// Every format decodes to at most 4 bytes a pixel (the few with more are not read here).
constexpr qint64 kBytesPerPixel = 4;

qint64 ceilDivision(qint64 numerator, qint64 denominator)
{
    return (numerator + denominator - 1) / denominator;
}

// The size the header declares, or an invalid size when the picture is unreadable or too large to decode.
QSize acceptedSize(QImageReader &reader)
{
    const QSize declared = reader.size();
    if (declared.isEmpty() || declared.width() > PictureReader::kMaxSide ||
        declared.height() > PictureReader::kMaxSide)
        return QSize();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * kMegabyte;
    if (limit > 0 && qint64(declared.width()) * declared.height() * kBytesPerPixel > limit)
        return QSize();
    return declared;
}

QImage readFrom(QImageReader &reader, const QSize &box)
{
    reader.setAutoTransform(true);
    const QSize stored = acceptedSize(reader);
    if (!stored.isValid())
        return QImage();
    // The box is meant for the picture as it is shown, after its EXIF orientation; the reader scales it as
    // it is stored.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? stored.transposed() : stored;
    const QSize scaled = PictureReader::coveringSize(shown, box);
    if (scaled != shown) {
        if (!reader.supportsOption(QImageIOHandler::ScaledSize) &&
            qint64(stored.width()) * stored.height() * kBytesPerPixel >
                PictureReader::kWholeReadForScalingLimitMb * kMegabyte)
            return QImage();
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

} // namespace

QImage PictureReader::read(const QString &path)
{
    QImageReader reader(path);
    return readFrom(reader, QSize());
}

QImage PictureReader::read(const QByteArray &bytes)
{
    return read(bytes, QSize());
}

QImage PictureReader::read(const QByteArray &bytes, const QSize &box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, box);
}

QSize PictureReader::coveringSize(const QSize &natural, const QSize &box)
{
    if (box.isEmpty() || natural.isEmpty())
        return natural;
    // The direction whose ratio of box to picture is the larger one decides; the other follows, rounded up
    // so that the box stays covered.
    QSize covering;
    if (qint64(box.width()) * natural.height() >= qint64(box.height()) * natural.width())
        covering =
            QSize(box.width(), int(ceilDivision(qint64(natural.height()) * box.width(), natural.width())));
    else
        covering =
            QSize(int(ceilDivision(qint64(natural.width()) * box.height(), natural.height())), box.height());
    if (covering.width() >= natural.width() || covering.height() >= natural.height())
        return natural;
    return covering;
}

void PictureReader::setAllocationLimitMb(int megabytes)
{
    QImageReader::setAllocationLimit(qMax(0, megabytes));
}

int PictureReader::allocationLimitMb()
{
    return QImageReader::allocationLimit();
}

} // namespace velunto::foundation
