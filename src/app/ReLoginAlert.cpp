#include "ReLoginAlert.h"

#include "AppDelegate.h"
#include "KQBaseViewContrller.h"
#include "KQNavigationController.h"
#include "KQTabBarViewController.h"
#include "KQUser.h"
#include "account/LoginVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "tasks/HomeNewVc.h"

namespace velunto::app {

ReLoginAlert *ReLoginAlert::share()
{
    static ReLoginAlert *prompt = new ReLoginAlert;
    return prompt;
}

ui::AlertView *ReLoginAlert::alertView()
{
    // The alert lives in the window, which may be rebuilt; a new one is made whenever the old one is gone.
    if (!m_alertView) {
        m_alertView = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("请重新登录"), nullptr,
                                        QStringLiteral("登录"));
        m_alertView->setObjectName(QStringLiteral("alertView"));
        m_alertView->setCallback([this](int buttonIndex) { alertViewClickedButtonAtIndex(buttonIndex); });
    }
    return m_alertView;
}

void ReLoginAlert::show()
{
    ui::AlertView *alert = alertView();
    if (!alert->isVisible())
        alert->show();
    foundation::UserDefaults::standard().removeObjectForKey(QStringLiteral("password"));
    KQUser::share()->setIsLogin(false);
}

void ReLoginAlert::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex != 0 || !m_delegateVC)
        return;
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    m_delegateVC->presentViewController(new KQNavigationController(login), true);
}

void ReLoginAlert::isLoginSucceed(bool succeeded, account::LoginVC *loginVC)
{
    if (succeeded) {
        if (loginVC)
            loginVC->pullToLastVc();
        return;
    }
    // The home screen keeps its tabs; from anywhere else the user starts again on the first tab.
    if (qobject_cast<tasks::HomeNewVc *>(m_delegateVC.data()))
        return;
    AppDelegate *app = AppDelegate::shared();
    if (app && app->tabBarVC())
        app->tabBarVC()->initViewControllers();
}

} // namespace velunto::app
