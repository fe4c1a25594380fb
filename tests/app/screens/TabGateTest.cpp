/*
 * Checks the login gate of the tab controller. For each test the fixture builds a new window
 * rooted at KQTabBarViewController, with a temporary data folder and the process's shared objects
 * reset, and lets the first transition end on a virtual clock. Tests tap tab buttons through
 * tapTab and then read what the controller selected or presented. A signed-out tap on the task or
 * mine tab presents a login screen, whose answer comes back through isLoginSucceed; the tab held
 * in nextVC is selected only on success. The last test rebuilds the tabs and checks that the old
 * screens are destroyed while the red dot is kept.
 */
#include "account/LoginVC.h"
#include "app/KQTabBarViewController.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

namespace velunto::app {
namespace {

using testing::advance;

// One millisecond past a transition's length, so advancing by it ends any presentation, dismissal
// or push that started at that moment.
constexpr int kTabGateTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

// The tab frame as the window root of a user who is signed out (empty user defaults) or signed in.
class TabGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the assertion stops SetUp before the data
        // folder is pointed at it.
        ASSERT_TRUE(dataDir.isValid());
        foundation::Paths::setDataDir(dataDir.path());
        // The app's shared objects as at launch, whatever an earlier test of this binary left in them.
        foundation::ProcessReset::resetAll();
        window = std::make_unique<ui::Window>();
        // Held as a QPointer, so it reads null rather than dangling if the controller is
        // destroyed.
        tabs = new KQTabBarViewController;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Lets the root's first appearance finish, so each test starts with no transition under
        // way.
        advance(clock, kTabGateTransitionMs);
    }

    void TearDown() override
    {
        window.reset();
        // The login flag lives on the shared KQUser and not in the window, so it is cleared here
        // explicitly.
        kit::KQUser::share()->setIsLogin(false);
        foundation::UserDefaults::resetStandard();
    }

    void tapTab(int index)
    {
        // Tapping is followed by a clock advance, so a login presentation or a tab switch has
        // ended before the caller inspects it.
        testing::tap(tabs->tabBar()->buttonAt(index));
        advance(clock, kTabGateTransitionMs);
    }

    // The login screen that the gate presented, or nullptr.
    account::LoginVC *presentedLogin() const
    {
        auto *navigation = qobject_cast<kit::KQNavigationController *>(tabs->presentedViewController());
        // Only a navigation controller holding exactly one screen counts; a login under other
        // screens, or a bare one, gives nullptr.
        if (!navigation || navigation->viewControllers().size() != 1)
            return nullptr;
        return qobject_cast<account::LoginVC *>(navigation->viewControllers().first());
    }

    QTemporaryDir dataDir;
    foundation::VirtualClock clock;
    std::unique_ptr<ui::Window> window;
    QPointer<KQTabBarViewController> tabs;
};

TEST_F(TabGateTest, SignedOutOnlyTheTaskAndMineTabsAskForALogin)
{
    struct Case
    {
        int tab;
        bool asksForLogin;
    };
    // Tabs 1 and 0 switch at once, while 2 and 3 ask for a login; each case first resets to tab 0,
    // so a gated tap can be seen to leave the selection at 0.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.tab);
        tabs->setSelectedIndex(0);
        tapTab(c.tab);
        account::LoginVC *login = presentedLogin();
        ASSERT_EQ(login != nullptr, c.asksForLogin);
        if (c.asksForLogin) {
            EXPECT_EQ(tabs->selectedIndex(), 0);
            // nextVC holds the tab the user wanted until the login reports its answer.
            EXPECT_EQ(tabs->nextVC(), tabs->viewControllers()[c.tab]);
            EXPECT_TRUE(login->isSHowBack());
            EXPECT_EQ(login->loginDelegate(), static_cast<kit::LoginVCDelegate *>(tabs.data()));
            // pullToLastVc closes the login without signing in; the assertion below ensures
            // nothing is still presented before the next case taps.
            login->pullToLastVc();
            advance(clock, kTabGateTransitionMs);
            ASSERT_EQ(tabs->presentedViewController(), nullptr);
        } else {
            EXPECT_EQ(tabs->selectedIndex(), c.tab);
        }
    }
}

TEST_F(TabGateTest, ASuccessfulLoginClosesTheLoginAndSelectsTheTappedTab)
{
    tapTab(2);
    QPointer<account::LoginVC> login = presentedLogin();
    ASSERT_TRUE(login);

    // The shared user is marked signed in before isLoginSucceed is called, as a real sign-in would
    // leave it.
    kit::KQUser::share()->setIsLogin(true);
    tabs->isLoginSucceed(true, login);
    advance(clock, kTabGateTransitionMs);

    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    // The login screen is destroyed after its dismissal, and nextVC is cleared so that a later
    // login does not jump to tab 2.
    EXPECT_FALSE(login);
    EXPECT_EQ(tabs->nextVC(), nullptr);
}

TEST_F(TabGateTest, ALoginLeftWithoutSigningInChangesNothingAndALaterGateLoginWins)
{
    tapTab(3);
    account::LoginVC *mineLogin = presentedLogin();
    ASSERT_TRUE(mineLogin);
    // The login screen closes itself, then reports.
    mineLogin->pullToLastVc();
    tabs->isLoginSucceed(false, mineLogin);
    advance(clock, kTabGateTransitionMs);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);

    // The abandoned mine login must not leave nextVC at tab 3: a later task-tab login selects tab
    // 2.
    tapTab(2);
    account::LoginVC *taskLogin = presentedLogin();
    ASSERT_TRUE(taskLogin);
    kit::KQUser::share()->setIsLogin(true);
    tabs->isLoginSucceed(true, taskLogin);
    advance(clock, kTabGateTransitionMs);
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST_F(TabGateTest, SignedInEveryTabIsSelectedAtOnce)
{
    kit::KQUser::share()->setIsLogin(true);
    for (int tab : {3, 2, 1, 0}) {
        tapTab(tab);
        EXPECT_EQ(tabs->selectedIndex(), tab);
        EXPECT_EQ(tabs->presentedViewController(), nullptr);
    }
}

TEST_F(TabGateTest, RebuildingTheTabsGivesNewRootsSelectsHomeAndKeepsTheRedDot)
{
    kit::KQUser::share()->setIsLogin(true);
    ui::View *redDot = tabs->taskRedView();
    tapTab(3);
    auto *mine = qobject_cast<kit::KQNavigationController *>(tabs->selectedViewController());
    ASSERT_TRUE(mine);
    // Pushing a second screen onto the mine tab hides the tab bar; the assertion confirms that
    // state so the rebuild can be seen to show the bar again.
    mine->pushViewController(new ui::ViewController, true);
    advance(clock, kTabGateTransitionMs);
    ASSERT_TRUE(tabs->tabBar()->isViewHidden());

    // QPointers to every tab root and every screen in its stack; after initViewControllers each
    // must read null.
    QList<QPointer<ui::ViewController>> oldScreens;
    for (ui::ViewController *tab : tabs->viewControllers()) {
        oldScreens << tab;
        for (ui::ViewController *screen : qobject_cast<ui::NavigationController *>(tab)->viewControllers())
            oldScreens << screen;
    }
    tabs->initViewControllers();
    // Runs anything the rebuild left to the event loop before the old pointers are checked.
    testing::processEvents();

    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(tabs->tabBar()->isViewHidden());
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    for (const auto &old : oldScreens)
        EXPECT_FALSE(old);
    for (ui::ViewController *tab : tabs->viewControllers())
        EXPECT_EQ(qobject_cast<ui::NavigationController *>(tab)->viewControllers().size(), 1);
    // The red dot is the same object as before the rebuild and is still a child of the tab bar.
    EXPECT_EQ(tabs->taskRedView(), redDot);
    EXPECT_EQ(redDot->parentWidget(), tabs->tabBar());
}

} // namespace
} // namespace velunto::app
