#pragma once

#include "RegistrationLogin.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

namespace velunto::account {

class SmsCodeCountdown;

// Registration with a phone number, an SMS code and a password. The server sends the code and returns it
// too; the typed code is checked against that copy first. A registered user is logged in at once (without
// a screen) and goes on to the questionnaire.
class RegistVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit RegistVC(QObject *parent = nullptr);

    ui::TextField *telTextfield() const { return m_telTextfield; }
    ui::TextField *verifyTextField() const { return m_verifyTextField; }
    ui::TextField *passWordTextField() const { return m_passWordTextField; }
    ui::Button *verifyBtn() const { return m_verifyBtn; }
    // Seconds left of the code's countdown; 0 when none runs.
    int currentNum() const;

    void verifyBtnClick();
    void registBtnClick();
    // Logs the new user in with the texts as they stand.
    void goLogin();

protected:
    void viewDidLoad() override;

private:
    void buildViews();

    QPointer<ui::ImageView> m_iconImageView;
    QPointer<ui::TextField> m_telTextfield;
    QPointer<ui::TextField> m_verifyTextField;
    QPointer<ui::Button> m_verifyBtn;
    QPointer<ui::TextField> m_passWordTextField;
    // The code a server sent back with its reply, if one does (ours never does): the typed code must match.
    QString m_verifyStr;
    SmsCodeCountdown *m_countdown = nullptr;
    QPointer<RegistrationLogin> m_registrationLogin;
};

} // namespace velunto::account
