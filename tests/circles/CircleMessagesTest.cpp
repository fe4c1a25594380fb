/*
 * Drives the circle message list screen against the sandbox server. It checks each row against its
 * model, the like and comment layouts, and picture and text topics. It also checks that row height
 * follows a long comment, that a tap opens the topic's detail, that reading clears the feed's
 * unread count, and that no list appears without a good reply or a login. Each test opens the
 * screen through openMessages, which pushes it onto a new root's navigation stack. row and
 * rowHeight then read the screen's table by index.
 */
#include "CircleTestSupport.h"

#include "circles/MyCircleInforItemCell.h"
#include "circles/MyCircleNewInforVc.h"
#include "circles/TopicDetailVc.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/widgets/HVTools.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/SandboxProcess.h"
#include "support/UserInput.h"

namespace velunto::testing {
namespace {

using circles::MyCircleInforItemCell;
using circles::MyCircleNewInforVc;

// Milliseconds of time advanced after each push or tap, so the animated transition is over before
// the test looks at the screen.
constexpr int kCircleMessagesControlMs = 500;
// The message list request path, used both to inject one-off replies and to count the requests
// sent.
constexpr const char *kCircleMessagesPath = "/Circle/MsgList";

class CircleMessagesTest : public ScreenTest
{
protected:
    MyCircleNewInforVc *openMessages()
    {
        // Each call makes a new root, and root keeps the latest one, so later lookups of the
        // navigation stack go through the screen opened last.
        root = new kit::KQBaseViewContrller;
        show(root);
        auto *messages = new MyCircleNewInforVc;
        // The push is animated, which is why the control delay is advanced before the screen is
        // returned.
        root->navigationController()->pushViewController(messages, true);
        advance(kCircleMessagesControlMs);
        return messages;
    }
    MyCircleInforItemCell *row(MyCircleNewInforVc *messages, int index)
    {
        // Scrolls without animation so the row is on screen at once when its cell is asked for
        // just below.
        messages->bodyListView()->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0),
                                                         ui::TableView::ScrollPosition::Top, false);
        // Yields null when the cell is missing or of another class; callers assert on it before
        // use.
        return qobject_cast<MyCircleInforItemCell *>(
            messages->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
    }
    qreal rowHeight(MyCircleNewInforVc *messages, int index)
    {
        // Reads the height from the table's own layout of the row, whether or not its cell is
        // loaded.
        return messages->bodyListView()
            ->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0))
            .height();
    }

    // Set by openMessages; null until a screen has been opened.
    kit::KQBaseViewContrller *root = nullptr;
};

TEST_F(CircleMessagesTest, ListsLikesAndCommentsAndOpensTheirTopic)
{
    // Reading the list marks the messages read: a sandbox of this test's own.
    SandboxProcess server;
    ASSERT_TRUE(server.isReady());
    // From here the app's requests go to this private server rather than the shared sandbox, so
    // marking messages read cannot affect other tests.
    useSandbox(server);
    // The login is stored before the screen opens, because without a token the screen never asks
    // for the list (see the last test).
    ASSERT_TRUE(storeLogin());
    MyCircleNewInforVc *messages = openMessages();
    EXPECT_EQ(messages->nvTitleLabel()->text(), "消息列表");
    // A fresh sandbox serves 15 messages for this login; the rows are only checked once the model
    // list holds all of them.
    ASSERT_TRUE(waitFor([&] { return messages->bodyDatalist().size() == 15; }));
    ASSERT_TRUE(messages->bodyListView());

    // These flags record which kinds of row were met, so the check after the loop fails if the
    // seeded messages stop covering likes, picture topics and text topics.
    bool sawLike = false, sawPicture = false, sawText = false;
    for (int i = 0; i < 15; ++i) {
        const circles::MyCircleInforModel &model = messages->bodyDatalist().at(i);
        MyCircleInforItemCell *cell = row(messages, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), model.nick_name);
        // A like row has the fixed height of 78, shows the like image and leaves the sub label
        // empty; a comment row shows its content there and no like image.
        if (model.isSupport) {
            sawLike = true;
            EXPECT_EQ(rowHeight(messages, i), 78);
            EXPECT_FALSE(cell->supportImgView()->image().isNull()) << "the like mark";
            EXPECT_TRUE(cell->subLabel()->text().isEmpty());
        } else {
            EXPECT_EQ(cell->subLabel()->text(), model.content);
            EXPECT_TRUE(cell->supportImgView()->image().isNull());
        }
        // A text topic puts its text in the right label; a picture topic leaves that label empty
        // and loads its first picture later, hence the wait.
        if (model.isTextTopic()) {
            sawText = true;
            EXPECT_EQ(cell->rightLabel()->text(), model.topic_content);
        } else {
            sawPicture = true;
            EXPECT_TRUE(cell->rightLabel()->text().isEmpty());
            EXPECT_TRUE(waitFor([&] { return !cell->rightImageView()->image().isNull(); }))
                << "the topic's first picture";
        }
    }
    EXPECT_TRUE(sawLike && sawPicture && sawText);

    const QString topicId = messages->bodyDatalist().first().topicId;
    // The count is taken before the tap so the wait below can only be met by a view request sent
    // after it.
    const qsizetype views = server.requests("/Circle/ViewTopic").size();
    tapAt(row(messages, 0), QPoint(30, 30));
    advance(kCircleMessagesControlMs);
    // The tap pushes the detail onto the root's navigation stack, so it is the last controller
    // there.
    auto *detail =
        qobject_cast<circles::TopicDetailVc *>(root->navigationController()->viewControllers().last());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->topicId, topicId);
    ASSERT_TRUE(waitFor([&] { return server.requests("/Circle/ViewTopic").size() > views; }));
    // The logged request keeps its form fields under "fields", and the topic id travels as
    // topic_id.
    EXPECT_EQ(
        server.requests("/Circle/ViewTopic").last().value("fields").toObject().value("topic_id").toString(),
        topicId);
    // The row's model carries only part of the topic; the detail fills textInfor from its own
    // load.
    EXPECT_TRUE(waitFor([&] { return !detail->model()->textInfor.isEmpty(); }))
        << "the detail loads the rest";

    // The feed's unread count is gone.
    const QString token =
        foundation::UserDefaults::standard().objectForKey(kit::keys::kAccessToken).toString();
    // The unread count is asked for directly, with the stored token, through the screen's own
    // download tools.
    QVariant tip;
    bool done = false;
    messages->downLoadTools()->postJsonDataWithUrlStr(
        server.apiBase() + "/Circle/MsgTip", {{"access_token", token}},
        [&](quint64, const QVariant &reply) {
            tip = reply;
            done = true;
        },
        [&](quint64, const net::HttpResult &) { done = true; }, *root);
    ASSERT_TRUE(waitFor([&] { return done; }));
    // The count is the first element of the reply's data list.
    EXPECT_EQ(tip.toMap().value("data").toList().value(0).toInt(), 0);
}

TEST_F(CircleMessagesTest, ACommentOfFourLinesMakesItsRowTaller)
{
    ASSERT_TRUE(storeLogin());
    // 120 copies of one character, long enough to wrap onto several lines in a 14-point label.
    const QString comment = QString(120, QChar(0x8bc4)); // four or more lines of 评
    // For the next message list request only, the sandbox returns this body. It holds a comment
    // with the long content and a numeric topic id, a like with a string topic id, and a
    // non-object element, which is why only two rows are expected.
    ASSERT_TRUE(sandbox().setFault(kCircleMessagesPath, {{"body", QStringLiteral(R"({"status": true, "data": [
            {"type": "comment", "content": "%1", "nick_name": "小林", "create_time": "2024-06-01 10:00",
             "topic_content": "a||b", "topic_content_type": "image", "topic_id": 3},
            {"type": "like", "nick_name": "小陈", "topic_content": "好", "topic_content_type": "text", "topic_id": "8"},
            "not a message"]})")
                                                                      .arg(comment)},
                                                         {"times", 1}}));
    MyCircleNewInforVc *messages = openMessages();
    ASSERT_TRUE(waitFor([&] { return messages->bodyDatalist().size() == 2; }));
    // Measures the comment the way the expected layout does: a 14-point system font at a width of
    // 375 less 156.
    const qreal textHeight =
        kit::HVTools::getLabelWidthWithText(comment, ui::Font::systemFont(14), QSizeF(375 - 156, 667))
            .height();
    // More than 56 points of text, so the row must grow past the one-line layout.
    EXPECT_GT(textHeight, 4 * 14);
    // A comment row is its text height plus 58; for example, 90 points of text gives a 148-point
    // row. The like row keeps the fixed 78.
    EXPECT_NEAR(rowHeight(messages, 0), textHeight + 58, 0.01);
    EXPECT_EQ(rowHeight(messages, 1), 78);
    // The like's topic id, sent as a string, is kept as "8".
    EXPECT_EQ(messages->bodyDatalist().at(1).topicId, "8");
    MyCircleInforItemCell *cell = row(messages, 0);
    EXPECT_GE(cell->subLabel()->frame().height(), textHeight - 0.01);
    // The time label starts 5 points below the bottom of the sub label.
    EXPECT_EQ(cell->timeLabel()->frame().y(), cell->subLabel()->frame().bottom() + 5);
}

TEST_F(CircleMessagesTest, NothingShowsWithoutAGoodReplyOrALogin)
{
    // Three bad replies, each served once: a 500 status, a refused reply, and data that is an
    // object instead of a list.
    const QJsonObject faults[] = {
        {{"status", 500}, {"times", 1}},
        {{"body", R"({"status": false, "errMessage": "忙"})"}, {"times", 1}},
        {{"body", R"({"status": true, "data": {"a": 1}})"}, {"times", 1}},
    };
    // Opened before any login is stored, so the screen has nothing to send.
    MyCircleNewInforVc *guest = openMessages();
    EXPECT_FALSE(guest->hasOperationWithUrl(kCircleMessagesPath)) << "signed out: nothing is asked";
    ASSERT_TRUE(storeLogin());
    for (const QJsonObject &fault : faults) {
        // The count is taken per round so that waitForAnswered waits for this round's own answer.
        const qsizetype before = sandbox().requests(kCircleMessagesPath).size();
        ASSERT_TRUE(sandbox().setFault(kCircleMessagesPath, fault));
        MyCircleNewInforVc *messages = openMessages();
        ASSERT_TRUE(waitForAnswered(kCircleMessagesPath, before + 1));
        // Lets the app finish handling the answer before the absence of the list is checked.
        processEvents();
        // The table exists only after a good reply, so it stays null after each bad one.
        EXPECT_FALSE(messages->bodyListView());
    }
    // Signed in but without a token: nothing is asked either.
    foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kAccessToken);
    // The login stays stored but the token is gone; the screen must still not ask for the list.
    MyCircleNewInforVc *noToken = openMessages();
    EXPECT_FALSE(noToken->hasOperationWithUrl(kCircleMessagesPath));
    EXPECT_FALSE(noToken->bodyListView());
}

} // namespace
} // namespace velunto::testing
