/*
 * A navigation controller that hides the enclosing tab bar while more than the root screen is on
 * the stack and shows it again at the root. Each push, pop and stack replacement runs the base
 * class first, then recomputes the bar from the resulting stack size.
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
    ui::NavigationController::pushViewController(controller, animated);
    reSetTabBarState();
}

ui::ViewController *KQNavigationController::popViewControllerAnimated(bool animated)
{
    ui::ViewController *popped = ui::NavigationController::popViewControllerAnimated(animated);
    reSetTabBarState();
    return popped;
}

QList<ui::ViewController *> KQNavigationController::popToRootViewControllerAnimated(bool animated)
{
    // The bar is shown before the pop and not recounted after it, since only the root stays.
    if (ui::TabBarController *tabs = tabBarController())
        tabs->tabBar()->setViewHidden(false);
    return ui::NavigationController::popToRootViewControllerAnimated(animated);
}

QList<ui::ViewController *> KQNavigationController::popToViewController(ui::ViewController *controller,
                                                                        bool animated)
{
    const QList<ui::ViewController *> popped =
        ui::NavigationController::popToViewController(controller, animated);
    reSetTabBarState();
    return popped;
}

void KQNavigationController::setViewControllers(const QList<ui::ViewController *> &controllers)
{
    // The single-argument form always animates the change.
    setViewControllers(controllers, true);
}

void KQNavigationController::setViewControllers(const QList<ui::ViewController *> &controllers, bool animated)
{
    ui::NavigationController::setViewControllers(controllers, animated);
    reSetTabBarState();
}

void KQNavigationController::reSetTabBarState()
{
    ui::TabBarController *tabs = tabBarController();
    // Outside a tab bar controller there is no bar to adjust.
    if (!tabs)
        return;
    // Hidden at two or more screens: root plus one pushed screen hides it, the root alone shows
    // it.
    tabs->tabBar()->setViewHidden(viewControllers().size() >= 2);
}

} // namespace velunto::kit
