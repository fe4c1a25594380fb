/*
 * Checks ScrollView's drag tracking, flings, rubber-banding, paging, nested scroll views, animated
 * offsets and insets, touch callbacks, and what happens when the delegate is destroyed. All motion
 * after a release runs on the VirtualClock, which the tests move forward themselves, so
 * deceleration and animations are deterministic. RecordingDelegate turns the delegate calls into
 * an ordered list of names. The fixture list is 320x480 with content 2000 tall and the recording
 * delegate set.
 */
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/foundation/VirtualClock.h"
#include "support/Drag.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using namespace velunto::ui;
using velunto::foundation::VirtualClock;
using velunto::testing::Drag;
using velunto::testing::drag;
using velunto::testing::Release;

namespace {

// Records the delegate's events in order, runs of didScroll collapsed into one entry.
class RecordingDelegate : public QObject, public ScrollViewDelegate
{
public:
    QStringList events;

    void scrollViewDidScroll(ScrollView *) override
    {
        // Consecutive didScroll calls collapse into one "scroll", so the expected lists do not
        // depend on how many frames a movement takes.
        if (events.isEmpty() || events.last() != "scroll")
            events << "scroll";
    }
    void scrollViewWillBeginDragging(ScrollView *) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        events << (decelerate ? "endDragging(decelerate)" : "endDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { events << "endDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { events << "endAnimation"; }
};

// Taps reach a subclass through the touch callbacks.
class TouchRecordingScrollView : public ScrollView
{
public:
    using ScrollView::ScrollView;
    QStringList touches;

protected:
    // Only the y coordinate is logged, which is enough to tell content points apart in the tap
    // test.
    void touchesBegan(const QPointF &point) override { touches << QString("began %1").arg(point.y()); }
    void touchesEnded(const QPointF &point) override { touches << QString("ended %1").arg(point.y()); }
    void touchesCancelled() override { touches << "cancelled"; }
};

class ScrollViewTest : public ::testing::Test
{
protected:
    ScrollViewTest()
    {
        list.setContentSize(QSizeF(320, 2000));
        list.setDelegate(&delegate);
    }

    VirtualClock clock;
    RecordingDelegate delegate;
    ScrollView list{QRectF(0, 0, 320, 480)};
};

// The drag's default release, going by this test's expectations, ends the drag with no
// deceleration: the offset follows the finger 1:1 and the delegate gets a plain endDragging.
TEST_F(ScrollViewTest, DragThatRestsBeforeReleaseStopsWhereTheFingerLeftIt)
{
    drag(&list, QPointF(0, -100));

    EXPECT_EQ(list.contentOffset(), QPointF(0, 100));
    EXPECT_EQ(delegate.events, (QStringList{"willBeginDragging", "scroll", "endDragging"}));
    EXPECT_FALSE(list.isDragging());
    EXPECT_FALSE(list.isDecelerating());
}

// A fling keeps the list decelerating after release; the vertical scroll indicator found by object
// name shows during the glide and hides once it stops.
TEST_F(ScrollViewTest, FlingDeceleratesOnTheClockAndStopsWithinTheContent)
{
    Drag finger(&list);
    finger.moveBy(QPointF(0, -200), 5);
    EXPECT_TRUE(list.isDragging());
    finger.release(Release::Fling);
    EXPECT_TRUE(list.isDecelerating());
    const qreal releasedAt = list.contentOffset().y();
    auto *indicator = list.findChild<View *>("verticalScrollIndicator");
    clock.advance(100);
    EXPECT_FALSE(indicator->isHidden());

    clock.advance(10000);

    EXPECT_FALSE(list.isDecelerating());
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_GT(list.contentOffset().y(), releasedAt + 100);
    EXPECT_LE(list.contentOffset().y(), list.maximumContentOffset().y());
    EXPECT_EQ(delegate.events, (QStringList{"willBeginDragging", "scroll", "endDragging(decelerate)",
                                            "scroll", "endDecelerating"}));
}

// The maximum offset is 2000 - 480 = 1520, so a fling from 1400 that would pass the end is
// expected to come back and rest there.
TEST_F(ScrollViewTest, FlingPastTheEndBouncesBackToTheLastOffset)
{
    list.setContentOffset(QPointF(0, 1400));
    drag(&list, QPointF(0, -300), 5, Release::Fling);
    clock.advance(10000);
    EXPECT_EQ(list.contentOffset(), QPointF(0, 1520));
}

// Each case starts at -topInset and pulls 120 points. With bounce on, the offset moves half as
// far: 0 - 60 = -60, or -54 - 60 = -114 with a 54-point inset. With bounce off it stays at 0 and
// nothing decelerates.
TEST_F(ScrollViewTest, PullPastTheTopRubberBandsAndSpringsBackToTheInset)
{
    struct Case
    {
        bool bounces;
        qreal topInset;
        qreal pulledOffset; // after a pull of 120 points
        bool decelerates;
    };
    const Case cases[] = {
        {true, 0, -60, true},
        {true, 54, -114, true},
        {false, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bounces " << c.bounces << ", top inset " << c.topInset);
        ScrollView view(QRectF(0, 0, 320, 480));
        view.setContentSize(QSizeF(320, 2000));
        view.setBounces(c.bounces);
        view.setContentInset(QMarginsF(0, c.topInset, 0, 0));
        view.setContentOffset(QPointF(0, -c.topInset));

        Drag finger(&view);
        finger.moveBy(QPointF(0, 120));
        // Exact double equality holds because these expected values are the plain halves of the
        // pull.
        EXPECT_DOUBLE_EQ(view.contentOffset().y(), c.pulledOffset);
        finger.release();
        EXPECT_EQ(view.isDecelerating(), c.decelerates);

        clock.advance(3000);
        EXPECT_EQ(view.contentOffset(), QPointF(0, -c.topInset));
        EXPECT_FALSE(view.isDecelerating());
    }
}

// Content 300 tall in a 480 view leaves no vertical range, so the drag makes no delegate events at
// all.
TEST_F(ScrollViewTest, ShortContentDragsVerticallyOnlyWhenItAlwaysBounces)
{
    list.setContentSize(QSizeF(320, 300));
    drag(&list, QPointF(0, -50));
    EXPECT_TRUE(delegate.events.isEmpty());

    // With alwaysBounceVertical set, a 50-point pull moves the list by 25, the same half rate, and
    // it springs back to 0.
    list.setAlwaysBounceVertical(true);
    Drag finger(&list);
    finger.moveBy(QPointF(0, -50));
    EXPECT_DOUBLE_EQ(list.contentOffset().y(), 25);
    finger.release();
    clock.advance(3000);
    EXPECT_EQ(list.contentOffset(), QPointF(0, 0));
}

// The pager has three 320-point pages; every case uses a fresh pager and delegate, and the release
// is expected to settle on a page and to report endDecelerating even when the finger held still.
TEST_F(ScrollViewTest, PagingSettlesOnAPageAtMostOneFromTheStart)
{
    struct Case
    {
        int startPage;
        qreal dragX;
        Release release;
        qreal restingX;
    };
    const Case cases[] = {
        {0, -100, Release::Hold, 0},    // less than half a page falls back
        {0, -200, Release::Hold, 320},  // more than half goes on
        {1, -60, Release::Fling, 640},  // a quick short flick turns the page
        {1, 60, Release::Fling, 0},     // also backwards
        {0, -600, Release::Fling, 320}, // never more than one page
        {2, -200, Release::Fling, 640}, // nothing after the last page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from page " << c.startPage << " by " << c.dragX);
        RecordingDelegate pagerDelegate;
        ScrollView pager(QRectF(0, 0, 320, 480));
        pager.setPagingEnabled(true);
        pager.setContentSize(QSizeF(3 * 320, 480));
        pager.setContentOffset(QPointF(c.startPage * 320, 0));
        pager.setDelegate(&pagerDelegate);

        drag(&pager, QPointF(c.dragX, 0), 4, c.release);
        clock.advance(1000);

        EXPECT_EQ(pager.contentOffset(), QPointF(c.restingX, 0));
        EXPECT_EQ(pagerDelegate.events.last(), "endDecelerating");
    }
}

// A mainly vertical drag scrolls the inner page, and a mainly sideways one with a small vertical
// part turns the outer pager while the page keeps its offset of 100.
TEST_F(ScrollViewTest, NestedScrollViewsShareADragByItsDirection)
{
    ScrollView pager(QRectF(0, 0, 320, 480));
    pager.setPagingEnabled(true);
    pager.setContentSize(QSizeF(640, 480));
    auto *page = new ScrollView(QRectF(0, 0, 320, 480));
    page->setContentSize(QSizeF(320, 2000));
    pager.addSubview(page);

    drag(page, QPointF(0, -100));
    EXPECT_EQ(page->contentOffset(), QPointF(0, 100));
    EXPECT_EQ(pager.contentOffset(), QPointF(0, 0));

    drag(page, QPointF(-200, 10));
    clock.advance(1000);
    EXPECT_EQ(pager.contentOffset(), QPointF(320, 0));
    EXPECT_EQ(page->contentOffset(), QPointF(0, 100));
}

// Half of kAnimationMs leaves the offset between its start and its target; one more full duration
// finishes the animation, and the end is reported once.
TEST_F(ScrollViewTest, AnimatedOffsetRunsOnTheClockAndReportsItsEndOnce)
{
    list.setContentOffset(QPointF(0, 600), true);
    clock.advance(ScrollView::kAnimationMs / 2);
    EXPECT_GT(list.contentOffset().y(), 0);
    EXPECT_LT(list.contentOffset().y(), 600);

    clock.advance(ScrollView::kAnimationMs);
    EXPECT_EQ(list.contentOffset(), QPointF(0, 600));
    EXPECT_EQ(delegate.events, (QStringList{"scroll", "endAnimation"}));

    // Already there: nothing moves and nothing ends.
    list.setContentOffset(QPointF(0, 600), true);
    clock.advance(1000);
    EXPECT_EQ(delegate.events.size(), 2);
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndAnimateWithTheOffset)
{
    // Insets widen the range: the minimum becomes -54 and the maximum becomes 2000 + 49 - 480 =
    // 1569.
    list.setContentInset(QMarginsF(0, 54, 0, 49));
    EXPECT_EQ(list.minimumContentOffset(), QPointF(0, -54));
    EXPECT_EQ(list.maximumContentOffset(), QPointF(0, 2000 + 49 - 480));

    int completions = 0;
    // The inset, the target offset and the completion all belong to one 250 ms animation: the
    // completion has not run at 100 ms and has run once by 300 ms.
    list.animateContentInset(QMarginsF(0, 108, 0, 0), 250, QPointF(0, -108), [&] { ++completions; });
    clock.advance(100);
    EXPECT_EQ(completions, 0);
    clock.advance(200);
    EXPECT_EQ(list.contentInset(), QMarginsF(0, 108, 0, 0));
    EXPECT_EQ(list.contentOffset(), QPointF(0, -108));
    EXPECT_EQ(completions, 1);
}

TEST_F(ScrollViewTest, TapIsATouchAndADragCancelsIt)
{
    TouchRecordingScrollView view(QRectF(0, 0, 320, 480));
    view.setContentSize(QSizeF(320, 2000));
    // At offset 300 the press at y = 40 is content y 340; a 6-point move stays under the slop, so
    // the touch ends at content y 346 and the list does not scroll.
    view.setContentOffset(QPointF(0, 300));

    // Below the slop the press stays a touch; at the content point under the finger.
    drag(&view, QPointF(0, 6), 2, Release::Hold, QPointF(100, 40));
    EXPECT_EQ(view.touches, (QStringList{"began 340", "ended 346"}));
    EXPECT_EQ(view.contentOffset(), QPointF(0, 300));

    view.touches.clear();
    // A 50-point move goes past the slop, so the touch that began is cancelled instead of ended.
    drag(&view, QPointF(0, 50), 5, Release::Hold, QPointF(100, 40));
    EXPECT_EQ(view.touches, (QStringList{"began 340", "cancelled"}));
}

// Content 5000 tall leaves room for a long glide; after 100 ms of clock the glide is still running
// when the test presses.
TEST_F(ScrollViewTest, TouchStopsAGlideWithoutTappingTheContent)
{
    TouchRecordingScrollView view(QRectF(0, 0, 320, 480));
    view.setContentSize(QSizeF(320, 5000));
    view.setDelegate(&delegate);
    drag(&view, QPointF(0, -200), 5, Release::Fling);
    clock.advance(100);
    ASSERT_TRUE(view.isDecelerating());
    view.touches.clear();

    // A press and release with no movement stops the glide where it is and ends it with
    // endDecelerating, and no touch reaches the subclass.
    Drag(&view).release();
    const QPointF stoppedAt = view.contentOffset();
    clock.advance(5000);
    EXPECT_EQ(view.contentOffset(), stoppedAt);
    EXPECT_FALSE(view.isDecelerating());
    EXPECT_EQ(delegate.events.last(), "endDecelerating");
    EXPECT_TRUE(view.touches.isEmpty());
}

// After its delegate is destroyed, the list answers a null delegate and still finishes
// decelerating on the clock.
TEST_F(ScrollViewTest, ForgetsADelegateThatIsDestroyedMidDeceleration)
{
    auto gone = std::make_unique<RecordingDelegate>();
    list.setDelegate(gone.get());
    drag(&list, QPointF(0, -200), 5, Release::Fling);
    gone.reset();
    EXPECT_EQ(list.delegate(), nullptr);
    clock.advance(10000);
    EXPECT_FALSE(list.isDecelerating());
}

// addSubview puts the child in the content view, where it scrolls with the offset;
// placeOutsideContent keeps the header out of subviews().
TEST_F(ScrollViewTest, SubviewsGoIntoTheContentAndMoveWithTheOffset)
{
    auto *child = new View(QRectF(10, 500, 100, 40));
    list.addSubview(child);
    auto *header = new View;
    list.placeOutsideContent(header, QRectF(0, -54, 320, 54));
    EXPECT_EQ(child->parentWidget(), list.contentView());
    EXPECT_EQ(list.subviews(), QList<View *>{child});

    // At offset -54 the child's origin (10,500) maps to (10, 500 + 54) in the list, and the header
    // placed at content y -54 shows at y 0.
    list.setContentOffset(QPointF(0, -54));
    EXPECT_EQ(child->convertPoint(QPointF(0, 0), &list), QPointF(10, 554));
    EXPECT_EQ(header->geometry(), QRect(0, 0, 320, 54));
}

} // namespace
