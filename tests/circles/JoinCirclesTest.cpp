/*
 * Tests the circle-joining screen against the sandbox: bubble layout on small phones, ticking and
 * joining circles, refused and failed joins, and an empty circle list. openJoining shows the
 * screen and waits for one more "/Circle/ListCircle" answer than had been logged before, so
 * earlier requests cannot satisfy the wait. It also keeps the screen's navigation controller for
 * later checks. bubbles() returns only the visible views named "circleBubble". enter() taps the
 * enter button, then waits both for the join answer and for a condition the caller gives.
 */
#include "CircleTestSupport.h"

#include "circles/CircleSelectVc.h"
#include "circles/CircleTapImageView.h"
#include "circles/CircleTopicItemModel.h"
#include "circles/CircleTopicListVc.h"
#include "circles/JoinedCircles.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QPointer>

namespace velunto::testing {
namespace {

using circles::CircleSelectVc;
using circles::CircleTapImageView;

// Simulated milliseconds advanced after showing the screen and after a join, so a push can finish.
constexpr int kPushMs = 500;

class JoinCirclesTest : public ScreenTest
{
protected:
    CircleSelectVc *openJoining()
    {
        auto *joining = new CircleSelectVc;
        // Counted before show, so the wait below is for this screen's list request and not for one
        // from an earlier test.
        const qsizetype lists = sandbox().requests("/Circle/ListCircle").size();
        show(joining);
        advance(kPushMs);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(waitForAnswered("/Circle/ListCircle", lists + 1));
        processEvents();
        // Held in a QPointer, which becomes null rather than dangling if the controller is
        // destroyed.
        navigation = joining->navigationController();
        return joining;
    }
    static QList<CircleTapImageView *> bubbles(CircleSelectVc *joining)
    {
        QList<CircleTapImageView *> found;
        // Callers take first() and last() as the first and ninth spots, so the order visibleViews
        // returns is the order the spots are checked in.
        for (auto *view : visibleViews<CircleTapImageView>(joining->view())) {
            if (view->objectName() == "circleBubble")
                found << view;
        }
        return found;
    }
    // Taps "进入" and waits until `done` holds.
    void enter(CircleSelectVc *joining, const std::function<bool()> &done)
    {
        // Counted before the tap, for the same reason as the list count in openJoining.
        const qsizetype joins = sandbox().requests("/Circle/JoinCircle").size();
        tap(findView<ui::Button>(joining->view(), "enterBtn"));
        ASSERT_TRUE(waitForAnswered("/Circle/JoinCircle", joins + 1));
        ASSERT_TRUE(waitFor(done));
        // The clock is advanced after `done` holds, so a push started by a successful join can
        // complete.
        advance(kPushMs);
    }
    void expectNineSpots(qreal height, qreal correction, qreal buttonGap);

    // Lets tests check the stack after the joining screen has been replaced.
    QPointer<ui::NavigationController> navigation;
};

// Opens the joining screen on a 320-point wide phone `height` high and checks the nine spots, scaled by
// 320 / 375, each `correction` points higher, and "进入" `buttonGap` below the ninth.
void JoinCirclesTest::expectNineSpots(qreal height, qreal correction, qreal buttonGap)
{
    setScreenSize({320, height});
    ASSERT_TRUE(storeLogin());
    // The login is stored first, after the size is set, because this helper replaces a test body.
    CircleSelectVc *joining = openJoining();
    // The reply reaches the screen a little after the sandbox logs it.
    ASSERT_TRUE(waitFor([&] { return bubbles(joining).size() == 9; }));
    const auto shown = bubbles(joining);
    ASSERT_EQ(shown.size(), 9);
    // Worked numbers: scale is about 0.8533, so the first spot sits at y (159 − 57.5) × 0.8533 ≈
    // 86.6 minus the correction, and the ninth at (429 − 32.5) × 0.8533 ≈ 338.3 minus the
    // correction. The width of 98.1 is 115 × 0.8533.
    const qreal scale = 320.0 / 375;
    EXPECT_NEAR(shown.first()->width(), 98.1, 0.1);
    EXPECT_NEAR(shown.first()->y(), (159 - 115 / 2.0) * scale - correction, 0.5);
    EXPECT_NEAR(shown.last()->y(), (429 - 65 / 2.0) * scale - correction, 0.5);
    // Bubbles carry tags counted from kBubbleTagBase, and each bubble's tick is found under
    // kTickTagBase plus its index.
    EXPECT_EQ(shown.first()->tag(), CircleSelectVc::kBubbleTagBase);
    auto *enterBtn = findView<ui::Button>(joining->view(), "enterBtn");
    ASSERT_TRUE(enterBtn);
    // The button is placed by the bottom of the ninth bubble plus the gap, not by the screen
    // height.
    EXPECT_NEAR(enterBtn->y(), shown.last()->frame().bottom() + buttonGap, 0.5);
}

TEST_F(JoinCirclesTest, MoreCirclesThanSpotsFillTheNineSpotsScaledToTheScreen)
{
    // At 568 points high the spots need no correction and the button sits 100 points below the
    // ninth.
    expectNineSpots(568, 0, 100);
}

TEST_F(JoinCirclesTest, OnA320x480ScreenTheSpotsMoveUpAndTheButtonDown)
{
    // At 480 points high the spots move up 20 points and the gap grows to 145.
    expectNineSpots(480, 20, 145);
}

TEST_F(JoinCirclesTest, TickedCirclesAreJoinedStoredForTheUserAndTheFeedTakesOver)
{
    ASSERT_TRUE(storeLogin());
    CircleSelectVc *joining = openJoining();
    auto shown = bubbles(joining);
    ASSERT_EQ(shown.size(), 9);
    // The first bubble is tapped twice, so it ends unticked and only the second and fifth bubbles
    // stay ticked.
    tap(shown.at(0));
    tap(shown.at(0)); // ticked and unticked again
    tap(shown.at(1));
    tap(shown.at(4));
    EXPECT_FALSE(joining->bodyDatas().at(0).isSelect);
    // Ticking shows a tick view inside the bubble, tagged kTickTagBase plus the bubble's index.
    EXPECT_TRUE(shown.at(1)->viewWithTag(CircleSelectVc::kTickTagBase + 1)->isVisibleTo(shown.at(1)));
    // Joining is complete once stored records appear.
    enter(joining, [&] { return !circles::JoinedCircles::records().isEmpty(); });
    // The request carries the ids of the ticked bubbles joined by "|": here the second bubble's id
    // 2 and the fifth's id 5.
    EXPECT_EQ(loggedFields("/Circle/JoinCircle").last().value("circle_id").toString(), "2|5");
    const QVariantList stored = circles::JoinedCircles::records();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(circles::CircleTopicItemModel::textOf(stored.at(0).toMap().value("id")), "2");
    EXPECT_EQ(stored.at(1).toMap().value("title").toString(), "跑腿达人");
    // The feed replaces the whole stack, leaving one controller.
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_TRUE(qobject_cast<circles::CircleTopicListVc *>(navigation->viewControllers().first()));

    // Another user on this device has joined nothing.
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    EXPECT_TRUE(circles::JoinedCircles::records().isEmpty());
}

TEST_F(JoinCirclesTest, ARefusedOrFailedJoinSaysSoAndStays)
{
    ASSERT_TRUE(storeLogin());
    // Each case pairs a sandbox fault with the text the screen must show.
    struct Case
    {
        QJsonObject fault;
        const char *message;
    };
    // The first case swaps the body for a refusal carrying its own message; the second answers
    // with HTTP 500 and expects a generic message. Both apply to one request only.
    const Case cases[] = {
        {{{"body", R"({"status": false, "errMessage": "圈子已满"})"}, {"times", 1}}, "圈子已满"},
        {{{"status", 500}, {"times", 1}}, "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case opens a fresh joining screen, with the earlier ones left below it on the
        // stack.
        CircleSelectVc *joining = openJoining();
        ASSERT_GE(bubbles(joining).size(), 3);
        tap(bubbles(joining).at(2));
        // The fault is set after the bubble is ticked and before entering, so it hits the join
        // request.
        ASSERT_TRUE(sandbox().setFault("/Circle/JoinCircle", c.fault));
        enter(joining, [&] { return findByText(&window(), c.message) != nullptr; });
        // On refusal or failure the joining screen stays on top and nothing is stored.
        EXPECT_EQ(navigation->viewControllers().last(), joining);
        EXPECT_TRUE(circles::JoinedCircles::records().isEmpty());
    }
}

TEST_F(JoinCirclesTest, AnEmptyListShowsNoBubblesButKeepsAWayBack)
{
    ASSERT_TRUE(storeLogin());
    // A single empty list answer, applied before the screen asks for circles.
    ASSERT_TRUE(sandbox().setFault("/Circle/ListCircle",
                                   {{"body", R"({"status": true, "data": []})"}, {"times", 1}}));
    CircleSelectVc *joining = openJoining();
    EXPECT_TRUE(bubbles(joining).isEmpty());
    // With no circles there is no enter button, but the back button still lets the user leave.
    EXPECT_FALSE(findView<ui::Button>(joining->view(), "enterBtn"));
    EXPECT_TRUE(findView<ui::Button>(joining->view(), "circleSelectBack"));
}

} // namespace
} // namespace velunto::testing
