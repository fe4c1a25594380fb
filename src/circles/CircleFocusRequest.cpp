/*
 * Sends a follow for one circle after the login gate lets it through. The screen's `running` set
 * keeps a second tap from sending the same circle's request again while the first one is still on
 * its way.
 */
#include "CircleFocusRequest.h"

#include "CircleLoginGate.h"
#include "CirclesApi.h"

#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/KQBaseViewContrller.h"

namespace velunto::circles {

void CircleFocusRequest::guanZhu(kit::KQBaseViewContrller *screen, QSet<QString> &running,
                                 const QString &circleId)
{
    if (!CircleLoginGate::requireLogin(screen) || running.contains(circleId))
        return;
    running.insert(circleId);
    // The completion keeps a pointer to the screen's set, so the set has to outlive the request.
    QSet<QString> *runningSet = &running;
    CirclesApi::focusCircle(*screen->downLoadTools(), circleId, *screen,
                            [runningSet, circleId](const kit::ApiOutcome &result) {
                                // The id leaves the set on every outcome, so "关注" can be tapped
                                // again after a failure.
                                runningSet->remove(circleId);
                                kit::toastApiFailure(result.reply);
                            });
}

} // namespace velunto::circles
