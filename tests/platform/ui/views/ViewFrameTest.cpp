#include "platform/ui/views/View.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

// The rows (or columns) of `image` along the middle column (row) that are drawn dark.
QList<int> darkLines(const QImage &image, Qt::Orientation along)
{
    QList<int> lines;
    const int count = along == Qt::Vertical ? image.height() : image.width();
    for (int index = 0; index < count; ++index) {
        const QPoint at =
            along == Qt::Vertical ? QPoint(image.width() / 2, index) : QPoint(index, image.height() / 2);
        if (qGray(image.pixel(at)) < 128)
            lines << index;
    }
    return lines;
}

TEST(ViewFrameTest, AFrameWithASizeNeverRoundsToNoPixels)
{
    const struct
    {
        QRectF frame;
        QRect pixels;
    } cases[] = {
        {{0, 44.5, 100, 0.5}, {0, 44, 100, 1}}, // a half-point hairline at the bottom of a row
        {{44.5, 0, 0.5, 100}, {44, 0, 1, 100}}, // the same standing
        {{10.2, 10.2, 0.3, 0.3}, {10, 10, 1, 1}},
        {{0, 20.4, 100, 0.5}, {0, 20, 100, 1}},
        {{0, 20.8, 100, 0.5}, {0, 21, 100, 1}},
        {{0, 10.5, 100, 20}, {0, 11, 100, 20}}, // edges still round as they did
        {{0, 10, 100, 0}, {0, 10, 100, 0}},     // no size, no pixels
    };
    View parent(QRectF(0, 0, 100, 100));
    for (const auto &c : cases) {
        View line(c.frame, &parent);
        EXPECT_EQ(line.geometry(), c.pixels) << c.frame.y() << " " << c.frame.height();
        EXPECT_EQ(line.frame(), c.frame);
    }
}

// A row of 45 points with its separator along its bottom edge, as the lists draw them.
TEST(ViewFrameTest, HalfPointHairlinesDraw)
{
    View row(QRectF(0, 0, 100, 45));
    row.setBackgroundColor(Qt::white);
    auto *line = new View(QRectF(0, 44.5, 100, 0.5), &row);
    line->setBackgroundColor(Qt::black);
    QImage picture = row.grab().toImage();
    EXPECT_EQ(darkLines(picture, Qt::Vertical), QList<int>{44});

    row.setFrame(QRectF(0, 0, 45, 100));
    line->setFrame(QRectF(44.5, 0, 0.5, 100));
    picture = row.grab().toImage();
    EXPECT_EQ(darkLines(picture, Qt::Horizontal), QList<int>{44});
}

} // namespace
