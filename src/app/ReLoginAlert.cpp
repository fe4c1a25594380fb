#include "ReLoginAlert.h"

#include "KQBaseViewContrller.h"
#include "tasks/HomeNewVc.h"

namespace velunto::app {

ReLoginAlert *ReLoginAlert::share()
{
    static ReLoginAlert *prompt = new ReLoginAlert;
    return prompt;
}

ui::ViewController *ReLoginAlert::loginPresenter() const
{
    return m_delegateVC;
}

bool ReLoginAlert::rebuildsTabsWhenLoginLeft() const
{
    // The home screen keeps its tabs; from anywhere else the user starts again on the first tab.
    return !qobject_cast<tasks::HomeNewVc *>(m_delegateVC.data());
}

} // namespace velunto::app
