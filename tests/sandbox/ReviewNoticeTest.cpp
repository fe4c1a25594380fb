/*
 * Checks that operator reviews of a task step file notices for the user. The demo user logs in,
 * the sandbox passes and then rejects a step for that phone, and after each review the first entry
 * of page 1 of /Task/MyNotice must describe it, which shows newest first. A second account's
 * notices must not mention the task.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// A step review by the operator files a task notice for the user, newest first in the message centre.
TEST(ReviewNoticeTest, PassingAndRejectingAStepFileANotice)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client{sandbox};
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    // Yields an empty object when the page has no notices, so later checks fail on their values
    // instead of reading past the end.
    auto newest = [&] {
        const QJsonArray notices =
            client.post(sandbox.apiBase() + "/Task/MyNotice", {{"access_token", token}, {"page", "1"}})
                .json()
                .value("data")
                .toArray();
        return notices.isEmpty() ? QJsonObject() : notices.first().toObject();
    };

    ASSERT_TRUE(sandbox.passStep(SandboxProcess::kDemoPhone, 10351));
    QJsonObject notice = newest();
    EXPECT_EQ(notice.value("business_type").toString(), "task");
    EXPECT_EQ(notice.value("business_id").toString(), "1035");
    EXPECT_EQ(notice.value("taskStatus").toString(), "已通过");
    EXPECT_TRUE(notice.value("content").toString().contains("「关注「慢生活」公众号并回复关键词」第1步"));
    EXPECT_TRUE(notice.value("stepUrl").toString().endsWith("/Task/Step/id/1035"));
    EXPECT_TRUE(notice.value("logo").toString().startsWith("http"));

    // The rejection reason must appear in the notice text after the step number.
    ASSERT_TRUE(sandbox.rejectStep(SandboxProcess::kDemoPhone, 10352, "截图不清晰"));
    notice = newest();
    EXPECT_EQ(notice.value("taskStatus").toString(), "已驳回");
    EXPECT_TRUE(notice.value("content").toString().contains("第2步被驳回：截图不清晰"));

    // Another user's notices are untouched.
    const QString other = client.login("13800138001", "chenlu2024").value("access_token").toString();
    const QJsonArray theirs =
        client.post(sandbox.apiBase() + "/Task/MyNotice", {{"access_token", other}, {"page", "1"}})
            .json()
            .value("data")
            .toArray();
    // An empty list passes; only a notice carrying the reviewed task's id fails.
    for (const QJsonValue &value : theirs)
        EXPECT_NE(value.toObject().value("business_id").toString(), "1035");
}

} // namespace
} // namespace velunto::testing
