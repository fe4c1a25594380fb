#pragma once

#include "ReLoginPrompt.h"

namespace velunto::app {

class KQBaseViewContrller;

// The re-login prompt of the screens' form requests: "提示" / "请重新登录" / "登录". Showing it signs the
// user out (the avatar picked since launch stays); its button opens the login screen over the screen whose
// request met the expired token. One for the life of the process.
class ReLoginAlert : public ReLoginPrompt
{
    Q_OBJECT
public:
    static ReLoginAlert *share();

    // The screen whose form request met the token error; forgotten when it closes.
    KQBaseViewContrller *delegateVC() const { return m_delegateVC; }
    void setDelegateVC(KQBaseViewContrller *delegateVC) { m_delegateVC = delegateVC; }

    void show() { showAndSignOut(); }

protected:
    ui::ViewController *loginPresenter() const override;
    bool rebuildsTabsWhenLoginLeft() const override;

private:
    ReLoginAlert() : ReLoginPrompt(QStringLiteral("alertView")) {}

    QPointer<KQBaseViewContrller> m_delegateVC;
};

} // namespace velunto::app
