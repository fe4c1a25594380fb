#pragma once

#include "RegistrationLogin.h"
#include "kit/KQBaseViewContrller.h"
#include "platform/ui/views/Button.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace velunto::account {

// The questionnaire's last page: the new user's identity, from the shipped list "UserIdentity". Its tap
// marks the user as new, puts up the tab bar and sends the answers.
class JobVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit JobVC(QObject *parent = nullptr);

    // The items of "UserIdentity" (`titlekey`, `idKey`), read on first use.
    QVariantList localData();
    // The shipped list of identities; empty when it cannot be read.
    static QVariantList userIdentityList();

    QVariantMap postDict() const { return m_postDict; }
    void setPostDict(const QVariantMap &postDict) { m_postDict = postDict; }
    void setRegistrationLogin(RegistrationLogin *login) { m_registrationLogin = login; }

    void btnClick(ui::Button *button);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QVariantMap m_postDict;
    QVariantList m_localData;
    bool m_localDataRead = false;
    QPointer<RegistrationLogin> m_registrationLogin;
};

} // namespace velunto::account
