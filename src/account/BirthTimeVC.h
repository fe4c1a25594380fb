#pragma once

#include "QuestionnaireStep.h"

#include <QStringList>

namespace velunto::account {

// The questionnaire's second page: the new user's age bracket.
class BirthTimeVC : public QuestionnaireStep
{
    Q_OBJECT
public:
    explicit BirthTimeVC(QObject *parent = nullptr);

    // The labels shown and the keys sent, row by row.
    static QStringList getDataSource();
    static QStringList getKeySource();

    void btnClick(ui::Button *button) override;

protected:
    QStringList answerTitles() override { return getDataSource(); }
};

} // namespace velunto::account
