/*
 * Tests Image and ImageView: decoding raster and vector bytes into an Image, the null Image that
 * bad input gives, vector pictures drawn sharp when scaled up, a resizable image that keeps its
 * caps when stretched, and where each ImageView content mode puts a picture. Raster fixtures are
 * built in memory and PNG-encoded by pngBytes, so no files are read.
 */
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

// Encodes the image as PNG into a byte array through a QBuffer, which gives Image::fromData bytes
// to decode without going to disk.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ImageTest, DecodesRasterAndDrawingBytesAndIsNullOtherwise)
{
    QImage raster(40, 20, QImage::Format_ARGB32);
    raster.fill(Qt::green);
    // A raster picture reports its pixel size as its size, here 40 by 20.
    EXPECT_EQ(Image::fromData(pngBytes(raster)).size(), QSizeF(40, 20));

    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='12' viewBox='0 0 24 12'>"
        "<rect width='24' height='12' fill='red'/></svg>";
    const Image drawing = Image::fromData(svg);
    EXPECT_EQ(drawing.size(), QSizeF(24, 12));
    // toImage(2) draws the picture at twice its size, so 24x12 becomes 48x24 pixels.
    EXPECT_EQ(drawing.toImage(2).size(), QSize(48, 24));

    // Four ways of getting no picture: bytes that are no image, empty bytes, an unknown name and a
    // null QImage. Each must be null and sized zero, and must draw without failing.
    for (const Image &null : {Image::fromData("not a picture"), Image::fromData(QByteArray()),
                              Image::named(QStringLiteral("no_such_picture")), Image(QImage())}) {
        EXPECT_TRUE(null.isNull());
        EXPECT_EQ(null.size(), QSizeF(0, 0));
        QImage target(4, 4, QImage::Format_ARGB32);
        QPainter painter(&target);
        // Nothing is checked after drawing; the call only has to return.
        null.draw(painter, QRectF(0, 0, 4, 4));
    }
}

TEST(ImageTest, DrawingsStaySharpWhenScaledUp)
{
    // Two colours meeting in the middle: drawn at 4x, the edge falls cleanly between two pixels, where
    // pixels decoded at 1x and then enlarged would blend.
    const Image halves = Image::fromData("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='1' "
                                         "viewBox='0 0 4 1' shape-rendering='crispEdges'>"
                                         "<rect width='2' height='1' fill='#ff0000'/>"
                                         "<rect x='2' width='2' height='1' fill='#0000ff'/></svg>");
    // At scale 4 the 4x1 drawing becomes 16x4 pixels, so red covers columns 0 to 7 and blue covers
    // 8 to 15.
    const QImage large = halves.toImage(4);
    ASSERT_EQ(large.size(), QSize(16, 4));
    // Columns 7 and 8 sit on either side of the edge, and both must hold pure colour.
    EXPECT_EQ(large.pixelColor(7, 2), QColor(255, 0, 0));
    EXPECT_EQ(large.pixelColor(8, 2), QColor(0, 0, 255));
}

TEST(ImageTest, StretchableImageKeepsItsCaps)
{
    // A 6 x 6 picture: a red frame 2 points thick around a blue middle.
    QImage source(6, 6, QImage::Format_ARGB32);
    source.fill(Qt::red);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            source.setPixelColor(x, y, Qt::blue);
    // Margins of 2 on every side mark the red frame as caps that keep their size, so only the blue
    // middle stretches.
    const Image stretchable = Image(source).resizableImage(QMarginsF(2, 2, 2, 2));

    QImage target(30, 30, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        stretchable.draw(painter, QRectF(0, 0, 30, 30));
    }
    // On the middle row of the 30x30 target, x 0 and 1 fall in the left 2-point cap, x 4 and 15 in
    // the stretched middle, and x 29 in the right cap.
    EXPECT_EQ(target.pixelColor(0, 15), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(1, 15), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(4, 15), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(29, 15), QColor(Qt::red));
}

TEST(ImageViewTest, ContentModesPlaceThePicture)
{
    QImage wide(100, 50, QImage::Format_ARGB32);
    wide.fill(Qt::black);
    ImageView view(QRectF(0, 0, 50, 50));
    view.setImage(Image(wide));
    // Placements for a 100x50 picture in a 50x50 view: fit scales by 0.5 to 50x25, centred at y
    // 12.5; fill scales by 1 to 100x50, centred at x -25; Center keeps the natural size, which
    // gives the same rect here.
    const struct
    {
        ImageView::ContentMode mode;
        QRectF expected;
    } cases[] = {
        {ImageView::ContentMode::ScaleToFill, QRectF(0, 0, 50, 50)},
        {ImageView::ContentMode::ScaleAspectFit, QRectF(0, 12.5, 50, 25)},
        {ImageView::ContentMode::ScaleAspectFill, QRectF(-25, 0, 100, 50)},
        {ImageView::ContentMode::Center, QRectF(-25, 0, 100, 50)},
    };
    for (const auto &c : cases) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected) << int(c.mode);
    }
    // With no image there is nothing to place, so the rect is null.
    view.setImage(Image());
    EXPECT_TRUE(view.imageRect().isNull());
}

} // namespace
