/*
 * Checks the task list and banner endpoints of the sandbox server. The fixture starts a sandbox.
 * credentials() adds the app's client id and secret to a form, list() posts a form to the task
 * list, and ids() extracts the task ids from a reply's data array. The tests cover paging,
 * ordering, filters, page validation, the two ways of authorising a call, and the addresses that
 * banners carry.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

class TaskListTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString(); }

    static Fields credentials(Fields fields)
    {
        fields.append({QStringLiteral("client_id"), QStringLiteral("ios")});
        fields.append({"client_secret", SandboxProcess::clientSecret()});
        return fields;
    }
    HttpResult list(const Fields &fields) { return client.post(sandbox.apiBase() + "/Task/List?", fields); }
    QList<qint64> ids(const HttpResult &result)
    {
        QList<qint64> found;
        for (const QJsonValue &task : result.json().value("data").toArray())
            found << task.toObject().value("id").toInteger();
        return found;
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
};

TEST_F(TaskListTest, PagesOfTenNewestFirstAndPastTheEndEmpty)
{
    struct Case
    {
        const char *type;
        const char *page;
        int count;
    };
    for (const Case c :
         {Case{"1", "1", 10}, Case{"1", "3", 10}, Case{"1", "4", 6}, Case{"1", "5", 0}, Case{"4", "2", 1}}) {
        SCOPED_TRACE(std::string(c.type) + " page " + c.page);
        const HttpResult result = list(credentials({{"type", c.type}, {"page", c.page}}));
        EXPECT_TRUE(result.json().value("status").toBool());
        EXPECT_EQ(ids(result).size(), c.count);
    }
    const QList<qint64> first = ids(list(credentials({{"type", "1"}, {"page", "1"}})));
    ASSERT_FALSE(first.isEmpty());
    // Checking the reversed list for ascending order means ids never increase from the first entry
    // to the last, so the newest task comes first.
    EXPECT_TRUE(std::is_sorted(first.rbegin(), first.rend()));
    // The discover filters narrow by property.
    for (const QJsonValue &task :
         list(credentials({{"property", "3"}, {"page", "1"}})).json().value("data").toArray())
        EXPECT_NE(task.toObject().value("id").toInteger(), 1001);
}

TEST_F(TaskListTest, APageThatIsNotAWholeNumberFromOneIsRefused)
{
    for (const char *page : {"0", "-1", "1.5", "x", "", "2abc"}) {
        SCOPED_TRACE(page);
        const HttpResult result = list(credentials({{"type", "1"}, {"page", page}}));
        // A bad page is refused inside the JSON reply with status false, while the HTTP status
        // stays 200, unlike the 401 for missing authorisation.
        EXPECT_EQ(result.status, 200);
        EXPECT_FALSE(result.json().value("status").toBool());
    }
}

TEST_F(TaskListTest, ClientCredentialsOrAValidTokenAreNeeded)
{
    // With neither client credentials nor a token the request is refused outright with HTTP 401.
    EXPECT_EQ(list({{"type", "1"}, {"page", "1"}}).status, 401);
    const HttpResult badToken = list(credentials({{"type", "1"}, {"page", "1"}, {"access_token", "nope"}}));
    // A bad token is refused even when valid client credentials come with it.
    EXPECT_EQ(badToken.status, 401);
    EXPECT_EQ(badToken.json().value("error").toString(), "invalid_token");
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    // A valid token alone, without client credentials, is enough to get a full first page.
    EXPECT_EQ(ids(list({{"type", "1"}, {"page", "1"}, {"access_token", token}})).size(), 10);
}

TEST_F(TaskListTest, BannersCarryFullPictureAddressesAndTaskBannersTheTask)
{
    const QJsonArray banners =
        client.post(sandbox.apiBase() + "/Spread/BannerDataList?", credentials({{"position", "index"}}))
            .json()
            .value("data")
            .toArray();
    ASSERT_EQ(banners.size(), 4);
    const QJsonObject task = banners[0].toObject();
    EXPECT_EQ(task.value("data_type").toString(), "task");
    EXPECT_EQ(task.value("id").toInteger(), 1011);
    EXPECT_EQ(task.value("stepUrl").toString(), sandbox.apiBase() + "/Task/Step/id/1011");
    // Picture addresses must be absolute addresses under the CDN base, not bare file names.
    EXPECT_TRUE(task.value("image_url").toString().startsWith(sandbox.cdnBase() + "/"));
    const QJsonObject wap = banners[1].toObject();
    EXPECT_EQ(wap.value("link").toString(), sandbox.apiBase() + "/pages/activity/summer");
    // Both addresses are fetched to show that they are actually served, not just well formed.
    EXPECT_EQ(client.get(wap.value("link").toString()).status, 200);
    EXPECT_EQ(client.get(task.value("image_url").toString()).status, 200);
}

} // namespace
} // namespace velunto::testing
