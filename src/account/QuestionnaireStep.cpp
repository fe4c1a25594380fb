/*
 * Connects a questionnaire page's lifecycle to QuestionnairePage. The buttons are built on load
 * and the stack is trimmed on appear. pushNext hands the answers collected so far, and the
 * registration's login, on to the next page.
 */
#include "QuestionnaireStep.h"

#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"

namespace velunto::account {

QuestionnaireStep::QuestionnaireStep(const QuestionnairePage::Grid &grid, QObject *parent)
    : kit::KQBaseViewContrller(parent), m_grid(grid)
{
}

void QuestionnaireStep::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    // answerTitles is virtual, and it is called at load time, when the subclass is fully built.
    QuestionnairePage::build(this, m_grid, answerTitles(), [this](ui::Button *button) { btnClick(button); });
}

void QuestionnaireStep::viewDidAppear(bool animated)
{
    kit::KQBaseViewContrller::viewDidAppear(animated);
    QuestionnairePage::becomeOnlyScreen(this);
}

void QuestionnaireStep::pushNext(QuestionnaireStep *next, const QVariantMap &answers)
{
    next->setPostDict(answers);
    next->setRegistrationLogin(m_registrationLogin);
    // The stack is trimmed once `next` has appeared, and this page drops out of it then.
    navigationController()->pushViewController(next, true);
}

} // namespace velunto::account
