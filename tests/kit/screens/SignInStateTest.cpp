#include "account/LoginVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/ReLoginAlertView.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <QPointer>

namespace velunto::testing {
namespace {

constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

class SignInStateTest : public ScreenTest
{
protected:
    // The login screen presented over `screen`, or nullptr.
    static account::LoginVC *loginOver(ui::ViewController *screen)
    {
        auto *navigation = qobject_cast<kit::KQNavigationController *>(screen->presentedViewController());
        return navigation ? qobject_cast<account::LoginVC *>(navigation->topViewController()) : nullptr;
    }
};

// Signed in exactly while the flag is set or the token, the user name and the password marker are all
// stored; clearing the flag with all three stored does not stick.
TEST_F(SignInStateTest, IsLoginFollowsTheThreeStoredKeys)
{
    const struct
    {
        bool token, username, password, flagCleared, signedIn;
    } cases[] = {
        {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, true, false, false},   {false, true, true, false, false},
        {true, true, true, false, true},     {true, true, true, true, true},
    };
    auto &defaults = foundation::UserDefaults::standard();
    auto *user = kit::KQUser::share();
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.token << c.username << c.password << c.flagCleared);
        defaults.removeObjectForKey(kit::keys::kAccessToken);
        defaults.removeObjectForKey(kit::keys::kUsername);
        defaults.removeObjectForKey(kit::keys::kPassword);
        user->setIsLogin(false);
        if (c.token)
            defaults.setObject(kit::keys::kAccessToken, QStringLiteral("t"));
        if (c.username)
            defaults.setObject(kit::keys::kUsername, QStringLiteral("u"));
        if (c.password)
            defaults.setObject(kit::keys::kPassword, QStringLiteral("1"));
        if (c.flagCleared) {
            ASSERT_TRUE(user->isLogin());
            user->setIsLogin(false);
        }
        EXPECT_EQ(user->isLogin(), c.signedIn);
    }
}

TEST_F(SignInStateTest, SigningOutClearsTheTaskPromptFlags)
{
    ASSERT_TRUE(storeLogin());
    auto *flags = kit::KQUser::share()->taskPromptModel();
    flags->setFromReplyData({{"all", "Y"}, {"in", "Y"}, {"wait", "Y"}});
    foundation::UserDefaults::standard().removeObjectForKey(kit::keys::kPassword);
    kit::KQUser::share()->setIsLogin(false);
    EXPECT_FALSE(flags->all());
    EXPECT_FALSE(flags->in_());
    EXPECT_FALSE(flags->wait());
}

// A token-expiry reply on the block path puts up the prompt; its "登录" opens the login over whatever is
// on top, even when the root already presents a screen. Signing in there closes the login; leaving it
// rebuilds the tabs.
TEST_F(SignInStateTest, TheBlockPathPromptOpensTheLoginOnTopAndActsOnItsAnswer)
{
    int rebuilds = 0;
    kit::ShellHooks::shared().rebuildTabs = [&] { ++rebuilds; };
    auto *root = new kit::KQBaseViewContrller;
    show(root);
    auto *covering = new kit::KQBaseViewContrller;
    root->navigationController()->presentViewController(new kit::KQNavigationController(covering), true);
    advance(kTransitionMs);

    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        ASSERT_TRUE(storeLogin());
        foundation::UserDefaults::standard().setObject(kit::keys::kAccessToken,
                                                       QStringLiteral("no-such-token"));
        bool failed = false;
        auto *tools = kit::DownLoadTools::share();
        tools->postJsonDataWithUrlStr(
            kit::setting(kit::config::kApiBase) + "/Prompt/TaskPrompt",
            {{kit::keys::kAccessToken, kit::storedAccessToken()}}, nullptr,
            [&](quint64, const net::HttpResult &) { failed = true; }, *tools);
        ASSERT_TRUE(waitFor([&] { return failed; }, 15000));
        EXPECT_FALSE(kit::KQUser::share()->isLogin());
        EXPECT_FALSE(foundation::UserDefaults::standard().hasKey(kit::keys::kPassword));

        QWidget *button = findByText(&window(), QStringLiteral("登录"));
        ASSERT_NE(button, nullptr);
        tap(button);
        advance(kTransitionMs);
        QPointer<account::LoginVC> login = loginOver(covering->navigationController());
        ASSERT_FALSE(login.isNull()) << "presented over the covering screen, the top of the chain";
        EXPECT_EQ(login->loginDelegate(), kit::ReLoginAlertView::share());

        if (signedIn) {
            // The login screen signs in, then tells its delegate.
            ASSERT_TRUE(storeLogin());
            login->loginDelegate()->isLoginSucceed(true, login);
        } else {
            // Back on the login screen while signed out: it tells its delegate NO.
            login->pullToLastVc();
        }
        advance(kTransitionMs);
        processEvents();
        if (signedIn) {
            EXPECT_EQ(covering->navigationController()->presentedViewController(), nullptr)
                << "the login closed";
            EXPECT_EQ(rebuilds, 0);
        } else {
            EXPECT_EQ(rebuilds, 1) << "left without signing in: back to the first tab";
        }
    }
}

} // namespace
} // namespace velunto::testing
