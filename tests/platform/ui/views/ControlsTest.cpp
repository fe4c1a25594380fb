/*
 * Checks that ActivityIndicator steps only while animating on a VirtualClock and hides when
 * stopped, and that PageControl centres its dots and keeps the current page within range.
 */
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/PageControl.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

TEST(ActivityIndicatorTest, TurnsOnTheClockAndHidesWhenStopped)
{
    velunto::foundation::VirtualClock clock;
    ActivityIndicator spinner(ActivityIndicator::Style::Gray);
    EXPECT_EQ(spinner.frame().size(), QSizeF(20, 20));
    EXPECT_TRUE(spinner.isViewHidden());

    spinner.startAnimating();
    EXPECT_FALSE(spinner.isViewHidden());
    velunto::testing::advance(clock, ActivityIndicator::kStepMs * 3);
    EXPECT_EQ(spinner.animationStep(), 3);
    velunto::testing::advance(clock, ActivityIndicator::kStepMs * ActivityIndicator::kSpokes);
    // A full turn of kSpokes more steps brings the step back to 3, so it wraps around the spokes.
    EXPECT_EQ(spinner.animationStep(), 3);

    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isViewHidden());
    // Once stopped, advancing the clock no longer moves the step.
    velunto::testing::advance(clock, 1000);
    EXPECT_EQ(spinner.animationStep(), 3);

    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isViewHidden());
    EXPECT_FALSE(spinner.isAnimating());
}

TEST(PageControlTest, DotsAreCentredAndTheCurrentPageStaysInRange)
{
    PageControl dots(QRectF(0, 0, 100, 37));
    dots.setNumberOfPages(3);
    EXPECT_EQ(dots.dotRect(0).left(), (100 - PageControl::sizeForNumberOfPages(3).width()) / 2);
    // The dot strip is centred, so the last dot's right edge mirrors the first dot's left margin.
    EXPECT_EQ(dots.dotRect(2).right(), 100 - dots.dotRect(0).left());

    dots.setCurrentPage(5);
    // Page 5 is clamped to the last of 3 pages, 2, and −1 is clamped to 0. Cutting to one page
    // pulls page 2 down to 0.
    EXPECT_EQ(dots.currentPage(), 2);
    dots.setCurrentPage(-1);
    EXPECT_EQ(dots.currentPage(), 0);
    dots.setCurrentPage(2);
    dots.setNumberOfPages(1);
    EXPECT_EQ(dots.currentPage(), 0);

    EXPECT_TRUE(dots.showsDots());
    dots.setHidesForSinglePage(true);
    EXPECT_FALSE(dots.showsDots());
}

} // namespace
