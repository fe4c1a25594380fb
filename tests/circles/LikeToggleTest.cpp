/*
 * Table-driven test of the like button on a topic cell. Each case sets the starting like state and
 * count, the server outcome and whether a user is signed in, then clicks once through
 * CircleTopicActions::supportBtnClick. When signed in, the state flips at once and a second click
 * during the request is ignored. Exactly one request then goes to the like or unlike path with the
 * topic id, and afterwards the state, count and button must match the outcome. When signed out, no
 * request is sent and a login screen is presented inside a KQNavigationController.
 */
#include "CircleTestSupport.h"

#include "account/LoginVC.h"
#include "circles/CircleTopicActions.h"
#include "circles/CircleTopicCell.h"
#include "circles/CircleTopicItemModel.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"

namespace velunto::testing {
namespace {

using circles::CircleTopicActions;
using circles::CircleTopicCell;
using circles::CircleTopicItemModel;

class LikeToggleTest : public ScreenTest
{
};

TEST_F(LikeToggleTest, CountStateAndRequestFollowTheOutcome)
{
    enum class Outcome { Ok, Refused, Failed };
    struct Case
    {
        bool liked;
        qint32 count;
        Outcome outcome;
        bool signedIn;
        bool likedAfter;
        qint32 countAfter;
    };
    // Reading the table: a successful unlike at count 0 leaves the count at 0 rather than going
    // negative. Refused and failed cases end in the starting state, so the immediate flip is
    // undone. Signed-out cases never change anything.
    const Case cases[] = {
        {false, 0, Outcome::Ok, true, true, 1},     {true, 3, Outcome::Ok, true, false, 2},
        {true, 0, Outcome::Ok, true, false, 0},     {false, 3, Outcome::Refused, true, false, 3},
        {true, 3, Outcome::Refused, true, true, 3}, {false, 0, Outcome::Failed, true, false, 0},
        {true, 1, Outcome::Failed, true, true, 1},  {false, 0, Outcome::Ok, false, false, 0},
        {true, 3, Outcome::Ok, false, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("liked %1 count %2 outcome %3 signed in %4")
                         .arg(c.liked)
                         .arg(c.count)
                         .arg(int(c.outcome))
                         .arg(c.signedIn)
                         .toStdString());
        // Signs in only when needed, because an earlier signed-out case may have cleared the
        // login.
        if (c.signedIn && !kit::KQUser::share()->isLogin()) {
            ASSERT_TRUE(storeLogin());
        }
        if (!c.signedIn) {
            // Signing out removes the stored password and clears the login flag.
            foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kPassword);
            kit::KQUser::share()->setIsLogin(false);
        }
        auto *screen = new kit::KQBaseViewContrller;
        show(screen);
        // The path follows the current state: a liked topic sends an unlike.
        const QString path = c.liked ? "/Circle/UnLikeTopic" : "/Circle/LikeTopic";
        // Failure is a single HTTP 500 on the path about to be used.
        if (c.outcome == Outcome::Failed) {
            ASSERT_TRUE(sandbox().setFault(path, {{"status", 500}, {"times", 1}}));
        }
        auto model = std::make_shared<CircleTopicItemModel>();
        // Refused cases use a topic id the sandbox turns down; the others use a seeded topic.
        model->topicId = c.outcome == Outcome::Refused ? "99999" : "2";
        model->isSelect = c.liked;
        model->supportNum = c.count;
        auto *cell = new CircleTopicCell;
        cell->setModel(model);
        // Counted before the click, so only this case's request is compared.
        const qsizetype before = sandbox().requests(path).size();

        CircleTopicActions::supportBtnClick(cell, screen);
        if (c.signedIn) {
            EXPECT_NE(model->isSelect, c.liked) << "shown at once";
            CircleTopicActions::supportBtnClick(cell, screen); // ignored while the request runs
            // Waits until the action reports no like request still running for this model.
            ASSERT_TRUE(waitFor([&] { return !CircleTopicActions::isLikeRunning(model.get()); }));
            EXPECT_EQ(sandbox().requests(path).size(), before + 1);
            EXPECT_EQ(loggedFields(path).last().value("topic_id").toString(), model->topicId);
        } else {
            processEvents();
            EXPECT_EQ(sandbox().requests(path).size(), before);
            auto *navigation = qobject_cast<kit::KQNavigationController *>(screen->presentedViewController());
            ASSERT_TRUE(navigation);
            EXPECT_TRUE(qobject_cast<account::LoginVC *>(navigation->viewControllers().value(0)));
        }
        EXPECT_EQ(model->isSelect, c.likedAfter);
        EXPECT_EQ(model->supportNum, c.countAfter);
        EXPECT_EQ(cell->supportBtn()->isSelected(), c.likedAfter);
        // The title has a leading space. A count of 2 shows " 2", and a count of 0 shows " 赞".
        EXPECT_EQ(cell->supportBtn()->currentTitle(),
                  c.countAfter > 0 ? QStringLiteral(" %1").arg(c.countAfter) : QStringLiteral(" 赞"));
        // Clears faults so none carries into the next case.
        sandbox().clearFaults();
        delete cell;
    }
}

} // namespace
} // namespace velunto::testing
