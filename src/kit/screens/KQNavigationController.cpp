/*
 * Keeps the tab bar of the enclosing tab bar controller in step with the stack depth. Each push,
 * pop and stack replacement calls the base navigation controller, then reSetTabBarState sets the
 * bar from the stack the base actually kept. The bar shows with zero or one screen and hides with
 * two or more.
 */
#include "KQNavigationController.h"

#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"

namespace velunto::kit {

KQNavigationController::KQNavigationController(ui::ViewController *rootViewController, QObject *parent)
    : ui::NavigationController(rootViewController, parent)
{
}

void KQNavigationController::pushViewController(ui::ViewController *controller, bool animated)
{
    // The pushed screen lays out its content during the push: the tab bar it will not have goes first.
    setTabBarHidden(!viewControllers().isEmpty());
    // If the base refuses the push, the check below puts the bar back: pushing onto an empty stack
    // leaves one screen, so the bar shows.
    ui::NavigationController::pushViewController(controller, animated);
    reSetTabBarState();
}

ui::ViewController *KQNavigationController::popViewControllerAnimated(bool animated)
{
    ui::ViewController *popped = ui::NavigationController::popViewControllerAnimated(animated);
    // Example: popping from two screens to one shows the bar again; popping from three to two
    // keeps it hidden.
    reSetTabBarState();
    return popped;
}

QList<ui::ViewController *> KQNavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (ui::TabBarController *tabs = tabBarController())
        tabs->tabBar()->setViewHidden(false);
    const QList<ui::ViewController *> popped =
        ui::NavigationController::popToRootViewControllerAnimated(animated);
    // A refused pop leaves the stack, and so the bar, as it was.
    reSetTabBarState();
    return popped;
}

QList<ui::ViewController *> KQNavigationController::popToViewController(ui::ViewController *controller,
                                                                        bool animated)
{
    const QList<ui::ViewController *> popped =
        ui::NavigationController::popToViewController(controller, animated);
    // The bar follows whatever depth the base leaves, including a target that is not in the stack.
    reSetTabBarState();
    return popped;
}

void KQNavigationController::setViewControllers(const QList<ui::ViewController *> &controllers)
{
    // Forwards to the overload below with animation on.
    setViewControllers(controllers, true);
}

void KQNavigationController::setViewControllers(const QList<ui::ViewController *> &controllers, bool animated)
{
    // Example: [root] shows the bar, while [root, detail] hides it before the base lays the
    // screens out.
    setTabBarHidden(controllers.size() >= 2);
    ui::NavigationController::setViewControllers(controllers, animated);
    reSetTabBarState();
}

void KQNavigationController::reSetTabBarState()
{
    setTabBarHidden(viewControllers().size() >= 2);
}

void KQNavigationController::setTabBarHidden(bool hidden)
{
    // Outside a tab bar controller there is no bar to set.
    if (ui::TabBarController *tabs = tabBarController())
        tabs->tabBar()->setViewHidden(hidden);
}

} // namespace velunto::kit
