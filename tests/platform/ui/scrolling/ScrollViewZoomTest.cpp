#include "platform/foundation/VirtualClock.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace velunto::ui;
using velunto::foundation::VirtualClock;

namespace {

// A picture page: the picture is the zoomed view and is centred in the page on every zoom step while
// it is smaller than the page.
class PicturePage : public QObject, public ScrollViewDelegate
{
public:
    explicit PicturePage(ScrollView *page) : picture(new View(QRectF(0, 140, 320, 200)))
    {
        page->addSubview(picture);
        page->setContentSize(QSizeF(320, 480));
        page->setMinimumZoomScale(1);
        page->setMaximumZoomScale(2);
        page->setDelegate(this);
    }

    View *picture;
    int zoomSteps = 0;
    QList<qreal> endedAt;

    QWidget *viewForZoomingInScrollView(ScrollView *) override { return picture; }
    void scrollViewDidZoom(ScrollView *page) override
    {
        ++zoomSteps;
        QRectF frame = picture->frame();
        frame.moveCenter(QPointF(frame.width() <= page->width() ? page->width() / 2 : frame.width() / 2,
                                 frame.height() <= page->height() ? page->height() / 2 : frame.height() / 2));
        picture->setFrame(frame);
    }
    void scrollViewDidEndZooming(ScrollView *, QWidget *, qreal scale) override { endedAt << scale; }
};

class ScrollViewZoomTest : public ::testing::Test
{
protected:
    VirtualClock clock;
    ScrollView page{QRectF(0, 0, 320, 480)};
    PicturePage picturePage{&page};
};

TEST_F(ScrollViewZoomTest, ScaleStaysWithinLimitsAndTheContentFollowsThePicture)
{
    page.setZoomScale(3);
    EXPECT_EQ(page.zoomScale(), 2);
    EXPECT_EQ(page.contentSize(), QSizeF(640, 400));
    // Wider than the page: from its left edge; still shorter: centred vertically.
    EXPECT_EQ(picturePage.picture->frame(), QRectF(0, 40, 640, 400));
    // The page's centre stays on the same point of the picture, as far as the range allows.
    EXPECT_EQ(page.contentOffset(), QPointF(160, 0));

    page.setZoomScale(0.5);
    EXPECT_EQ(page.zoomScale(), 1);
    EXPECT_EQ(picturePage.picture->frame(), QRectF(0, 140, 320, 200));
    EXPECT_EQ(page.contentSize(), QSizeF(320, 200));
    EXPECT_EQ(page.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(picturePage.endedAt, (QList<qreal>{2, 1}));
}

TEST_F(ScrollViewZoomTest, AnimatedZoomToARectStepsOnTheClockAndEndsOnce)
{
    page.zoomToRect(QRectF(160, 100, 80, 50), true);
    EXPECT_TRUE(page.isZooming());
    clock.advance(ScrollView::kAnimationMs / 2);
    EXPECT_GT(page.zoomScale(), 1);
    EXPECT_LT(page.zoomScale(), 2);
    EXPECT_TRUE(picturePage.endedAt.isEmpty());

    clock.advance(ScrollView::kAnimationMs);
    EXPECT_FALSE(page.isZooming());
    EXPECT_EQ(picturePage.endedAt, QList<qreal>{2});
    EXPECT_GT(picturePage.zoomSteps, 2);
    // The rectangle's centre (200, 125) of the picture lands as near the middle as the range allows.
    EXPECT_EQ(page.contentOffset(), QPointF(240, 0));
}

} // namespace
