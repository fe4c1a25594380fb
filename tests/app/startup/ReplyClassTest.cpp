/*
 * Checks how the shared request tool sorts replies from the sandbox's /Prompt/TaskPrompt endpoint:
 * each fault set on the sandbox must end in exactly one block, which is either a success carrying
 * a map or list, a success carrying no value, or a failure. Compile-time checks require the
 * request methods to take their context object by reference. Two more tests show that a 2xx reply
 * naming a token error stays ordinary data, and that a tool destroyed while its request hangs runs
 * neither block after the time-out.
 */
#include "StartupFixture.h"

#include "kit/requests/DownLoadTools.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/HttpClient.h"
#include "support/EventWait.h"

#include <QJsonObject>
#include <type_traits>

using namespace velunto;
using namespace velunto::testing;

namespace {
// A request's blocks always have a context to be dropped with: there is no way to leave it out.
using Succeed = kit::DownLoadTools::SucceedBlock;
using Failed = kit::DownLoadTools::FailedBlock;
// Passing nullptr or a QObject pointer as the context does not compile; only a QObject reference
// does, as the third assert confirms.
static_assert(!std::is_invocable_v<decltype(&kit::DownLoadTools::getJsonDataWithUrlStr), kit::DownLoadTools &,
                                   QString, Succeed, Failed, std::nullptr_t>);
static_assert(!std::is_invocable_v<decltype(&kit::DownLoadTools::postJsonDataWithUrlStr),
                                   kit::DownLoadTools &, QString, QVariantMap, Succeed, Failed, QObject *>);
static_assert(std::is_invocable_v<decltype(&kit::DownLoadTools::getJsonDataWithUrlStr), kit::DownLoadTools &,
                                  QString, Succeed, Failed, QObject &>);

enum class Outcome { SuccessWithObject, SuccessWithNil, Failure };

// One row of the table: the name shown by SCOPED_TRACE, the fault object handed to the sandbox for
// the endpoint, and the class the reply must land in.
struct ReplyCase
{
    const char *name;
    QJsonObject fault;
    Outcome outcome;
};
} // namespace

TEST_F(StartupFixture, RepliesAreClassedAsTheRequestToolPromises)
{
    foundation::VirtualClock clock;
    // A 2xx array counts like an object. A scalar such as 42 or an empty body is a success with no
    // value. Unparsable text, an unaccepted content type, status 500, a dropped connection and a
    // held request all fail.
    const ReplyCase cases[] = {
        {"2xx JSON object", {{"body", R"({"status":true,"data":{"all":"N"}})"}}, Outcome::SuccessWithObject},
        {"2xx JSON array", {{"body", "[1,2]"}}, Outcome::SuccessWithObject},
        {"empty body", {{"body", "empty"}}, Outcome::SuccessWithNil},
        {"JSON scalar", {{"body", "42"}}, Outcome::SuccessWithNil},
        {"malformed", {{"body", "garbage"}}, Outcome::Failure},
        {"content type not accepted", {{"body", "{}"}, {"content_type", "text/xml"}}, Outcome::Failure},
        {"500", {{"status", 500}, {"body", R"({"status":false})"}}, Outcome::Failure},
        {"dropped connection", {{"drop", true}}, Outcome::Failure},
        {"time-out", {{"hang", true}}, Outcome::Failure},
    };
    auto *tools = kit::DownLoadTools::share();
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared first so that, for example, the text/xml content type of one case
        // cannot carry into the next.
        ASSERT_TRUE(sandbox->clearFaults());
        ASSERT_TRUE(sandbox->setFault("/Prompt/TaskPrompt", c.fault));
        int successes = 0;
        int failures = 0;
        QVariant reply;
        tools->postJsonDataWithUrlStr(
            sandbox->apiBase() + "/Prompt/TaskPrompt", {{"access_token", "x"}},
            [&](quint64, const QVariant &value) {
                ++successes;
                reply = value;
            },
            [&](quint64, const net::HttpResult &) { ++failures; }, *tools);
        const auto answered = [&] { return successes + failures > 0; };
        // For a held request the virtual clock replaces real waiting. Once the sandbox has logged
        // the request, 59 s pass with no block run, and the last 1 s reaches the 60 s time-out
        // that makes it fail.
        if (c.fault.contains("hang")) {
            ASSERT_TRUE(waitFor([&] { return !sandbox->requests("/Prompt/TaskPrompt").isEmpty(); }, 15000));
            clock.advance(59'000);
            processEvents();
            EXPECT_FALSE(answered()) << "not before 60 s";
            clock.advance(1'000);
        }
        ASSERT_TRUE(waitFor(answered, 15000));
        // Events run once more after the first block, so a second, late block would show in the
        // count of exactly one.
        processEvents();
        EXPECT_EQ(successes + failures, 1);
        switch (c.outcome) {
        case Outcome::SuccessWithObject:
            EXPECT_EQ(successes, 1);
            EXPECT_TRUE(reply.typeId() == QMetaType::QVariantMap ||
                        reply.typeId() == QMetaType::QVariantList);
            break;
        case Outcome::SuccessWithNil:
            EXPECT_EQ(successes, 1);
            // No value may be either an invalid or a null QVariant; both pass.
            EXPECT_FALSE(reply.isValid() && !reply.isNull());
            break;
        case Outcome::Failure:
            EXPECT_EQ(failures, 1);
            break;
        }
    }
}

// The reply is 2xx with a token error word in its body. The password set beforehand must survive,
// which shows that no sign-out happened.
TEST_F(StartupFixture, ATokenWordInASuccessfulReplyIsJustData)
{
    ASSERT_TRUE(sandbox->setFault("/Prompt/TaskPrompt", {{"body", R"({"error":"invalid_token"})"}}));
    foundation::UserDefaults::standard().setObject("password", "1");
    bool succeeded = false;
    kit::DownLoadTools::share()->postJsonDataWithUrlStr(
        sandbox->apiBase() + "/Prompt/TaskPrompt", {}, [&](quint64, const QVariant &) { succeeded = true; },
        nullptr, *kit::DownLoadTools::share());
    ASSERT_TRUE(waitFor([&] { return succeeded; }, 15000));
    EXPECT_TRUE(foundation::UserDefaults::standard().hasKey("password"));
}

TEST_F(StartupFixture, AClosedScreensRequestRunsNoBlock)
{
    foundation::VirtualClock clock;
    // The server holds the request open; only the tool's time-out could end it now.
    ASSERT_TRUE(sandbox->setFault("/Prompt/TaskPrompt", {{"hang", true}}));
    int blocksRun = 0;
    {
        // A tool of the screen's own, used as its own context, is destroyed at the end of this
        // block while the server still holds the request.
        kit::DownLoadTools screenTools;
        screenTools.postJsonDataWithUrlStr(
            sandbox->apiBase() + "/Prompt/TaskPrompt", {}, [&](quint64, const QVariant &) { ++blocksRun; },
            [&](quint64, const net::HttpResult &) { ++blocksRun; }, screenTools);
        // The sandbox logs a held request as it arrives: from here on it is with the server.
        ASSERT_TRUE(waitFor([&] { return !sandbox->requests("/Prompt/TaskPrompt").isEmpty(); }, 15000));
    }
    // The screen has closed. Past the time-out a request still alive would have failed by now.
    clock.advance(120'000);
    processEvents();
    EXPECT_EQ(blocksRun, 0);
}
