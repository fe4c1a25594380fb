#include "CircleFocusRequest.h"

#include "CircleLoginGate.h"
#include "CircleRequest.h"
#include "CircleTopicItemModel.h"

#include "kit/DefaultsKeys.h"
#include "kit/KQBaseViewContrller.h"
#include "kit/KQToastView.h"
#include "kit/Settings.h"

namespace velunto::circles {

void CircleFocusRequest::guanZhu(kit::KQBaseViewContrller *screen, QSet<QString> &running,
                                 const QString &circleId)
{
    if (!CircleLoginGate::requireLogin(screen) || running.contains(circleId))
        return;
    running.insert(circleId);
    QSet<QString> *runningSet = &running;
    CircleRequest::post(
        screen->downLoadTools(), QStringLiteral("/Circle/FocusCircle"),
        {{kit::keys::kAccessToken, kit::storedAccessToken()}, {QStringLiteral("circle_id"), circleId}},
        [runningSet, circleId](quint64, const QVariant &reply) {
            runningSet->remove(circleId);
            if (!CircleTopicItemModel::isStatusTrue(reply))
                kit::KQToastView::showText(
                    CircleTopicItemModel::errMessage(reply, QStringLiteral("服务器数据出错")));
        },
        [runningSet, circleId](quint64, const net::HttpResult &) {
            runningSet->remove(circleId);
            kit::KQToastView::showText(QStringLiteral("网络连接失败"));
        },
        screen);
}

} // namespace velunto::circles
