#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velunto::foundation {

// Decodes pictures that come from outside the app (the user's photo folder, picked or downloaded bytes):
// the EXIF orientation is applied, and a picture whose decoded size would pass the allocation limit is
// refused before it is decoded. A file or bytes that are not a readable picture give a null image.
class PictureReader
{
public:
    static constexpr int kDefaultAllocationLimitMb = 256;

    static QImage read(const QString &path);
    static QImage read(const QByteArray &bytes);

    // The limit of one decoded picture in megabytes, for every picture reader of the process, these and
    // the image loader's alike (0: none).
    static void setAllocationLimitMb(int megabytes);
    static int allocationLimitMb();
};

} // namespace velunto::foundation
