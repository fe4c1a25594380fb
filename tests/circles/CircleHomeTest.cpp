/*
 * Drives the circle home screen against the sandbox's seeded circles. openHome shows a screen for
 * a circle and waits until its first /Circle/ListCircleTopic request is answered and the pull-down
 * header stops. pullUp starts the footer as a user's drag would, and lastFields reads the fields
 * of the latest logged list request. The tests cover paging to the end of 25 topics, a pull-down
 * that cuts short a slow pull-up, reloading only an empty list on return, and a follow button that
 * needs a login, sends one request for two quick taps and shows the server's or a network error.
 */
#include "CircleTestSupport.h"

#include "account/LoginVC.h"
#include "circles/TheCircleHomeVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/screens/KQNavigationController.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/RefreshControlHeader.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

namespace velunto::testing {
namespace {

using circles::TheCircleHomeVc;

// Virtual time that each step moves on, so refresh controls and navigation transitions can finish.
constexpr int kControlMs = 500;
constexpr const char *kPath = "/Circle/ListCircleTopic";

// The seed's circle of 25 topics, and one without topics.
circles::CIrcleSearchResultTopItemModel photoCircle()
{
    return {QStringLiteral("摄影日常"), QStringLiteral("seed_circle_13.png"), QStringLiteral("13"),
            QStringLiteral("每天一张照片，分享拍摄心得")};
}

circles::CIrcleSearchResultTopItemModel emptyCircle()
{
    return {QStringLiteral("手机摄影"), QStringLiteral("seed_circle_14.png"), QStringLiteral("14"),
            QStringLiteral("用手机也能拍出好片")};
}

class CircleHomeTest : public ScreenTest
{
protected:
    // The request count is taken before the screen exists, so the wait is for exactly one more
    // answered list request.
    TheCircleHomeVc *openHome(const circles::CIrcleSearchResultTopItemModel &circle)
    {
        const qsizetype before = sandbox().requests(kPath).size();
        auto *home = new TheCircleHomeVc;
        home->setCircleModel(circle);
        show(home);
        advance(kControlMs);
        EXPECT_TRUE(waitForAnswered(kPath, before + 1));
        EXPECT_TRUE(waitFor([&] { return !header(home)->isRefreshing(); }));
        return home;
    }
    static ui::RefreshControlHeader *header(TheCircleHomeVc *home)
    {
        return ui::RefreshControlHeader::of(home->bodyListView());
    }
    static ui::RefreshControlFooter *footer(TheCircleHomeVc *home)
    {
        return ui::RefreshControlFooter::of(home->bodyListView());
    }
    // With wait false the footer is left refreshing, for tests that act while the page is still
    // loading.
    void pullUp(TheCircleHomeVc *home, bool wait = true)
    {
        footer(home)->beginRefreshing();
        advance(kControlMs);
        if (wait) {
            EXPECT_TRUE(waitFor([&] { return !footer(home)->isRefreshing(); }));
        }
    }
    static QJsonObject lastFields() { return loggedFields(kPath).last(); }
    // Returns null when the screen has no button named guanZhuBtn.
    ui::Button *followBtn(TheCircleHomeVc *home) { return findView<ui::Button>(home->view(), "guanZhuBtn"); }
};

TEST_F(CircleHomeTest, ShowsTheCircleAndPagesThroughItsTopics)
{
    TheCircleHomeVc *home = openHome(photoCircle());
    EXPECT_EQ(home->nvTitleLabel()->text(), "摄影日常");
    EXPECT_EQ(visibleText(findView<ui::Label>(home->view(), "circleDesc")), "每天一张照片，分享拍摄心得");
    ASSERT_TRUE(followBtn(home));
    EXPECT_EQ(followBtn(home)->currentTitle(), "关注");
    EXPECT_TRUE(findView<ui::Button>(home->view(), "writeBtn"));
    EXPECT_FALSE(findView<ui::Button>(home->view(), "searchBtn"));

    const QJsonObject guest = lastFields();
    EXPECT_EQ(guest.value("circle_id").toString(), "13");
    EXPECT_EQ(guest.value("page").toString(), "1");
    // While signed out, the list request is authorised by client_id and carries no access_token.
    EXPECT_EQ(guest.value("client_id").toString(), "ios") << "a guest reads with the client credentials";
    EXPECT_FALSE(guest.contains("access_token"));

    // With 10 topics to a page and 25 in all, pages 1 to 3 give 10, 20 and 25 rows. Page 4 comes
    // back empty, so the row count stays at 25 while currentPage still moves to 4.
    const int rows[] = {10, 20, 25, 25};
    EXPECT_EQ(home->bodyDataArray().size(), rows[0]);
    for (int page = 2; page <= 4; ++page) {
        pullUp(home);
        EXPECT_EQ(lastFields().value("page").toString(), QString::number(page));
        EXPECT_EQ(home->bodyDataArray().size(), rows[page - 1]);
        EXPECT_EQ(home->currentPage(), page) << "an empty page still counts";
    }
    for (const auto &topic : home->bodyDataArray())
        EXPECT_EQ(topic->circleId, "13");
}

TEST_F(CircleHomeTest, PullDownDuringASlowPullUpKeepsPageOneAlone)
{
    TheCircleHomeVc *home = openHome(photoCircle());
    const qsizetype answered = sandbox().requests(kPath).size();
    // Only the next list request, the page 2 one, is held for 5 s.
    ASSERT_TRUE(sandbox().setFault(kPath, {{"delay_ms", 5000}, {"times", 1}}));
    pullUp(home, false);
    ASSERT_TRUE(waitFor([&] { return sandbox().requests(kPath).size() == answered + 1; }));
    EXPECT_EQ(lastFields().value("page").toString(), "2");
    header(home)->beginRefreshing();
    advance(kControlMs);
    EXPECT_FALSE(footer(home)->isRefreshing()) << "the pull-down ends the pull-up first";
    ASSERT_TRUE(waitFor([&] { return !header(home)->isRefreshing(); }));
    // answered + 2 covers both the held page 2 request and the page 1 reload.
    ASSERT_TRUE(waitForAnswered(kPath, answered + 2));
    processEvents();
    // Ten rows and page 1 show that the late page 2 reply was not appended after the reload.
    EXPECT_EQ(home->bodyDataArray().size(), 10);
    EXPECT_EQ(home->currentPage(), 1);
    // The next pull-up asks for page 2 again and brings the list to 20 rows.
    pullUp(home);
    EXPECT_EQ(lastFields().value("page").toString(), "2");
    EXPECT_EQ(home->bodyDataArray().size(), 20);
}

TEST_F(CircleHomeTest, ComingBackLoadsOnlyAnEmptyList)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty circle" : "full circle");
        TheCircleHomeVc *home = openHome(empty ? emptyCircle() : photoCircle());
        EXPECT_EQ(home->bodyDataArray().isEmpty(), empty);
        const qsizetype before = sandbox().requests(kPath).size();
        if (empty) {
            // A plain controller is pushed so the screen disappears and comes back without opening
            // a topic.
            home->navigationController()->pushViewController(new kit::KQBaseViewContrller, true);
        } else {
            // A row opens the topic with no nickname asked, even for a guest.
            tapAt(home->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)),
                  QPoint(4, 4));
        }
        advance(kControlMs);
        auto *top = home->navigationController()->viewControllers().last();
        ASSERT_NE(top, home);
        if (!empty) {
            auto *detail = qobject_cast<circles::TopicDetailVc *>(top);
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->model()->topicId, home->bodyDataArray().first()->topicId);
        }
        home->navigationController()->popViewControllerAnimated(true);
        advance(kControlMs);
        ASSERT_EQ(home->navigationController()->viewControllers().last(), home);
        if (empty) {
            // An extra step gives the returning screen time to start its reload before the wait.
            advance(kControlMs);
            EXPECT_TRUE(waitForAnswered(kPath, before + 1)) << "an empty list asks again";
            EXPECT_EQ(lastFields().value("page").toString(), "1");
        } else {
            EXPECT_FALSE(header(home)->isRefreshing()) << "a full list loads nothing";
        }
    }
}

TEST_F(CircleHomeTest, FollowNeedsALoginAndSaysWhatWentWrong)
{
    const QString path = QStringLiteral("/Circle/FocusCircle");
    {
        SCOPED_TRACE("signed out");
        TheCircleHomeVc *home = openHome(photoCircle());
        const qsizetype before = sandbox().requests(path).size();
        tap(followBtn(home));
        advance(kControlMs);
        // While signed out, the tap presents a navigation controller rooted at the login screen
        // and sends no follow request.
        auto *navigation = qobject_cast<kit::KQNavigationController *>(home->presentedViewController());
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(qobject_cast<account::LoginVC *>(navigation->viewControllers().value(0)));
        EXPECT_EQ(sandbox().requests(path).size(), before);
    }
    ASSERT_TRUE(storeLogin());
    TheCircleHomeVc *home = openHome(photoCircle());
    EXPECT_TRUE(lastFields().contains("access_token"));

    // Two taps while the first runs send one request; success changes nothing on the screen.
    qsizetype before = sandbox().requests(path).size();
    // Holding the first follow reply for 300 ms makes the second tap land while it is still
    // running; the count below shows the second tap sent nothing.
    ASSERT_TRUE(sandbox().setFault(path, {{"delay_ms", 300}, {"times", 1}}));
    tap(followBtn(home));
    tap(followBtn(home));
    advance(kControlMs);
    EXPECT_TRUE(home->isGuanZhuRunning());
    ASSERT_TRUE(waitFor([&] { return !home->isGuanZhuRunning(); }));
    EXPECT_EQ(sandbox().requests(path).size(), before + 1);
    EXPECT_EQ(loggedFields(path).last().value("circle_id").toString(), "13");
    EXPECT_FALSE(loggedFields(path).last().value("access_token").toString().isEmpty());
    EXPECT_EQ(followBtn(home)->currentTitle(), "关注");

    struct Case
    {
        QJsonObject fault;
        const char *message;
    };
    // A 2xx reply with status false shows its errMessage text, while a 500 shows the app's own
    // network failure text. Each fault applies to one request only.
    const Case cases[] = {
        {{{"body", R"({"status": false, "errMessage": "已经关注过了"})"}, {"times", 1}}, "已经关注过了"},
        {{{"status", 500}, {"times", 1}}, "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(sandbox().setFault(path, c.fault));
        tap(followBtn(home));
        ASSERT_TRUE(waitFor([&] { return findByText(&window(), c.message) != nullptr; }));
        // Three seconds of virtual time pass before the next case taps again.
        advance(3000);
    }
}

} // namespace
} // namespace velunto::testing
