/*
 * Checks what happens when the server treats a request's token as expired, on the screen's form
 * path and on the request tool's JSON post. On both paths the user is signed out, the stored
 * password is removed, and only that path's own named alert asks the user to sign in again. The
 * form path records the screen as ReLoginAlert's delegate and calls no completion. The tool path
 * leaves the delegate empty and runs its failure block after sign-out. The ReLoginAlert and
 * ReLoginAlertView singletons keep their alerts and delegate, so each case clears them.
 */
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/ReLoginAlert.h"
#include "kit/requests/ReLoginAlertView.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "support/EventWait.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <functional>

namespace velunto::testing {
namespace {

class TokenExpiryPathsTest : public ScreenTest
{
protected:
    // Finds the alert by object name anywhere under the test window, or gives null.
    ui::AlertView *shownAlert(const char *name) { return findView<ui::AlertView>(&window(), name); }
};

// Both request paths meet an expired token in one place: the user is signed out and the path's own prompt
// shows (the form path's knows the screen); neither path shows the other's prompt.
TEST_F(TokenExpiryPathsTest, EachPathSignsOutAndShowsItsOwnPrompt)
{
    const QString path = QStringLiteral("/Prompt/TaskPrompt");
    struct Case
    {
        const char *name;
        std::function<void(kit::KQBaseViewContrller &, bool &failureHeard)> send;
        // `prompt` names the alert that must appear and `otherPrompt` the one that must not;
        // `failureHeard` says whether the path's completion is expected to run.
        const char *prompt;
        const char *otherPrompt;
        bool failureHeard;
    };
    const Case cases[] = {
        {"form path",
         [&](kit::KQBaseViewContrller &screen, bool &failureHeard) {
             // The sandbox does not know this token, and the test expects that to be handled as an
             // expired token.
             screen.postForm(path, {{"access_token", "no-such-token"}}, {},
                             [&failureHeard](const kit::ApiReply &) { failureHeard = true; });
         },
         "alertView", "reLoginAlert", false},
        {"request tool",
         [&](kit::KQBaseViewContrller &screen, bool &failureHeard) {
             screen.downLoadTools()->postJsonDataWithUrlStr(
                 sandbox().apiBase() + path, {{"access_token", "no-such-token"}}, nullptr,
                 [&failureHeard](quint64, const net::HttpResult &) {
                     // Signed out before the failure block runs.
                     failureHeard = !kit::KQUser::share()->isLogin();
                 },
                 screen);
         },
         "reLoginAlert", "alertView", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round signs in again because the previous one ended signed out.
        ASSERT_TRUE(storeLogin());
        ASSERT_TRUE(kit::KQUser::share()->isLogin());
        auto *screen = new kit::KQBaseViewContrller;
        show(screen);
        bool failureHeard = false;
        c.send(*screen, failureHeard);
        ASSERT_TRUE(waitFor([&] { return shownAlert(c.prompt) != nullptr; }));
        EXPECT_EQ(shownAlert(c.prompt)->message(), QStringLiteral("请重新登录"));
        EXPECT_EQ(shownAlert(c.otherPrompt), nullptr);
        EXPECT_FALSE(kit::KQUser::share()->isLogin());
        EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("password"));
        EXPECT_EQ(failureHeard, c.failureHeard);
        // On the form path the alert keeps the screen as its delegate; on the tool path the
        // delegate stays null.
        EXPECT_EQ(kit::ReLoginAlert::share()->delegateVC(), c.failureHeard ? nullptr : screen);
        // The singletons outlive each case, so their alerts and delegate are reset so that the
        // next case cannot find this case's alert.
        kit::ReLoginAlert::share()->dropAlert();
        kit::ReLoginAlert::share()->setDelegateVC(nullptr);
        kit::ReLoginAlertView::share()->dropAlert();
    }
}

} // namespace
} // namespace velunto::testing
