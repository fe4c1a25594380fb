#pragma once

#include "LoginExchange.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QPointer>

namespace velunto::account {

// The phone-and-password login. A successful login is stored by the token exchange, then the delegate
// hears YES and the task-prompt flags are fetched again. Leaving with the back button while nobody is
// signed in tells the delegate NO.
class LoginVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit LoginVC(QObject *parent = nullptr);

    // The delegate is not owned; one that is a QObject is forgotten when it is destroyed.
    kit::LoginVCDelegate *loginDelegate() const;
    void setLoginDelegate(kit::LoginVCDelegate *delegate);

    ui::ImageView *iconImageView() const { return m_iconImageView; }
    ui::TextField *nameTextField() const { return m_nameTextField; }
    ui::TextField *passWordTextField() const { return m_passWordTextField; }

    void loginBtnClick();
    void pullToLastVc() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildViews();
    void eyeBtnClick(ui::Button *eye);
    void forgetBtnClick();
    void registBtnClick();
    void exchangeEnded(LoginExchange::Outcome outcome, const QString &message);

    ui::WeakDelegate<kit::LoginVCDelegate> m_loginDelegate;

    QPointer<ui::ImageView> m_iconImageView;
    QPointer<ui::TextField> m_nameTextField;
    QPointer<ui::TextField> m_passWordTextField;
    LoginExchange *m_exchange = nullptr;
};

} // namespace velunto::account
