#pragma once

#include "kit/KQBaseViewContrller.h"
#include "kit/LoginVCDelegate.h"
#include "platform/ui/views/WeakDelegate.h"

namespace velunto::account {

// The login screen (its form and token exchange arrive with the account screens). It tells its delegate
// whether the user signed in.
class LoginVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit LoginVC(QObject *parent = nullptr);

    // The delegate is not owned; one that is a QObject is forgotten when it is destroyed.
    kit::LoginVCDelegate *loginDelegate() const;
    void setLoginDelegate(kit::LoginVCDelegate *delegate);

private:
    ui::WeakDelegate<kit::LoginVCDelegate> m_loginDelegate;
};

} // namespace velunto::account
