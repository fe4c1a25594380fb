#include "LoginVC.h"

namespace velunto::account {

LoginVC::LoginVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("登录"));
}

kit::LoginVCDelegate *LoginVC::loginDelegate() const
{
    return m_loginDelegate.get();
}

void LoginVC::setLoginDelegate(kit::LoginVCDelegate *delegate)
{
    m_loginDelegate = delegate;
}

} // namespace velunto::account
