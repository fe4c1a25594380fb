#pragma once

#include "QuestionnaireStep.h"

#include <QVariantList>

namespace velunto::account {

// The questionnaire's last page: the new user's identity, from the shipped list "UserIdentity". Its tap
// marks the user as new, puts up the tab bar and sends the answers.
class JobVC : public QuestionnaireStep
{
    Q_OBJECT
public:
    explicit JobVC(QObject *parent = nullptr);

    // The items of "UserIdentity" (`titlekey`, `idKey`), read on first use.
    QVariantList localData();
    // The shipped list of identities; empty when it cannot be read.
    static QVariantList userIdentityList();

    void btnClick(ui::Button *button) override;

protected:
    QStringList answerTitles() override;

private:
    QVariantList m_localData;
    bool m_localDataRead = false;
};

} // namespace velunto::account
