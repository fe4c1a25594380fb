#pragma once

#include <functional>

namespace velunto::kit {

class KQBaseViewContrller;
class LoginVCDelegate;

// What the kit needs of the app shell and the account screens without including them: the shell installs
// these once at launch (tests install them through the screen-test harness). An unset hook does nothing.
class ShellHooks
{
public:
    static ShellHooks &shared();

    // A new login screen with its back button shown, reporting to `delegate`.
    std::function<KQBaseViewContrller *(LoginVCDelegate *delegate)> makeLoginVC;
    // Rebuilds the tab bar's screens, which puts the user on the first tab; nothing when no tab bar is up.
    std::function<void()> rebuildTabs;
    // The "立即查看" answer to the notification stored in user defaults (remoteType, remoteBusinessId,
    // remoteStepUrl), exactly as the shell's own notification alert answers it.
    std::function<void()> openStoredNotification;

    KQBaseViewContrller *loginVC(LoginVCDelegate *delegate) const
    {
        return makeLoginVC ? makeLoginVC(delegate) : nullptr;
    }
    void rebuildTabBar() const
    {
        if (rebuildTabs)
            rebuildTabs();
    }

    // Fetches the task-prompt flags of the signed-in user again.
    std::function<void()> loadTaskPrompt;
    // Makes a new tab bar the window root; every screen shown before goes.
    std::function<void()> showTabBarRoot;

    void loadMyTaskModelInfor() const
    {
        if (loadTaskPrompt)
            loadTaskPrompt();
    }
    void settabBarRootVC() const
    {
        if (showTabBarRoot)
            showTabBarRoot();
    }

    void openStoredNotificationTarget() const
    {
        if (openStoredNotification)
            openStoredNotification();
    }
};

} // namespace velunto::kit
