#include "ReLoginAlert.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/foundation/ProcessReset.h"

namespace velunto::kit {

ReLoginAlert *ReLoginAlert::share()
{
    static ReLoginAlert *prompt = new ReLoginAlert;
    return prompt;
}

namespace {
const foundation::ProcessReset::Entry kReLoginAlertReset(foundation::ProcessReset::Stage::Kit, [] {
    ReLoginAlert *prompt = ReLoginAlert::share();
    prompt->dropAlert();
    prompt->setDelegateVC(nullptr);
});
} // namespace

KQBaseViewContrller *ReLoginAlert::delegateVC() const
{
    return m_delegateVC;
}

void ReLoginAlert::setDelegateVC(KQBaseViewContrller *delegateVC)
{
    m_delegateVC = delegateVC;
}

bool ReLoginAlert::rebuildsTabsWhenLoginLeft() const
{
    // The home screen keeps its tabs; from anywhere else the user starts again on the first tab.
    return !m_delegateVC || !m_delegateVC->keepsTabsWhenLoginLeft();
}

} // namespace velunto::kit
