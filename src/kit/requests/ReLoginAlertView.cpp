/*
 * Shows the request tool's re-login alert, signs the user out and clears the avatar. Leaving the
 * login screen without signing in always rebuilds the tabs.
 */
#include "ReLoginAlertView.h"

#include "kit/user/KQUser.h"
#include "platform/foundation/ProcessReset.h"

namespace velunto::kit {

ReLoginAlertView *ReLoginAlertView::share()
{
    static ReLoginAlertView *prompt = new ReLoginAlertView;
    return prompt;
}

namespace {
const foundation::ProcessReset::Entry kReLoginAlertViewReset(foundation::ProcessReset::Stage::Kit,
                                                             [] { ReLoginAlertView::share()->dropAlert(); });
} // namespace

void ReLoginAlertView::show()
{
    showAndSignOut();
    // Setting a null QImage forgets the avatar; this happens only after the sign-out.
    KQUser::share()->setLogoImg(QImage());
}

bool ReLoginAlertView::rebuildsTabsWhenLoginLeft() const
{
    return true;
}

} // namespace velunto::kit
