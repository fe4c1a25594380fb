#pragma once

#include "kit/screens/LoginVCDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace velunto::ui {
class AlertView;
class ViewController;
} // namespace velunto::ui

namespace velunto::kit {

// What the two re-login prompts share: the alert "提示" / "请重新登录" / "登录", signing the user out as it
// shows, and the login screen that its button opens. The prompts differ in who presents the login screen and
// in what happens when the user leaves it without signing in.
class ReLoginPrompt : public QObject, public LoginVCDelegate
{
    Q_OBJECT
public:
    ui::AlertView *alertView();
    // Index 0, the only button, opens the login screen over the top of the key window's presentation chain,
    // so that a signed-out user always gets it, whichever screen met the expired token and whether or not
    // that screen is still open.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    // Signed in: the login screen closes. Left without signing in: the tabs are rebuilt, which puts the user
    // on the first tab, when rebuildsTabsWhenLoginLeft() says so and a tab bar is up.
    void isLoginSucceed(bool succeeded, KQBaseViewContrller *loginVC) override;

    // Takes a showing alert away and forgets it: the next prompt is a new one.
    void dropAlert();

protected:
    explicit ReLoginPrompt(const QString &alertName) : m_alertName(alertName) {}

    // Shows the alert (once, however often it is asked), removes `password` and clears `isLogin`.
    void showAndSignOut();
    virtual bool rebuildsTabsWhenLoginLeft() const = 0;

private:
    const QString m_alertName;
    QPointer<ui::AlertView> m_alertView;
};

} // namespace velunto::kit
