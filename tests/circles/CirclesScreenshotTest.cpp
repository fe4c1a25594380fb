/*
 * Screenshots the circle screens as a person sees them, with every test run once at 375x667 and
 * once at 320x568. Each test shows a screen, either on its own or pushed onto a root screen's
 * navigation stack. It then advances the clock, waits until the screen's own data reaches a known
 * count, lets pictures load and takes the screenshot. Tests whose reads change server state start
 * a sandbox process of their own and sign in again against it.
 */
#include "CircleTestSupport.h"

#include "circles/CircleResultListVc.h"
#include "circles/CircleSearchFirstVc.h"
#include "circles/CircleSearchResultVc.h"
#include "circles/CircleSelectVc.h"
#include "circles/CircleTopicItemModel.h"
#include "circles/CircleTopicListVc.h"
#include "circles/MyCircleNewInforVc.h"
#include "circles/TheCircleHomeVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlHeader.h"
#include "platform/ui/views/Button.h"
#include "support/SandboxProcess.h"
#include "support/ViewQuery.h"

namespace velunto::testing {
namespace {

// Milliseconds of simulated time advanced after showing or pushing a screen, so the push and the
// screen's first requests can run before the tests wait on data.
constexpr int kSettleMs = 500;

// The circle screens as a person sees them, at both phone sizes.
class CirclesScreenshotTest : public ScreenTest, public ::testing::WithParamInterface<QSizeF>
{
protected:
    // Order matters: the base fixture is set up first, then the size is applied before any screen
    // is shown. A login is stored last, and if it fails the test stops.
    void SetUp() override
    {
        ScreenTest::SetUp();
        setScreenSize(GetParam());
        ASSERT_TRUE(storeLogin());
    }
    // Lets pictures arrive from the CDN.
    void settle() { ASSERT_TRUE(settlePictures()); }
};

TEST_P(CirclesScreenshotTest, FeedWithBannerAndPictures)
{
    // The banner counts the demo user's unread messages, which other tests read: a sandbox of this test's
    // own.
    SandboxProcess server;
    ASSERT_TRUE(server.isReady());
    // SetUp's login was stored before this sandbox was in use, so the login is stored again after
    // the switch.
    useSandbox(server);
    ASSERT_TRUE(storeLogin());
    auto *feed = new circles::CircleTopicListVc;
    show(feed);
    advance(kSettleMs);
    // The seeded feed is expected to fill exactly ten rows; any other count keeps the wait going
    // until it fails.
    ASSERT_TRUE(waitFor([&] { return feed->bodyDataArray().size() == 10; }));
    // The banner is waited for on its own, because the rows can arrive before it does.
    ASSERT_TRUE(waitFor([&] { return findView<ui::Button>(feed->view(), "unreadBanner") != nullptr; }));
    settle();
    screenshot("feed");
}

TEST_P(CirclesScreenshotTest, Bubbles)
{
    show(new circles::CircleSelectVc);
    advance(kSettleMs);
    // No data count is exposed here, so the test waits until the "进入" text is found anywhere in
    // the window.
    ASSERT_TRUE(waitFor([&] { return findByText(&window(), "进入") != nullptr; }));
    settle();
    screenshot("bubbles");
}

TEST_P(CirclesScreenshotTest, DetailWithReplies)
{
    // The detail screen is pushed onto a root screen's navigation stack, without animation, rather
    // than shown alone.
    auto *root = new kit::KQBaseViewContrller;
    show(root);
    auto *detail = new circles::TopicDetailVc;
    auto model = std::make_shared<circles::CircleTopicItemModel>();
    // A seeded topic with pictures, comments and a reply.
    model->topicId = "33";
    detail->setModel(model);
    root->navigationController()->pushViewController(detail, false);
    advance(kSettleMs);
    // At least three comments must be loaded, covering the seeded comments and the reply.
    ASSERT_TRUE(waitFor([&] { return detail->commendList().size() >= 3; }));
    settle();
    screenshot("detail");
}

TEST_P(CirclesScreenshotTest, CircleHome)
{
    auto *home = new circles::TheCircleHomeVc;
    // The circle model is set before show, so the screen has it from its first load.
    home->setCircleModel({"摄影日常", "seed_circle_13.png", "13", "每天一张照片，分享拍摄心得"});
    show(home);
    advance(kSettleMs);
    ASSERT_TRUE(waitFor([&] { return home->bodyDataArray().size() == 10; }));
    settle();
    screenshot("circle_home");
}

TEST_P(CirclesScreenshotTest, SearchEntryResultsAndCircleList)
{
    auto *root = new kit::KQBaseViewContrller;
    show(root);
    auto *entry = new circles::CircleSearchFirstVc;
    root->navigationController()->pushViewController(entry, true);
    advance(kSettleMs);
    // Ten hot keys must be loaded before the entry screen is captured.
    ASSERT_TRUE(waitFor([&] { return entry->hotKeyList().size() == 10; }));
    settle();
    screenshot("search_entry");

    // Opening results pushes a new screen, which is then taken as the last controller on the
    // navigation stack.
    entry->openResults("摄影");
    advance(kSettleMs);
    auto *results =
        qobject_cast<circles::CircleSearchResultVc *>(root->navigationController()->viewControllers().last());
    // qobject_cast gives null if the top controller is not a results screen, so this catches a
    // push that did not happen.
    ASSERT_TRUE(results);
    // A current page of 1 marks the first results page as loaded.
    ASSERT_TRUE(waitFor([&] { return results->currentPage() == 1; }));
    settle();
    screenshot("search_results");

    auto *list = new circles::CircleResultListVc;
    // The list screen gets its rows from the results screen's circle array, so there is no data
    // wait before settling pictures.
    list->setBodyDataArray(results->circleArray());
    root->navigationController()->pushViewController(list, true);
    advance(kSettleMs);
    settle();
    screenshot("circle_list");
}

TEST_P(CirclesScreenshotTest, Messages)
{
    // Reading the messages marks them read: a sandbox of this test's own.
    SandboxProcess server;
    ASSERT_TRUE(server.isReady());
    useSandbox(server);
    ASSERT_TRUE(storeLogin());
    auto *root = new kit::KQBaseViewContrller;
    show(root);
    auto *messages = new circles::MyCircleNewInforVc;
    root->navigationController()->pushViewController(messages, true);
    advance(kSettleMs);
    ASSERT_TRUE(waitFor([&] { return !messages->bodyDatalist().isEmpty(); }));
    settle();
    screenshot("messages");
}

// The name generator maps width 375 to "375x667" and any other width to "320x568", so adding a
// third size also needs a new name here.
INSTANTIATE_TEST_SUITE_P(Sizes, CirclesScreenshotTest, ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)),
                         [](const ::testing::TestParamInfo<QSizeF> &size) {
                             return size.param.width() == 375 ? "375x667" : "320x568";
                         });

} // namespace
} // namespace velunto::testing
