/*
 * The sex page of the questionnaire. The two title and value lists line up by index, and a tapped
 * button's tag picks the value that is passed on to the birth-time step.
 */
#include "SexVC.h"

#include "BirthTimeVC.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"

namespace velunto::account {

SexVC::SexVC(QObject *parent) : QuestionnaireStep(QuestionnairePage::kSexGrid, parent) {}

QStringList SexVC::getDataSource()
{
    return {QStringLiteral("男"), QStringLiteral("女")};
}

QStringList SexVC::getValueSource()
{
    return {QStringLiteral("M"), QStringLiteral("W")};
}

void SexVC::btnClick(ui::Button *button)
{
    const QStringList values = getValueSource();
    // The tag is used as an index into the values. With no navigation controller, or a tag outside
    // 0–1, the tap does nothing.
    if (!navigationController() || button->tag() < 0 || button->tag() >= values.size())
        return;
    pushNext(new BirthTimeVC, {{QStringLiteral("sex"), values[button->tag()]}});
}

} // namespace velunto::account
