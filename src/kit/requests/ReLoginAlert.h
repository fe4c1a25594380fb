#pragma once

#include "ReLoginPrompt.h"

namespace velunto::kit {

class KQBaseViewContrller;

// The re-login prompt of the screens' form requests: "提示" / "请重新登录" / "登录". Showing it signs the
// user out (the avatar picked since launch stays); its button opens the login screen. One for the life of the
// process.
class ReLoginAlert : public ReLoginPrompt
{
    Q_OBJECT
public:
    static ReLoginAlert *share();

    // The screen whose form request met the token error; forgotten when it closes.
    KQBaseViewContrller *delegateVC() const;
    void setDelegateVC(KQBaseViewContrller *delegateVC);

    void show() { showAndSignOut(); }

protected:
    bool rebuildsTabsWhenLoginLeft() const override;

private:
    ReLoginAlert() : ReLoginPrompt(QStringLiteral("alertView")) {}

    QPointer<KQBaseViewContrller> m_delegateVC;
};

} // namespace velunto::kit
