#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

namespace velunto::account {

// Password recovery, step 2: the new password, sent with the phone and its code. Success goes back to the
// login screen.
class FindOldPwSecondVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FindOldPwSecondVC(QObject *parent = nullptr);

    QString telNum() const { return m_telNum; }
    void setTelNum(const QString &telNum) { m_telNum = telNum; }
    QString messageCode() const { return m_messageCode; }
    void setMessageCode(const QString &messageCode) { m_messageCode = messageCode; }

    ui::TextField *newPwTextField() const { return m_newPwTextField; }

    void sureBtnClick();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // Back to the first login screen from the bottom of the stack.
    void backToLogin();

    QString m_telNum;
    QString m_messageCode;
    QPointer<ui::TextField> m_newPwTextField;
};

} // namespace velunto::account
