#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Label.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/Wheel.h"

#include <gtest/gtest.h>

using namespace velunto;
using State = ui::RefreshControl::State;
using ui::RefreshControlFooter;
using velunto::testing::advance;
using velunto::testing::Drag;
using velunto::testing::turnWheel;

namespace {

constexpr qreal kTableHeight = 480;
constexpr qreal kRowHeight = 44;
// Animations move on frames of the clock: each lands on the first frame after its length.
constexpr int kFooterFrameMs = 16;

class CountedRows : public QObject, public ui::TableViewDataSource
{
public:
    int count = 0;
    int numberOfRowsInSection(ui::TableView *, int) override { return count; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &) override
    {
        ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier("row");
        return cell ? cell : new ui::TableViewCell(ui::TableViewCell::Style::Default, "row");
    }
};

class RefreshControlFooterTest : public ::testing::Test
{
protected:
    void showRows(int count)
    {
        rows.count = count;
        table.setDataSource(&rows);
        table.reloadData();
    }

    // Pushes the content up by `pull` points beyond its bottom (the finger moves twice that) and lifts.
    void pullUp(qreal pull)
    {
        Drag finger(&table);
        finger.moveBy(QPointF(0, -2 * pull));
        heldState = footer->state();
        finger.release();
    }

    qreal insetBottom() const { return table.contentInset().bottom(); }
    qreal offsetY() const { return table.contentOffset().y(); }

    foundation::VirtualClock clock;
    CountedRows rows;
    ui::TableView table{QRectF(0, 0, 320, kTableHeight), ui::TableView::Style::Plain};
    int loads = 0;
    RefreshControlFooter *footer = nullptr;
    State heldState = State::Idle;
};

TEST_F(RefreshControlFooterTest, APullPastTheBandLoadsAndTheBandStaysInViewUntilTheEnd)
{
    struct Case
    {
        const char *name;
        int newRows; // rows the page adds before the footer ends
        qreal restingOffset;
    };
    const qreal bottom = 30 * kRowHeight - kTableHeight; // 840
    const Case cases[] = {
        {"an empty page: back to the bottom", 0, bottom},
        {"a full page: the content stays where it is", 10, bottom + 44},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showRows(30);
        loads = 0;
        footer = RefreshControlFooter::footerWithRefreshingBlock([this] { ++loads; });
        footer->attachTo(&table);
        table.setContentOffset(QPointF(0, bottom));
        EXPECT_EQ(footer->frame(), QRectF(0, 30 * kRowHeight, 320, 44));

        pullUp(30);
        advance(clock, 1000);
        EXPECT_EQ(heldState, State::Idle);
        EXPECT_EQ(loads, 0);
        EXPECT_NEAR(offsetY(), bottom, 1e-6);

        pullUp(60);
        EXPECT_EQ(heldState, State::Pulling);
        EXPECT_TRUE(footer->isRefreshing());
        EXPECT_EQ(footer->stateLabel()->text(), RefreshControlFooter::titleForState(State::Refreshing));
        EXPECT_TRUE(footer->loadingView()->isAnimating());
        advance(clock, RefreshControlFooter::kBeginAnimationMs + kFooterFrameMs);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(insetBottom(), 44);
        EXPECT_NEAR(offsetY(), bottom + 44, 1e-6);

        footer->endRefreshing();
        rows.count += c.newRows;
        table.reloadData();
        advance(clock, 1000);
        EXPECT_EQ(insetBottom(), 0);
        EXPECT_NEAR(offsetY(), c.restingOffset, 1e-6);
        EXPECT_FALSE(footer->loadingView()->isAnimating());
        EXPECT_EQ(footer->stateLabel()->text(), RefreshControlFooter::titleForState(State::Idle));
        table.setContentOffset(QPointF(0, 0));
        EXPECT_EQ(footer->frame().top(), (30 + c.newRows) * kRowHeight);
    }
}

// With fewer rows than the table holds, the band waits below the table's bottom edge and shows there.
TEST_F(RefreshControlFooterTest, ShortContentShowsTheBandAtTheBottomEdge)
{
    struct Screen : QObject
    {
        int pages = 0;
        void loadListData() { ++pages; }
    };
    Screen screen;
    showRows(3);
    footer = RefreshControlFooter::footerWithRefreshingTarget(&screen, &Screen::loadListData);
    footer->attachTo(&table);
    EXPECT_EQ(footer->frame().top(), kTableHeight);

    pullUp(50);
    advance(clock, 1000);
    EXPECT_EQ(screen.pages, 1);
    EXPECT_NEAR(offsetY(), 44, 1e-6);
    const QRectF visible(0, offsetY(), 320, kTableHeight);
    EXPECT_TRUE(visible.contains(footer->frame()));

    footer->endRefreshing();
    advance(clock, 1000);
    EXPECT_NEAR(offsetY(), 0, 1e-6);
    EXPECT_EQ(insetBottom(), 0);

    // Another footer replaces this one.
    auto *second = RefreshControlFooter::footerWithRefreshingBlock([] {});
    second->attachTo(&table);
    EXPECT_EQ(RefreshControlFooter::of(&table), second);
}

// The wheel never pulls beyond the end: reaching it loads as a pull does, once each time it is reached.
TEST_F(RefreshControlFooterTest, TheWheelLoadsTheNextPageOnceEachTimeItReachesTheEnd)
{
    showRows(30);
    footer = RefreshControlFooter::footerWithRefreshingBlock([this] { ++loads; });
    footer->attachTo(&table);
    const qreal bottom = 30 * kRowHeight - kTableHeight;
    auto notchesDown = [this](int count) {
        for (int i = 0; i < count; ++i)
            turnWheel(&table, 1);
        advance(clock, RefreshControlFooter::kBeginAnimationMs + kFooterFrameMs);
    };

    table.setContentOffset(QPointF(0, bottom - 1));
    EXPECT_EQ(loads, 0) << "set from code, not by the wheel";
    table.setContentOffset(QPointF(0, 0));
    notchesDown(3);
    EXPECT_EQ(loads, 0) << "short of the end";
    notchesDown(30);
    EXPECT_EQ(loads, 1) << "once, however many notches come at the end";
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_NEAR(offsetY(), bottom + 44, 1e-6) << "the band shows";

    // The page added rows: the wheel goes on to the new end and loads the page after.
    footer->endRefreshing();
    rows.count += 10;
    table.reloadData();
    advance(clock, 1000);
    notchesDown(30);
    EXPECT_EQ(loads, 2);

    // Nothing more came: more notches at the same end ask for nothing; leaving it and coming back does.
    footer->endRefreshing();
    advance(clock, 1000);
    notchesDown(5);
    EXPECT_EQ(loads, 2);
    turnWheel(&table, -1);
    notchesDown(1);
    EXPECT_EQ(loads, 3);

    // A hidden footer is not there to load.
    footer->endRefreshing();
    advance(clock, 1000);
    footer->setViewHidden(true);
    turnWheel(&table, -1);
    notchesDown(1);
    EXPECT_EQ(loads, 3);
}

} // namespace
