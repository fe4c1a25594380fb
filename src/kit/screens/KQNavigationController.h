#pragma once

#include "platform/ui/containers/NavigationController.h"

namespace velunto::kit {

// The navigation controller every screen lives in. Inside a tab, the tab bar shows while the stack holds
// only the tab's root screen and hides as soon as a screen lies above it; the bar is only hidden, so the
// screens keep their layout.
class KQNavigationController : public ui::NavigationController
{
    Q_OBJECT
public:
    explicit KQNavigationController(ui::ViewController *rootViewController = nullptr,
                                    QObject *parent = nullptr);

    void pushViewController(ui::ViewController *controller, bool animated) override;
    ui::ViewController *popViewControllerAnimated(bool animated) override;
    // Shows the tab bar before the pop begins.
    QList<ui::ViewController *> popToRootViewControllerAnimated(bool animated) override;
    QList<ui::ViewController *> popToViewController(ui::ViewController *controller, bool animated) override;
    // Sets the stack with animation.
    void setViewControllers(const QList<ui::ViewController *> &controllers);
    void setViewControllers(const QList<ui::ViewController *> &controllers, bool animated) override;

    // Hides the tab bar of the tab bar controller holding this one when the stack holds two or more
    // screens, shows it otherwise; nothing outside a tab bar controller.
    void reSetTabBarState();

private:
    void setTabBarHidden(bool hidden);
};

} // namespace velunto::kit
