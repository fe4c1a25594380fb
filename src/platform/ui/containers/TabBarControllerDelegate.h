#pragma once

namespace velunto::ui {

class TabBarController;
class ViewController;

// Told about the user's taps on the tab bar. shouldSelectViewController may refuse a tab: the current one
// then stays selected.
class TabBarControllerDelegate
{
public:
    virtual ~TabBarControllerDelegate() = default;

    virtual bool shouldSelectViewController(TabBarController *tabBarController,
                                            ViewController *controller) = 0;
    virtual void didSelectViewController(TabBarController *tabBarController, ViewController *controller)
    {
        (void)tabBarController;
        (void)controller;
    }
};

} // namespace velunto::ui
