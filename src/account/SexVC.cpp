#include "SexVC.h"

#include "BirthTimeVC.h"
#include "QuestionnairePage.h"
#include "RegistrationLogin.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"

namespace velunto::account {

SexVC::SexVC(QObject *parent) : kit::KQBaseViewContrller(parent) {}

QStringList SexVC::getDataSource()
{
    return {QStringLiteral("男"), QStringLiteral("女")};
}

QStringList SexVC::getValueSource()
{
    return {QStringLiteral("M"), QStringLiteral("W")};
}

void SexVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    QuestionnairePage::build(this, QuestionnairePage::kSexGrid, getDataSource(),
                             [this](ui::Button *button) { btnClick(button); });
}

void SexVC::viewDidAppear(bool animated)
{
    kit::KQBaseViewContrller::viewDidAppear(animated);
    QuestionnairePage::becomeOnlyScreen(this);
}

void SexVC::btnClick(ui::Button *button)
{
    ui::NavigationController *navigation = navigationController();
    const QStringList values = getValueSource();
    if (!navigation || button->tag() < 0 || button->tag() >= values.size())
        return;
    auto *birthTime = new BirthTimeVC;
    birthTime->setPostDict({{QStringLiteral("sex"), values[button->tag()]}});
    birthTime->setRegistrationLogin(m_registrationLogin);
    navigation->pushViewController(birthTime, true);
}

} // namespace velunto::account
