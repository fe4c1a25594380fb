#include "ReLoginPrompt.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"

namespace velunto::kit {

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

void ReLoginPrompt::dropAlert()
{
    if (!m_alertView)
        return;
    m_alertView->dismiss();
    delete m_alertView.data();
}

void ReLoginPrompt::showAndSignOut()
{
    ui::AlertView *alert = alertView();
    if (!alert->isVisible())
        alert->show();
    foundation::UserDefaults::standard().removeObjectForKey(keys::kPassword);
    KQUser::share()->setIsLogin(false);
}

void ReLoginPrompt::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    ui::Window *window = ui::Window::keyWindow();
    ui::ViewController *root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    KQBaseViewContrller *login = ShellHooks::shared().loginVC(this);
    if (!login)
        return;
    root->topOfPresentationChain()->presentViewController(new KQNavigationController(login), true);
}

void ReLoginPrompt::isLoginSucceed(bool succeeded, KQBaseViewContrller *loginVC)
{
    if (succeeded) {
        if (loginVC)
            loginVC->pullToLastVc();
        return;
    }
    if (rebuildsTabsWhenLoginLeft())
        ShellHooks::shared().rebuildTabBar();
}

} // namespace velunto::kit
