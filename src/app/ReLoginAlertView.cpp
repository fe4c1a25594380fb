/*
 * A process-wide re-login prompt. show signs the user out and clears the stored logo image, the
 * login screen is presented from the window's root screen, and rebuildsTabsWhenLoginLeft always
 * answers true.
 */
#include "ReLoginAlertView.h"

#include "AppDelegate.h"
#include "KQUser.h"
#include "platform/ui/Window.h"

namespace velunto::app {

ReLoginAlertView *ReLoginAlertView::share()
{
    static ReLoginAlertView *prompt = new ReLoginAlertView;
    return prompt;
}

void ReLoginAlertView::show()
{
    showAndSignOut();
    KQUser::share()->setLogoImg(QImage());
}

ui::ViewController *ReLoginAlertView::loginPresenter() const
{
    AppDelegate *app = AppDelegate::shared();
    // Gives nullptr when there is no delegate or no window, leaving nothing to present from.
    return app && app->window() ? app->window()->rootViewController() : nullptr;
}

bool ReLoginAlertView::rebuildsTabsWhenLoginLeft() const
{
    return true;
}

} // namespace velunto::app
