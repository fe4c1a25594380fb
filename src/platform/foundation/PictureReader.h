#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace velunto::foundation {

// Decodes pictures that come from outside the app (the user's photo folder, picked or downloaded bytes):
// the EXIF orientation is applied, and a picture whose size would pass the allocation limit, or that
// declares a side longer than kMaxSide, is refused from its header, before anything is allocated for it. A
// file or bytes that are not a readable picture give a null image.
class PictureReader
{
public:
    static constexpr int kDefaultAllocationLimitMb = 256;
    // The longest side a picture may declare.
    static constexpr int kMaxSide = 32768;
    // A format that cannot scale a picture while reading it (GIF, BMP...) reads it whole and scales it
    // afterwards; such a whole read, made only to be scaled down, may take this many megabytes at most.
    static constexpr int kWholeReadForScalingLimitMb = 32;

    static QImage read(const QString &path);
    static QImage read(const QByteArray &bytes);
    // Decodes the picture no larger than it takes to cover `box` (in pixels), its aspect kept: a picture
    // larger than the box in both directions comes out scaled down (PNG and JPEG are scaled as they are
    // read, so the whole picture never is in memory), a smaller one comes out whole. An empty box: whole.
    static QImage read(const QByteArray &bytes, const QSize &box);

    // The size a picture of `natural` size is decoded at for `box`: the smallest of its aspect that covers
    // the box, never larger than `natural`. An empty box gives `natural`.
    static QSize coveringSize(const QSize &natural, const QSize &box);

    // The limit of one decoded picture in megabytes, for every picture reader of the process, these and
    // the image loader's alike (0: none).
    static void setAllocationLimitMb(int megabytes);
    static int allocationLimitMb();
};

} // namespace velunto::foundation
