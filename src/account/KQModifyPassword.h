#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

namespace velunto::kit {
template <typename T> struct ApiResult;
}

namespace velunto::account {

// The password change of a signed-in user. A change that the server takes ends the login: the user signs
// in again with the new password, then the screen closes; leaving that login unsigned rebuilds the tabs.
class KQModifyPassword : public kit::KQBaseViewContrller, public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    static constexpr int kNewFieldTag = 11402;

    explicit KQModifyPassword(QObject *parent = nullptr);

    ui::TextField *newField() const { return m_newField; }

    void submitBtnClick();
    // The alert's only button (index 0) opens the login screen.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    void passwordChanged(const kit::ApiResult<QString> &changed);

    QPointer<ui::TextField> m_newField;
};

} // namespace velunto::account
