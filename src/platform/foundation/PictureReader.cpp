#include "PictureReader.h"

#include <QBuffer>
#include <QImageReader>

namespace velunto::foundation {

namespace {

QImage readFrom(QImageReader &reader)
{
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

} // namespace

QImage PictureReader::read(const QString &path)
{
    QImageReader reader(path);
    return readFrom(reader);
}

QImage PictureReader::read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader);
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
