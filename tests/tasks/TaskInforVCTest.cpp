/*
 * Drives the four-tab task list screen, where each tab has its own PagedCachedList, against a
 * sandbox that records every request to the list path and can delay, hold, fail or release
 * replies. The fixture helpers act as a user would: open the screen, tap a title, pull up. Each
 * helper ends in settle(), which waits until the tab has a model, neither refresh control is
 * running and no list request is pending, and then lets the end animation finish. before holds the
 * request count at open, so asked() reports only this screen's (type, page) pairs.
 */
#include "tasks/TaskInforVC.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/user/MyTaskPromptModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/MyTaskItemCell.h"
#include "tasks/PagedCachedList.h"

#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <optional>

namespace velunto::tasks::task_infor_vc_test {
namespace {

using testing::waitFor;

// Every tab and page goes to this one path. The type and page fields of each request tell them
// apart.
const QString kPath = QStringLiteral("/Task/ManagerList");
// Tab keys by index. settle() looks up each tab's model in modelDict() by these keys, and they are
// sent as the request's type field.
const QStringList kKeys = {"in", "wait", "reject", "done"};
// 20 ms past the begin animation, so the refresh control has started and sent its request before
// the next step runs.
constexpr int kControlMs = ui::RefreshControl::kBeginAnimationMs + 20;
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;

class TaskInforVCTest : public testing::ScreenTest
{
protected:
    // Records the request count before creating the screen, so asked() ignores requests left by
    // earlier tests, then waits for tab 0 to settle.
    void open()
    {
        before = sandbox().requests(kPath).size();
        screen = new TaskInforVC;
        show(screen);
        advance(kControlMs);
        settle(0);
    }
    // Waits until the tab's list has a model and no refresh runs.
    void settle(int index, bool needsModel = true)
    {
        // Waits at most 10 s. needsModel=false is for cases where the request fails and no model
        // is ever stored for the tab.
        ASSERT_TRUE(waitFor(
            [&] {
                PagedCachedList *list = screen->listAt(index);
                return (!needsModel || screen->modelDict().contains(kKeys.at(index))) &&
                       !list->header()->isRefreshing() && !list->footer()->isRefreshing() &&
                       !screen->hasOperationWithUrl(kPath);
            },
            10000));
        // After the conditions hold, the refresh controls are still animating back. Advancing past
        // the end animation gives the next step a resting list.
        advance(ui::RefreshControl::kEndAnimationMs + 20);
    }
    // The steps run in order: the tap's scroll animation, then the tab's refresh control
    // beginning, then settle, then the title underline finishing its move.
    void tapTitle(int index)
    {
        testing::tap(screen->titleScrollView()->viewWithTag(TaskInforVC::kTitleButtonTag + index));
        advance(ui::ScrollView::kAnimationMs + 20);
        advance(kControlMs);
        settle(index);
        advance(TaskInforVC::kTitleMoveMs + 20);
    }
    // Begins the footer refresh directly, as a pull-up would, so that the next page is requested.
    void pullUp(int index)
    {
        screen->listAt(index)->footer()->beginRefreshing();
        advance(kControlMs);
        settle(index);
    }
    int rows(int index) { return screen->listAt(index)->table()->numberOfRowsInSection(0); }
    bool dotShown(int index)
    {
        // Dots and title buttons both live in the title scroll view. Each is found by its tag base
        // plus the tab index.
        return !screen->titleScrollView()->viewWithTag(TaskInforVC::kRedPointTag + index)->isViewHidden();
    }
    bool emptyShown(int index)
    {
        ui::TableView *table = screen->listAt(index)->table();
        // Each table's empty view is tagged with that table's own tag plus a fixed offset, so the
        // lookup finds the view for one tab only.
        return !table->viewWithTag(table->tag() + TaskInforVC::kEmptyViewTagOffset)->isViewHidden();
    }
    // (type, page) of each list request since the screen opened.
    QList<QPair<QString, QString>> asked()
    {
        QList<QPair<QString, QString>> out;
        // mid(before) skips requests sent before the screen opened. The page is read with
        // toString, so expected pages are written as strings.
        for (const QJsonObject &request : sandbox().requests(kPath).mid(before)) {
            const QJsonObject fields = request.value("fields").toObject();
            out.append({fields.value("type").toString(), fields.value("page").toString()});
        }
        return out;
    }

    // A screenshot once the rows on screen show their logos.
    void screenshotWithLogos(const QString &name)
    {
        // Only image views named iconImageView must have an image. Other image views are ignored,
        // and no explicit timeout is given.
        EXPECT_TRUE(waitFor([&] {
            const auto icons = testing::visibleViews<ui::ImageView>(screen->view());
            return std::all_of(icons.begin(), icons.end(), [](ui::ImageView *icon) {
                return icon->objectName() != "iconImageView" || !icon->image().isNull();
            });
        })) << name.toStdString();
        screenshot(name);
    }

    QPointer<TaskInforVC> screen;
    // Count of list requests already in the sandbox when the screen was created. asked() starts
    // after it.
    qsizetype before = 0;
};

TEST_F(TaskInforVCTest, TheFirstTabShowsItsCacheThenPageOneAndPagesOnWhenPulledUp)
{
    ASSERT_TRUE(storeLogin());
    // The key depends on the stored user id, so it is taken after storeLogin. An empty key would
    // mean nothing can be cached.
    const QString key = TaskInforVC::cacheKey("in");
    ASSERT_FALSE(key.isEmpty());
    // A one-row cache whose title no server row uses, so the row's presence and later absence show
    // that the cache was shown and then replaced.
    ASSERT_TRUE(PagedCachedList::writeCache(key, {QVariantMap{{"id", 1}, {"title", "缓存里的任务"}}}));

    screen = new TaskInforVC;
    show(screen);
    advance(kControlMs);
    // Checked before settle, while the first request is still out, so the row can only have come
    // from the cache.
    EXPECT_TRUE(testing::findByText(&window(), "缓存里的任务"));
    settle(0);
    // Page one holds 10 rows and the cache row is gone, so page one replaced the cache rather than
    // being appended to it.
    EXPECT_EQ(rows(0), 10);
    EXPECT_FALSE(testing::findByText(&window(), "缓存里的任务"));
    EXPECT_TRUE(testing::findByText(&window(), "任务还未完成，请继续任务"));
    const QJsonObject fields = sandbox().requests(kPath).last().value("fields").toObject();
    // The request carries the login's token and the client id.
    EXPECT_FALSE(fields.value("access_token").toString().isEmpty());
    EXPECT_EQ(fields.value("client_id").toString(), "ios");

    pullUp(0);
    pullUp(0);
    // Two pull-ups after the first load ask for pages 2 and 3 of the same tab, each exactly once.
    EXPECT_EQ(asked(), (QList<QPair<QString, QString>>{{"in", "1"}, {"in", "2"}, {"in", "3"}}));
    // Pages two and three were appended to page one's 10 rows.
    EXPECT_GE(rows(0), 25);
    screenshotWithLogos("rows");
}

TEST_F(TaskInforVCTest, TabsChangeByTapAndByDragAndEachLoadsOnce)
{
    ASSERT_TRUE(storeLogin());
    before = sandbox().requests(kPath).size();
    screen = new TaskInforVC;
    show(screen);
    advance(kControlMs);
    settle(0);

    tapTitle(2);
    auto *rejected =
        qobject_cast<ui::Button *>(screen->titleScrollView()->viewWithTag(TaskInforVC::kTitleButtonTag + 2));
    EXPECT_TRUE(rejected->isSelected());
    // The underline below the titles has moved to the selected title's x.
    EXPECT_EQ(screen->btmLine()->x(), rejected->x());
    ASSERT_GT(rows(2), 0);
    auto *cell = qobject_cast<MyTaskItemCell *>(
        screen->listAt(2)->table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->subLabel()->text(), "");
    EXPECT_FALSE(cell->timeLabel()->text().isEmpty());

    // A drag to the right pages back to the waiting tab.
    testing::Drag drag(screen->bodyScrollView());
    // A drag right of 60% of the page width, released as a fling, moves one page back, from tab 2
    // to tab 1.
    drag.moveBy(QPointF(screen->bodyScrollView()->width() * 0.6, 0));
    drag.release(testing::Release::Fling);
    // A longer margin than a tap gets, to leave room for the fling.
    advance(ui::ScrollView::kAnimationMs + 200);
    advance(kControlMs);
    settle(1);
    EXPECT_EQ(screen->getCurrentScrollPageNum(), 1);
    tapTitle(0);
    // Each tab was requested once, in the order it was first shown: tab 0 at open, then 2, then 1.
    // Going back to tab 0 sent nothing.
    EXPECT_EQ(asked(), (QList<QPair<QString, QString>>{{"in", "1"}, {"reject", "1"}, {"wait", "1"}}));
}

TEST_F(TaskInforVCTest, AReplyDelayedAcrossATabChangeLandsInItsOwnTab)
{
    ASSERT_TRUE(storeLogin());
    // Only the first list request, tab 0's page one, is delayed by 400 ms, so its reply arrives
    // after the switch to tab 3.
    sandbox().setFault(kPath, {{"delay_ms", 400}, {"times", 1}});
    screen = new TaskInforVC;
    show(screen);
    advance(kControlMs);
    // A plain tap rather than tapTitle, so nothing waits for tab 0 before the switch.
    testing::tap(screen->titleScrollView()->viewWithTag(TaskInforVC::kTitleButtonTag + 3));
    advance(ui::ScrollView::kAnimationMs + 20);
    advance(kControlMs);
    // Tab 3's reply arrives first, and settle(0) then waits for the delayed one.
    settle(3);
    settle(0);
    EXPECT_EQ(screen->getCurrentScrollPageNum(), 3);
    EXPECT_EQ(rows(0), 10);
    const int done = rows(3);
    EXPECT_GT(done, 0);
    // The done tab's row count differs from page one's 10, so a delayed reply written into the
    // current tab would show up here.
    EXPECT_NE(done, 10);
    // The done tab's model holds exactly the rows its table shows.
    EXPECT_EQ(screen->modelDict().value("done")->dataSource().size(), done);
}

TEST_F(TaskInforVCTest, ATabsDotShowsUntilTheTabIsShown)
{
    ASSERT_TRUE(storeLogin());
    kit::MyTaskPromptModel *flags = kit::KQUser::share()->taskPromptModel();
    flags->setAll(true);
    flags->setIn_(true);
    flags->setReject(true);
    // Opening shows tab 0, which clears the all and in flags and their dots. The reject flag stays
    // set until its own tab is shown.
    open();
    EXPECT_FALSE(flags->all());
    EXPECT_FALSE(flags->in_());
    EXPECT_FALSE(dotShown(0));
    EXPECT_FALSE(dotShown(1));
    EXPECT_TRUE(dotShown(2));
    screenshotWithLogos("dots");
    tapTitle(2);
    EXPECT_FALSE(dotShown(2));
    EXPECT_FALSE(flags->reject());
}

TEST_F(TaskInforVCTest, APullUpDuringARefreshSendsNothing)
{
    ASSERT_TRUE(storeLogin());
    open();
    // The fault is set after open(), so only the header refresh's request is delayed. That keeps
    // it in flight while the footer begins.
    sandbox().setFault(kPath, {{"delay_ms", 300}, {"times", 1}});
    const qsizetype sent = sandbox().requests(kPath).size();
    screen->listAt(0)->header()->beginRefreshing();
    advance(kControlMs);
    screen->listAt(0)->footer()->beginRefreshing();
    advance(kControlMs);
    settle(0);
    // An extra event pass, so any request the pull-up might have queued reaches the sandbox before
    // the count is taken.
    testing::processEvents();
    const QList<QJsonObject> after = sandbox().requests(kPath).mid(sent);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().value("fields").toObject().value("page").toString(), "1");
    // Still 10 rows: the refresh replaced page one and no page two was added.
    EXPECT_EQ(rows(0), 10);
}

TEST_F(TaskInforVCTest, AUserWithoutTasksSeesEmptyViews)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    open();
    EXPECT_EQ(rows(0), 0);
    EXPECT_TRUE(emptyShown(0));
    EXPECT_TRUE(testing::findByText(&window(), "兼职任务火速做起来......"));
    screenshot("empty");
}

TEST_F(TaskInforVCTest, ANextUserNeverSeesTheLastUsersTasks)
{
    ASSERT_TRUE(storeLogin());
    open();
    ASSERT_EQ(rows(0), 10);
    // Deleting through the QPointer also nulls it. The second screen is built from scratch.
    delete screen.data();

    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    // No times limit, so every list request fails. The only rows the new screen could show would
    // then come from a cache.
    sandbox().setFault(kPath, {{"status", 500}});
    screen = new TaskInforVC;
    show(screen);
    advance(kControlMs);
    // needsModel is false because the failing request leaves no model for tab 0.
    settle(0, false);
    EXPECT_EQ(rows(0), 0);
    EXPECT_TRUE(emptyShown(0));
    sandbox().clearFaults(kPath);

    // Without a user id there is no cache at all.
    foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kId);
    EXPECT_EQ(TaskInforVC::cacheKey("in"), "");
}

TEST_F(TaskInforVCTest, TheMessageButtonOpensTheMessageCentre)
{
    ASSERT_TRUE(storeLogin());
    open();
    testing::tap(screen->leftNvBtn());
    advance(kTransitionMs);
    auto *messages = qobject_cast<MsgCenterVC *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(messages);
    EXPECT_TRUE(messages->isSHowBack());
}

TEST_F(TaskInforVCTest, OnANarrowScreenTheTitlesTakeTheSmallerFont)
{
    setScreenSize(QSizeF(320, 568));
    ASSERT_TRUE(storeLogin());
    // The wait tab's dot is turned on so the narrow layout is checked with a dot shown.
    kit::KQUser::share()->taskPromptModel()->setWait(true);
    open();
    auto *title =
        qobject_cast<ui::Button *>(screen->titleScrollView()->viewWithTag(TaskInforVC::kTitleButtonTag));
    EXPECT_EQ(title->titleLabel()->font(), ui::Font::systemFont(15));
    EXPECT_TRUE(dotShown(1));
    screenshotWithLogos("dots");
    tapTitle(2);
    screenshotWithLogos("rejected");
}

// Each tab's red dot lies whole inside its title button, right of the title, at either width.
TEST_F(TaskInforVCTest, TheRedDotsStayInsideTheirTabs)
{
    // Each width gets a fresh login and screen, and the screen is deleted at the end of the pass
    // so the next width starts clean.
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        SCOPED_TRACE(size.width());
        setScreenSize(size);
        ASSERT_TRUE(storeLogin());
        kit::KQUser::share()->taskPromptModel()->setWait(true);
        kit::KQUser::share()->taskPromptModel()->setDone(true);
        open();
        for (int i = 0; i < 4; ++i) {
            auto *button = qobject_cast<ui::Button *>(
                screen->titleScrollView()->viewWithTag(TaskInforVC::kTitleButtonTag + i));
            ASSERT_TRUE(button);
            ui::View *dot = screen->titleScrollView()->viewWithTag(TaskInforVC::kRedPointTag + i);
            ASSERT_TRUE(dot);
            // The frame is compared with a rect at the origin of the button's size, so the dot's
            // frame is taken in the button's coordinates.
            EXPECT_TRUE(QRectF(QPointF(), button->frame().size()).contains(dot->frame())) << i;
            const qreal titleWidth = button->titleLabel()->sizeThatFits(QSizeF()).width();
            // A centred title ends at (button width + title width) / 2. For example, a 90-wide
            // button with a 56-wide title puts the title's right edge at 73, so the dot's x must
            // be at least 73.
            EXPECT_GE(dot->x(), (button->width() + titleWidth) / 2) << i;
        }
        EXPECT_TRUE(dotShown(1));
        EXPECT_TRUE(dotShown(3));
        screenshot("red_dots");
        delete screen.data();
    }
}

// The first refresh of an empty list: while the spinner shows, the band never invites a pull; the empty view
// shows only once the band has gone, and never moves on the screen.
TEST_F(TaskInforVCTest, TheFirstRefreshOfAnEmptyListEndsWithoutAJump)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    sandbox().setFault(kPath, {{"hold", true}});
    screen = new TaskInforVC;
    show(screen);
    PagedCachedList *list = screen->listAt(0);
    kit::PullDownNormalHeader *header = list->header();
    QWidget *empty = list->table()->viewWithTag(list->table()->tag() + TaskInforVC::kEmptyViewTagOffset);
    ASSERT_TRUE(empty);
    // The empty view's window position the first time it is seen. Every later look must match it.
    std::optional<QPoint> restingAt;
    const auto look = [&](const char *when) {
        // While the spinner is visible, the state label must not show the text it shows at rest,
        // which is checked at the end.
        if (header->loadingView()->isAnimating() && header->loadingView()->alpha() > 0) {
            EXPECT_NE(header->stateLabel()->text(), "下拉可以刷新") << when;
        }
        if (!empty->isVisible())
            return;
        const QPoint at = empty->mapTo(&window(), QPoint());
        if (!restingAt)
            restingAt = at;
        EXPECT_EQ(at, *restingAt) << when;
    };
    // Samples every 16 ms, one frame, through the begin animation plus 50 ms.
    for (int ms = 0; ms < ui::RefreshControl::kBeginAnimationMs + 50; ms += 16) {
        look("beginning");
        advance(16);
    }
    EXPECT_TRUE(header->isRefreshing());
    // The list's request has reached the sandbox, which keeps its answer back until the test releases it.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests(kPath).isEmpty(); }));
    // Exactly one held request is let go.
    ASSERT_EQ(sandbox().release(kPath), 1);
    // With the faults cleared, any later request is answered at once.
    sandbox().clearFaults(kPath);
    ASSERT_TRUE(waitFor([&] { return !header->isRefreshing(); }));
    // Samples through the end animation plus 100 ms, which covers the band going away and the
    // empty view appearing.
    for (int ms = 0; ms < ui::RefreshControl::kEndAnimationMs + 100; ms += 16) {
        look("ending");
        advance(16);
    }
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
    look("at rest");
    screenshot("first_refresh_empty");
}

} // namespace
} // namespace velunto::tasks::task_infor_vc_test
