/*
 * Exercises circle paging, following, hot keywords, search and circle messages in the sandbox as
 * the demo user. SetUp logs in once; post appends that token to any fields and returns the parsed
 * body, and search builds SearchAll requests, adding type=topic when asked. The expected counts
 * come from the seeded data, so the message test counts on no earlier writes in its sandbox.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// One circle's topics, following, the hot keywords, the search and the circle messages.
class CircleSearchSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                    .value("access_token")
                    .toString();
        ASSERT_FALSE(token.isEmpty());
    }
    QJsonObject post(const QString &path, Fields fields = {})
    {
        fields.append({"access_token", token});
        return client.post(sandbox.apiBase() + path, fields).json();
    }
    QJsonObject search(const QString &key, int page, bool topicsOnly = false)
    {
        Fields fields{{"key", key}, {"page", QString::number(page)}};
        // type=topic asks for topics alone; the search test checks that such pages carry no circle
        // list.
        if (topicsOnly)
            fields.append(qMakePair(QStringLiteral("type"), QStringLiteral("topic")));
        return post("/Circle/SearchAll", fields).value("data").toObject();
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString token;
};

TEST_F(CircleSearchSandboxTest, SearchFindsCirclesAndPagesTopicsWithWildcardsTakenLiterally)
{
    struct Case
    {
        const char *key;
        int circles;
        int topics; // all pages
    };
    // Topic counts add pages 1 to 3; %, _ and a backslash must match only as literal characters,
    // so % finds a single topic and _ finds none.
    for (const Case c : {Case{"摄影", 5, 15}, Case{"零花", 2, 0}, Case{"咖啡", 0, 1}, Case{"%", 0, 1},
                         Case{"_", 0, 0}, Case{"\\", 0, 0}}) {
        SCOPED_TRACE(c.key);
        const QJsonObject first = search(c.key, 1);
        EXPECT_EQ(first.value("circle").toArray().size(), c.circles);
        int topics = first.value("topic").toArray().size();
        // Later pages only add topics; circles are counted from page 1 alone.
        for (int page = 2; page <= 3; ++page) {
            const QJsonObject more = search(c.key, page, true);
            EXPECT_FALSE(more.contains("circle")) << "a later page is topics alone";
            topics += more.value("topic").toArray().size();
        }
        EXPECT_EQ(topics, c.topics);
    }
    const QJsonObject circle = search("零花", 1).value("circle").toArray().first().toObject();
    EXPECT_EQ(circle.value("title").toString(), "学生党");
    EXPECT_EQ(circle.value("logo").toString(), "seed_circle_4.png");
    // A key of only whitespace is refused.
    EXPECT_FALSE(post("/Circle/SearchAll", {{"key", " "}, {"page", "1"}}).value("status").toBool());
    // A NUL would end the key early: one starting with it matched everything.
    for (const QString &key :
         {QString(QChar(0)), QString(QChar(0)) + "摄影", QStringLiteral("摄") + QChar(0)}) {
        // Keys with a NUL at the start, at the start of a word or at the end are all refused with
        // no topics.
        const QJsonObject refused = post("/Circle/SearchAll", {{"key", key}, {"page", "1"}});
        EXPECT_FALSE(refused.value("status").toBool()) << key.size();
        EXPECT_TRUE(refused.value("data").toObject().value("topic").toArray().isEmpty()) << key.size();
    }
}

TEST_F(CircleSearchSandboxTest, ACircleHasItsOwnPagesAndFollowingItTwiceIsFine)
{
    QList<int> sizes;
    // Circle 13 holds 25 topics: pages of 10, 10 and 5, then an empty page 4.
    for (int page = 1; page <= 4; ++page)
        sizes << post("/Circle/ListCircleTopic", {{"circle_id", "13"}, {"page", QString::number(page)}})
                     .value("data")
                     .toArray()
                     .size();
    EXPECT_EQ(sizes, QList<int>({10, 10, 5, 0}));
    // Circle 14 answers an empty page, while the unknown circle 99 is refused outright.
    EXPECT_TRUE(post("/Circle/ListCircleTopic", {{"circle_id", "14"}, {"page", "1"}})
                    .value("data")
                    .toArray()
                    .isEmpty());
    EXPECT_FALSE(
        post("/Circle/ListCircleTopic", {{"circle_id", "99"}, {"page", "1"}}).value("status").toBool());

    EXPECT_TRUE(post("/Circle/FocusCircle", {{"circle_id", "13"}}).value("status").toBool());
    // Following a circle that is already followed still succeeds.
    EXPECT_TRUE(post("/Circle/FocusCircle", {{"circle_id", "13"}}).value("status").toBool());
    EXPECT_FALSE(post("/Circle/FocusCircle", {{"circle_id", "99"}}).value("status").toBool());
    // Calls the client directly to skip the fixture's token, so the request goes out with no
    // access_token.
    EXPECT_EQ(client.post(sandbox.apiBase() + "/Circle/FocusCircle", {{"circle_id", "13"}}).status, 401);

    EXPECT_EQ(post("/Circle/HotKey").value("data").toArray().size(), 10);
}

TEST_F(CircleSearchSandboxTest, MessagesListLikesAndCommentsNewestFirstAndMarkThemRead)
{
    // Five messages are unread at the start, all from the seed.
    EXPECT_EQ(post("/Circle/MsgTip").value("data").toArray().first().toInt(), 5);
    const QJsonArray messages = post("/Circle/MsgList").value("data").toArray();
    ASSERT_EQ(messages.size(), 15);
    // Starts above any year-first timestamp, so the first message passes the newest-first check.
    QString previous = "9999";
    int likes = 0;
    int textTopics = 0;
    for (const QJsonValue &value : messages) {
        const QJsonObject message = value.toObject();
        EXPECT_LE(message.value("create_time").toString(), previous);
        previous = message.value("create_time").toString();
        const bool like = message.value("type").toString() == "like";
        likes += like ? 1 : 0;
        // Like messages carry no content field, and comment messages do.
        EXPECT_EQ(message.contains("content"), !like);
        EXPECT_FALSE(message.value("nick_name").toString().isEmpty());
        // A message about a picture topic shows a stored picture key where text would be.
        if (message.value("topic_content_type").toString() == "text")
            ++textTopics;
        else
            EXPECT_TRUE(message.value("topic_content").toString().startsWith("seed_topic_"));
    }
    EXPECT_EQ(likes, 7);
    EXPECT_GT(textTopics, 0);
    // Listing the messages marks them read, so the tip drops to 0.
    EXPECT_EQ(post("/Circle/MsgTip").value("data").toArray().first().toInt(), 0);
}

} // namespace
} // namespace velunto::testing
