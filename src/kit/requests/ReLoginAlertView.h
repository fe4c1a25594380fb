#pragma once

#include "ReLoginPrompt.h"

namespace velunto::kit {

// The re-login prompt of the block request path: "提示" / "请重新登录" / "登录". Showing it signs the user
// out and forgets the avatar; its button opens the login screen. One for the
// life of the process, and never two on screen.
class ReLoginAlertView : public ReLoginPrompt
{
    Q_OBJECT
public:
    static ReLoginAlertView *share();

    void show();

protected:
    bool rebuildsTabsWhenLoginLeft() const override;

private:
    ReLoginAlertView() : ReLoginPrompt(QStringLiteral("reLoginAlert")) {}
};

} // namespace velunto::kit
