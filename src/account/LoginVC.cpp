#include "LoginVC.h"

namespace velunto::account {

LoginVC::LoginVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("登录"));
}

kit::LoginVCDelegate *LoginVC::loginDelegate() const
{
    if (m_loginDelegateObject.isNull() && m_isDelegateObject)
        return nullptr;
    return m_loginDelegate;
}

void LoginVC::setLoginDelegate(kit::LoginVCDelegate *delegate)
{
    m_loginDelegate = delegate;
    m_loginDelegateObject = dynamic_cast<QObject *>(delegate);
    m_isDelegateObject = !m_loginDelegateObject.isNull();
}

} // namespace velunto::account
