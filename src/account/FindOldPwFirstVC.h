#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

namespace velunto::account {

class SmsCodeCountdown;

// Password recovery, step 1: the phone number proved with an SMS code, whose copy the server returns.
class FindOldPwFirstVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FindOldPwFirstVC(QObject *parent = nullptr);

    ui::TextField *telTextfield() const { return m_telTextfield; }
    ui::TextField *verifyTextField() const { return m_verifyTextField; }
    ui::Button *verifyBtn() const { return m_verifyBtn; }
    // Seconds of the countdown; 120 when none runs.
    int currentTime() const;

    void verifyBtnClick();
    void sureBtnClick();
    void pullToLastVc() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildViews();

    QPointer<ui::TextField> m_telTextfield;
    QPointer<ui::TextField> m_verifyTextField;
    QPointer<ui::Button> m_verifyBtn;
    // The code a server sent back with its reply, if one does (ours never does): the typed code must match.
    QString m_verifyStr;
    SmsCodeCountdown *m_countdown = nullptr;
};

} // namespace velunto::account
