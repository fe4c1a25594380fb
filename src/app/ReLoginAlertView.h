#pragma once

#include "account/LoginVCDelegate.h"

#include <QObject>
#include <QPointer>

namespace velunto::ui {
class AlertView;
}

namespace velunto::app {

// The re-login prompt of the block request path: "提示" / "请重新登录" / "登录". Showing it signs the user
// out; its button opens the login screen. One for the life of the process, and never two on screen.
class ReLoginAlertView : public QObject, public account::LoginVCDelegate
{
    Q_OBJECT
public:
    static ReLoginAlertView *share();

    void show();
    void alertViewClickedButtonAtIndex(int buttonIndex);
    void isLoginSucceed(bool succeeded, account::LoginVC *loginVC) override;

    ui::AlertView *alertView();

private:
    ReLoginAlertView() = default;

    QPointer<ui::AlertView> m_alertView;
};

} // namespace velunto::app
