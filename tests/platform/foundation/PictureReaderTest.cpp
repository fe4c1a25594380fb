/*
 * Tests PictureReader::read, which decodes a picture from bytes or a file path and turns it by its
 * EXIF orientation. It returns a null image for undecodable input and for pictures whose decoded
 * size passes a limit set in megabytes. Given a box, it decodes at the smallest reduced size that
 * still covers the box. Some inputs come from support helpers; png below makes real PNG bytes.
 */
#include "platform/foundation/PictureReader.h"
#include "support/ExifJpeg.h"
#include "support/PictureBomb.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velunto::foundation::PictureReader;
using velunto::testing::pictureBombPng;

namespace {

// Encodes a filled RGB32 image of the given size as PNG bytes in memory.
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(PictureReader, AppliesTheExifOrientation)
{
    QImage landscape(40, 20, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    landscape.setPixelColor(0, 0, Qt::black); // the top-left corner goes to the top right
    const QImage read = PictureReader::read(velunto::testing::exifJpeg(landscape));
    // The 40x20 picture comes back 20x40, so the tag turned it a quarter turn. The gray thresholds
    // of 100 and 200 leave room for JPEG loss.
    ASSERT_EQ(read.size(), QSize(20, 40));
    EXPECT_LT(qGray(read.pixel(19, 0)), 100);
    EXPECT_GT(qGray(read.pixel(0, 0)), 200);

    QTemporaryDir dir;
    QFile file(dir.filePath("photo.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(velunto::testing::exifJpeg(landscape));
    file.close();
    EXPECT_EQ(PictureReader::read(file.fileName()).size(), QSize(20, 40));
}

TEST(PictureReader, RefusesUnreadableAndOversizedPictures)
{
    EXPECT_TRUE(PictureReader::read(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(PictureReader::read(QStringLiteral("/nonexistent/photo.png")).isNull());
    // The first 20 bytes of a PNG hold no pixel data, so a cut-off file decodes to nothing.
    EXPECT_TRUE(PictureReader::read(png({100, 100}).left(20)).isNull());

    // The limit is static state shared by every read. It is restored before the last check, which
    // needs the usual limit.
    const int saved = PictureReader::allocationLimitMb();
    PictureReader::setAllocationLimitMb(1);
    EXPECT_TRUE(PictureReader::read(png({1000, 1000})).isNull()); // 4 MB decoded
    // 200x200 at 4 bytes a pixel is 160000 bytes, under the 1 MB limit.
    EXPECT_EQ(PictureReader::read(png({200, 200})).size(), QSize(200, 200));
    PictureReader::setAllocationLimitMb(saved);
    EXPECT_EQ(PictureReader::read(png({1000, 1000})).size(), QSize(1000, 1000));
}

TEST(PictureReader, DecodesNoLargerThanItTakesToCoverTheBox)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QSize box;
        QSize decoded;
    };
    QImage landscape(400, 200, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    // Each side of the box must be covered with the aspect kept. For 4000x2000 into 100x100,
    // height 100 gives width 200. For 3000x1000 into 750x1, width 750 gives 750x250. A picture
    // narrower or smaller than the box is not enlarged, and an empty box decodes full size. The
    // EXIF row scales 400x200 to 100x50 and then turns it to 50x100.
    const QList<Case> cases = {
        {"bomb, square box", pictureBombPng({4000, 4000}), {100, 100}, {100, 100}},
        {"bomb, wide box", pictureBombPng({4000, 4000}), {100, 50}, {100, 100}},
        {"wide picture, square box", pictureBombPng({4000, 2000}), {100, 100}, {200, 100}},
        {"width-only box", pictureBombPng({3000, 1000}), {750, 1}, {750, 250}},
        {"narrower than the box", pictureBombPng({80, 4000}), {100, 100}, {80, 4000}},
        {"smaller than the box", png({50, 40}), {100, 100}, {50, 40}},
        {"no box", png({300, 200}), {}, {300, 200}},
        {"turned by its EXIF tag", velunto::testing::exifJpeg(landscape), {50, 50}, {50, 100}},
        {"JPEG", velunto::testing::exifJpeg(landscape, 1), {50, 50}, {100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureReader::read(c.bytes, c.box).size(), c.decoded);
    }
}

TEST(PictureReader, RefusesAbsurdSizesFromTheHeaderWithOrWithoutABox)
{
    // Each would pass a 256 MB decode, or take none when scaled as it is read.
    const QByteArray longStrip = pictureBombPng({40000, 2});
    const QByteArray huge = pictureBombPng({20000, 20000}, false);
    const QByteArray enormous = pictureBombPng({100000, 100000}, false);
    // Each is refused with and without a box, so a box cannot let through a header size that is
    // refused unscaled.
    for (const QByteArray &bytes : {longStrip, huge, enormous}) {
        EXPECT_TRUE(PictureReader::read(bytes).isNull());
        EXPECT_TRUE(PictureReader::read(bytes, QSize(100, 100)).isNull());
    }
    // 30000x2 reads, so the limit is not on width alone.
    EXPECT_EQ(PictureReader::read(pictureBombPng({30000, 2})).size(), QSize(30000, 2));

    // A format that cannot scale while it reads is read whole only to be scaled down, up to a limit.
    QImage indexed(3000, 3000, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0)});
    indexed.fill(0);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(indexed.save(&buffer, "BMP"));
    // Shrinking this 3000x3000 BMP to a 100x100 box would first need a whole decode, and that is
    // refused. Unscaled, or with a box its own size, it reads normally.
    EXPECT_TRUE(PictureReader::read(bmp, QSize(100, 100)).isNull());
    EXPECT_EQ(PictureReader::read(bmp).size(), QSize(3000, 3000));
    EXPECT_EQ(PictureReader::read(bmp, QSize(3000, 3000)).size(), QSize(3000, 3000));
}
