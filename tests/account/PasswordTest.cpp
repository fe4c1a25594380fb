/*
 * Drives the password recovery and password change screens against the sandbox server through
 * simulated taps and typing, and checks what they send, show and leave behind. `PasswordTest` adds
 * helpers on top of `AccountScreenTest`. `showRecovery` reaches the first recovery step from a
 * login screen, and `requestCode` asks that step for an SMS code. `showChange` signs in a fresh
 * account and pushes the change screen. Each test then follows one flow to its end. The recovery
 * countdown is checked at two screen sizes. Recovery is run from the start screen and ends in a
 * login with the new password. A change signs the user out and a new login closes both screens.
 */
#include "AccountTestSupport.h"
#include "account/FindOldPwFirstVC.h"
#include "account/FindOldPwSecondVC.h"
#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQScrollView.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>

namespace velunto::testing {
namespace {

// Request paths as the sandbox logs them; `sent()` counts requests per path, so the tests compare
// counts before and after a tap.
const QString kRecoveryCode = QStringLiteral("/ShortMessage/ForgetPassword");
const QString kChange = QStringLiteral("/User/ResetPassword");

// The HTTP status of a signed-in request made with `token`.
int statusWith(const QString &token)
{
    // Sends an authenticated request on its own client and spins events until the reply arrives or
    // 15 s pass; on timeout the result stays -1, so a caller sees -1 rather than a status.
    net::HttpClient client;
    int status = -1;
    client.post(ScreenTest::sandbox().apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}}, nullptr,
                [&](const net::HttpResult &result) { status = result.statusCode; });
    waitFor([&] { return status != -1; }, 15000);
    return status;
}

// Alerts are looked up across every top-level widget rather than inside the app window, so one is
// found wherever it is parented; the result is null when no alert with that object name exists.
ui::AlertView *shownAlert(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *alert = findView<ui::AlertView>(top, name))
            return alert;
    }
    return nullptr;
}

class PasswordTest : public AccountScreenTest
{
protected:
    // Null when no navigation controller is on top, so a `qobject_cast` on the result also gives
    // null instead of crashing.
    ui::ViewController *top() const
    {
        return topNavigation() ? topNavigation()->topViewController() : nullptr;
    }

    // The login screen with the recovery's first step pushed over it.
    account::FindOldPwFirstVC *showRecovery()
    {
        // The login screen is shown as the root, so the recovery step lands on the navigation
        // controller that `show` set up for it.
        auto *login = new account::LoginVC;
        show(login);
        tapNamed(login->view(), "forgetBtn");
        settle();
        auto *first =
            qobject_cast<account::FindOldPwFirstVC *>(login->navigationController()->topViewController());
        // EXPECT rather than ASSERT because an ASSERT cannot return a value here; callers ASSERT
        // on the returned pointer themselves.
        EXPECT_NE(first, nullptr);
        return first;
    }

    void requestCode(account::FindOldPwFirstVC *first, const QString &phone)
    {
        // The server gives a phone a new code once a minute.
        ASSERT_TRUE(sandbox().advanceClock(60));
        // Clearing old toasts first makes the later wait match only this request's success toast.
        clearToasts();
        typeInto(first->view(), "telTextfield", phone);
        // The count before the tap lets the wait below require exactly one new recovery-code
        // request.
        const int before = sent(kRecoveryCode);
        tapNamed(first->view(), "verifyBtn");
        ASSERT_TRUE(waitForSent(kRecoveryCode, before + 1));
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码发送成功请查收")));
    }

    // A signed-in fresh account, with the change screen pushed over a plain screen.
    account::KQModifyPassword *showChange(const QString &phone)
    {
        // Both steps only EXPECT, because the function returns a pointer; a failed sign-in still
        // shows the screen and the test then fails on what follows.
        EXPECT_TRUE(createAccount(phone, "before1"));
        EXPECT_TRUE(storeLogin(phone, "before1"));
        auto *root = new kit::KQBaseViewContrller;
        show(root);
        auto *change = new account::KQModifyPassword;
        // Shows a back button on the change screen. A later test relies on the screen being pushed
        // over another screen, so that popping leaves that screen.
        change->setIsSHowBack(true);
        root->navigationController()->pushViewController(change, true);
        settle();
        return change;
    }
};

// Runs the whole flow at 375×667 and then at 320×568; each pass builds a fresh login and recovery
// stack and takes its own screenshot.
TEST_F(PasswordTest, RecoveryCountsDownRestartsAndStopsWithItsScreen)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        account::FindOldPwFirstVC *first = showRecovery();
        ASSERT_NE(first, nullptr);
        // The phone field takes focus when the first step appears.
        EXPECT_TRUE(first->telTextfield()->isFirstResponder());
        requestCode(first, "13800138002");
        advance(1000);
        // The countdown starts at 120 and shows 119 after one simulated second, the same numbers
        // the registration screen uses.
        EXPECT_EQ(first->verifyBtn()->currentTitle(), "119") << "as the registration counts";
        const int before = sent(kRecoveryCode);
        tapNamed(first->view(), "verifyBtn");
        // A tap while counting sends nothing, so no loading mask appears; `before` is compared
        // again later to prove it.
        EXPECT_FALSE(maskShown()) << "refused while counting";
        // The whole form, without the keyboard or the toast over it.
        first->telTextfield()->resignFirstResponder();
        clearToasts();
        screenshot("recovery");

        // A wrong code stays; the right one goes on and resets the countdown.
        typeInto(first->view(), "verifyTextField", "000000x");
        tapNamed(first->view(), "sureBtn");
        EXPECT_EQ(lastToast(), "请输入正确的验证码");
        typeInto(first->view(), "verifyTextField", sandbox().lastSmsCode("13800138002"));
        tapNamed(first->view(), "sureBtn");
        settle();
        auto *second =
            qobject_cast<account::FindOldPwSecondVC *>(first->navigationController()->topViewController());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->telNum(), "13800138002");
        EXPECT_EQ(first->verifyBtn()->currentTitle(), "获取验证码");
        // Going on to step two stops the timer and puts both the title and the counter back to
        // their start values.
        EXPECT_EQ(first->currentTime(), 120);

        // Back on step 1 a new code can be asked for at once, and its reply restarts the count.
        second->pullToLastVc();
        settle();
        requestCode(first, "13800138002");
        // Only one more request than before, because the tap during the countdown sent nothing.
        EXPECT_EQ(sent(kRecoveryCode), before + 1);
        advance(5000);
        // The restarted count is 120 − 5 = 115 after five simulated seconds.
        EXPECT_EQ(first->verifyBtn()->currentTitle(), "115");

        // Leaving stops it.
        first->pullToLastVc();
        EXPECT_EQ(first->currentTime(), 120);
        EXPECT_EQ(first->verifyBtn()->currentTitle(), "获取验证码");
    }
}

// Recovery from the real app launch: the start screen's left button leads to login, then
// "forgetBtn" leads into recovery.
TEST_F(PasswordTest, RecoveryFromTheStartScreenEndsOnItsLoginWithTheNewPassword)
{
    const QString phone = newPhone();
    ASSERT_TRUE(createAccount(phone, "oldpass1"));
    launch();
    tapNamed(appWindow(), "leftBtn");
    settle();
    auto *login = qobject_cast<account::LoginVC *>(top());
    ASSERT_NE(login, nullptr);
    tapNamed(login->view(), "forgetBtn");
    settle();
    auto *first = qobject_cast<account::FindOldPwFirstVC *>(top());
    ASSERT_NE(first, nullptr);
    requestCode(first, phone);
    typeInto(first->view(), "verifyTextField", sandbox().lastSmsCode(phone));
    tapNamed(first->view(), "sureBtn");
    settle();
    auto *second = qobject_cast<account::FindOldPwSecondVC *>(top());
    ASSERT_NE(second, nullptr);
    // The two recovery steps sit above two screens below them, four in all; finishing recovery
    // must pop back to the login and leave two.
    EXPECT_EQ(topNavigation()->viewControllers().size(), 4);
    EXPECT_TRUE(second->newPwTextField()->isFirstResponder());

    typeInto(second->view(), "newPwTextField", "newpass2");
    clearToasts();
    tapNamed(second->view(), "sureBtn");
    // The new password is sent, and the test waits until the login is on top again.
    ASSERT_TRUE(waitFor([&] { return top() == login; }, 15000));
    settle();
    EXPECT_EQ(topNavigation()->viewControllers().size(), 2);
    EXPECT_FALSE(lastToast().isEmpty()) << "the server's result is shown";
    // The login fields start empty after recovery, so the login below uses only what the test
    // types.
    EXPECT_EQ(login->nameTextField()->text(), "") << "nothing is filled in";

    typeInto(login->view(), "nameTextField", phone);
    // The old password must be refused before the new one is tried, proving the server really
    // replaced it.
    typeInto(login->view(), "passWordTextField", "oldpass1");
    tapNamed(login->view(), "loginBtn");
    ASSERT_TRUE(waitForToast(QStringLiteral("手机号或密码错误")));
    typeInto(login->view(), "passWordTextField", "newpass2");
    tapNamed(login->view(), "loginBtn");
    ASSERT_TRUE(waitFor([&] { return kit::KQUser::share()->isLogin(); }, 15000));
    settle();
    // A successful login swaps the window's root for the tab bar controller.
    EXPECT_NE(qobject_cast<app::KQTabBarViewController *>(appWindow()->rootViewController()), nullptr);
}

// Taps submit twice in a row to check that only one change request goes out while the first is in
// flight.
TEST_F(PasswordTest, AChangeSendsOnceSignsOutAndALoginClosesBothScreens)
{
    const QString phone = newPhone();
    account::KQModifyPassword *change = showChange(phone);
    ui::NavigationController *navigation = change->navigationController();
    // The token is kept before the change, so the old session can be checked against the server
    // afterwards.
    const QString oldToken = kit::storedAccessToken();
    typeInto(change->view(), "newField", "after22");
    auto *submit = findView<ui::Button>(change->view(), "submitBtn");
    const int changesBefore = sent(kChange);
    tap(submit);
    tap(submit);
    ASSERT_TRUE(waitFor([] { return shownAlert("modifyPasswordAlert") != nullptr; }, 15000));
    EXPECT_EQ(sent(kChange), changesBefore + 1);
    ui::AlertView *alert = shownAlert("modifyPasswordAlert");
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请重新登录");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "登录");
    // After the change, the stored password is removed, the user is signed out and the server
    // answers 401 to the old token.
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey(kit::keys::kPassword));
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_EQ(statusWith(oldToken), 401) << "the old login has ended";

    // The alert's only button presents the login inside its own navigation controller, modally
    // over the change screen.
    tap(alert->buttonAtIndex(0));
    settle();
    auto *loginNavigation = qobject_cast<ui::NavigationController *>(change->presentedViewController());
    ASSERT_NE(loginNavigation, nullptr);
    auto *login = qobject_cast<account::LoginVC *>(loginNavigation->topViewController());
    ASSERT_NE(login, nullptr);
    typeInto(login->view(), "nameTextField", phone);
    typeInto(login->view(), "passWordTextField", "after22");
    tapNamed(login->view(), "loginBtn");
    ASSERT_TRUE(waitFor([] { return kit::KQUser::share()->isLogin(); }, 15000));
    settle();
    // Settled twice because closing the presented login and popping the change screen happen one
    // after the other.
    settle();
    // Only the plain root screen from `showChange` is left on the stack, with nothing presented.
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "the change screen has closed";
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// The same change, started from the fourth tab of the real app, where leaving the login screen
// without signing in must rebuild the tab bar.
TEST_F(PasswordTest, LeavingTheLoginAfterAChangeRebuildsTheTabsSignedOut)
{
    const QString phone = newPhone();
    ASSERT_TRUE(createAccount(phone, "before1"));
    ASSERT_TRUE(storeLogin(phone, "before1"));
    launch();
    auto *tabs = qobject_cast<app::KQTabBarViewController *>(appWindow()->rootViewController());
    ASSERT_NE(tabs, nullptr);
    tabs->setSelectedIndex(3);
    auto *change = new account::KQModifyPassword;
    change->setIsSHowBack(true);
    // Held as a `QPointer` so the test can see whether the tab's root screen was destroyed when
    // the tabs were rebuilt.
    QPointer<ui::ViewController> mineRoot = topNavigation()->topViewController();
    topNavigation()->pushViewController(change, true);
    settle();
    typeInto(change->view(), "newField", "after22");
    tapNamed(change->view(), "submitBtn");
    ASSERT_TRUE(waitFor([] { return shownAlert("modifyPasswordAlert") != nullptr; }, 15000));
    tap(shownAlert("modifyPasswordAlert")->buttonAtIndex(0));
    settle();
    auto *login = qobject_cast<account::LoginVC *>(top());
    ASSERT_NE(login, nullptr);
    // Backing out of the login screen without signing in.
    tapNamed(login->view(), "nvLeftBackBtn");
    settle();
    settle();
    // The rebuilt tab bar starts on its first tab with nothing presented, and the old tab's screen
    // has been deleted.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_FALSE(mineRoot) << "the tabs were built anew";
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
}

TEST_F(PasswordTest, TheChangeScreenLooksTheSameOnBothScreenSizes)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        // Each pass shows a fresh change screen at that size. The tag check ties the new-password
        // field to the class's constant.
        auto *change = new account::KQModifyPassword;
        show(change);
        EXPECT_EQ(change->newField()->tag(), account::KQModifyPassword::kNewFieldTag);
        screenshot("change");
    }
}

// The recovery's code row looks like the registration's: the same placeholder and icons of the same size.
TEST_F(PasswordTest, TheRecoveryFormLooksLikeTheRegistration)
{
    // The row icons: the pictures laid straight on the form, but the registration's avatar.
    const auto iconSides = [](kit::KQBaseViewContrller *screen) {
        QList<qreal> sides;
        for (ui::ImageView *icon : visibleViews<ui::ImageView>(screen->view())) {
            if (icon->parentWidget() == screen->viewContent()->contentView() &&
                icon->objectName() != "iconImageView")
                sides << icon->width();
        }
        return sides;
    };
    auto *regist = new account::RegistVC;
    show(regist);
    const QList<qreal> registSides = iconSides(regist);
    const QString registPlaceholder = regist->verifyTextField()->placeholder();
    // The registration must have at least one row icon, because its first size is the reference
    // below.
    ASSERT_FALSE(registSides.isEmpty());

    account::FindOldPwFirstVC *first = showRecovery();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->verifyTextField()->placeholder(), registPlaceholder);
    const QList<qreal> sides = iconSides(first);
    // The recovery's first step has exactly two row icons, each as wide as the registration's
    // first one.
    ASSERT_EQ(sides.size(), 2);
    for (qreal side : sides)
        EXPECT_EQ(side, registSides.first());
    // Focus is dropped so the screenshot shows the form without the keyboard.
    first->telTextfield()->resignFirstResponder();
    screenshot("recovery_form");
}

} // namespace
} // namespace velunto::testing
