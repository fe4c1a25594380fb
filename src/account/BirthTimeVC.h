#pragma once

#include "RegistrationLogin.h"
#include "kit/KQBaseViewContrller.h"
#include "platform/ui/views/Button.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace velunto::account {

// The questionnaire's second page: the new user's age bracket.
class BirthTimeVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit BirthTimeVC(QObject *parent = nullptr);

    // The labels shown and the keys sent, row by row.
    static QStringList getDataSource();
    static QStringList getKeySource();

    QVariantMap postDict() const { return m_postDict; }
    void setPostDict(const QVariantMap &postDict) { m_postDict = postDict; }
    void setRegistrationLogin(RegistrationLogin *login) { m_registrationLogin = login; }

    void btnClick(ui::Button *button);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QVariantMap m_postDict;
    QPointer<RegistrationLogin> m_registrationLogin;
};

} // namespace velunto::account
