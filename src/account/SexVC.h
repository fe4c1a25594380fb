#pragma once

#include "RegistrationLogin.h"
#include "kit/KQBaseViewContrller.h"
#include "platform/ui/views/Button.h"

#include <QPointer>
#include <QStringList>

namespace velunto::account {

// The questionnaire's first page: the new user's sex.
class SexVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit SexVC(QObject *parent = nullptr);

    static QStringList getDataSource();
    static QStringList getValueSource();

    // The login of the registration that the answers go out with.
    void setRegistrationLogin(RegistrationLogin *login) { m_registrationLogin = login; }

    void btnClick(ui::Button *button);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<RegistrationLogin> m_registrationLogin;
};

} // namespace velunto::account
