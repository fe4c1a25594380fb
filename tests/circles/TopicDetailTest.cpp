/*
 * These tests open the topic detail screen against the sandbox and act on it with taps, typing and
 * drags. Each test opens a TopicDetailVc pushed onto a fresh root screen and waits for that
 * screen's /Circle/ViewTopic request to be answered. Request counts are read before an action and
 * then waited past, so each wait targets the reply that action caused rather than an earlier one.
 * callApi reaches the sandbox directly, outside any screen, to set up or check server state around
 * what the screen did.
 */
#include "CircleTestSupport.h"

#include "circles/CircleTopicItemModel.h"
#include "circles/TopicDetailHeaderView.h"
#include "circles/TopicDetailVc.h"
#include "kit/requests/ApiReply.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "support/Drag.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QJsonObject>
#include <QPointer>

namespace velunto::testing::topic_detail_test {
namespace {

using circles::TopicDetailVc;

// Virtual-clock time allowed for a screen to finish moving; used after opening the detail screen
// and again after its delayed close.
constexpr int kPushMs = 500;

// An API call outside any screen, as another client would make it; the reply object, or null.
QVariant callApi(const QString &path, const QVariantMap &fields)
{
    // Stays an invalid QVariant when the failure callback runs, which is how the caller sees a
    // refused or failed call.
    QVariant answer;
    bool done = false;
    // Both callbacks set `done`, so the wait below ends on either outcome; only the success
    // callback fills `answer`.
    kit::DownLoadTools::share()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + path, fields,
        [&](quint64, const QVariant &reply) {
            answer = reply;
            done = true;
        },
        [&](quint64, const net::HttpResult &) { done = true; }, *kit::DownLoadTools::share());
    // EXPECT rather than ASSERT: a time-out records a failure but the helper still returns, with
    // `answer` still invalid.
    EXPECT_TRUE(waitFor([&] { return done; }));
    return answer;
}

class TopicDetailTest : public ScreenTest
{
protected:
    // Each call builds a new root screen and keeps it in `root`, so a test can later count the
    // screens on its navigation stack.
    TopicDetailVc *openDetail(const QString &topicId, bool isCommend = false)
    {
        root = new kit::KQBaseViewContrller;
        show(root);
        auto *detail = new TopicDetailVc;
        auto model = std::make_shared<circles::CircleTopicItemModel>();
        model->topicId = topicId;
        detail->setModel(model);
        detail->setIsCommend(isCommend);
        // Counted before the push, so the wait at views + 1 is for this screen's own load rather
        // than an earlier one.
        const qsizetype views = sandbox().requests("/Circle/ViewTopic").size();
        root->navigationController()->pushViewController(detail, false);
        // Moving the clock lets the push complete and the screen's load request go out before the
        // test waits for its answer.
        advance(kPushMs);
        EXPECT_TRUE(waitForAnswered("/Circle/ViewTopic", views + 1));
        // Delivers the handling of the reply (the record and comment list it fills) before the
        // test inspects the screen.
        processEvents();
        return detail;
    }
    // Sends `text` from the comment bar and waits for the answer (and the reload that follows one).
    void sendComment(TopicDetailVc *detail, const QString &text)
    {
        // Same counting as in openDetail: the wait below is for this send's request only.
        const qsizetype comments = sandbox().requests("/Circle/CreateComment").size();
        typeText(detail->commendView(), text);
        tap(findView<ui::Button>(detail->view(), "sendBtn"));
        // ASSERT inside a void helper returns from the helper only; the calling test goes on and
        // sees the failure recorded.
        ASSERT_TRUE(waitForAnswered("/Circle/CreateComment", comments + 1));
        // A successful comment starts a reload of the topic and a refused one starts none; waiting
        // until no load is in flight covers both.
        ASSERT_TRUE(waitFor([] { return !inFlight("/Circle/ViewTopic"); }));
    }
    // Token of the logged-in user, for the direct calls that callApi makes.
    QString token() const { return lastTokenReply().value("access_token").toString(); }

    QPointer<kit::KQBaseViewContrller> root;
};

TEST_F(TopicDetailTest, FromTheCommentButtonTheKeyboardIsUpAndTheHeaderAbsent)
{
    ASSERT_TRUE(storeLogin());
    // Opened as from the comment button (isCommend true), with a model that holds only the topic
    // id.
    TopicDetailVc *detail = openDetail("1", true);
    EXPECT_TRUE(detail->commendView()->isFirstResponder());
    // That entry point collapses the section header to zero height and leaves out the comments
    // title.
    EXPECT_EQ(detail->heightForHeaderInSection(detail->bodyListView(), 0), 0);
    EXPECT_FALSE(findByText(detail->view(), "  全部评论:"));
    EXPECT_EQ(detail->model()->userNickName, "陈露") << "the reply's record replaced the opener's";
    EXPECT_FALSE(detail->headerView()->deleteBtn()->isVisibleTo(detail->headerView())) << "another's topic";
}

// Selecting a row sets the reply target, a send clears it afterwards, and scrolling the list
// clears it without a send.
TEST_F(TopicDetailTest, AReplyGoesToTheTappedCommentOnceAndScrollingCancelsIt)
{
    ASSERT_TRUE(storeLogin());
    TopicDetailVc *detail = openDetail("1");
    EXPECT_TRUE(findByText(detail->view(), "  全部评论:"));
    ASSERT_GE(detail->commendList().size(), 2);
    const QString answered = detail->commendList().at(1)._id;

    detail->didSelectRowAtIndexPath(detail->bodyListView(), ui::IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(detail->targetId(), answered);
    EXPECT_TRUE(detail->commendView()->isFirstResponder());
    sendComment(detail, "同意楼上");
    // The request carries the tapped comment's id as target_id.
    EXPECT_EQ(loggedFields("/Circle/CreateComment").last().value("target_id").toString(), answered);
    // The reload puts the new comment last in the list.
    ASSERT_TRUE(waitFor([&] { return detail->commendList().last().content == "同意楼上"; }));
    EXPECT_TRUE(detail->commendList().last().isReply());
    EXPECT_TRUE(detail->commendView()->text().isEmpty());

    sendComment(detail, "再说一句");
    // No row was selected for this second send, so it goes as a plain comment with target "0": the
    // target lasts for one send only.
    EXPECT_EQ(loggedFields("/Circle/CreateComment").last().value("target_id").toString(), "0");

    detail->didSelectRowAtIndexPath(detail->bodyListView(), ui::IndexPath::indexPathForRow(0, 0));
    // An upward drag of 60 points on the list resigns the keyboard and drops the pending target.
    drag(detail->bodyListView(), QPointF(0, -60));
    EXPECT_FALSE(detail->commendView()->isFirstResponder());
    EXPECT_EQ(detail->targetId(), "0");
}

TEST_F(TopicDetailTest, ARefusedOrFailedCommentKeepsItsTextAndTarget)
{
    ASSERT_TRUE(storeLogin());
    TopicDetailVc *detail = openDetail("1");
    ASSERT_FALSE(detail->commendList().isEmpty());
    const QString answered = detail->commendList().at(0)._id;
    struct Case
    {
        QJsonObject fault;
        const char *message;
    };
    // Two failures: a reply whose status is false shows the server's errMessage, and an HTTP 500
    // shows the generic network message even though its body says true.
    const Case cases[] = {
        {{{"body", R"({"status": false, "errMessage": "评论太快了"})"}, {"times", 1}}, "评论太快了"},
        // A refused HTTP status fails whatever its body says.
        {{{"status", 500}, {"body", R"({"status": true})"}, {"times", 1}}, "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared before each round so typeText starts from an empty bar; re-selecting row 0 sets
        // the target again before each send.
        detail->commendView()->setText(QString());
        detail->didSelectRowAtIndexPath(detail->bodyListView(), ui::IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(sandbox().setFault("/Circle/CreateComment", c.fault));
        sendComment(detail, "被拒的评论");
        // Searched in the whole window, since the message does not live inside the detail view.
        ASSERT_TRUE(waitFor([&] { return findByText(&window(), c.message) != nullptr; }));
        EXPECT_EQ(detail->commendView()->text(), "被拒的评论");
        EXPECT_EQ(detail->targetId(), answered);
    }
}

TEST_F(TopicDetailTest, OwnTopicIsDeletedAndTheScreenLeavesHalfASecondLater)
{
    ASSERT_TRUE(storeLogin());
    // A topic owned by the logged-in user, made through the API so its delete button shows.
    ASSERT_TRUE(kit::ApiReply::answered(callApi("/Circle/CreateTopic", {{"access_token", token()},
                                                                        {"content_text", "马上删除的帖子"}}))
                    .isStatusTrue());
    const QVariant page = callApi("/Circle/ListTopic", {{"access_token", token()}, {"page", "1"}});
    // Takes the first topic on page one as the one just created; textOf yields the id as text.
    const QString id = circles::CircleTopicItemModel::textOf(
        page.toMap().value("data").toList().first().toMap().value("id"));
    TopicDetailVc *detail = openDetail(id);
    ui::Button *remove = detail->headerView()->deleteBtn();
    ASSERT_TRUE(remove->isVisibleTo(detail->headerView()));
    const qsizetype deletes = sandbox().requests("/Circle/DeleteTopic").size();
    tap(remove);
    tap(remove); // ignored while the first runs
    ASSERT_TRUE(waitForAnswered("/Circle/DeleteTopic", deletes + 1));
    processEvents();
    // Exactly one more delete request: the second tap did not send another.
    EXPECT_EQ(sandbox().requests("/Circle/DeleteTopic").size(), deletes + 1);
    EXPECT_TRUE(findByText(&window(), "删除成功"));
    // At 490 ms the screen is still on the stack, so the root plus the detail make 2.
    advance(490);
    EXPECT_EQ(root->navigationController()->viewControllers().size(), 2);
    // 20 ms more passes the 500 ms mark, and kPushMs more lets the pop finish, leaving only the
    // root.
    advance(20 + kPushMs);
    EXPECT_EQ(root->navigationController()->viewControllers().size(), 1);
}

TEST_F(TopicDetailTest, TheSandboxRefusesToDeleteAnotherUsersTopic)
{
    ASSERT_TRUE(storeLogin());
    // Topic "1" belongs to another user, so the sandbox answers with a false status and its own
    // errMessage.
    const QVariant reply = callApi("/Circle/DeleteTopic", {{"access_token", token()}, {"topic_id", "1"}});
    EXPECT_FALSE(kit::ApiReply::answered(reply).isStatusTrue());
    EXPECT_EQ(reply.toMap().value("errMessage").toString(), "无权删除");
    // Sent without access_token on purpose.
    const QVariant topic = callApi("/Circle/ViewTopic", {{"topic_id", "1"}});
    EXPECT_TRUE(kit::ApiReply::answered(topic).isStatusTrue()) << "still there, and readable without a token";
}

// A topic the server no longer has (deleted since its message came) says why, rather than an empty page.
TEST_F(TopicDetailTest, AGoneTopicShowsTheServersReason)
{
    ASSERT_TRUE(storeLogin());
    // No topic has this id, so the screen shows the server's reason instead of an empty page.
    openDetail("99999");
    EXPECT_TRUE(waitFor([this] { return findByText(&window(), "帖子不存在") != nullptr; }));
    screenshot("gone_topic");
}

} // namespace
} // namespace velunto::testing::topic_detail_test
