/*
 * Tests the circles topic feed against the sandbox. It covers paging ten topics at a time,
 * pull-down reloads racing a held pull-up, a refused reload, and a topic posted between pages. It
 * also covers the picture browser, drags that start on a picture, the unread-messages banner, and
 * the nickname prompt that guards opening a topic. openFeed shows the feed directly in the window
 * and waits for its header to stop refreshing. pullUp and pullDown drive the table's footer and
 * header the way a user's pull would. lastPage reads the page field of the newest logged list
 * request.
 */
#include "CircleTestSupport.h"

#include "circles/CircleTapImageView.h"
#include "circles/CircleTopicCell.h"
#include "circles/CircleTopicListVc.h"
#include "circles/MyCircleNewInforVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/browsing/ShowBigView.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/RefreshControlHeader.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "support/Drag.h"
#include "support/SandboxProcess.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QPointer>
#include <QSet>

namespace velunto::testing {
namespace {

using circles::CircleTopicListVc;

// Milliseconds advanced after each show, pull or tap so transitions have finished before the
// screen is read.
constexpr int kCirclesFeedControlMs = 500;

class CirclesFeedTest : public ScreenTest
{
protected:
    CircleTopicListVc *openFeed()
    {
        auto *feed = new CircleTopicListVc;
        // The feed is shown as the window's own screen rather than pushed onto a root.
        show(feed);
        advance(kCirclesFeedControlMs);
        // The first load counts as done once the header stops refreshing.
        EXPECT_TRUE(waitFor([&] { return !header(feed)->isRefreshing(); }));
        return feed;
    }
    static ui::RefreshControlHeader *header(CircleTopicListVc *feed)
    {
        return ui::RefreshControlHeader::of(feed->bodyListView());
    }
    static ui::RefreshControlFooter *footer(CircleTopicListVc *feed)
    {
        return ui::RefreshControlFooter::of(feed->bodyListView());
    }
    void pullUp(CircleTopicListVc *feed, bool wait = true)
    {
        // Starting the footer refresh asks for the next page, as a user's pull-up would.
        footer(feed)->beginRefreshing();
        advance(kCirclesFeedControlMs);
        // With wait false the page request is left pending, which the held-answer test needs.
        if (wait) {
            EXPECT_TRUE(waitFor([&] { return !footer(feed)->isRefreshing(); }));
        }
    }
    void pullDown(CircleTopicListVc *feed)
    {
        header(feed)->beginRefreshing();
        advance(kCirclesFeedControlMs);
        EXPECT_TRUE(waitFor([&] { return !header(feed)->isRefreshing(); }));
    }
    // loggedFields lists oldest first, so last() is the page of the newest list request.
    static QString lastPage() { return loggedFields("/Circle/ListTopic").last().value("page").toString(); }
    // Taps the first row where it shows its text (not a picture or a button).
    void tapFirstRow(CircleTopicListVc *feed)
    {
        // The point (4, 4) lies in the row's text area, away from its pictures and buttons.
        tapAt(feed->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)),
              QPoint(4, 4));
        advance(kCirclesFeedControlMs);
    }
};

TEST_F(CirclesFeedTest, PagesThroughTheNewestTopicsTenAtATime)
{
    CircleTopicListVc *feed = openFeed();
    EXPECT_EQ(feed->bodyDataArray().size(), 10);
    EXPECT_EQ(lastPage(), "1");
    const QJsonObject guest = loggedFields("/Circle/ListTopic").last();
    // Without a stored login, the list request carries the client id and no access token.
    EXPECT_EQ(guest.value("client_id").toString(), "ios") << "a guest reads with the client credentials";
    EXPECT_FALSE(guest.contains("access_token"));
    // Three pull-ups after the first page give pages 2 to 4, 40 topics in all.
    for (int page = 2; page <= 4; ++page) {
        pullUp(feed);
        EXPECT_EQ(lastPage(), QString::number(page));
        EXPECT_EQ(feed->currentPage(), page);
    }
    EXPECT_EQ(feed->bodyDataArray().size(), 40);
    // Newest first: the seed's topics are numbered in the order they were written.
    EXPECT_GT(feed->bodyDataArray().at(10)->topicId.toInt(), feed->bodyDataArray().at(11)->topicId.toInt());
}

TEST_F(CirclesFeedTest, PullDownDuringASlowPullUpKeepsPageOneAlone)
{
    CircleTopicListVc *feed = openFeed();
    const qsizetype sent = sandbox().requests("/Circle/ListTopic").size();
    // The sandbox holds back the answer to the next list request until it is released.
    ASSERT_TRUE(sandbox().setFault("/Circle/ListTopic", {{"hold", true}, {"times", 1}}));
    // No wait, because the footer stays refreshing while the answer is held.
    pullUp(feed, false);
    // Page 2 has reached the sandbox, which keeps its answer back until the test releases it.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("/Circle/ListTopic").size() == sent + 1; }));
    EXPECT_EQ(lastPage(), "2");
    EXPECT_TRUE(footer(feed)->isRefreshing());
    EXPECT_EQ(feed->bodyDataArray().size(), 10);
    // The reload asks for page 1 and stops the pending pull-up, so the footer is no longer
    // refreshing.
    pullDown(feed);
    EXPECT_EQ(lastPage(), "1");
    EXPECT_FALSE(footer(feed)->isRefreshing());
    EXPECT_FALSE(inFlight("/Circle/ListTopic")) << "the reload cancelled page 2";

    // Page 2's answer, sent after the reload, changes nothing (the sandbox may have seen it cancelled).
    ASSERT_GE(sandbox().release("/Circle/ListTopic"), 0);
    // Gives any late page 2 answer the chance to arrive before the rows are checked.
    processEvents();
    EXPECT_EQ(feed->bodyDataArray().size(), 10);
    EXPECT_EQ(feed->currentPage(), 1);
    EXPECT_FALSE(footer(feed)->isRefreshing());
    // The next pull-up asks for page 2 again and appends to the ten rows, giving 20.
    pullUp(feed);
    EXPECT_EQ(lastPage(), "2");
    EXPECT_EQ(feed->bodyDataArray().size(), 20);
}

// Pages count from the newest topic: one written between two loads pushes the last shown topic onto the
// next page, where it is not shown a second time.
TEST_F(CirclesFeedTest, ATopicWrittenBetweenPagesIsNotShownTwice)
{
    // A stored login provides the token used to post and delete the extra topic.
    ASSERT_TRUE(storeLogin());
    CircleTopicListVc *feed = openFeed();
    ASSERT_EQ(feed->bodyDataArray().size(), 10);
    // A separate client, outside the app, writes the topic as another user would.
    net::HttpClient client;
    bool posted = false;
    client.post(sandbox().apiBase() + "/Circle/CreateTopic",
                {{"access_token", kit::storedAccessToken()}, {"content_text", "刚写的新帖"}}, &client,
                [&](const net::HttpResult &result) { posted = result.statusCode == 200; });
    ASSERT_TRUE(waitFor([&] { return posted; }));
    // The new topic moves the old tenth topic to the top of page 2. It is shown already and is
    // dropped, so 10 plus 9 rows remain.
    pullUp(feed);
    EXPECT_EQ(feed->currentPage(), 2);
    QSet<QString> ids;
    for (const auto &topic : feed->bodyDataArray())
        ids << topic->topicId;
    EXPECT_EQ(ids.size(), feed->bodyDataArray().size()) << "no topic twice";
    EXPECT_EQ(feed->bodyDataArray().size(), 19);
    EXPECT_EQ(feed->bodyListView()->numberOfRowsInSection(0), 19);

    // The sandbox is shared: the newest topic is the seeded one again afterwards.
    pullDown(feed);
    ASSERT_EQ(feed->bodyDataArray().first()->textInfor, "刚写的新帖");
    bool deleted = false;
    client.post(
        sandbox().apiBase() + "/Circle/DeleteTopic",
        {{"access_token", kit::storedAccessToken()}, {"topic_id", feed->bodyDataArray().first()->topicId}},
        &client, [&](const net::HttpResult &result) { deleted = result.statusCode == 200; });
    ASSERT_TRUE(waitFor([&] { return deleted; }));
}

TEST_F(CirclesFeedTest, ARefusedReloadKeepsTheRowsAndThePage)
{
    // Two pages, 20 rows, before the refused reload.
    CircleTopicListVc *feed = openFeed();
    pullUp(feed);
    ASSERT_EQ(feed->bodyDataArray().size(), 20);
    // Only the next list request is refused.
    ASSERT_TRUE(sandbox().setFault("/Circle/ListTopic",
                                   {{"body", R"({"status": false, "errMessage": "忙"})"}, {"times", 1}}));
    // A refused reload leaves both the rows and the page counter alone.
    pullDown(feed);
    EXPECT_EQ(feed->bodyDataArray().size(), 20);
    EXPECT_EQ(feed->currentPage(), 2);
    // The next pull-up still asks for page 3, following page 2.
    pullUp(feed);
    EXPECT_EQ(lastPage(), "3");
}

TEST_F(CirclesFeedTest, APictureTapOpensTheBrowserThereOverAllTheTopicsPictures)
{
    // The newest topic is the seeded one only until a test posts one: a sandbox of this test's own.
    SandboxProcess server;
    ASSERT_TRUE(server.isReady());
    useSandbox(server);
    CircleTopicListVc *feed = openFeed();
    auto *cell = qobject_cast<circles::CircleTopicCell *>(
        feed->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    // The topic's picture keys, in order; the browser must show all of them.
    const QStringList keys = cell->model()->imageUrls;
    ASSERT_GE(keys.size(), 3) << "the newest seeded topic has pictures";
    // Tapping the third picture opens the browser at index 2.
    tap(cell->pictureViews().at(2));
    processEvents();
    // The browser is added as a child of the feed's view, and only one may exist.
    auto browsers = feed->view()->findChildren<kit::ShowBigView *>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.first()->currentNum(), 2);
    QStringList shown;
    for (const kit::ShowBigViewModel &model : browsers.first()->models())
        shown << model.bigImgUrlStr();
    EXPECT_EQ(shown, keys);
}

TEST_F(CirclesFeedTest, ADragFromAPictureScrollsTheFeedAndAPullFromItRefreshes)
{
    CircleTopicListVc *feed = openFeed();
    ui::TableView *list = feed->bodyListView();
    // The first picture that shows, where a finger would rest on it.
    auto pictureCentre = [&]() -> std::optional<QPointF> {
        for (int row = 0; row < feed->bodyDataArray().size(); ++row) {
            auto *cell = qobject_cast<circles::CircleTopicCell *>(
                list->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
            for (circles::CircleTapImageView *picture :
                 cell ? cell->pictureViews() : QList<circles::CircleTapImageView *>()) {
                const QPointF centre = picture->mapTo(list, picture->rect().center());
                if (picture->isVisible() && list->rect().contains(centre.toPoint()))
                    return centre;
            }
        }
        return std::nullopt;
    };
    std::optional<QPointF> start = pictureCentre();
    ASSERT_TRUE(start) << "a topic near the top has pictures";

    const qreal top = list->contentOffset().y();
    // A 150-point upward drag from the picture, in 10 steps, with the finger held down.
    drag(list, QPointF(0, -150), 10, Release::Hold, *start);
    advance(kCirclesFeedControlMs);
    // The feed scrolls by the full drag, within a point, and the picture does not open.
    EXPECT_NEAR(list->contentOffset().y(), top + 150, 1);
    EXPECT_TRUE(feed->view()->findChildren<kit::ShowBigView *>().isEmpty()) << "no picture opened";

    // Back to the top before the next drag; the picture's position is found again for that offset.
    list->setContentOffset(QPointF(0, top));
    start = pictureCentre();
    ASSERT_TRUE(start);
    const qsizetype sent = sandbox().requests("/Circle/ListTopic").size();
    // A 220-point downward pull from the picture starts a reload: exactly one new request, for
    // page 1.
    drag(list, QPointF(0, 220), 12, Release::Hold, *start);
    advance(kCirclesFeedControlMs);
    ASSERT_TRUE(waitFor([&] { return !header(feed)->isRefreshing(); }));
    EXPECT_EQ(sandbox().requests("/Circle/ListTopic").size(), sent + 1);
    EXPECT_EQ(lastPage(), "1");
    EXPECT_TRUE(feed->view()->findChildren<kit::ShowBigView *>().isEmpty());
}

TEST_F(CirclesFeedTest, BannerShowsTheUnreadCountAndOpensTheMessages)
{
    // One login per case and whether it should show the unread banner.
    struct Case
    {
        const char *phone;
        const char *password;
        bool banner;
    };
    for (const Case c :
         {Case{"13800138003", "linxi666", false}, Case{SandboxProcess::kDemoPhone, "velunto123", true}}) {
        SCOPED_TRACE(c.phone);
        ASSERT_TRUE(storeLogin(c.phone, c.password));
        const qsizetype tips = sandbox().requests("/Circle/MsgTip").size();
        CircleTopicListVc *feed = openFeed();
        // The banner depends on the unread-count answer, so it is only looked for once that answer
        // has been taken in.
        ASSERT_TRUE(waitForAnswered("/Circle/MsgTip", tips + 1));
        auto *banner = findView<ui::Button>(feed->view(), "unreadBanner");
        EXPECT_EQ(banner != nullptr, c.banner);
        if (!banner)
            continue;
        // The second login has five unread messages, which the banner's title states.
        EXPECT_EQ(banner->currentTitle(), "您有5条未读消息");
        tap(banner);
        advance(kCirclesFeedControlMs);
        // Tapping the banner removes it from the table header and pushes the message list.
        EXPECT_FALSE(feed->bodyListView()->tableHeaderView());
        EXPECT_TRUE(qobject_cast<circles::MyCircleNewInforVc *>(
            feed->navigationController()->viewControllers().last()));
    }
}

TEST_F(CirclesFeedTest, NicknameGateAsksUntilTheServerTakesOne)
{
    // A login with no nickname stored, so opening a topic first asks for one.
    ASSERT_TRUE(storeLogin("13800138009", "nonick123"));
    auto &defaults = foundation::UserDefaults::standard();
    ASSERT_TRUE(defaults.objectForKey(kit::keys::kNickName).toString().isEmpty());
    CircleTopicListVc *feed = openFeed();
    // The prompt is found on the window by its object name, and is null once it has been
    // dismissed.
    auto alert = [&] { return findView<ui::AlertView>(&window(), "nickNameAlert"); };

    tapFirstRow(feed);
    ASSERT_TRUE(alert());
    tap(alert()->buttonAtIndex(0)); // 取消
    processEvents();
    EXPECT_FALSE(alert());

    tapFirstRow(feed);
    // Confirming with nothing typed keeps the prompt up, with an empty field.
    tap(alert()->buttonAtIndex(1)); // 确定 with nothing typed: asked again
    processEvents();
    ASSERT_TRUE(alert());
    EXPECT_TRUE(alert()->textFieldAtIndex(0)->text().isEmpty());

    // The next nickname request is refused, once, with a message the app shows.
    ASSERT_TRUE(sandbox().setFault(
        "/User/Perfect", {{"body", R"({"status": false, "errMessage": "昵称已被占用"})"}, {"times", 1}}));
    typeText(alert()->textFieldAtIndex(0), "小林");
    const qsizetype perfects = sandbox().requests("/User/Perfect").size();
    tap(alert()->buttonAtIndex(1));
    ASSERT_TRUE(waitForAnswered("/User/Perfect", perfects + 1));
    ASSERT_TRUE(waitFor([&] { return findByText(&window(), "昵称已被占用") != nullptr; }));
    // A refused nickname is not stored, so the next tap asks again.
    EXPECT_TRUE(defaults.objectForKey(kit::keys::kNickName).toString().isEmpty()) << "refused: not stored";

    tapFirstRow(feed);
    typeText(alert()->textFieldAtIndex(0), "小林");
    tap(alert()->buttonAtIndex(1));
    // An accepted nickname is stored in the defaults and sent as nick_name.
    ASSERT_TRUE(waitFor([&] { return defaults.objectForKey(kit::keys::kNickName).toString() == "小林"; }));
    EXPECT_EQ(loggedFields("/User/Perfect").last().value("nick_name").toString(), "小林");

    // With a nickname stored, the tap goes straight to the topic's detail.
    tapFirstRow(feed);
    EXPECT_FALSE(alert());
    auto *detail =
        qobject_cast<circles::TopicDetailVc *>(feed->navigationController()->viewControllers().last());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->topicId, feed->bodyDataArray().first()->topicId);
}

} // namespace
} // namespace velunto::testing
