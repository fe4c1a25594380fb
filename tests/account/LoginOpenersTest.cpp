/*
 * Drives the running app through three ways into the login screen: the start screen's left button,
 * a tab bar button tapped while signed out, and the re-login alert raised when the task-prompt
 * fetch gets a 401. Each test finds the LoginVC with topLogin and signs in with the sandbox's demo
 * phone and password through logInOn. It then checks where the app ends up: the selected tab,
 * nothing left presented, and for the start screen a task-prompt fetch. Launching, settling,
 * waiting and the sandbox come from AccountScreenTest.
 */
#include "AccountTestSupport.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

namespace velunto::testing {
namespace {

class LoginOpenersTest : public AccountScreenTest
{
protected:
    account::LoginVC *topLogin() const
    {
        // Null when no navigation controller is on top or its top controller is not a LoginVC, so
        // callers can assert against nullptr before using it.
        return topNavigation() ? qobject_cast<account::LoginVC *>(topNavigation()->topViewController())
                               : nullptr;
    }

    void logInOn(account::LoginVC *login)
    {
        typeInto(login->view(), "nameTextField", SandboxProcess::kDemoPhone);
        typeInto(login->view(), "passWordTextField", SandboxProcess::kDemoPassword);
        tapNamed(login->view(), "loginBtn");
        // The sign-in finishes asynchronously, so this polls the shared user's login flag for up
        // to 15000 ms. A failed ASSERT here returns only from logInOn, not from the calling test.
        ASSERT_TRUE(waitFor([] { return kit::KQUser::share()->isLogin(); }, 15000));
        // Settled twice so that work queued during the first pass also runs before the caller
        // reads the tabs.
        settle();
        settle();
    }

    app::KQTabBarViewController *tabs() const
    {
        return qobject_cast<app::KQTabBarViewController *>(appWindow()->rootViewController());
    }
};

TEST_F(LoginOpenersTest, TheStartScreensLoginLandsOnTheTabs)
{
    launch();
    tapNamed(appWindow(), "leftBtn");
    settle();
    account::LoginVC *login = topLogin();
    ASSERT_NE(login, nullptr);
    // Two controllers: the start screen at the root and the login screen pushed over it.
    EXPECT_EQ(topNavigation()->viewControllers().size(), 2) << "pushed over the start screen";
    logInOn(login);
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    ASSERT_TRUE(waitForSent("/Prompt/TaskPrompt", 1));
}

TEST_F(LoginOpenersTest, TheTabGatesLoginSelectsTheTappedTab)
{
    // Logged in once before, signed out since: the tabs come up with nobody signed in.
    foundation::UserDefaults::standard().setObject(kit::keys::kMyName, SandboxProcess::kDemoPhone);
    launch();
    ASSERT_NE(tabs(), nullptr);
    // Button 3 is the tab the test expects to stay selected after the login, checked below.
    tap(tabs()->tabBar()->buttonAt(3));
    settle();
    account::LoginVC *login = topLogin();
    ASSERT_NE(login, nullptr);
    // The phone saved under kMyName before launch is filled in for the user.
    EXPECT_EQ(login->nameTextField()->text(), SandboxProcess::kDemoPhone);
    logInOn(login);
    EXPECT_EQ(tabs()->selectedIndex(), 3);
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
}

TEST_F(LoginOpenersTest, AnExpiredTokensPromptLogsInAndStaysPut)
{
    ASSERT_TRUE(storeLogin());
    launch();
    ASSERT_NE(tabs(), nullptr);
    tap(tabs()->tabBar()->buttonAt(1));
    settle();
    // The launch's own fetch goes through first.
    ASSERT_TRUE(waitForSent("/Prompt/TaskPrompt", 1));
    // Waits for the download manager's queue to drain so the fault set next applies to the reload
    // below and not to a launch request still in flight.
    ASSERT_TRUE(waitFor([] { return kit::DownLoadTools::share()->manager()->requests().isEmpty(); }, 15000));
    ASSERT_TRUE(sandbox().setFault(
        "/Prompt/TaskPrompt", {{"status", 401}, {"body", R"({"error":"invalid_token"})"}, {"times", 1}}));
    app::AppDelegate::shared()->loadMyTaskModelInfor();
    ui::AlertView *alert = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            alert = findView<ui::AlertView>(appWindow(), "reLoginAlert");
            return alert != nullptr;
        },
        15000));
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    // Button 0 of the re-login alert opens the login screen; the user is already signed out by
    // then, as checked just above.
    tap(alert->buttonAtIndex(0));
    settle();
    account::LoginVC *login = topLogin();
    ASSERT_NE(login, nullptr);
    logInOn(login);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
}

} // namespace
} // namespace velunto::testing
