#pragma once

#include "QuestionnaireStep.h"

#include <QStringList>

namespace velunto::account {

// The questionnaire's first page: the new user's sex.
class SexVC : public QuestionnaireStep
{
    Q_OBJECT
public:
    explicit SexVC(QObject *parent = nullptr);

    static QStringList getDataSource();
    static QStringList getValueSource();

    void btnClick(ui::Button *button) override;

protected:
    QStringList answerTitles() override { return getDataSource(); }
};

} // namespace velunto::account
