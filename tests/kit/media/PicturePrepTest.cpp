/*
 * Checks PicturePrep's scaling, encoding and threading. fittedSize scales a picture by one factor
 * so that it just fits the box, enlarging small ones and giving an empty size for a zero
 * dimension. prepare turns an image into PNG bytes at that size, or into a centred square when
 * asked, and fails on a null image. prepareAsync does the same work away from the calling thread
 * and posts the result to a context object only while that object still exists.
 */
#include "kit/media/PicturePrep.h"
#include "support/EventWait.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace velunto;
using kit::PicturePrep;

TEST(PicturePrep, FitsIntoTheBox)
{
    struct Case
    {
        QSize picture, box, fitted;
    };
    // The factor is the smaller of box/picture per side: 4000x3000 in 750x1334 gives 0.1875
    // against 0.445, hence 750x562.5, rounded to 563; 1000x4000 gives 0.75 against 0.3335, hence
    // 333.5, rounded to 334, by 1334.
    const std::vector<Case> cases = {
        {{4000, 3000}, {750, 1334}, {750, 563}},  // landscape in a phone's 2W x 2H: width bound
        {{3000, 4000}, {750, 1334}, {750, 1000}}, // portrait, still width bound
        {{1000, 4000}, {750, 1334}, {334, 1334}}, // tall: height bound
        {{100, 50}, {640, 1136}, {640, 320}},     // smaller pictures are enlarged
        {{4000, 3000}, {750, 750}, {750, 563}},   // the avatar's square box
        {{0, 10}, {750, 1334}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PicturePrep::fittedSize(c.picture, c.box), c.fitted)
            << c.picture.width() << "x" << c.picture.height();
}

TEST(PicturePrep, PngBytesOfTheFittedPictureAndTheSquareCrop)
{
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    // A red band down the middle marks the centre.
    for (int y = 0; y < 300; ++y)
        for (int x = 190; x < 210; ++x)
            photo.setPixelColor(x, y, Qt::red);

    const PicturePrep::Result fitted = PicturePrep::prepare(photo, {200, 400});
    ASSERT_TRUE(fitted.ok);
    EXPECT_EQ(fitted.encoding, kit::PictureKey::Encoding::Png);
    EXPECT_TRUE(fitted.bytes.startsWith("\x89PNG"));
    // 400x300 in 200x400 scales by 0.5 (against 1.33), giving 200x150.
    EXPECT_EQ(QImage::fromData(fitted.bytes).size(), QSize(200, 150));

    const PicturePrep::Result square = PicturePrep::prepare(photo, {200, 200}, true);
    ASSERT_TRUE(square.ok);
    const QImage decoded = QImage::fromData(square.bytes);
    // The square takes the shorter side of the fitted 200x150, so it is 150x150; the red band at
    // 190..209 scales to 95..104 and, after the centred cut drops 25 columns, sits at 70..79, so
    // pixel 75 is red and pixel 5 is blue.
    ASSERT_EQ(decoded.size(), QSize(150, 150));
    EXPECT_EQ(decoded.pixelColor(75, 75), QColor(Qt::red));
    EXPECT_EQ(decoded.pixelColor(5, 75), QColor(Qt::blue));

    EXPECT_FALSE(PicturePrep::prepare(QImage(), {200, 200}).ok);
}

TEST(PicturePrep, WorksOffTheMainThreadAndPostsBack)
{
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QObject context;
    std::optional<PicturePrep::Result> result;
    bool returned = false;
    bool onMainThread = false;
    PicturePrep::prepareAsync(photo, {375, 667}, &context, [&](const PicturePrep::Result &r) {
        // The callback must never run before prepareAsync returns, even if the work finishes
        // quickly.
        EXPECT_TRUE(returned);
        onMainThread = QThread::currentThread() == context.thread();
        result = r;
    });
    returned = true;
    ASSERT_TRUE(velunto::testing::waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(onMainThread);
    // 800x600 in 375x667 scales by 0.46875, giving 375x281.25, rounded to 281.
    EXPECT_EQ(result->image.size(), QSize(375, 281));

    // A screen that closed meanwhile hears nothing.
    auto gone = std::make_unique<QObject>();
    bool called = false;
    PicturePrep::prepareAsync(photo, {375, 667}, gone.get(),
                              [&](const PicturePrep::Result &) { called = true; });
    gone.reset();
    std::optional<PicturePrep::Result> after;
    // Waiting for this later request on the live context gives the destroyed context's work time
    // to finish before `called` is checked.
    PicturePrep::prepareAsync(photo, {10, 10}, &context, [&](const PicturePrep::Result &r) { after = r; });
    ASSERT_TRUE(velunto::testing::waitFor([&] { return after.has_value(); }));
    EXPECT_FALSE(called);
}
