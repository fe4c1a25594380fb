#include "ReLoginPrompt.h"

#include "AppDelegate.h"
#include "KQNavigationController.h"
#include "KQTabBarViewController.h"
#include "KQUser.h"
#include "account/LoginVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

namespace velunto::app {

ui::AlertView *ReLoginPrompt::alertView()
{
    // The alert lives in the window. One left showing somewhere else (no window was up when it was shown,
    // or that window has been replaced) is dropped, so that the prompt shows where the user looks now.
    if (m_alertView && m_alertView->isVisible() && m_alertView->window() != ui::Window::keyWindow()) {
        m_alertView->dismiss();
        m_alertView->deleteLater();
        m_alertView = nullptr;
    }
    if (!m_alertView) {
        m_alertView = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("请重新登录"), nullptr,
                                        QStringLiteral("登录"));
        m_alertView->setObjectName(m_alertName);
        m_alertView->setCallback([this](int buttonIndex) {
            // A tapped alert takes itself away: the next prompt is a new one, even within this turn.
            m_alertView = nullptr;
            alertViewClickedButtonAtIndex(buttonIndex);
        });
    }
    return m_alertView;
}

void ReLoginPrompt::showAndSignOut()
{
    ui::AlertView *alert = alertView();
    if (!alert->isVisible())
        alert->show();
    foundation::UserDefaults::standard().removeObjectForKey(QStringLiteral("password"));
    KQUser::share()->setIsLogin(false);
}

void ReLoginPrompt::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    ui::ViewController *presenter = loginPresenter();
    if (!presenter)
        return;
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    presenter->presentViewController(new KQNavigationController(login), true);
}

void ReLoginPrompt::isLoginSucceed(bool succeeded, account::LoginVC *loginVC)
{
    if (succeeded) {
        if (loginVC)
            loginVC->pullToLastVc();
        return;
    }
    if (!rebuildsTabsWhenLoginLeft())
        return;
    AppDelegate *app = AppDelegate::shared();
    if (app && app->tabBarVC())
        app->tabBarVC()->initViewControllers();
}

} // namespace velunto::app
