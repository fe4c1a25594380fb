/*
 * The single process-wide re-login prompt, never freed.
 */
#include "ReLoginAlertView.h"

#include "KQUser.h"

namespace velunto::kit {

ReLoginAlertView *ReLoginAlertView::share()
{
    static ReLoginAlertView *prompt = new ReLoginAlertView;
    return prompt;
}

void ReLoginAlertView::show()
{
    // Signs out first, then drops the avatar picked since launch.
    showAndSignOut();
    KQUser::share()->setLogoImg(QImage());
}

bool ReLoginAlertView::rebuildsTabsWhenLoginLeft() const
{
    return true;
}

} // namespace velunto::kit
