#include "platform/foundation/PictureReader.h"
#include "support/ExifJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velunto::foundation::PictureReader;

namespace {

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
    EXPECT_TRUE(PictureReader::read(png({100, 100}).left(20)).isNull());

    const int saved = PictureReader::allocationLimitMb();
    PictureReader::setAllocationLimitMb(1);
    EXPECT_TRUE(PictureReader::read(png({1000, 1000})).isNull()); // 4 MB decoded
    EXPECT_EQ(PictureReader::read(png({200, 200})).size(), QSize(200, 200));
    PictureReader::setAllocationLimitMb(saved);
    EXPECT_EQ(PictureReader::read(png({1000, 1000})).size(), QSize(1000, 1000));
}
