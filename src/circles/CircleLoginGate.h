#pragma once

#include "kit/screens/LoginVCDelegate.h"

#include <QObject>

namespace velunto::ui {
class ViewController;
}

namespace velunto::circles {

// Writes of the circles need a signed-in user: without one the login screen comes up and nothing is sent
// with a token left behind by someone else.
class CircleLoginGate : public QObject, public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    // True when a user is signed in; otherwise presents the login screen over `from` and answers false.
    static bool requireLogin(ui::ViewController *from);

    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

private:
    static CircleLoginGate *shared();
};

} // namespace velunto::circles
