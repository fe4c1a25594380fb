#include "CircleTestSupport.h"

#include "circles/CircleSelectVc.h"
#include "circles/CircleTopicItemModel.h"
#include "circles/CircleTopicListVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/KQBaseViewContrller.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlHeader.h"
#include "platform/ui/views/Button.h"
#include "support/ViewQuery.h"

namespace velunto::testing {
namespace {

constexpr int kSettleMs = 500;

// The circle screens as a person sees them, at both phone sizes.
class CirclesScreenshotTest : public ScreenTest, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        setScreenSize(GetParam());
        ASSERT_TRUE(storeLogin());
    }
    // Lets pictures arrive from the CDN.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            advance(50);
            waitFor([] { return false; }, 20);
        }
    }
};

TEST_P(CirclesScreenshotTest, FeedWithBannerAndPictures)
{
    auto *feed = new circles::CircleTopicListVc;
    show(feed);
    advance(kSettleMs);
    ASSERT_TRUE(waitFor([&] { return feed->bodyDataArray().size() == 10; }));
    ASSERT_TRUE(waitFor([&] { return findView<ui::Button>(feed->view(), "unreadBanner") != nullptr; }));
    settle();
    screenshot("feed");
}

TEST_P(CirclesScreenshotTest, Bubbles)
{
    show(new circles::CircleSelectVc);
    advance(kSettleMs);
    ASSERT_TRUE(waitFor([&] { return findByText(&window(), "进入") != nullptr; }));
    settle();
    screenshot("bubbles");
}

TEST_P(CirclesScreenshotTest, DetailWithReplies)
{
    auto *root = new kit::KQBaseViewContrller;
    show(root);
    auto *detail = new circles::TopicDetailVc;
    auto model = std::make_shared<circles::CircleTopicItemModel>();
    // A seeded topic with pictures, comments and a reply.
    model->topicId = "33";
    detail->setModel(model);
    root->navigationController()->pushViewController(detail, false);
    advance(kSettleMs);
    ASSERT_TRUE(waitFor([&] { return detail->commendList().size() >= 3; }));
    settle();
    screenshot("detail");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CirclesScreenshotTest, ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)),
                         [](const ::testing::TestParamInfo<QSizeF> &size) {
                             return size.param.width() == 375 ? "375x667" : "320x568";
                         });

} // namespace
} // namespace velunto::testing
