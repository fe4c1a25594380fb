/*
 * Launch tests built on StartupFixture, which supplies a sandbox server and the AppDelegate made
 * by launch(). With a stored login, the launch signs in the shared KQUser, roots the window at the
 * tab controller and posts to /Prompt/TaskPrompt; that reply drives the task tab's red dot and the
 * in-progress flag. Without a login, or with a name but no token, nothing is sent, and the root is
 * the start screen or the signed-out tabs depending on whether a name is stored. The last test
 * checks that a simulated memory warning empties ImageLoader's memory and ends its running loads.
 */
#include "StartupFixture.h"

#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <QJsonObject>

using namespace velunto;
using namespace velunto::testing;

namespace {
bool redDotShown(app::AppDelegate &delegate)
{
    // Reads false while the tabs do not exist yet, so it can be polled from right after launch.
    return delegate.tabBarVC() && !delegate.tabBarVC()->taskRedView()->isViewHidden();
}
} // namespace

TEST_F(StartupFixture, StoredLoginFetchesTheTaskPromptWithTheVendorAcceptHeader)
{
    storeLogin();
    launch();

    // The request is made asynchronously, so the test waits up to 15 seconds for the sandbox to
    // log it.
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests("/Prompt/TaskPrompt").isEmpty(); }, 15000));
    const QJsonObject logged = sandbox->requests("/Prompt/TaskPrompt").first();
    EXPECT_EQ(logged.value("method").toString(), "POST");
    EXPECT_EQ(logged.value("accept").toString(),
              "vnd.velunto-net.site+json; version=" + foundation::BundleInfo::version());
    EXPECT_TRUE(logged.value("fields").toObject().contains("access_token"));
    EXPECT_EQ(logged.value("status").toInt(), 200);

    EXPECT_TRUE(kit::KQUser::share()->isLogin());
    ASSERT_NE(delegate->tabBarVC(), nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->tabBarVC());
    // The demo user has steps under review and rejected: the dot shows.
    EXPECT_TRUE(waitFor([&] { return redDotShown(*delegate); }));
}

TEST_F(StartupFixture, RedDotFollowsTheAllFlagOfEachReply)
{
    storeLogin();
    // Each body is served once through setFault. The status-false reply keeps the flags left by
    // the case before it (all N, in Y), so the dot stays hidden and in stays true; the string
    // status "1" is handled as a success.
    const struct
    {
        const char *body;
        bool dotShown;
        bool inProgress;
    } cases[] = {
        {R"({"status":true,"data":{"all":"Y","in":"N"}})", true, false},
        {R"({"status":true,"data":{"all":"N","in":"Y"}})", false, true},
        // status false: flags unchanged, the dot refreshed from them.
        {R"({"status":false,"errMessage":"x"})", false, true},
        {R"({"status":"1","data":{"all":"Y"}})", true, false},
    };
    // Idle means DownLoadTools' manager holds no request, neither the launch's own prompt fetch
    // nor a reload.
    const auto idle = [] { return kit::DownLoadTools::share()->manager()->requests().isEmpty(); };
    launch();
    // The launch's own fetch must finish first, or it could use up the one-time reply meant for
    // the first case.
    ASSERT_TRUE(waitFor(idle, 15000));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(sandbox->setFault("/Prompt/TaskPrompt", {{"body", c.body}, {"times", 1}}));
        delegate->loadMyTaskModelInfor();
        ASSERT_TRUE(waitFor(idle, 15000));
        EXPECT_EQ(redDotShown(*delegate), c.dotShown);
        EXPECT_EQ(kit::KQUser::share()->taskPromptModel()->in_(), c.inProgress);
    }
}

TEST_F(StartupFixture, WithoutAStoredLoginNothingIsSentAndTheStartScreenIsTheRoot)
{
    launch();
    // Checked on the client manager right away and on the sandbox log after processing events, so
    // a request queued for later would also be caught.
    EXPECT_TRUE(kit::DownLoadTools::share()->manager()->requests().isEmpty());
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_EQ(delegate->tabBarVC(), nullptr);
    auto *root = qobject_cast<ui::NavigationController *>(delegate->window()->rootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(qobject_cast<app::StartVC *>(root->topViewController()), nullptr);
    processEvents();
    EXPECT_TRUE(sandbox->requests().isEmpty());
}

TEST_F(StartupFixture, AUserWhoLoggedOutStartsOnTheTabsLoggedOut)
{
    // Only the name is stored, with no password or token: the tabs are shown, but the user is
    // signed out.
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    EXPECT_NE(delegate->tabBarVC(), nullptr);
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_TRUE(kit::DownLoadTools::share()->manager()->requests().isEmpty());
}

// KQUser's rule decides at launch too: a stored login without its token is not signed in, sends nothing
// and leaves the tabs signed out.
TEST_F(StartupFixture, AStoredLoginWithoutItsTokenStartsOnTheTabsSignedOut)
{
    auto &defaults = foundation::UserDefaults::standard();
    defaults.setObject("myName", SandboxProcess::kDemoPhone);
    // A password without the token is still not a login.
    defaults.setObject("password", "1");
    launch();
    EXPECT_NE(delegate->tabBarVC(), nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->tabBarVC());
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_TRUE(kit::DownLoadTools::share()->manager()->requests().isEmpty());
    processEvents();
    EXPECT_TRUE(sandbox->requests("/Prompt/TaskPrompt").isEmpty());
}

// The memory warning drops the pictures in memory and the loads still running.
TEST_F(StartupFixture, TheMemoryWarningEmptiesThePictureMemoryAndEndsItsLoads)
{
    launch();
    CannedHttpServer server;
    // kept.png is answered at once; slow.png is held, so its load is still running when the
    // warning comes.
    server.setReply("/kept.png", "image/png", CannedHttpServer::png(Qt::red));
    server.hold("/slow.png");
    auto &loader = net::ImageLoader::shared();
    QObject kept;
    QObject slow;
    bool keptLoaded = false;
    bool slowCompleted = false;
    loader.load(
        QUrl(server.url("/kept.png")), &kept, QImage(), [](const QImage &) {},
        [&](const QImage &image, const QUrl &) { keptLoaded = !image.isNull(); });
    // The first load of kept.png puts it in memory.
    ASSERT_TRUE(waitFor([&] { return keptLoaded; }, 15000));
    loader.load(
        QUrl(server.url("/slow.png")), &slow, QImage(), [](const QImage &) {},
        [&](const QImage &, const QUrl &) { slowCompleted = true; });
    // Waits until the slow request reaches the server, so the warning finds it under way.
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/slow.png") == 1; }, 15000));

    ui::Application::shared().simulateMemoryWarning();
    // The server sees the held connection abandoned by the client.
    ASSERT_TRUE(waitFor([&] { return server.abandonedCount() == 1; }, 15000)) << "the slow load ended";
    // Releasing the reply after the warning must not reach the completion, because the load was
    // ended.
    server.release("/slow.png");
    processEvents();
    EXPECT_FALSE(slowCompleted);
    // A picture still in memory would complete before load() returns.
    bool again = false;
    loader.load(
        QUrl(server.url("/kept.png")), &kept, QImage(), [](const QImage &) {},
        [&](const QImage &, const QUrl &) { again = true; });
    // False right after load() returns, so the picture is no longer in memory; the wait then shows
    // that it is fetched again.
    EXPECT_FALSE(again);
    EXPECT_TRUE(waitFor([&] { return again; }, 15000));
}
