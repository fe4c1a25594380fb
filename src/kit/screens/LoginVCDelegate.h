#pragma once

namespace velunto::kit {

class KQBaseViewContrller;

// Told how a login screen ended: signed in (YES) or left without signing in (NO). `loginVC` is the login
// screen itself; its back action (pullToLastVc) closes it.
class LoginVCDelegate
{
public:
    virtual ~LoginVCDelegate() = default;
    virtual void isLoginSucceed(bool succeeded, KQBaseViewContrller *loginVC) = 0;
};

} // namespace velunto::kit
