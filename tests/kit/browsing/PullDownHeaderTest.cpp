/*
 * Tests for the pull-down refresh header. They drive a table view with simulated finger drags and
 * a virtual clock, then check the header's layout, state changes, inset and offset animations,
 * refresh callbacks, and the last-update text kept in user defaults. The fixture points the data
 * directory at a temporary folder and resets the standard defaults both before and after each
 * test, so stored times do not carry from one test into another. Each test attaches a header,
 * pulls or starts a refresh from code, advances the clock past the animation lengths, and compares
 * frames, texts and counters.
 */
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velunto;
using kit::PullDownHeader;
using kit::PullDownNormalHeader;
using kit::PullDownStateHeader;
using State = ui::RefreshControl::State;
using velunto::testing::advance;
using velunto::testing::Drag;

namespace {

// Sets the picture's height: 320 * 100 / 375 ≈ 85.33, so the header is 54 + 85.33 ≈ 139.33 points
// tall.
constexpr qreal kTableWidth = 320;
// Animations move on frames of the clock: each lands on the first frame after its length.
constexpr int kFrameMs = 16;
// The base key for the stored last-update time. Per-list keys add ".Screen/tag" to it, and an
// unattached header reads it as it is.
const QString kLastUpdateKey = QString::fromLatin1(ui::RefreshControlHeader::kLastUpdatedTimeKey);

// Rows of 44 points, numbered.
class Rows : public QObject, public ui::TableViewDataSource
{
public:
    // Twenty rows of 44 points give 880 points of content, more than the 480-point table shows.
    int count = 20;
    int numberOfRowsInSection(ui::TableView *, int) override { return count; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override
    {
        // Reuses a queued cell with the identifier "row" when there is one, and creates a new cell
        // only when the queue is empty.
        ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, "row");
        // The label counts from one, so row 0 reads "任务 1".
        cell->textLabel()->setText(QStringLiteral("任务 %1").arg(indexPath.row() + 1));
        return cell;
    }
};

// Each test gets a fresh table with a header attached. `refreshes` counts how many times the
// header's block has run.
class PullDownHeaderTest : public ::testing::Test
{
protected:
    // The data directory is set before the defaults are reset, so the new store lives under the
    // temporary folder.
    PullDownHeaderTest()
    {
        foundation::Paths::setDataDir(dataDir.path());
        foundation::UserDefaults::resetStandard();
        table.setDataSource(&rows);
        table.setBackgroundColor(QColor(245, 245, 245));
        table.reloadData();
        // The block only counts calls, so tests can tell when a refresh actually started.
        header = PullDownNormalHeader::headerWithRefreshingBlock([this] { ++refreshes; });
        header->attachTo(&table);
    }
    // Resets the defaults while the temporary directory still exists. The QTemporaryDir member is
    // destroyed after this body runs.
    ~PullDownHeaderTest() override
    {
        foundation::UserDefaults::resetStandard();
        foundation::Paths::setDataDir(QString());
    }

    // Pulls the content down by `pull` points (the finger moves twice that: the content follows a pull
    // past the top at half the finger's pace) and keeps the finger there.
    std::unique_ptr<Drag> pullDown(qreal pull)
    {
        // Example: a pull of 60 from offset 0 moves the finger 120 points and should leave the
        // offset at -60.
        const qreal startY = table.contentOffset().y();
        auto finger = std::make_unique<Drag>(&table);
        finger->moveBy(QPointF(0, 2 * pull));
        EXPECT_NEAR(table.contentOffset().y(), startY - pull, 1e-6);
        // The finger is still down when this returns. The caller decides when to release it, or
        // moves it further first.
        return finger;
    }

    qreal insetTop() const { return table.contentInset().top(); }
    qreal offsetY() const { return table.contentOffset().y(); }

    // Declared first, so it is built before the table and header that later members make, and
    // destroyed after them.
    foundation::VirtualClock clock;
    QTemporaryDir dataDir;
    Rows rows;
    // The table is 320 × 480 in the plain style.
    ui::TableView table{QRectF(0, 0, kTableWidth, 480), ui::TableView::Style::Plain};
    PullDownNormalHeader *header = nullptr;
    int refreshes = 0;
};

TEST_F(PullDownHeaderTest, PictureSitsAboveTheBandAndFollowsTheTableWidth)
{
    // refresh_header_image is 375 x 100.
    const qreal picture = kTableWidth * 100 / 375;
    // The band is 54 points: state text at h - 47, time text at h - 27, each 20 high, which leaves
    // 7 points under the time.
    const qreal h = 54 + picture;
    EXPECT_EQ(header->frame(), QRectF(0, -h, kTableWidth, h));
    EXPECT_EQ(header->topImageView()->frame(), QRectF(0, 0, kTableWidth, picture));
    EXPECT_EQ(header->stateLabel()->frame(), QRectF(0, h - 47, kTableWidth, 20));
    EXPECT_EQ(header->lastUpdatedTimeLabel()->frame(), QRectF(0, h - 27, kTableWidth, 20));
    // The arrow is 15 × 40 and centred at x = 60 and y = h - 27, level with the time text's top.
    EXPECT_EQ(header->arrowView()->frame(), QRectF(60 - 7.5, h - 27 - 20, 15, 40));
    EXPECT_EQ(header->loadingView()->frame(), header->arrowView()->frame());
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
    EXPECT_FALSE(header->loadingView()->isAnimating());

    table.show();
    // At width 375 the picture is 100 high, so h = 154. The arrow's centre sits 100 left of the
    // middle: 187.5 - 100 = 87.5.
    table.setFrame(QRectF(0, 0, 375, 480));
    EXPECT_EQ(header->frame(), QRectF(0, -154, 375, 154));
    EXPECT_EQ(header->arrowView()->frame().center(), QPointF(375.0 / 2 - 100, 154 - 27));

    // With the last-update text hidden the state text fills the header and the arrow moves to the centre.
    header->lastUpdatedTimeLabel()->setViewHidden(true);
    // Layout is requested and run at once, so the new frames can be read straight afterwards.
    header->setNeedsLayout();
    header->layoutIfNeeded();
    EXPECT_EQ(header->stateLabel()->frame(), QRectF(0, 0, 375, 154));
    EXPECT_EQ(header->arrowView()->frame().center(), QPointF(375.0 / 2, 154 - 27));

    // Another header replaces this one.
    auto *second = PullDownNormalHeader::headerWithRefreshingBlock([] {});
    second->attachTo(&table);
    // Attaching a second header makes it the one the table reports.
    EXPECT_EQ(ui::RefreshControlHeader::of(&table), second);
}

// The trigger is the 54-point band, not the header's height (139 points here).
TEST_F(PullDownHeaderTest, OnlyAPullPastTheBandRefreshesOnRelease)
{
    struct Case
    {
        qreal pull;
        std::optional<qreal> backTo; // the finger eases back before lifting
        bool refreshes;
    };
    // 50 and 53 stay under the 54-point band, while 55 and 60 pass it. The last case passes the
    // band, then eases back to 40 before lifting.
    const Case cases[] = {{50, {}, false}, {53, {}, false}, {55, {}, true}, {60, {}, true}, {60, 40, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "pull " << c.pull << " back to " << c.backTo.value_or(c.pull));
        auto finger = pullDown(c.pull);
        // The header is Pulling only when the pull is strictly more than 54.
        const State held = c.pull > 54 ? State::Pulling : State::Idle;
        EXPECT_EQ(header->state(), held);
        if (c.backTo) {
            // The finger goes back twice the distance: 2 * (60 - 40) = 40 finger points lifts the
            // content by 20.
            finger->moveBy(QPointF(0, -2 * (c.pull - *c.backTo)));
            EXPECT_EQ(header->state(), State::Idle);
        }
        finger->release();
        advance(clock, 1000);
        EXPECT_EQ(refreshes, c.refreshes ? 1 : 0);
        EXPECT_EQ(header->isRefreshing(), c.refreshes);
        // During a refresh the 54-point band stays open under the header: inset 54, offset -54.
        EXPECT_EQ(insetTop(), c.refreshes ? 54 : 0);
        EXPECT_NEAR(offsetY(), c.refreshes ? -54 : 0, 1e-6);

        // Ending is called even for cases that never refreshed. The counter is also cleared, so
        // every case starts from inset 0.
        header->endRefreshing();
        advance(clock, 1000);
        EXPECT_EQ(insetTop(), 0);
        EXPECT_NEAR(offsetY(), 0, 1e-6);
        refreshes = 0;
    }
}

// A table whose content starts 20 points down: the band adds 54 to that, and the end gives it back.
TEST_F(PullDownHeaderTest, ARefreshShowsTheBandThenStoresTheTimeAndGivesTheInsetBack)
{
    // The content rests 20 points down, so a pull of 60 goes from -20 to -80.
    table.setContentInset(QMarginsF(0, 20, 0, 0));
    table.setContentOffset(QPointF(0, -20));

    auto finger = pullDown(60);
    // Waits one frame past the arrow's turn, so the turn has finished and the arrow points up.
    advance(clock, PullDownNormalHeader::kArrowTurnMs + kFrameMs);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    EXPECT_DOUBLE_EQ(header->arrowAngle(), PullDownNormalHeader::kArrowUpAngle);
    finger->release();

    // The band slides into place over 0.25 s; the block runs at the end.
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    EXPECT_TRUE(header->loadingView()->isAnimating());
    EXPECT_TRUE(header->arrowView()->isViewHidden());
    // At 120 ms the slide is part way: the inset lies between 20 and 74, and the block has not run
    // yet.
    advance(clock, 120);
    EXPECT_EQ(refreshes, 0);
    EXPECT_GT(insetTop(), 20);
    EXPECT_LT(insetTop(), 74);
    // 120 + 130 + 16 = 266 ms, just past the 250 ms slide, so the block has run and the inset is
    // 20 + 54.
    advance(clock, 130 + kFrameMs);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(insetTop(), 74);
    EXPECT_NEAR(offsetY(), -74, 1e-6);

    // The clock is set before ending, so the stored time is 10:05 on the current day and reads
    // "今天".
    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 5)));
    header->endRefreshing();
    // The band leaves with its spinner fading beside the refreshing title, never an invitation to pull.
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：今天 10:05");
    EXPECT_EQ(header->arrowAngle(), 0);
    // Checked 200 ms into the return and again after 416 ms in total, when the inset is back to 20
    // and the spinner has stopped at full alpha.
    advance(clock, 200);
    EXPECT_GT(insetTop(), 20);
    EXPECT_LT(insetTop(), 74);
    EXPECT_TRUE(header->loadingView()->isAnimating()); // fading out
    EXPECT_LT(header->loadingView()->alpha(), 1);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    advance(clock, 200 + kFrameMs);
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
    EXPECT_EQ(insetTop(), 20);
    EXPECT_NEAR(offsetY(), -20, 1e-6);
    EXPECT_FALSE(header->loadingView()->isAnimating());
    EXPECT_EQ(header->loadingView()->alpha(), 1);
    EXPECT_FALSE(header->arrowView()->isViewHidden());
    EXPECT_EQ(refreshes, 1);

    // The time is on disk, kept for this list, and outlives the process's store.
    foundation::UserDefaults::resetStandard();
    ui::TableView sameList{QRectF(0, 0, kTableWidth, 480), ui::TableView::Style::Plain};
    auto *later = PullDownNormalHeader::headerWithRefreshingBlock([] {});
    later->attachTo(&sameList);
    // Changing state forms the time text again from the stored value.
    later->setState(State::Pulling);
    EXPECT_EQ(later->lastUpdatedTimeLabel()->text(), "最后更新：今天 10:05");
}

TEST_F(PullDownHeaderTest, RefreshingSetFromCodeRunsTheTargetsActionWithoutADrag)
{
    struct Screen : QObject
    {
        int loads = 0;
        void beginRefreshFirstPageData() { ++loads; }
    };
    auto screen = std::make_unique<Screen>();
    // The target-action form: the header calls the member function on `screen`.
    auto *coded =
        PullDownNormalHeader::headerWithRefreshingTarget(screen.get(), &Screen::beginRefreshFirstPageData);
    coded->attachTo(&table);

    coded->setState(State::Refreshing);
    // One frame past the start animation, the action has run once and the band is open.
    advance(clock, PullDownNormalHeader::kBeginAnimationMs + kFrameMs);
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(insetTop(), 54);
    EXPECT_NEAR(offsetY(), -54, 1e-6);

    // A second start while refreshing changes nothing; a start after the screen is gone calls nobody.
    coded->setState(State::Refreshing);
    advance(clock, 1000);
    EXPECT_EQ(screen->loads, 1);
    coded->endRefreshing();
    // The target is destroyed before the next start. The header still enters Refreshing, and the
    // test only needs it to reach that state.
    screen.reset();
    coded->beginRefreshing();
    advance(clock, 1000);
    EXPECT_TRUE(coded->isRefreshing());
}

// A drag stops the scroll view's animations; the band's inset must not be left half way.
TEST_F(PullDownHeaderTest, ATouchDuringTheSlideTakesTheInsetAtOnce)
{
    // 100 ms into the 250 ms slide, the inset has not yet reached 54.
    header->beginRefreshing();
    advance(clock, 100);
    ASSERT_GT(insetTop(), 0);
    ASSERT_LT(insetTop(), 54);
    // The temporary Drag moves the content up and is gone at the end of the statement. The inset
    // must jump straight to its final value.
    Drag(&table).moveBy(QPointF(0, -40));
    EXPECT_EQ(insetTop(), 54);
    advance(clock, 1000);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    advance(clock, 100);
    ASSERT_GT(insetTop(), 0);
    Drag(&table).moveBy(QPointF(0, -40));
    EXPECT_EQ(insetTop(), 0);
}

TEST_F(PullDownHeaderTest, LastUpdateTextFollowsTheDay)
{
    // "Now" is 14:30 on 10 March 2026. The same day shows "今天 HH:mm", an earlier day of the same
    // year shows "MM-dd HH:mm", an earlier year shows the full date, and an invalid time shows
    // "无记录".
    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(14, 30)));
    struct Case
    {
        QDateTime stored;
        QString text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 10), QTime(14, 25)), "最后更新：今天 14:25"},
        {QDateTime(QDate(2026, 3, 10), QTime(0, 0)), "最后更新：今天 00:00"},
        {QDateTime(QDate(2026, 2, 10), QTime(14, 25)), "最后更新：02-10 14:25"},
        {QDateTime(QDate(2026, 1, 1), QTime(9, 5)), "最后更新：01-01 09:05"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59)), "最后更新：2025-12-31 23:59"},
        {QDateTime(), "最后更新：无记录"},
    };
    auto &defaults = foundation::UserDefaults::standard();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        defaults.setObject(kLastUpdateKey, c.stored);
        // A header that is not attached reads the base key when it is built.
        PullDownStateHeader fresh;
        EXPECT_EQ(fresh.lastUpdatedTimeLabel()->text(), c.text);
        // The text is formed again on every change of state.
        defaults.setObject(kLastUpdateKey, QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        fresh.setState(State::Pulling);
        EXPECT_EQ(fresh.lastUpdatedTimeLabel()->text(), "最后更新：今天 08:00");
    }
    // Something else stored under the key is no time.
    defaults.setObject(kLastUpdateKey, QStringLiteral("yesterday"));
    EXPECT_EQ(PullDownStateHeader().lastUpdatedTimeLabel()->text(), "最后更新：无记录");
}

// Lists told apart by the screen that shows them and by their tag: refreshing one leaves the others'
// time alone, and a list never refreshed reads "无记录".
TEST_F(PullDownHeaderTest, EachListKeepsItsOwnLastUpdateTime)
{
    ui::ViewController plainScreen;
    kit::KQBaseViewContrller baseScreen;
    // (screen, tag): the second list is the one refreshed.
    const std::pair<ui::ViewController *, int> places[] = {
        {&plainScreen, 3}, {&baseScreen, 3}, {&baseScreen, 4}};
    QList<PullDownNormalHeader *> headers;
    for (const auto &[screen, tag] : places) {
        auto *list = new ui::TableView(QRectF(0, 0, kTableWidth, 480), ui::TableView::Style::Plain);
        list->setTag(tag);
        // Putting the list into a screen's view is what lets its header build a key from that
        // screen and the list's tag.
        screen->view()->addSubview(list);
        headers.append(PullDownNormalHeader::headerWithRefreshingBlock([] {}));
        headers.last()->attachTo(list);
    }
    EXPECT_EQ(headers[1]->lastUpdatedTimeKey(), kLastUpdateKey + ".KQBaseViewContrller/3");
    EXPECT_NE(headers[0]->lastUpdatedTimeKey(), headers[1]->lastUpdatedTimeKey());
    EXPECT_NE(headers[2]->lastUpdatedTimeKey(), headers[1]->lastUpdatedTimeKey());

    clock.setCurrentDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 5)));
    headers[1]->beginRefreshing();
    advance(clock, 1000);
    headers[1]->endRefreshing();
    advance(clock, 1000);
    EXPECT_EQ(headers[1]->lastUpdatedTimeLabel()->text(), "最后更新：今天 10:05");
    // A state change re-reads each of the other lists' keys, and those keys still have nothing
    // stored.
    for (PullDownNormalHeader *other : {headers[0], headers[2]}) {
        other->setState(ui::RefreshControl::State::Pulling);
        EXPECT_EQ(other->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
    }
}

TEST_F(PullDownHeaderTest, TitlesCanBeReplacedButNotCleared)
{
    header->setTitle(QStringLiteral("下拉刷新"), State::Idle);
    // An empty title is ignored, and the earlier replacement stays.
    header->setTitle(QString(), State::Idle);
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
    // A title set for Refreshing before the refresh starts shows as soon as it begins.
    header->setTitle(QStringLiteral("正在加载"), State::Refreshing);
    header->beginRefreshing();
    EXPECT_EQ(header->stateLabel()->text(), "正在加载");
}

TEST_F(PullDownHeaderTest, ScreenshotsMidPullAndRefreshing)
{
    foundation::UserDefaults::standard().setObject(kLastUpdateKey,
                                                   QDateTime(QDate(2026, 1, 15), QTime(9, 41)));
    // Points the header at the base key, where the time above was stored, so the picture shows
    // 01-15 09:41.
    header->setLastUpdatedTimeKey(kLastUpdateKey);
    // A pull of 110 is well past the 54-point band and shows part of the 139-point header's
    // picture.
    auto finger = pullDown(110);
    advance(clock, PullDownNormalHeader::kArrowTurnMs + kFrameMs);
    // A non-empty result from saveScreenshot is taken as the picture having been saved.
    EXPECT_FALSE(velunto::testing::saveScreenshot(&table, "pull_down_header_pulling").isEmpty());
    finger->release();
    advance(clock, 1000);
    ASSERT_TRUE(header->isRefreshing());
    EXPECT_FALSE(velunto::testing::saveScreenshot(&table, "pull_down_header_refreshing").isEmpty());
}

} // namespace
