#pragma once

#include "QuestionnairePage.h"
#include "RegistrationLogin.h"
#include "kit/screens/KQBaseViewContrller.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace velunto::ui {
class Button;
}

namespace velunto::account {

// A page of the new-user questionnaire: built as a QuestionnairePage on its grid, the only screen of its
// stack once it has appeared, holding the answers given so far and the registration's login they go out
// with.
class QuestionnaireStep : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    QVariantMap postDict() const { return m_postDict; }
    void setPostDict(const QVariantMap &postDict) { m_postDict = postDict; }
    // The login of the registration that the answers go out with.
    void setRegistrationLogin(RegistrationLogin *login) { m_registrationLogin = login; }

    // An answer's button (its tag is the answer's index).
    virtual void btnClick(ui::Button *button) = 0;

protected:
    QuestionnaireStep(const QuestionnairePage::Grid &grid, QObject *parent);

    // The answers' titles, one button each.
    virtual QStringList answerTitles() = 0;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Pushes `next` onto this page's navigation stack (which must exist) with `answers` and the login.
    void pushNext(QuestionnaireStep *next, const QVariantMap &answers);

    QVariantMap m_postDict;
    QPointer<RegistrationLogin> m_registrationLogin;

private:
    const QuestionnairePage::Grid &m_grid;
};

} // namespace velunto::account
