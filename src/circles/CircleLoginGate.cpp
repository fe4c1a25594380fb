/*
 * Lets a circles write go ahead only for a signed-in user, or else presents the login screen. One
 * shared gate is the login screen's delegate, and it closes that screen once the login has
 * succeeded.
 */
#include "CircleLoginGate.h"

#include "account/LoginVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/user/KQUser.h"

#include <QCoreApplication>
#include <QPointer>

namespace velunto::circles {

CircleLoginGate *CircleLoginGate::shared()
{
    // QPointer goes null if the gate is deleted, and the next call then makes a new one.
    static QPointer<CircleLoginGate> gate;
    if (!gate)
        gate = new CircleLoginGate;
    return gate;
}

bool CircleLoginGate::requireLogin(ui::ViewController *from)
{
    if (kit::KQUser::share()->isLogin())
        return true;
    // With no screen to present over, the write is refused and no login screen comes up.
    if (!from)
        return false;
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(shared());
    from->topOfPresentationChain()->presentViewController(new kit::KQNavigationController(login), true);
    return false;
}

void CircleLoginGate::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    // A failed or cancelled login leaves the login screen where it is.
    if (succeeded && loginVC)
        loginVC->pullToLastVc();
}

} // namespace velunto::circles
