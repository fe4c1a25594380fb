/*
 * Drives the app's tab shell through a sign-out from the settings screen and a dismissal of the
 * login screen, then checks the sandbox's request log and the window for signs that a screen used
 * the cleared token. The fixture's settle() pumps the simulated clock through several transitions.
 * requestsWithAnEmptyToken() scans every logged request's query and form fields. The test waits
 * for the HTTP client's in-flight list to drain before the sign-out and again after it, so that
 * only requests sent once the screens are at rest are judged.
 */
#include "app/KQTabBarViewController.h"
#include "kit/screens/ShellHooks.h"
#include "kit/user/KQUser.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"

#include <QJsonObject>
#include <QPointer>

namespace velunto::testing {
namespace signed_out_requests_test {

// Twenty milliseconds past one transition's length, so that an animated push, pop or presentation
// has finished when the clock is advanced by it.
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;

class SignedOutRequestsTest : public ScreenTest
{
protected:
    void settle()
    {
        // Advances the clock by four transition spans in turn, so that transitions started by
        // earlier ones also finish, such as a presentation triggered by a sign-out.
        for (int i = 0; i < 4; ++i)
            advance(kTransitionMs);
    }
    // The logged requests that carried `access_token` with nothing in it, as "path field-or-query".
    static QStringList requestsWithAnEmptyToken()
    {
        QStringList found;
        for (const QJsonObject &entry : sandbox().requests()) {
            // Both the query string and the form fields are checked, so a token sent either way is
            // caught, and each hit names which of the two held it.
            for (const char *part : {"query", "fields"}) {
                const QJsonValue token = entry.value(part).toObject().value("access_token");
                // isUndefined() keeps requests with no access_token key out of the list; only a
                // present key whose text equals the marker compared here counts.
                if (!token.isUndefined() && token.toString() == QLatin1String("***(0)"))
                    found << entry.value("path").toString() + ' ' + part;
            }
        }
        return found;
    }

    // A QPointer, because the rebuild hook below may run after the tab controller is destroyed; it
    // then reads null instead of a dangling address.
    QPointer<app::KQTabBarViewController> tabs;
};

// Signing out and leaving the login screen without signing in sends nothing that needs the token that is
// gone: no request goes out with an empty token, and no "请重新登录" follows.
TEST_F(SignedOutRequestsTest, LeavingTheLoginScreenAfterSigningOutSendsNoRequestWithoutAToken)
{
    ASSERT_TRUE(storeLogin());
    tabs = new app::KQTabBarViewController;
    // The shell's rebuild hook is pointed at this test's tab controller, so a sign-out that
    // rebuilds the tabs acts on the one shown.
    kit::ShellHooks::shared().rebuildTabs = [this] {
        if (tabs)
            tabs->initViewControllers();
    };
    showRoot(tabs);
    settle();
    // Index 3 is the tab whose navigation stack starts at the Mine screen, as the next assertions
    // check.
    tabs->setSelectedIndex(3);
    settle();
    auto *navigation = qobject_cast<ui::NavigationController *>(tabs->selectedViewController());
    ASSERT_TRUE(navigation);
    ASSERT_TRUE(qobject_cast<usercentre::MineNewVc *>(navigation->topViewController()));
    // The Mine screen's first requests must be answered before the sign-out, so that the final
    // check sees only what followed it.
    ASSERT_TRUE(waitFor([] { return net::HttpClient::allRequests().isEmpty(); }));

    auto *settings = new usercentre::MRVSettingVC;
    settings->setIsSHowBack(true);
    navigation->pushViewController(settings, true);
    settle();
    // Signing out presents the login screen over the tabs inside a navigation controller, which is
    // found below at the top of the presentation chain.
    settings->unLoginBtnClick();
    settle();
    auto *presented = qobject_cast<ui::NavigationController *>(tabs->topOfPresentationChain());
    ASSERT_TRUE(presented);
    QWidget *back = findView<QWidget>(presented->topViewController()->view(), "nvLeftBackBtn");
    ASSERT_TRUE(back);
    // Tapping the login screen's back button leaves without signing in; the assertions then
    // confirm that nothing is presented and no user is logged in.
    tap(back);
    settle();
    ASSERT_FALSE(tabs->presentedViewController());
    ASSERT_FALSE(kit::KQUser::share()->isLogin());

    // Whatever the screens asked for has been answered.
    ASSERT_TRUE(waitFor([] { return net::HttpClient::allRequests().isEmpty(); }));
    // A second settle and wait, because answers to the first batch can make screens send more
    // requests.
    settle();
    ASSERT_TRUE(waitFor([] { return net::HttpClient::allRequests().isEmpty(); }));
    EXPECT_EQ(requestsWithAnEmptyToken(), QStringList());
    EXPECT_EQ(findByText(&window(), "请重新登录"), nullptr);
    screenshot("signed_out");
}

} // namespace signed_out_requests_test
} // namespace velunto::testing
