/*
 * Tests how a kit::KQNavigationController inside a tab bar controller shows and hides the bar. Two
 * tabs each hold a navigation controller over a plain screen, and the first is kept as home. The
 * bar must be hidden exactly while home's stack is deeper than one. This must hold as soon as each
 * push, pop or set call returns, and again once the transition ends. Popping to the root must show
 * the bar before the leaving screen starts to disappear. A navigation controller presented outside
 * the tabs must leave the bar as it is.
 */
#include "kit/screens/KQNavigationController.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

namespace velunto::app {
namespace {

using testing::advance;

constexpr int kTabBarStateTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

// Two tabs of plain screens, each in a kit::KQNavigationController, so that only the navigation controller
// decides whether the tab bar shows.
class TabBarStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::Window>();
        tabs = new ui::TabBarController;
        home = new kit::KQNavigationController(new ui::ViewController);
        tabs->setViewControllers({home, new kit::KQNavigationController(new ui::ViewController)});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Lets the first appearance finish, so each test starts with a window at rest.
        advance(clock, kTabBarStateTransitionMs);
    }

    bool barHidden() { return tabs->tabBar()->isViewHidden(); }

    foundation::VirtualClock clock;
    std::unique_ptr<ui::Window> window;
    ui::TabBarController *tabs = nullptr;
    kit::KQNavigationController *home = nullptr;
};

TEST_F(TabBarStateTest, TheBarHidesExactlyWhileAScreenLiesAboveTheTabsRoot)
{
    using Step = std::function<void(kit::KQNavigationController *)>;
    auto *root = home->viewControllers().first();
    struct Case
    {
        const char *what;
        Step step;
        int depth;
    };
    // The cases run in order on one stack, each starting from the depth the one before it left.
    // "Pop at the root" checks that popping a one-screen stack keeps depth 1 and the bar shown.
    const QList<Case> cases{
        {"push", [](auto *nav) { nav->pushViewController(new ui::ViewController, true); }, 2},
        {"push again", [](auto *nav) { nav->pushViewController(new ui::ViewController, false); }, 3},
        {"pop one of two above", [](auto *nav) { nav->popViewControllerAnimated(true); }, 2},
        {"pop to the root", [](auto *nav) { nav->popViewControllerAnimated(true); }, 1},
        {"pop at the root", [](auto *nav) { nav->popViewControllerAnimated(true); }, 1},
        {"set a stack of two",
         [root](auto *nav) {
             nav->setViewControllers({root, new ui::ViewController});
         },
         2},
        {"set the root alone", [root](auto *nav) { nav->setViewControllers({root}, false); }, 1},
        {"set three, pop to the second",
         [root](auto *nav) {
             auto *second = new ui::ViewController;
             nav->setViewControllers({root, second, new ui::ViewController}, true);
             // The set and the pop both start transitions in one step; the expected depth is 2,
             // with the bar hidden.
             nav->popToViewController(second, true);
         },
         2},
        {"pop to root", [](auto *nav) { nav->popToRootViewControllerAnimated(true); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.step(home);
        EXPECT_EQ(home->viewControllers().size(), c.depth);
        // Checked straight after the call, before any animation runs: the bar's state follows the
        // new stack at once, not at the end of the transition.
        EXPECT_EQ(barHidden(), c.depth > 1);
        advance(clock, kTabBarStateTransitionMs);
        EXPECT_EQ(barHidden(), c.depth > 1);
        // Hidden or not, the screens keep the whole of the tab's area.
        EXPECT_EQ(home->view()->frame(), tabs->view()->bounds());
    }
}

TEST_F(TabBarStateTest, PopToRootShowsTheBarBeforeThePopBegins)
{
    home->pushViewController(new ui::ViewController, false);
    home->pushViewController(new ui::ViewController, false);
    ASSERT_TRUE(barHidden());

    // The leaving screen starts to disappear once the pop begins; the bar shows by then.
    struct Watcher : ui::ViewController
    {
        std::function<void()> onWillDisappear;
        void viewWillDisappear(bool) override { onWillDisappear(); }
    };
    auto *top = new Watcher;
    bool barHiddenAtPopStart = true;
    top->onWillDisappear = [&] { barHiddenAtPopStart = barHidden(); };
    home->pushViewController(top, false);

    // By viewWillDisappear of the leaving top screen, the bar must already show.
    home->popToRootViewControllerAnimated(true);
    EXPECT_FALSE(barHiddenAtPopStart);
    advance(clock, kTabBarStateTransitionMs);
    EXPECT_FALSE(barHidden());
}

TEST_F(TabBarStateTest, ANavigationControllerOutsideATabBarLeavesTheBarAlone)
{
    auto *modal = new kit::KQNavigationController(new ui::ViewController);
    tabs->presentViewController(modal, false);
    modal->pushViewController(new ui::ViewController, false);
    // A push on the presented controller leaves the bar shown.
    EXPECT_FALSE(barHidden());
    home->pushViewController(new ui::ViewController, false);
    // A push on home hides the bar. A reset on the presented controller, and a pop on it, leave
    // the bar hidden.
    modal->reSetTabBarState();
    modal->popViewControllerAnimated(false);
    EXPECT_TRUE(barHidden());
}

} // namespace
} // namespace velunto::app
