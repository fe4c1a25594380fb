/*
 * Checks the sandbox's fault switch, which replaces or disturbs the answers of one path and is set
 * through SandboxProcess, a start option or seeded random draws. The fixture logs in, and
 * taskPrompt posts to /Prompt/TaskPrompt with a chosen client timeout. Tests set a fault, make
 * requests, then read back the sandbox's request log. A fault given times ends after that many
 * requests; the others last until cleared.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

class FaultSwitchTest : public ::testing::Test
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

    // The timeout lets the hang case give up after 200 ms instead of 15 s.
    HttpResult taskPrompt(int timeoutMs = 15000)
    {
        return client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}}, timeoutMs);
    }

    SandboxProcess sandbox;
    SandboxClient client{sandbox};
    QString token;
};

TEST_F(FaultSwitchTest, AFaultReplacesStatusBodyAndContentType)
{
    struct Case
    {
        QJsonObject spec;
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    // Each spec sets a body and may set a status and content type; without a content type the
    // reply keeps the JSON type, and the body empty yields zero bytes.
    const Case cases[] = {
        {{{"body", "<status>1</status>"}, {"content_type", "text/xml"}},
         200,
         "<status>1</status>",
         "text/xml"},
        {{{"body", "42"}}, 200, "42", "application/json; charset=utf-8"},
        {{{"body", "empty"}}, 200, "", "application/json; charset=utf-8"},
        {{{"status", 500}, {"body", "{\"status\":false,\"errMessage\":\"boom\"}"}},
         500,
         "{\"status\":false,\"errMessage\":\"boom\"}",
         "application/json; charset=utf-8"},
        {{{"status", 401}, {"body", "{\"error\":\"expired_token\"}"}},
         401,
         "{\"error\":\"expired_token\"}",
         "application/json; charset=utf-8"},
    };
    // Each setFault replaces the previous fault on the path, so every case sees only its own spec.
    for (const Case &testCase : cases) {
        ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", testCase.spec));
        const HttpResult reply = taskPrompt();
        EXPECT_EQ(reply.status, testCase.status) << testCase.body.toStdString();
        EXPECT_EQ(reply.body, testCase.body);
        EXPECT_EQ(reply.contentType, testCase.contentType) << testCase.body.toStdString();
    }

    // The path with a trailing ? still reaches TaskPrompt; the reply must have a body that does
    // not parse as JSON.
    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt?", {{"body", "garbage"}}));
    const HttpResult garbage = taskPrompt();
    EXPECT_EQ(garbage.status, 200);
    EXPECT_FALSE(garbage.body.isEmpty());
    EXPECT_TRUE(garbage.json().isEmpty()) << "garbage is not JSON";

    // A status with no body gives a reply whose status field is not true.
    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", {{"status", 503}}));
    EXPECT_EQ(taskPrompt().status, 503);
    EXPECT_FALSE(taskPrompt().json().value("status").toBool());

    ASSERT_TRUE(sandbox.clearFaults());
    EXPECT_TRUE(taskPrompt().json().value("status").toBool());
    // Index 3 is the fourth logged request, the 500 case, so the log keeps the status each answer
    // went out with.
    EXPECT_EQ(sandbox.requests("/Prompt/TaskPrompt").at(3).value("status").toInt(), 500);
}

TEST_F(FaultSwitchTest, DroppedDelayedAndUnansweredRequests)
{
    // Not limited in times: the client resends a request once when a kept-alive connection closes.
    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", {{"drop", true}}));
    const HttpResult dropped = taskPrompt();
    EXPECT_EQ(dropped.status, 0);
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    // A dropped request is logged with status 0.
    EXPECT_EQ(sandbox.requests("/Prompt/TaskPrompt").last().value("status").toInt(), 0);

    // times 1 limits the fault to a single request, so the next one gets the normal reply.
    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", {{"status", 500}, {"times", 1}}));
    EXPECT_EQ(taskPrompt().status, 500);
    EXPECT_TRUE(taskPrompt().json().value("status").toBool()) << "the fault was for one request";

    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", {{"delay_ms", 30}, {"times", 1}}));
    EXPECT_TRUE(taskPrompt().json().value("status").toBool()) << "a delay alone keeps the normal reply";

    ASSERT_TRUE(sandbox.setFault("/Prompt/TaskPrompt", {{"hang", true}}));
    // The client gives up after 200 ms on a request the server never answers.
    const HttpResult unanswered = taskPrompt(200);
    EXPECT_EQ(unanswered.status, 0);
    EXPECT_NE(unanswered.error, QNetworkReply::NoError);
    // Clears only this path's faults.
    ASSERT_TRUE(sandbox.clearFaults("/Prompt/TaskPrompt"));
    EXPECT_TRUE(taskPrompt().json().value("status").toBool())
        << "the server still serves after a client gave up";
}

TEST(FaultSwitchCommandLineTest, FaultsCanBeSetAtStart)
{
    // The start option joins the path and a comma-separated spec with =, and applies from the
    // first request.
    SandboxProcess sandbox({"--fault", "/site/GetAccessToken?=status=500,body=empty"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    HttpResult result;
    client.exchange("whatever", &result);
    EXPECT_EQ(result.status, 500);
    EXPECT_TRUE(result.body.isEmpty());
}

TEST(FaultSwitchAdminTest, TheAdminPathNeedsTheToken)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const HttpResult reply =
        client.postRaw(sandbox.apiBase() + "/admin/fault", R"({"path": "/Prompt/TaskPrompt", "status": 500})",
                       "application/json");
    EXPECT_EQ(reply.status, 403);
}

// The faults a seed draws: the same for the same seed (per path, whatever else was asked in between),
// another set for another seed, each of the four kinds, and only on about the share asked for.
TEST(RandomFaultTest, ASeedDrawsTheSameFaultsPerPathEveryTime)
{
    const auto run = [](const QString &seed, bool interleave) {
        SandboxProcess sandbox({"--random-faults", seed + ":20:200"});
        EXPECT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        SandboxClient client(sandbox);
        for (int i = 0; i < 60; ++i) {
            // Sixty requests to one path; with interleave, a request to another path goes between
            // each, which must not change this path's draws.
            client.get(sandbox.apiBase() + "/pages/activity/summer", 5000);
            if (interleave)
                client.get(sandbox.apiBase() + "/site/", 5000);
        }
        QStringList drawn;
        for (const QJsonObject &request : sandbox.requests("/pages/activity/summer")) {
            const QJsonObject fault = request.value("fault").toObject();
            // "-" marks a request without a fault, and the others become compact JSON, so two runs
            // compare entry by entry.
            drawn << (fault.isEmpty()
                          ? QStringLiteral("-")
                          : QString::fromUtf8(QJsonDocument(fault).toJson(QJsonDocument::Compact)));
        }
        return drawn;
    };
    const QStringList first = run("42", false);
    // A dropped request may be sent again by the client: each such retry is a request of its own.
    ASSERT_GE(first.size(), 60);
    EXPECT_EQ(run("42", true), first);
    EXPECT_NE(run("43", false), first);
    const qsizetype faulted = first.size() - first.count("-");
    // Between 4 and 24 of the at least sixty requests draw a fault.
    EXPECT_GT(faulted, 3);
    EXPECT_LT(faulted, 25);
    const QString all = first.join(' ');
    // Each of the four kinds must show up somewhere in the joined JSON text.
    for (const char *kind : {"drop", "delay_ms", "500", "garbage"})
        EXPECT_TRUE(all.contains(QLatin1String(kind))) << kind << " in " << all.toStdString();

    // Each malformed spec keeps the sandbox from starting.
    for (const QString bad : {"x", "1:101", "1:5:-3", "1:2:3:4", ""}) {
        SandboxProcess refused({"--random-faults", bad});
        EXPECT_FALSE(refused.isReady()) << bad.toStdString();
    }
}

} // namespace
} // namespace velunto::testing
