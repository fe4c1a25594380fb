#pragma once

namespace velunto::account {

class LoginVC;

// Told how a login screen ended: signed in (YES) or left without signing in (NO).
class LoginVCDelegate
{
public:
    virtual ~LoginVCDelegate() = default;
    virtual void isLoginSucceed(bool succeeded, LoginVC *loginVC) = 0;
};

} // namespace velunto::account
