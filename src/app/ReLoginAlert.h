#pragma once

#include "account/LoginVCDelegate.h"

#include <QObject>
#include <QPointer>

namespace velunto::ui {
class AlertView;
}

namespace velunto::app {

class KQBaseViewContrller;

// The re-login prompt of the screens' form requests: "提示" / "请重新登录" / "登录". Showing it signs the
// user out (the avatar picked since launch stays); its button opens the login screen over the screen whose
// request met the expired token. One for the life of the process.
class ReLoginAlert : public QObject, public account::LoginVCDelegate
{
    Q_OBJECT
public:
    static ReLoginAlert *share();

    // The screen whose form request met the token error; forgotten when it closes.
    KQBaseViewContrller *delegateVC() const { return m_delegateVC; }
    void setDelegateVC(KQBaseViewContrller *delegateVC) { m_delegateVC = delegateVC; }

    void show();
    void alertViewClickedButtonAtIndex(int buttonIndex);
    void isLoginSucceed(bool succeeded, account::LoginVC *loginVC) override;

    ui::AlertView *alertView();

private:
    ReLoginAlert() = default;

    QPointer<ui::AlertView> m_alertView;
    QPointer<KQBaseViewContrller> m_delegateVC;
};

} // namespace velunto::app
