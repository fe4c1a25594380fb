/*
 * Covers a rejected access token. The user is signed out, the password but not the token is
 * removed from the stored settings, and only one re-login prompt shows however many requests fail.
 * A table checks which reply bodies the request tool counts as a token expiry. A last test shows
 * the prompt again right after its login button is tapped.
 */
#include "StartupFixture.h"

#include "app/AppDelegate.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/ReLoginAlertView.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

using namespace velunto;
using namespace velunto::testing;

TEST_F(StartupFixture, AnExpiredTokenSignsOutAndPutsUpOnePrompt)
{
    storeLogin("no-such-token");
    launch();
    // Idle means the shared tool's manager holds no requests, so every reply so far has been
    // handled.
    const auto idle = [] { return kit::DownLoadTools::share()->manager()->requests().isEmpty(); };
    ASSERT_TRUE(waitFor(idle, 15000));
    // A second rejected request while the prompt is up.
    delegate->loadMyTaskModelInfor();
    ASSERT_TRUE(waitFor(idle, 15000));

    EXPECT_EQ(sandbox->requests("/Prompt/TaskPrompt").size(), 1)
        << "the second fetch is not sent: the user is signed out by then";
    EXPECT_EQ(visibleAlertMessages(), QStringList{"提示/请重新登录"});
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    auto &defaults = foundation::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasKey("password"));
    // The settings are written out and read back from the file to check what is stored on disk,
    // not only what is held in memory.
    defaults.synchronize();
    const QVariantMap stored =
        foundation::PropertyList::readFile(defaults.filePath()).value_or(QVariant()).toMap();
    EXPECT_FALSE(stored.contains("password"));
    EXPECT_TRUE(stored.contains("access_token"));
}

TEST_F(StartupFixture, TwoTokenFailuresInARowKeepOnePrompt)
{
    storeLogin("no-such-token");
    foundation::UserDefaults::standard().removeObjectForKey("myName");
    launch();
    const auto idle = [] { return kit::DownLoadTools::share()->manager()->requests().isEmpty(); };
    ASSERT_TRUE(waitFor(idle, 15000));
    // Signed in again by hand, so that the next request goes out and fails the same way.
    for (int i = 0; i < 2; ++i) {
        foundation::UserDefaults::standard().setObject("password", "1");
        kit::DownLoadTools::share()->postJsonDataWithUrlStr(sandbox->apiBase() + "/Prompt/TaskPrompt",
                                                            {{"access_token", "no-such-token"}}, nullptr,
                                                            nullptr, *kit::DownLoadTools::share());
        ASSERT_TRUE(waitFor(idle, 15000));
        EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("password"));
    }
    EXPECT_EQ(sandbox->requests("/Prompt/TaskPrompt").size(), 3);
    EXPECT_EQ(visibleAlertMessages(), QStringList{"提示/请重新登录"});
}

TEST(TokenExpiryWords, OnlyTheExactWordsInAnObjectCount)
{
    // Only invalid_token, expired_token and malformed_token count, exactly and in lowercase, in
    // the error field of a map. A changed case, a leading space, another error, the same map
    // inside a list, and no JSON at all do not count.
    const struct
    {
        QVariant json;
        bool expiry;
    } cases[] = {
        {QVariantMap{{"error", "invalid_token"}}, true},
        {QVariantMap{{"error", "expired_token"}}, true},
        {QVariantMap{{"error", "malformed_token"}}, true},
        {QVariantMap{{"error", "Invalid_token"}}, false},
        {QVariantMap{{"error", " invalid_token"}}, false},
        {QVariantMap{{"error", "invalid_client"}}, false},
        {QVariantList{QVariantMap{{"error", "invalid_token"}}}, false},
        {QVariant(), false},
    };
    for (const auto &c : cases) {
        net::HttpResult result;
        result.json = c.json;
        EXPECT_EQ(kit::DownLoadTools::isTokenExpiry(result), c.expiry) << c.json.toString().toStdString();
    }
}

TEST_F(StartupFixture, ATokenFailureRightAfterTheLoginButtonPutsUpANewPrompt)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    kit::ReLoginAlertView::share()->show();
    // After events run the test expects one prompt, not none: the new show must not be lost to the
    // tapped alert's dismissal.
    tap(findByText(delegate->window(), "登录"));
    // In the same turn, before the tapped alert is gone: the prompt must show again.
    kit::ReLoginAlertView::share()->show();
    processEvents();
    EXPECT_EQ(visibleAlertMessages(), QStringList{"提示/请重新登录"});
}
