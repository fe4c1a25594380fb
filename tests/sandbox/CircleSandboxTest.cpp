/*
 * Drives the sandbox's /Circle endpoints over HTTP as two logged-in users and as a guest, checking
 * feed paging, per-caller likes, circle joining, topic rules, deleted ids and comment threading.
 * Each test builds its own fixture: SetUp asserts that the sandbox process is ready, then logs in
 * the demo account and a second account and keeps both access tokens. The helpers build on one
 * another: call posts raw fields, post appends a token and parses the JSON body, and createTopic,
 * viewTopic and unread wrap single endpoints. Expected counts rest on the seeded data plus the
 * writes made earlier in the same test.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// The feed, likes, joining, topics and comments as two users and a guest see them.
class CircleSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test with the sandbox's own error text when the process is not ready, so that
        // later requests do not fail one by one.
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        // Each token is read straight from the login reply, so a failed login leaves an empty
        // string, which the asserts below catch.
        demo = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                   .value("access_token")
                   .toString();
        // The second account lets the tests see likes, comments and unread counts from a user
        // other than the topic's author.
        other = client.login("13800138003", "linxi666").value("access_token").toString();
        ASSERT_FALSE(demo.isEmpty());
        ASSERT_FALSE(other.isEmpty());
    }
    // Sends the fields exactly as given with no token added, so it serves the guest and
    // unauthenticated cases; callers read status for the HTTP code.
    HttpResult call(const QString &path, const Fields &fields)
    {
        return client.post(sandbox.apiBase() + path, fields);
    }
    // Takes fields by value, so the token appended here never reaches the caller's list.
    QJsonObject post(const QString &path, const QString &token, Fields fields = {})
    {
        fields.append({"access_token", token});
        return call(path, fields).json();
    }
    // A reply counts as accepted only when its status field is JSON true; a missing field reads as
    // false.
    static bool ok(const QJsonObject &reply) { return reply.value("status").toBool(); }
    // Writes a topic as the demo user and gives its id (the newest of the feed).
    QString createTopic(const QString &text)
    {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot return from a function that
        // returns a value; a failed create then shows up as the text mismatch below.
        EXPECT_TRUE(ok(post("/Circle/CreateTopic", demo, {{"content_text", text}})));
        // Relies on page 1 of the feed being newest first, so the topic just written is element 0.
        const QJsonObject newest =
            post("/Circle/ListTopic", demo, {{"page", "1"}}).value("data").toArray().first().toObject();
        EXPECT_EQ(newest.value("content_text").toString(), text);
        // The id arrives as a JSON number and is turned into the decimal string that the endpoints
        // take as topic_id.
        return QString::number(newest.value("id").toInteger());
    }
    QJsonObject viewTopic(const QString &id, const QString &token)
    {
        return post("/Circle/ViewTopic", token, {{"topic_id", id}}).value("data").toObject();
    }
    int unread(const QString &token)
    {
        // MsgTip answers an array whose first element is the unread count; an empty array reads as
        // 0.
        return post("/Circle/MsgTip", token).value("data").toArray().first().toInt();
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString demo;
    QString other;
};

TEST_F(CircleSandboxTest, TheFeedPagesNewestFirstForGuestsAndUsersAndTheLikesAreEachCallers)
{
    // A guest sends the client id and secret in place of an access token.
    const Fields guest{{"client_id", "ios"}, {"client_secret", SandboxProcess::clientSecret()}};
    QList<int> sizes;
    // Starts above any year-first timestamp, so the first create_time always passes; times are
    // compared as strings.
    QString previous = "9999";
    // The expected sizes below mean exactly sixty topics in the feed, with page 7 empty.
    for (int page = 1; page <= 7; ++page) {
        Fields fields = guest;
        fields.append({"page", QString::number(page)});
        const QJsonArray topics = call("/Circle/ListTopic", fields).json().value("data").toArray();
        sizes << int(topics.size());
        for (const QJsonValue &topic : topics) {
            // previous carries across page boundaries, so the order is checked over the whole feed
            // and not only within each page.
            EXPECT_LE(topic.toObject().value("create_time").toString(), previous);
            previous = topic.toObject().value("create_time").toString();
        }
    }
    EXPECT_EQ(sizes, QList<int>({10, 10, 10, 10, 10, 10, 0}));
    EXPECT_EQ(call("/Circle/ListTopic", {{"page", "1"}}).status, 401) << "neither a token nor the client";
    // A token that was never issued is refused just like no token at all.
    EXPECT_EQ(call("/Circle/ListTopic", {{"page", "1"}, {"access_token", "forged"}}).status, 401);

    // A topic of nobody's liking yet: one like per user, never below 0, is_like per caller.
    const QString id = createTopic("没人点过赞的帖子");
    // One like or unlike call, who makes it, and the like_number and is_like that its reply must
    // carry.
    struct Step
    {
        const char *path;
        // Points at demo or other and is dereferenced at call time.
        QString *token;
        int count;
        const char *likedByCaller;
    };
    // Traced: unliking at 0 stays at 0; demo likes, giving 1; demo again stays at 1; other likes,
    // giving 2; demo unlikes, giving 1; a second unlike leaves 1, because only other's like
    // remains.
    const Step steps[] = {
        {"/Circle/UnLikeTopic", &demo, 0, "N"}, {"/Circle/LikeTopic", &demo, 1, "Y"},
        {"/Circle/LikeTopic", &demo, 1, "Y"},   {"/Circle/LikeTopic", &other, 2, "Y"},
        {"/Circle/UnLikeTopic", &demo, 1, "N"}, {"/Circle/UnLikeTopic", &demo, 1, "N"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.path);
        const QJsonObject reply = post(step.path, *step.token, {{"topic_id", id}});
        // ASSERT ends the loop, so later counts are never compared after a refused step.
        ASSERT_TRUE(ok(reply));
        EXPECT_EQ(reply.value("data").toObject().value("like_number").toInt(), step.count);
        EXPECT_EQ(reply.value("data").toObject().value("is_like").toString(), step.likedByCaller);
    }
    // After the table only other still likes the topic, so is_like differs between the two viewers
    // of the same topic.
    EXPECT_EQ(viewTopic(id, other).value("is_like").toString(), "Y");
    EXPECT_EQ(viewTopic(id, demo).value("is_like").toString(), "N");
    // A topic id with nothing behind it is refused.
    EXPECT_FALSE(ok(post("/Circle/LikeTopic", demo, {{"topic_id", "99999"}})));
    EXPECT_EQ(call("/Circle/LikeTopic", {{"topic_id", id}}).status, 401);
}

TEST_F(CircleSandboxTest, JoiningTakesKnownCirclesOnlyAndTwiceIsFine)
{
    // ids is a list separated by |; accepted is whether JoinCircle must report success.
    struct Case
    {
        const char *ids;
        bool accepted;
    };
    // The cases run in order: joining 2|5 a second time still succeeds, while one unknown id, an
    // empty list, an empty element between separators or a non-number makes the request fail.
    for (const Case c : {Case{"2|5", true}, Case{"2|5", true}, Case{"1", true}, Case{"1|99", false},
                         Case{"", false}, Case{"2||5", false}, Case{"a", false}}) {
        SCOPED_TRACE(c.ids);
        EXPECT_EQ(ok(post("/Circle/JoinCircle", demo, {{"circle_id", c.ids}})), c.accepted);
    }
    EXPECT_EQ(call("/Circle/JoinCircle", {{"circle_id", "1"}}).status, 401);
    // ListCircle gives the 17 seeded circles, and the first one is checked field by field.
    const QJsonArray circles = post("/Circle/ListCircle", demo).value("data").toArray();
    ASSERT_EQ(circles.size(), 17);
    const QJsonObject first = circles.first().toObject();
    EXPECT_EQ(first.value("id").toInt(), 1);
    EXPECT_EQ(first.value("title").toString(), "赚钱小技巧");
    EXPECT_EQ(first.value("logo").toString(), "seed_circle_1.png");
    EXPECT_FALSE(first.value("desc").toString().isEmpty());
}

TEST_F(CircleSandboxTest, ATopicNeedsTextOrStoredPicturesAndAKnownCircle)
{
    struct Case
    {
        const char *name;
        Fields fields;
        bool accepted;
    };
    // Seven picture keys, all stored, so only their count can make this case fail.
    const QString seven = "seed_topic_1_1.jpg|seed_topic_1_2.jpg|seed_topic_1_1.jpg|seed_topic_1_2.jpg|"
                          "seed_topic_1_1.jpg|seed_topic_1_2.jpg|seed_topic_1_1.jpg";
    // Only the first three cases succeed; the rest cover blank text, no content, an unstored
    // picture key, too many pictures, an unknown circle and an empty circle id.
    const Case cases[] = {
        {"text", {{"content_text", "只有文字"}}, true},
        {"pictures", {{"content_image", "seed_topic_1_1.jpg|seed_topic_1_2.jpg"}}, true},
        {"text in a circle", {{"content_text", "圈子里"}, {"circle_id", "3"}}, true},
        {"blank", {{"content_text", "  "}}, false},
        {"nothing", {}, false},
        {"a key never stored", {{"content_image", "jobVC_pic_never.jpg"}}, false},
        {"seven pictures", {{"content_image", seven}}, false},
        {"unknown circle", {{"content_text", "找不到圈子"}, {"circle_id", "99"}}, false},
        {"empty circle", {{"content_text", "空圈子"}, {"circle_id", ""}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ok(post("/Circle/CreateTopic", demo, c.fields)), c.accepted);
    }
    // Newest first, the last accepted topic (circle 3) sits at 0 and the text-only one at 2; any
    // refused create that still added a topic would shift these indexes.
    const QJsonArray newest = post("/Circle/ListTopic", demo, {{"page", "1"}}).value("data").toArray();
    EXPECT_EQ(newest.at(0).toObject().value("circle_id").toInt(), 3);
    EXPECT_EQ(newest.at(1).toObject().value("content_image").toString(),
              "seed_topic_1_1.jpg|seed_topic_1_2.jpg");
    EXPECT_EQ(newest.at(2).toObject().value("content_text").toString(), "只有文字");
    EXPECT_EQ(call("/Circle/CreateTopic", {{"content_text", "x"}}).status, 401);
}

TEST_F(CircleSandboxTest, ADeletedTopicsIdIsNeverGivenAgain)
{
    const QString deleted = createTopic("马上删除");
    EXPECT_TRUE(ok(post("/Circle/DeleteTopic", demo, {{"topic_id", deleted}})));
    const QString next = createTopic("下一个帖子");
    // The next id must be greater than the deleted one, so deleted ids are not reused.
    EXPECT_GT(next.toLongLong(), deleted.toLongLong());
    // A like or a comment meant for the deleted topic lands nowhere.
    EXPECT_FALSE(ok(post("/Circle/LikeTopic", other, {{"topic_id", deleted}})));
    EXPECT_FALSE(
        ok(post("/Circle/CreateComment", other, {{"topic_id", deleted}, {"content", "迟到的评论"}})));
    // The new topic has no comments, so the refused late comment was not attached to any topic
    // under a reused id.
    EXPECT_TRUE(viewTopic(next, demo).value("comment").toArray().isEmpty());
}

TEST_F(CircleSandboxTest, CommentsAnswerCommentsOfTheirTopicAndOthersWritesCountAsUnread)
{
    const QString id = createTopic("欢迎来评论");
    // The unread counts are read before any writes, so the checks at the end compare differences
    // and do not depend on the seed.
    const int before = unread(demo);
    const int otherBefore = unread(other);

    // target_id 0 makes a top-level comment on the topic.
    EXPECT_TRUE(ok(
        post("/Circle/CreateComment", other, {{"topic_id", id}, {"target_id", "0"}, {"content", "沙发"}})));
    const QJsonArray first = viewTopic(id, demo).value("comment").toArray();
    ASSERT_EQ(first.size(), 1);
    const QString answered = QString::number(first.at(0).toObject().value("id").toInteger());
    // A comment of another topic is no target here.
    const QString foreign = QString::number(
        viewTopic("1", demo).value("comment").toArray().first().toObject().value("id").toInteger());
    struct Case
    {
        QString target;
        bool accepted;
    };
    // Only a comment on this same topic can be answered; a comment of another topic, an unknown id
    // and a non-numeric id are refused.
    for (const Case &c :
         {Case{answered, true}, Case{foreign, false}, Case{"99999", false}, Case{"x", false}}) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(ok(post("/Circle/CreateComment", demo,
                          {{"topic_id", id}, {"target_id", c.target}, {"content", "谢谢"}})),
                  c.accepted);
    }
    EXPECT_FALSE(
        ok(post("/Circle/CreateComment", demo, {{"topic_id", id}, {"target_id", "0"}, {"content", " "}})));
    EXPECT_FALSE(ok(post("/Circle/CreateComment", demo, {{"topic_id", "99999"}, {"content", "无处可评"}})));

    // Read with no token: ViewTopic is open to guests, while a forged token is refused below.
    const QJsonObject topic = call("/Circle/ViewTopic", {{"topic_id", id}}).json().value("data").toObject();
    const QJsonArray comments = topic.value("comment").toArray();
    ASSERT_EQ(comments.size(), 2) << "readable without a token";
    // Comments come in the order they were written: other's top-level comment first, then demo's
    // accepted reply.
    EXPECT_EQ(comments.at(0).toObject().value("target_id").toInt(), 0);
    const QJsonObject reply = comments.at(1).toObject();
    EXPECT_EQ(QString::number(reply.value("target_id").toInteger()), answered);
    // target_nick_name names the author of the answered comment, and user_nick_name names the one
    // who replied.
    EXPECT_EQ(reply.value("target_nick_name").toString(), "林溪");
    EXPECT_EQ(reply.value("user_nick_name").toString(), "小维");
    EXPECT_EQ(call("/Circle/ViewTopic", {{"topic_id", id}, {"access_token", "forged"}}).status, 401);

    // The other user's comment and like count for the author; the author's own writes do not.
    post("/Circle/LikeTopic", other, {{"topic_id", id}});
    // Other's second like changes nothing, and the author's own like adds nothing either.
    post("/Circle/LikeTopic", other, {{"topic_id", id}});
    post("/Circle/LikeTopic", demo, {{"topic_id", id}});
    // The two unread come from other's comment and other's single like.
    EXPECT_EQ(unread(demo), before + 2);
    // Other gains no unread, even though demo answered other's comment.
    EXPECT_EQ(unread(other), otherBefore);
}

} // namespace
} // namespace velunto::testing
