/*
 * Drives the shared loading bar with a virtual clock. Showing the bar lays a 3-point strip across
 * the host's width, with a picture 0.4 of that width starting just off the left edge. Each tick
 * then moves the picture right by a step 0.6 points longer than the last, and the picture restarts
 * at the left once it passes the right edge. The single shared instance moves between views, stops
 * through stop or a closing screen, and is made anew after its host is deleted.
 */
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/views/ImageView.h"
#include "support/EventWait.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace foundation = velunto::foundation;
namespace ui = velunto::ui;
namespace kit = velunto::testing;
using kit::advance;
using velunto::kit::HeaderRereshView;

namespace {

class HeaderRereshViewTest : public ::testing::Test
{
protected:
    // Two hosts of different widths, 375 and 320, with content placed in screen below its top 64
    // points.
    HeaderRereshViewTest() : screen(QRectF(0, 0, 375, 600)), other(QRectF(0, 0, 320, 500))
    {
        content = new ui::View(QRectF(0, 64, 375, 536));
        screen.addSubview(content);
    }

    // Calls share each time, so after the old bar is deleted it returns the new instance.
    static HeaderRereshView *bar() { return HeaderRereshView::share(); }
    static qreal pictureX() { return bar()->bodyView()->x(); }

    // Constructing the VirtualClock makes it the current clock, so the bar's ticks only happen
    // when advance is called.
    foundation::VirtualClock clock;
    ui::View screen;
    ui::View other;
    ui::View *content;
};

TEST_F(HeaderRereshViewTest, PictureSweepsWithAGrowingStep)
{
    bar()->showInView(&screen);
    EXPECT_EQ(bar()->superview(), &screen);
    EXPECT_EQ(bar()->frame(), QRectF(0, 0, 375, 3));
    // The picture is 0.4 of the bar's width, 150 of 375, and starts wholly off the left edge.
    EXPECT_EQ(bar()->bodyView()->frame(), QRectF(-150, 0, 150, 3));

    // Steps of 1.6, 2.2, 2.8 points, one every 25 ms.
    const qreal expected[] = {-148.4, -146.2, -143.4};
    // After three ticks x is -150 + 1.6 + 2.2 + 2.8 = -143.4.
    for (qreal x : expected) {
        advance(clock, HeaderRereshView::kTickMs);
        EXPECT_NEAR(pictureX(), x, 1e-9);
    }

    // The 40th step carries the picture past the right edge: it starts again from the left at 1.6.
    advance(clock, 36 * HeaderRereshView::kTickMs);
    // The 39 steps sum to 39 × 1.6 + 0.6 × (39 × 38 / 2) = 507, putting x at 357. The 40th step of
    // 25 carries it past 375, so it goes back to -150, and the 41st restarts with 1.6.
    EXPECT_GT(pictureX(), 0);
    advance(clock, HeaderRereshView::kTickMs);
    EXPECT_EQ(pictureX(), -150);
    advance(clock, HeaderRereshView::kTickMs);
    EXPECT_NEAR(pictureX(), -148.4, 1e-9);
    EXPECT_EQ(bar()->superview(), &screen);
}

TEST_F(HeaderRereshViewTest, StopFinishesTheCrossingBeforeLeaving)
{
    bar()->showInView(&screen);
    // stop does not remove the bar at once: it stays through the 39 ticks of the current crossing
    // and leaves on the 40th.
    bar()->stop();

    advance(clock, 39 * HeaderRereshView::kTickMs);
    EXPECT_EQ(bar()->superview(), &screen);
    advance(clock, HeaderRereshView::kTickMs);
    EXPECT_EQ(bar()->parentWidget(), nullptr);
    EXPECT_FALSE(bar()->isRunning());
    EXPECT_EQ(pictureX(), -150);

    // Shown again, it runs again.
    bar()->showInView(&screen);
    // Sixty ticks, more than one crossing, show that the earlier stop no longer applies once shown
    // again.
    advance(clock, 60 * HeaderRereshView::kTickMs);
    EXPECT_EQ(bar()->superview(), &screen);
}

TEST_F(HeaderRereshViewTest, ShowingInAnotherViewMovesItAndRestartsFromTheLeft)
{
    bar()->showInView(&screen);
    advance(clock, 10 * HeaderRereshView::kTickMs);
    // Showing in another view takes the bar out of the first, leaving content as screen's only
    // subview, and resizes it to 320 with a 128-point picture back at the left.
    bar()->showInView(&other);

    EXPECT_EQ(bar()->superview(), &other);
    EXPECT_TRUE(screen.subviews().count() == 1 && screen.subviews().first() == content);
    EXPECT_EQ(bar()->frame(), QRectF(0, 0, 320, 3));
    EXPECT_EQ(bar()->bodyView()->frame(), QRectF(-128, 0, 128, 3));
    advance(clock, HeaderRereshView::kTickMs);
    // -128 + 1.6: the growing step starts over as well.
    EXPECT_NEAR(pictureX(), -126.4, 1e-9);

    // A null view is ignored and the bar stays where it was.
    bar()->showInView(nullptr);
    EXPECT_EQ(bar()->superview(), &other);
}

TEST_F(HeaderRereshViewTest, AClosingScreenStopsOnlyABarInsideItsView)
{
    bar()->showInView(content);
    // stopIfInView stops the bar only when the given view contains it, also through a subview: the
    // bar sits in content, which is inside screen but not inside other.
    bar()->stopIfInView(&other);
    EXPECT_FALSE(bar()->isStop());
    bar()->stopIfInView(&screen);
    EXPECT_TRUE(bar()->isStop());
}

TEST_F(HeaderRereshViewTest, AViewThatGoesTakesTheBarWithItAndANewOneIsMade)
{
    auto *host = new ui::View(QRectF(0, 0, 200, 100));
    bar()->showInView(host);
    QPointer<HeaderRereshView> gone = bar();
    // Deleting the host deletes the bar with it, and ticking afterwards must not touch the dead
    // bar; share then makes a fresh one that runs.
    delete host;
    EXPECT_TRUE(gone.isNull());
    advance(clock, HeaderRereshView::kTickMs);

    bar()->showInView(&screen);
    EXPECT_EQ(bar()->superview(), &screen);
    EXPECT_TRUE(bar()->isRunning());
}

} // namespace
